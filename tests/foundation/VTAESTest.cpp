/*
 * Checks the block cipher, its text, data and file wrappers, and the settings that supply its keys
 * and constants. The configuration is shared by the whole process, so the fixture saves it, puts
 * the built-in values in force and restores it after each test. Its two small helpers call the raw
 * block functions, and the chunked wrappers must produce the same bytes as those helpers called
 * once per chunk. Input is padded with zeros to a multiple of 8, and the block functions leave
 * that padding in place when deciphering.
 */
#include "foundation/VTAES.h"
#include "foundation/VTAESBlocks.h"
#include "foundation/VTAESObject.h"
#include "foundation/VTCipherConfig.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test runs under the built-in cipher values, whatever the user
// defaults of the machine say.
class CipherVTAESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Takes a copy of the values, because setCurrent replaces what current gives.
        mSaved = *VTCipherConfig::current();
        VTCipherConfig::setCurrent(VTCipherConfig::builtin());
    }
    void TearDown() override { VTCipherConfig::setCurrent(mSaved); }

    // The step of 37 is odd, so the bytes go through all 256 values before they repeat: 11, 48, 85
    // and so on. Neighbouring blocks therefore differ, and a swapped or repeated block shows.
    static QByteArray sample(int length)
    {
        QByteArray data(length, '\0');
        for (int i = 0; i < length; ++i)
            data[i] = char((i * 37 + 11) & 0xFF);
        return data;
    }

    // The cipher works in place and may write up to the padded length, so the buffer is enlarged
    // first while the unpadded length is passed on. For 9 bytes the buffer has 16 and the length
    // stays 9.
    static QByteArray encipher(const VTCipherConfig::Key &key, QByteArray data)
    {
        const int length = int(data.size());
        data.resize(VT_AESPadLength(length), '\0');
        VT_AESEncryptBlocks(key.data(), reinterpret_cast<std::uint8_t *>(data.data()), length);
        return data;
    }

    // A ciphertext is already a multiple of 8 long, so the resize matters only for other input.
    static QByteArray decipher(const VTCipherConfig::Key &key, QByteArray data)
    {
        const int length = int(data.size());
        data.resize(VT_AESPadLength(length), '\0');
        VT_AESDecryptBlocks(key.data(), reinterpret_cast<std::uint8_t *>(data.data()), length);
        return data;
    }

    // Returns the path in the encoding the C-style file functions take. The file closes on return,
    // so its content is complete before it is read.
    static QByteArray writeTemp(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFile::encodeName(file.fileName());
    }

    // A file that can't be opened gives an empty array, which fails any comparison with expected
    // content.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    VTCipherConfig mSaved;
};

TEST_F(CipherVTAESTest, PadLength)
{
    // An exact multiple of 8 gets no extra block, so padding can't be recognised from the length
    // alone. Zero and negative lengths give 0.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {1023, 1024}, {1024, 1024}, {1025, 1032}};
    for (auto [in, out] : cases)
        EXPECT_EQ(VT_AESPadLength(in), out) << in;
}

TEST_F(CipherVTAESTest, RoundTripsAtEveryLengthInOneCall)
{
    const auto key = VTCipherConfig::builtin().dataKey;
    // The lengths sit around the block size of 8 and the wrappers' chunk size of 1024. The raw
    // call has no chunks, so 1024 must not be a special length here.
    for (int length : {1, 7, 8, 9, 1023, 1024, 1025, 2500}) {
        const QByteArray plain = sample(length);
        const QByteArray cipher = encipher(key, plain);
        ASSERT_EQ(cipher.size(), VT_AESPadLength(length)) << length;
        EXPECT_NE(cipher.left(length), plain) << length;
        const QByteArray back = decipher(key, cipher);
        EXPECT_EQ(back.left(length), plain) << length;
        // The padding comes back as zeros; it is never removed.
        EXPECT_EQ(back.mid(length), QByteArray(VT_AESPadLength(length) - length, '\0')) << length;
    }
}

TEST_F(CipherVTAESTest, NineBytesBecomeSixteen)
{
    // The data form returns the padded size, so a caller who needs the exact nine bytes has to
    // keep the length itself.
    const QByteArray back = VTAES::VTAES_JIEMIToData(VTAES::VTAES_JIAMIFromData("123456789"));
    EXPECT_EQ(back, QByteArray("123456789") + QByteArray(7, '\0'));
}

