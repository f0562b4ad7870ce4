/*
 * Computes digests of byte data and turns bytes into hex, Base64, URL-encoded or printed text,
 * with two Base64 decoders for the way back. The digest functions share one helper. Both decoders
 * sort out the padding and foreign characters themselves and give decodeGroups only whole groups
 * of four alphabet characters. In decodeGroups and the strict decoder a null result means failure,
 * while an empty but non-null one is a good result of no bytes.
 */
#include "foundation/NSDataEX.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>

namespace {

QByteArray digest(const EVP_MD *md, const QByteArray &data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The buffer has room for the largest digest; EVP_Digest sets size to the real length, to
    // which the result is cut.
    if (EVP_Digest(data.constData(), size_t(data.size()), out, &size, md, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(out), int(size));
}

// Gives the 6-bit value of a character, or -1 outside the alphabet; "=" counts as outside. Both
// decoders test only the sign.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Decodes whole groups of four alphabet characters through OpenSSL.
QByteArray decodeGroups(const QByteArray &groups)
{
    if (groups.isEmpty())
        return QByteArray("");
    // Four characters of 6 bits make 24 bits, so 8 characters give 6 bytes.
    QByteArray out(groups.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(groups.constData()), int(groups.size()));
    if (n < 0)
        return {};
    out.resize(n);
    return out;
}

} // namespace

namespace NSDataEX {

QByteArray md5Digest(const QByteArray &data)
{
    return digest(EVP_md5(), data);
}

QString md5DigestString(const QByteArray &data)
{
    return hexStringValue(md5Digest(data));
}

QByteArray sha1Digest(const QByteArray &data)
{
    return digest(EVP_sha1(), data);
}

QString hexStringValue(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

QString normalStringValue(const QByteArray &data)
{
    QString out;
    out.reserve(data.size() * 2);
    // Without leading zeros the text can't be turned back into bytes: {0x01, 0x23} and {0x12,
    // 0x03} both give "123".
    for (char c : data)
        out += QString::number(static_cast<unsigned char>(c), 16);
    return out;
}

QString base64Encoded(const QByteArray &data)
{
    if (data.isEmpty())
        return QString("");
    // Each started group of three bytes makes four characters, and EVP_EncodeBlock adds a
    // terminating zero: 4 bytes need (4 + 2) / 3 * 4 + 1 = 9. The count it returns leaves the zero
    // out, so the resize drops it.
    QByteArray out((data.size() + 2) / 3 * 4 + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    out.resize(n);
    return QString::fromLatin1(out);
}

QByteArray base64Decoded(const QByteArray &text)
{
    QByteArray alphabet;
    alphabet.reserve(text.size());
    bool padded = false;
    for (char c : text) {
        if (c == '=') {
            padded = true;
            break;
        }
        if (base64Value(c) >= 0)
            alphabet.append(c);
    }
    const qsizetype whole = alphabet.size() / 4 * 4;
    QByteArray out = decodeGroups(alphabet.left(whole));
    const qsizetype rest = alphabet.size() - whole;
    if (padded && rest >= 2) {
        // Two characters carry one byte, three carry two.
        const QByteArray tail = alphabet.mid(whole) + QByteArray(4 - rest, 'A');
        // For "QQ==" the tail becomes "QQAA", which decodes to 0x41, 0, 0; rest is 2, so only the
        // first byte is kept.
        QByteArray last = decodeGroups(tail);
        out += last.left(rest - 1);
    }
    return out;
}

QByteArray base64Decoded(const QString &text)
{
    // Characters beyond Latin-1 can't become alphabet characters here, so the decoder skips them.
    return base64Decoded(text.toLatin1());
}

QByteArray base64DecodedStrict(const QByteArray &text)
{
    if (text.size() % 4 != 0)
        return {};
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '=') {
            ++padding;
            continue;
        }
        // Once a "=" was seen, only more of them may follow, so the padding counted is at the very
        // end.
        if (padding > 0 || base64Value(c) < 0)
            return {};
    }
    // Three "=" would leave one character in the group, and its 6 bits are less than a byte.
    if (padding > 2)
        return {};
    // OpenSSL reads "=" as an error inside a block: decode zero bits instead
    // and drop the bytes they make.
    QByteArray groups = text;
    for (qsizetype i = groups.size() - padding; i < groups.size(); ++i)
        groups[i] = 'A';
    QByteArray out = decodeGroups(groups);
    if (out.isNull())
        return {};
    out.chop(padding);
    return out;
}

int URLEncode(const QByteArray &data, char *buffer, int capacity)
{
    if (!buffer || capacity < 1)
        return 0;
    static const char kHex[] = "0123456789ABCDEF";
    int pos = 0;
    for (char ch : data) {
        // Unsigned, so that a byte from 0x80 up gives an index of 8 to 15 into kHex and not a
        // negative one.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == ' ') {
            // One place stays free for the terminating zero: a capacity of 4 takes three plain
            // characters, or one escape by the test below.
            if (pos + 1 >= capacity)
                break;
            buffer[pos++] = plain ? char(c) : '+';
            continue;
        }
        if (pos + 3 >= capacity) {
            buffer[pos] = '\0';
            return 0;
        }
        buffer[pos++] = '%';
        buffer[pos++] = kHex[c >> 4];
        buffer[pos++] = kHex[c & 0x0F];
    }
    buffer[pos] = '\0';
    return pos;
}

void print(const QByteArray &data)
{
    for (char c : data)
        std::printf("%#X ", unsigned(static_cast<unsigned char>(c)));
    std::fflush(stdout);
}

void printWithUint(const QByteArray &data, int unitSize)
{
    if (unitSize != 1 && unitSize != 2 && unitSize != 4)
        return;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    // With 7 bytes and a unit size of 4, whole is 4 and the last 3 bytes are printed singly.
    const qsizetype whole = data.size() / unitSize * unitSize;
    for (qsizetype i = 0; i < whole; i += unitSize) {
        if (unitSize == 1) {
            std::printf("%#X ", unsigned(bytes[i]));
        } else if (unitSize == 2) {
            std::uint16_t v;
            // Copied rather than read through a cast pointer, since the bytes need not be aligned
            // for the wider type.
            std::memcpy(&v, bytes + i, sizeof v);
            std::printf("%#X ", unsigned(v));
        } else {
            std::uint32_t v;
            std::memcpy(&v, bytes + i, sizeof v);
            std::printf("%#X ", unsigned(v));
        }
    }
    for (qsizetype i = whole; i < data.size(); ++i)
        std::printf("%#X ", unsigned(bytes[i]));
    std::fflush(stdout);
}

} // namespace NSDataEX
