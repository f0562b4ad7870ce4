/*
 * Checks digests, hex, Base64, URL escaping and AES-256-CBC against published vectors and edge
 * cases. Expected binary values are written as hex text and turned into bytes by one helper.
 * Failure shows in the return value: a null byte array from strict Base64 and from the cipher, and
 * 0 from the URL encoder. Where a slice of ciphertext is compared, its full length is checked
 * first, because padding adds up to one whole block to the data.
 */
#include "foundation/NSDataEX.h"
#include "foundation/NSDataVTCAES256.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(CipherNSDataEXTest, MD5AndSHA1StandardVectors)
{
    // RFC 1321 and FIPS 180 examples.
    const std::pair<const char *, const char *> md5[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (auto [in, out] : md5) {
        // The digest comes in two forms, lower-case hex text and the raw 16 bytes, and both must
        // agree with the same vector.
        EXPECT_EQ(NSDataEX::md5DigestString(in), out) << in;
        EXPECT_EQ(NSDataEX::md5Digest(in), hex(out)) << in;
    }
    const std::pair<const char *, const char *> sha1[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (auto [in, out] : sha1)
        EXPECT_EQ(NSDataEX::sha1Digest(in), hex(out)) << in;
}

TEST(CipherNSDataEXTest, HexForms)
{
    EXPECT_EQ(NSDataEX::hexStringValue(hex("0aff")), "0aff");
    // Here a byte below 0x10 loses its leading zero, so the text can't be turned back into bytes:
    // 00 10 0f gives "0", "10" and "f".
    EXPECT_EQ(NSDataEX::normalStringValue(hex("0aff")), "aff");
    EXPECT_EQ(NSDataEX::normalStringValue(hex("00100f")), "010f");
}

TEST(CipherNSDataEXTest, Base64Rfc4648Vectors)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(NSDataEX::base64Encoded(plain), encoded) << plain;
        EXPECT_EQ(NSDataEX::base64Decoded(QByteArray(encoded)), plain) << encoded;
        EXPECT_EQ(NSDataEX::base64DecodedStrict(encoded), plain) << encoded;
    }
    // 200 bytes encode to 268 characters, well past the 76 at which MIME-style encoders wrap.
    EXPECT_EQ(NSDataEX::base64Encoded(QByteArray(200, '\xff')).indexOf('\n'), -1) << "no line breaks";
}

TEST(CipherNSDataEXTest, LenientBase64Decoding)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},   // line breaks skipped
        {" Zm 9v*Ym#Fy ", "foobar"},  // anything outside the alphabet skipped
        {"Zm9vYg", "foo"},            // a short last group without "=" gives nothing
        {"Zm9vYg=garbage", "foob"},   // "=" ends decoding
        {"Zm9vY=", "foo"},            // one character before "=" gives nothing
        {"Zm9v=", "foo"},
        {"=Zm9v", ""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(NSDataEX::base64Decoded(QByteArray(in)), out) << in;
}

TEST(CipherNSDataEXTest, StrictBase64RejectsMalformedText)
{
    // In order: missing padding, a line break, padding inside a group, a lone character that
    // carries just 6 bits, a character outside the alphabet, and padding with no data.
    for (const char *bad : {"Zm9vYg", "Zm9v\nYmFy", "Zm=v", "Z===", "Zm9v!A==", "===="})
        EXPECT_TRUE(NSDataEX::base64DecodedStrict(bad).isNull()) << bad;
}

