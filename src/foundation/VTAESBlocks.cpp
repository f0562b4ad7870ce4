/*
 * Enciphers 8-byte blocks with a ten-round Feistel network, in memory or from file to file. Each
 * block is split into two 32-bit halves; every round adds a keyed function of one half to the
 * other and swaps them, and deciphering subtracts in reverse order. Blocks are chained through the
 * key: the state halfway through one block sets the key of the next, so a call must go through its
 * blocks from the first. The file path cuts its input into chunks and starts the chain again for
 * each.
 */
#include "foundation/VTAESBlocks.h"

#include "foundation/VTCipherConfig.h"
#include "platform/PrivateFile.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Keys have 7 bytes, so key arithmetic is kept to the low 56 bits of a 64-bit word.
constexpr std::uint64_t kMask56 = (std::uint64_t(1) << 56) - 1;
constexpr int kRounds = 10;
// Part of the file format, since the key chain restarts at each chunk: both directions must cut at
// the same places. Being a multiple of 8, a full chunk keeps its size when enciphered.
constexpr int kChunk = 1024;

inline std::uint32_t rotl32(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline std::uint8_t rotl8(std::uint8_t x, int n)
{
    return std::uint8_t((x << n) | (x >> (8 - n)));
}

inline std::uint8_t rotr8(std::uint8_t x, int n)
{
    return std::uint8_t((x >> n) | (x << (8 - n)));
}

// Need not be invertible: deciphering calls this same function and subtracts its result. The low
// byte of the sum goes through the table, and that output is mixed into the three other bytes.
inline std::uint32_t roundFunction(const VTCipherConfig &c, std::uint32_t x, std::uint32_t k)
{
    const std::uint32_t t = x + k;
    const std::uint8_t s = c.sbox[t & 0xFF];
    const std::uint8_t b1 = std::uint8_t(t >> 8) ^ rotl8(s, 1) ^ c.c1;
    const std::uint8_t b2 = std::uint8_t(t >> 16) ^ rotr8(std::uint8_t(s ^ c.c2), 3);
    const std::uint8_t b3 = std::uint8_t(t >> 24) ^ rotl8(std::uint8_t(s ^ c.c3), 2);
    const std::uint32_t u = std::uint32_t(s) | (std::uint32_t(b1) << 8) | (std::uint32_t(b2) << 16)
        | (std::uint32_t(b3) << 24);
    // Spreads each byte's bits over the whole word, so that the next round's table lookup depends
    // on more than one byte.
    return u ^ rotl32(u, 9) ^ rotl32(u, 22);
}

// Reads the 7 bytes with the first as the most significant: 01 02 03 04 05 06 07 gives
// 0x01020304050607.
inline std::uint64_t keyValue(const std::uint8_t *key)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 7; ++i)
        value = (value << 8) | key[i];
    return value;
}

// Expects `w` within 56 bits. Round key i is the low 32 bits of `w` plus a table value picked by i
// and bits 32 to 39, wrapping on overflow; `w` is then rotated for the next one.
void deriveRoundKeys(const VTCipherConfig &c, std::uint64_t w, int count, std::uint32_t *roundKeys)
{
    for (int i = 0; i < count; ++i) {
        const std::uint8_t high = std::uint8_t(w >> 32);
        roundKeys[i] = std::uint32_t(w) + 16u * c.sbox[std::uint8_t(i) ^ high];
        // A rotation within 56 bits, not 64. Bit 40, for example, would move to 57; the mask drops
        // it there and the right shift by 39 brings it back as bit 1.
        w = ((w << 17) | (w >> (56 - 17))) & kMask56;
    }
}

