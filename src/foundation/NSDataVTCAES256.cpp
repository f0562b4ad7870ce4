/*
 * Enciphers and deciphers byte data with AES-256-CBC through OpenSSL's EVP calls. The two text-key
 * functions differ only in the direction flag they pass to withKeyText, which makes a 32-byte key
 * from the text and calls aes256cbc, where sizes are checked and the cipher runs.
 */
#include "foundation/NSDataVTCAES256.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace {

QByteArray withKeyText(const QByteArray &data, const QString &keyText, bool encipher)
{
    if (keyText.isNull())
        return {};
    // The cut counts bytes, not characters, so it can fall inside a multi-byte character.
    QByteArray key = keyText.toUtf8().left(32);
    key.append(QByteArray(32 - key.size(), '\0'));
    return NSDataVTCAES256::aes256cbc(data, key, QByteArray(16, '\0'), encipher);
}

} // namespace

namespace NSDataVTCAES256 {

QByteArray aes256cbc(const QByteArray &data, const QByteArray &key, const QByteArray &iv, bool encipher)
{
    // EVP_CipherUpdate takes an int length, and the bound leaves room for the extra block.
    if (data.isNull() || key.size() != 32 || iv.size() != 16 || data.size() > INT_MAX - 32)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                             reinterpret_cast<const unsigned char *>(iv.constData()), encipher ? 1 : 0) != 1)
        return {};

    // The input length plus one block is room for the padding.
    QByteArray out(data.size() + 16, '\0');
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                         int(data.size())) != 1)
        return {};
    int last = 0;
    // Enciphering writes the padded last block here, so 16 input bytes give 32; deciphering checks
    // and removes the padding.
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1)
        return {};
    out.resize(written + last);
    // Deciphering to no bytes is a success, so the result must not be null.
    if (out.isEmpty())
        return QByteArray("");
    return out;
}

QByteArray AES256EncryptWithKey(const QByteArray &data, const QString &key)
{
    return withKeyText(data, key, true);
}

QByteArray AES256DecryptWithKey(const QByteArray &data, const QString &key)
{
    return withKeyText(data, key, false);
}

} // namespace NSDataVTCAES256
