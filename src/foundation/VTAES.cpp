/*
 * Turns text and bytes into enciphered or Base64 form and back. The string methods convert to
 * UTF-8 and build on the data methods, which share one helper that copies the input into a
 * zero-padded buffer and runs the block cipher over it in place. Base64 wraps the outside: applied
 * after enciphering, removed before deciphering. A null result at one step passes through the
 * next, so callers check just the final value. The AES-256 pair is separate and forwards to
 * NSDataVTCAES256.
 */
#include "foundation/VTAES.h"

#include "foundation/NSDataEX.h"
#include "foundation/NSDataVTCAES256.h"
#include "foundation/VTAESBlocks.h"
#include "foundation/VTCipherConfig.h"

#include <QDebug>
#include <QStringDecoder>

#include <climits>

namespace {

QByteArray underDataKey(const QByteArray &data, bool encipher)
{
    // Leaves room for the padding: the longest accepted size, INT_MAX - 8, pads to INT_MAX - 7,
    // which still fits an int.
    if (data.isNull() || data.size() > INT_MAX - 8)
        return {};
    const int length = int(data.size());
    QByteArray buffer(VT_AESPadLength(length), '\0');
    // Empty input that isn't null answers empty but not null, so callers can tell it from a
    // refusal.
    if (buffer.isEmpty())
        return QByteArray("");
    std::copy(data.cbegin(), data.cend(), buffer.begin());
    const auto config = VTCipherConfig::current();
    auto *bytes = reinterpret_cast<std::uint8_t *>(buffer.data());
    if (encipher)
        VT_AESEncryptBlocks(*config, config->dataKey.data(), bytes, length);
    else
        VT_AESDecryptBlocks(*config, config->dataKey.data(), bytes, length);
    return buffer;
}

} // namespace

QByteArray VTAES::VTAES_JIAMIFromData(const QByteArray &data)
{
    return underDataKey(data, true);
}

QByteArray VTAES::VTAES_JIEMIToData(const QByteArray &data)
{
    return underDataKey(data, false);
}

QByteArray VTAES::VTAES_JIAMIFromString(const QString &text)
{
    if (text.isNull())
        return {};
    return VTAES_JIAMIFromData(text.toUtf8());
}

QString VTAES::VTAES_JIEMIToString(const QByteArray &data)
{
    const QByteArray plain = VTAES_JIEMIToData(data);
    if (plain.isNull())
        return {};
    // The zero padding ends the text here, so text that itself holds a zero character comes back
    // cut at that point.
    const qsizetype end = plain.indexOf('\0');
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(end < 0 ? plain : plain.left(end));
    if (decoder.hasError())
        return {};
    // Null is kept for failure; an empty text must not look like one.
    if (text.isNull())
        text = QString("");
    return text;
}

QString VTAES::VTAESBase64Encode(const QString &text)
{
    const QByteArray cipher = VTAES_JIAMIFromString(text);
    if (cipher.isNull())
        return {};
    return NSDataEX::base64Encoded(cipher);
}

QString VTAES::VTAESBase64Decode(const QString &base64)
{
    if (base64.isNull())
        return {};
    return VTAES_JIEMIToString(NSDataEX::base64DecodedStrict(base64.toLatin1()));
}

QByteArray VTAES::VTAESBase64EncodeFileData(const QByteArray &data)
{
    const QByteArray cipher = VTAES_JIAMIFromData(data);
    if (cipher.isNull())
        return {};
    return NSDataEX::base64Encoded(cipher).toLatin1();
}

QByteArray VTAES::VTAESBase64DecodeFileData(const QByteArray &base64)
{
    if (base64.isNull())
        return {};
    return VTAES_JIEMIToData(NSDataEX::base64DecodedStrict(base64));
}

QByteArray VTAES::VTAES256EncryptData(const QByteArray &data, const QString &key)
{
    return NSDataVTCAES256::AES256EncryptWithKey(data, key);
}

QByteArray VTAES::VTAES256DecryptData(const QByteArray &data, const QString &key)
{
    return NSDataVTCAES256::AES256DecryptWithKey(data, key);
}

int VTAES::AESTest()
{
    int failed = 0;
    // The prefix has 15 characters, so one-digit numbers give 16 bytes, exactly two blocks, and
    // two-digit numbers give 17, padded to 24. Both cases are covered.
    for (int n = 50; n >= 1; --n) {
        const QString text = QStringLiteral("www:dfdfdfdsfs:%1").arg(n);
        const QString encoded = VTAESBase64Encode(text);
        // Not counted here: a null encoding decodes to null and is counted below.
        if (encoded.isEmpty())
            qInfo().noquote() << QStringLiteral("加密失败");
        const QString decoded = VTAESBase64Decode(encoded);
        if (decoded.isNull() || decoded != text) {
            qInfo().noquote() << QStringLiteral("解密失败");
            ++failed;
        }
    }
    qInfo().noquote() << QStringLiteral("failed coutL:%1").arg(failed);
    return failed;
}