TEST(CipherNSDataEXTest, URLEncode)
{
    char buffer[32];
    EXPECT_EQ(NSDataEX::URLEncode("a b", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "a+b");
    // UTF-8 bytes are escaped one by one, so one character for x plus three escapes of 3 makes 10.
    // The count leaves out the terminator.
    EXPECT_EQ(NSDataEX::URLEncode("x/\xc3\xa9", buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "x%2F%C3%A9");

    // Plain characters stop where the terminator would no longer fit.
    EXPECT_EQ(NSDataEX::URLEncode("abcdef", buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    // An escape that no longer fits answers 0.
    EXPECT_EQ(NSDataEX::URLEncode("ab/", buffer, 5), 0);
    // Five characters and the terminator need exactly 6 bytes; with 5 the call above gives up
    // instead of cutting the escape.
    EXPECT_EQ(NSDataEX::URLEncode("ab/", buffer, 6), 5);
    EXPECT_STREQ(buffer, "ab%2F");
    EXPECT_EQ(NSDataEX::URLEncode("ab", nullptr, 10), 0);
}

// FIPS-197 appendix C.3: one AES-256 block; with a zero IV the first CBC
// block is the plain block cipher.
TEST(CipherNSDataVTCAES256Test, Fips197Aes256Block)
{
    QString key;
    // The code points 0 to 31 take one UTF-8 byte each, so the key text becomes the bytes 00 to
    // 1f. Appending QChars keeps the leading zero, at which a C string would end.
    for (int i = 0; i < 32; ++i)
        key.append(QChar(i));
    const QByteArray cipher = NSDataVTCAES256::AES256EncryptWithKey(hex("00112233445566778899aabbccddeeff"), key);
    ASSERT_EQ(cipher.size(), 32) << "one data block and one padding block";
    EXPECT_EQ(cipher.left(16), hex("8ea2b7ca516745bfeafc49904b496089"));
    EXPECT_EQ(NSDataVTCAES256::AES256DecryptWithKey(cipher, key), hex("00112233445566778899aabbccddeeff"));
}

// NIST SP 800-38A F.2.5 / F.2.6, CBC-AES256.
TEST(CipherNSDataVTCAES256Test, Sp80038aCbcAes256)
{
    const QByteArray key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172a" "ae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52ef" "f69f2445df4f9b17ad2b417be66c3710");
    const QByteArray expected = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6" "9cfc4e967edb808d679f777bc6702c7d"
                                    "39f23369a9d9bacfa530e26304231461" "b2eb05e2c39be9fcda6c19078c6a9d1b");
    const QByteArray cipher = NSDataVTCAES256::aes256cbc(plain, key, iv, true);
    // 64 bytes of data fill four blocks, so padding adds a fifth: 80 bytes. The published
    // ciphertext has no padding block, hence the comparison of the first 64.
    ASSERT_EQ(cipher.size(), 80);
    EXPECT_EQ(cipher.left(64), expected);
    EXPECT_EQ(NSDataVTCAES256::aes256cbc(cipher, key, iv, false), plain);
}

TEST(CipherNSDataVTCAES256Test, KeyTextAndFailures)
{
    const QByteArray data = "the quick brown fox";
    const QByteArray cipher = NSDataVTCAES256::AES256EncryptWithKey(data, "secret");
    EXPECT_EQ(cipher.size(), 32);
    // The key text is zero-padded to 32 bytes, so an explicit padding is the same key.
    EXPECT_EQ(NSDataVTCAES256::AES256DecryptWithKey(cipher, QString("secret") + QString(26, QChar(0))), data);
    // Key text beyond 32 UTF-8 bytes is cut.
    const QString k32(32, 'k');
    EXPECT_EQ(NSDataVTCAES256::AES256EncryptWithKey(data, k32 + "more"), NSDataVTCAES256::AES256EncryptWithKey(data, k32));

    // A wrong key usually breaks the padding but can by chance leave it valid, so the check asks
    // for different output, not for a null result.
    EXPECT_NE(NSDataVTCAES256::AES256DecryptWithKey(cipher, "other"), data);
    EXPECT_TRUE(NSDataVTCAES256::AES256DecryptWithKey(cipher.left(20), "secret").isNull()) << "not whole blocks";
    EXPECT_TRUE(NSDataVTCAES256::AES256EncryptWithKey(data, QString()).isNull());
    EXPECT_EQ(NSDataVTCAES256::AES256EncryptWithKey("", "k").size(), 16);
    // Empty data decrypts to an empty array that isn't null, which keeps it apart from a failure.
    EXPECT_FALSE(NSDataVTCAES256::AES256DecryptWithKey(NSDataVTCAES256::AES256EncryptWithKey("", "k"), "k").isNull());
}

} // namespace