// Built byte by byte, so the result doesn't depend on the machine's byte order or on the alignment
// of `p`.
inline std::uint32_t readBE(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline void writeBE(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Takes 24 bits of one half and 32 of the other, 56 in all, so the new key stays in range.
inline std::uint64_t successorKey(std::uint64_t key, std::uint32_t high, std::uint32_t low)
{
    return key ^ ((std::uint64_t(high & 0xFFFFFF) << 32) | low);
}

int chunkFile(const char *srcPath, const char *tagPath, bool encipher)
{
    Q_ASSERT_X(srcPath != nullptr, "VT_AESFile", "srcPath != NULL");
    Q_ASSERT_X(tagPath != nullptr, "VT_AESFile", "tagPath != NULL");
    // Q_ASSERT_X does nothing in release builds, so the check is made again here.
    if (!srcPath || !tagPath)
        return -1;

    QFile source(QFile::decodeName(srcPath));
    QSaveFile target(QFile::decodeName(tagPath));
    if (!source.open(QIODevice::ReadOnly) || !platform::PrivateFile::open(target))
        return -1;

    const auto config = VTCipherConfig::current();
    std::array<std::uint8_t, 2 * kChunk> buffer;
    for (;;) {
        // Clears what the previous chunk left, so that a short last chunk is padded with zeros.
        buffer.fill(0);
        const qint64 read = source.read(reinterpret_cast<char *>(buffer.data()), kChunk);
        if (read < 0) {
            // A file read in part is no result: the target stays as it was.
            std::printf("read failed!\n");
            target.cancelWriting();
            return -1;
        }
        // An empty source ends here at once, and an empty target is committed with answer 0.
        if (read == 0)
            break;
        const int length = int(read);
        if (encipher)
            VT_AESEncryptBlocks(*config, config->fileKey.data(), buffer.data(), length);
        else
            VT_AESDecryptBlocks(*config, config->fileKey.data(), buffer.data(), length);
        const int padded = VT_AESPadLength(length);
        if (target.write(reinterpret_cast<const char *>(buffer.data()), padded) != padded) {
            std::printf("write failed!\n");
            target.cancelWriting();
            return 1;
        }
    }
    if (!target.commit()) {
        std::printf("write failed!\n");
        return 1;
    }
    return 0;
}

} // namespace

int VT_AESPadLength(int length)
{
    if (length < 1)
        return 0;
    // Widened first so that adding 7 can't overflow an int. 13 becomes 20 and is cut to 16; 16
    // becomes 23 and stays 16.
    return int((qint64(length) + 7) & ~qint64(7));
}

// The bytes between `length` and the padded length are enciphered as part of the last block, so
// the caller sets them beforehand, here to zero.
void VT_AESEncryptBlocks(const VTCipherConfig &c, const std::uint8_t *key, std::uint8_t *buffer, int length)
{
    Q_ASSERT(key && (buffer || length < 1));
    if (!key || !buffer || length < 1)
        return;
    const std::uint64_t callerKey = keyValue(key);
    std::uint64_t working = callerKey;
    std::uint32_t roundKeys[kRounds];
    // The first block uses ten round keys. Later blocks derive two and alternate between them
    // through `r % keyCount`.
    int keyCount = kRounds;
    const int padded = VT_AESPadLength(length);
    for (int offset = 0; offset < padded; offset += 8) {
        std::uint8_t *block = buffer + offset;
        deriveRoundKeys(c, working, keyCount, roundKeys);
        std::uint32_t a = readBE(block);
        std::uint32_t b = readBE(block + 4);
        std::uint64_t next = working;
        for (int r = 0; r < kRounds; ++r) {
            const std::uint32_t f = roundFunction(c, b, roundKeys[r % keyCount]);
            const std::uint32_t newB = a + f;
            a = b;
            b = newB;
            // Taken after the fifth round, and always mixed with the caller's key rather than the
            // working key, so a block's key depends on the caller's key and the one block before
            // it.
            if (r == 4)
                next = successorKey(callerKey, a, b);
        }
        // The halves are written swapped, which lets deciphering start directly with the last
        // round undone.
        writeBE(block, b);
        writeBE(block + 4, a);
        working = next;
        keyCount = 2;
    }
}

void VT_AESDecryptBlocks(const VTCipherConfig &c, const std::uint8_t *key, std::uint8_t *buffer, int length)
{
    Q_ASSERT(key && (buffer || length < 1));
    if (!key || !buffer || length < 1)
        return;
    const std::uint64_t callerKey = keyValue(key);
    std::uint64_t working = callerKey;
    std::uint32_t roundKeys[kRounds];
    int keyCount = kRounds;
    const int padded = VT_AESPadLength(length);
    for (int offset = 0; offset < padded; offset += 8) {
        std::uint8_t *block = buffer + offset;
        deriveRoundKeys(c, working, keyCount, roundKeys);
        std::uint32_t x = readBE(block);
        std::uint32_t y = readBE(block + 4);
        std::uint64_t next = working;
        for (int r = kRounds - 1; r >= 0; --r) {
            const std::uint32_t newY = x - roundFunction(c, y, roundKeys[r % keyCount]);
            x = y;
            y = newY;
            // Undoing round index 5 restores the state that enciphering had after index 4, with
            // `y` as its `a` and `x` as its `b`. Both directions thus find the same next key;
            // moving one test means moving the other.
            if (r == 5)
                next = successorKey(callerKey, y, x);
        }
        writeBE(block, y);
        writeBE(block + 4, x);
        working = next;
        keyCount = 2;
    }
}

void VT_AESEncryptBlocks(const std::uint8_t *key, std::uint8_t *buffer, int length)
{
    VT_AESEncryptBlocks(*VTCipherConfig::current(), key, buffer, length);
}

void VT_AESDecryptBlocks(const std::uint8_t *key, std::uint8_t *buffer, int length)
{
    VT_AESDecryptBlocks(*VTCipherConfig::current(), key, buffer, length);
}

std::uint32_t VT_AESRound(const VTCipherConfig &config, std::uint32_t word, std::uint32_t roundKey)
{
    return roundFunction(config, word, roundKey);
}

std::uint32_t VT_AESRound(std::uint32_t word, std::uint32_t roundKey)
{
    return roundFunction(*VTCipherConfig::current(), word, roundKey);
}

// One config supplies both the key and the tables. The buffer must have room for the padded
// length, which is also the answer.
int VT_AESEBuffer(std::uint8_t *buffer, int length)
{
    const auto config = VTCipherConfig::current();
    VT_AESEncryptBlocks(*config, config->fileKey.data(), buffer, length);
    return VT_AESPadLength(length);
}

int VT_AESDBuffer(std::uint8_t *buffer, int length)
{
    const auto config = VTCipherConfig::current();
    VT_AESDecryptBlocks(*config, config->fileKey.data(), buffer, length);
    return VT_AESPadLength(length);
}

int VT_AESEFile(const char *srcPath, const char *tagPath)
{
    return chunkFile(srcPath, tagPath, true);
}

int VT_AESDFile(const char *srcPath, const char *tagPath)
{
    return chunkFile(srcPath, tagPath, false);
}