TEST_F(CipherVTAESTest, LaterBlocksChainOnTheBlockBefore)
{
    const auto key = VTCipherConfig::builtin().dataKey;
    // Each text is exactly one block of 8 bytes, so this one is the second block in both inputs
    // and only the block before it differs.
    const QByteArray same = "SAMEBLK!";
    const QByteArray a = encipher(key, "firstAAA" + same);
    const QByteArray b = encipher(key, "firstBBB" + same);
    EXPECT_NE(a.mid(8), b.mid(8));
    // Deterministic across calls: no hidden state survives a call.
    EXPECT_EQ(encipher(key, "firstAAA" + same), a);

    // Three calls of one block each are not one call of three blocks.
    const QByteArray data = sample(24);
    const QByteArray oneCall = encipher(key, data);
    const QByteArray threeCalls = encipher(key, data.mid(0, 8)) + encipher(key, data.mid(8, 8)) + encipher(key, data.mid(16, 8));
    // The first block has nothing to chain on and comes out the same either way. The later ones
    // differ because each call starts the chain afresh, so the way data is split into calls is
    // part of the format.
    EXPECT_EQ(oneCall.left(8), threeCalls.left(8));
    EXPECT_NE(oneCall, threeCalls);
}

TEST_F(CipherVTAESTest, WrongKeyDoesNotDecipher)
{
    const auto config = VTCipherConfig::builtin();
    const QByteArray plain = sample(64);
    const QByteArray cipher = encipher(config.dataKey, plain);
    EXPECT_NE(decipher(config.fileKey, cipher), plain);
    VTCipherConfig::Key nearly = config.dataKey;
    // Flips one bit in the last of the key's 7 bytes, which shows that the key is used up to its
    // end.
    nearly[6] ^= 0x01;
    EXPECT_NE(decipher(nearly, cipher), plain);
}

TEST_F(CipherVTAESTest, CallerKeyIsOnlyRead)
{
    VTCipherConfig::Key key = VTCipherConfig::builtin().dataKey;
    const VTCipherConfig::Key before = key;
    encipher(key, sample(40));
    decipher(key, sample(40));
    EXPECT_EQ(key, before);
}

// Pinned outputs of the built-in values (cross-checked once against an
// independent model of the cipher). A change here makes every file and city
// id enciphered before unreadable.
TEST_F(CipherVTAESTest, GoldenOutputsOfTheBuiltinValues)
{
    const auto config = VTCipherConfig::builtin();
    EXPECT_EQ(VT_AESRound(0x12345678u, 0x9ABCDEF0u), 0x538E5C25u);
    EXPECT_EQ(encipher(config.dataKey, "0123456789abcdef").toHex(), "d64bd9d098979615a8edaf767455fe35");
    EXPECT_EQ(encipher(config.fileKey, "123456789").toHex(), "3ff15b110389b48bda411b86a6f34dbd");
    // This text has 16 characters and fills two blocks, while the next has 17 and needs a third.
    // Both begin with the same 8 characters, so their Base64 forms start alike and part in the
    // second block.
    EXPECT_EQ(VTAES::VTAESBase64Encode("www:dfdfdfdsfs:1"), "gdWUB0oyV6Uhm8axmeXvag==");
    EXPECT_EQ(VTAES::VTAESBase64Encode("www:dfdfdfdsfs:50"), "gdWUB0oyV6UpiA3Bd4KS+Wv14QRmbGTt");
}

TEST_F(CipherVTAESTest, TextFormsUnderTheDataKey)
{
    const QString text = QStringLiteral("城市 101010100");
    EXPECT_EQ(VTAES::VTAESBase64Decode(VTAES::VTAESBase64Encode(text)), text);
    // Deciphered text stops at the first zero byte, so the padding never shows.
    EXPECT_EQ(VTAES::VTAES_JIEMIToString(VTAES::VTAES_JIAMIFromString("ab")), "ab");
    // The zero at index 2 ends the text and "cd" is lost, so bytes that may contain zeros need the
    // data form.
    EXPECT_EQ(VTAES::VTAES_JIEMIToString(VTAES::VTAES_JIAMIFromData(QByteArray("ab\0cd", 5))), "ab");

    EXPECT_TRUE(VTAES::VTAES_JIAMIFromString(QString()).isNull());
    EXPECT_TRUE(VTAES::VTAES_JIEMIToString(QByteArray()).isNull());
    // Text that isn't Base64 gives a null result, not a partly decoded one.
    EXPECT_TRUE(VTAES::VTAESBase64Decode("not base64!").isNull());
    EXPECT_TRUE(VTAES::VTAESBase64DecodeFileData("####").isNull());
    EXPECT_TRUE(VTAES::VTAESBase64EncodeFileData(QByteArray()).isNull());

    const QByteArray data = sample(100);
    // 100 bytes are padded to 104, so the four extra zeros are cut off before comparing.
    EXPECT_EQ(VTAES::VTAESBase64DecodeFileData(VTAES::VTAESBase64EncodeFileData(data)).left(100), data);
    EXPECT_EQ(VTAES::AESTest(), 0);
}

TEST_F(CipherVTAESTest, AES256WrappersRefuseANullKey)
{
    const QByteArray data = "public data";
    EXPECT_TRUE(VTAES::VTAES256EncryptData(data, QString()).isNull());
    EXPECT_TRUE(VTAES::VTAES256DecryptData(data, QString()).isNull());
    EXPECT_TRUE(VTAES::VTAES256EncryptData(QByteArray(), "key").isNull());
    const QByteArray cipher = VTAES::VTAES256EncryptData(data, "key");
    // Unlike the block functions, this pair returns the exact 11 bytes with no padding to remove.
    EXPECT_EQ(VTAES::VTAES256DecryptData(cipher, "key"), data);
}

TEST_F(CipherVTAESTest, DataIsEncipheredInIndependentChunks)
{
    const QByteArray plain = sample(2500);
    const QByteArray cipher = VTAESObject::AESEncodeData(plain);
    // 2500 bytes split into 1024, 1024 and 452, and the last part is padded to 456. The total is
    // 2504, which leaves the four zeros seen after deciphering.
    ASSERT_EQ(cipher.size(), 1024 + 1024 + 456);
    // Each chunk starts again from the file key.
    const auto key = VTCipherConfig::builtin().fileKey;
    EXPECT_EQ(cipher, encipher(key, plain.mid(0, 1024)) + encipher(key, plain.mid(1024, 1024)) + encipher(key, plain.mid(2048)));
    EXPECT_EQ(VTAESObject::AESDecodeData(cipher), plain + QByteArray(4, '\0'));

    EXPECT_TRUE(VTAESObject::AESEncodeData(QByteArray()).isNull());
    // An empty array is refused just like a null one.
    EXPECT_TRUE(VTAESObject::AESEncodeData(QByteArray("")).isNull());
}

TEST_F(CipherVTAESTest, FilesAreChunkedAndWrittenFresh)
{
    QTemporaryDir dir;
    const QByteArray plain = sample(2500);
    const QByteArray src = writeTemp(dir, "plain.bin", plain);
    // An old target is replaced, not appended to.
    const QByteArray enc = writeTemp(dir, "cipher.bin", "old content that must go");
    const QByteArray dec = QFile::encodeName(dir.filePath("back.bin"));

    ASSERT_EQ(VT_AESEFile(src.constData(), enc.constData()), 0);
    const QByteArray cipher = readAll(enc);
    EXPECT_EQ(cipher.size(), 2504);
    // The file form and the in-memory form use the same chunks and key, so either can read what
    // the other wrote.
    EXPECT_EQ(cipher, VTAESObject::AESEncodeData(plain));

    ASSERT_EQ(VT_AESDFile(enc.constData(), dec.constData()), 0);
    EXPECT_EQ(readAll(dec), plain + QByteArray(4, '\0'));

    EXPECT_EQ(VT_AESEFile(QFile::encodeName(dir.filePath("missing")).constData(), enc.constData()), -1);
    EXPECT_EQ(VT_AESEFile(src.constData(), QFile::encodeName(dir.filePath("no/such/dir/x")).constData()), -1);
    EXPECT_EQ(readAll(enc), cipher) << "a failed call leaves the old target alone";
    // A source that opens but fails while it is read (the process's memory
    // file fails at its first, unmapped page) is no result either.
    EXPECT_EQ(VT_AESEFile("/proc/self/mem", enc.constData()), -1);
    EXPECT_EQ(VT_AESDFile("/proc/self/mem", enc.constData()), -1);
    EXPECT_EQ(readAll(enc), cipher);
}

TEST_F(CipherVTAESTest, ObjectFileForms)
{
    QTemporaryDir dir;
    const QByteArray plain = sample(1500);
    const QString src = QString::fromLocal8Bit(writeTemp(dir, "plain.bin", plain));
    const QString enc = dir.filePath("cipher.bin");
    const QString dec = dir.filePath("back.bin");

    EXPECT_EQ(VTAESObject::AESEncodeDataFrom(src), VTAESObject::AESEncodeData(plain));
    EXPECT_TRUE(VTAESObject::AESEncodeDataFrom(dir.filePath("missing")).isNull());
    EXPECT_TRUE(VTAESObject::AESEncodeDataFrom(QString()).isNull());

    // The old content is 5000 bytes and the new ciphertext only 1504, so a target that wasn't cut
    // short would show a leftover tail.
    writeTemp(dir, "cipher.bin", QByteArray(5000, 'x'));
    ASSERT_TRUE(VTAESObject::AESEncodeData(plain, enc));
    EXPECT_EQ(readAll(enc), VTAESObject::AESEncodeData(plain));
    EXPECT_EQ(VTAESObject::AESDecodeDataFrom(enc), plain + QByteArray(4, '\0'));
    EXPECT_FALSE(VTAESObject::AESEncodeData(QByteArray(), enc));
    EXPECT_FALSE(VTAESObject::AESEncodeData(plain, QString()));
    EXPECT_FALSE(VTAESObject::AESEncodeData(plain, dir.filePath("no/such/dir/x")));

    // 1500 bytes split into 1024 and 476, and the second part is padded to 480; hence the four
    // zeros at the end.
    ASSERT_TRUE(VTAESObject::AESDecodeAESFile(enc, dec));
    EXPECT_EQ(readAll(dec), plain + QByteArray(4, '\0'));
    EXPECT_FALSE(VTAESObject::AESEncodeFile(QString(), dec));
    EXPECT_FALSE(VTAESObject::AESEncodeFile(dir.filePath("missing"), dec));
}

TEST_F(CipherVTAESTest, SettingsOverrideTheBuiltinValues)
{
    QTemporaryDir dir;
    // A settings file of its own, so the values of the machine's user play no part.
    platform::UserDefaults defaults(dir.filePath("UserDefaults.ini"));
    // Fourteen hex digits make the 7 bytes of a key. Each setting is judged by itself: the
    // two-byte file key below falls back to the built-in one without affecting this value.
    defaults.setValue("VTCipher/dataKey", "00112233445566");
    defaults.setValue("VTCipher/fileKey", "0011");             // too short: ignored
    defaults.setValue("VTCipher/c2", "0x7f");
    // 512 digits have the right length for 256 table entries, but the entries are all equal, and a
    // table with repeats can't be reversed.
    defaults.setValue("VTCipher/sbox", QString(512, '0'));      // not a permutation: ignored
    const VTCipherConfig config = VTCipherConfig::fromUserDefaults(defaults);
    const VTCipherConfig builtin = VTCipherConfig::builtin();
    EXPECT_EQ(config.dataKey, (VTCipherConfig::Key{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    EXPECT_EQ(config.fileKey, builtin.fileKey);
    EXPECT_EQ(config.c1, builtin.c1);
    EXPECT_EQ(config.c2, 0x7f);
    EXPECT_EQ(config.sbox, builtin.sbox);
    EXPECT_TRUE(builtin.isValid());
    EXPECT_NE(builtin.dataKey, builtin.fileKey);

    // The functions follow the values in use.
    const QByteArray before = VTAES::VTAES_JIAMIFromString("abc");
    // Reading the settings only builds a configuration; the functions use it from this call on.
    // TearDown puts the saved values back.
    VTCipherConfig::setCurrent(config);
    EXPECT_NE(VTAES::VTAES_JIAMIFromString("abc"), before);
    EXPECT_EQ(VTAES::VTAES_JIEMIToString(VTAES::VTAES_JIAMIFromString("abc")), "abc");
}

} // namespace
