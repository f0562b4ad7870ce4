/*
 * Enciphers and deciphers byte arrays and files under the file key, in chunks. One loop does the
 * cipher work, while small read and write callbacks supply the bytes and take the results, so
 * memory and file variants differ just in their callbacks. File-to-file calls go to VT_AESEFile
 * and VT_AESDFile instead, which use the same chunk size and key; output of either route can be
 * read by the other.
 */
#include "foundation/VTAESObject.h"

#include "foundation/VTAESBlocks.h"
#include "foundation/VTCipherConfig.h"
#include "platform/PrivateFile.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Must equal the chunk size in VTAESBlocks.cpp, or data longer than one chunk could not be
// exchanged with the file functions.
constexpr int kChunk = 1024;

// Runs every chunk of `read` through the cipher and hands it to `sink`;
// false when the sink refuses a chunk.
template<typename Read, typename Sink>
bool eachChunk(bool encipher, Read read, Sink sink)
{
    // Held for the whole run, so all chunks use the same key and tables.
    const auto config = VTCipherConfig::current();
    std::array<std::uint8_t, 2 * kChunk> buffer;
    for (;;) {
        buffer.fill(0);
        const int length = read(reinterpret_cast<char *>(buffer.data()), kChunk);
        // Both the end of input and a failed read stop the loop with true; a reader that can fail
        // has to record that itself.
        if (length <= 0)
            return true;
        if (encipher)
            VT_AESEncryptBlocks(*config, config->fileKey.data(), buffer.data(), length);
        else
            VT_AESDecryptBlocks(*config, config->fileKey.data(), buffer.data(), length);
        if (!sink(reinterpret_cast<const char *>(buffer.data()), VT_AESPadLength(length)))
            return false;
    }
}

QByteArray fromData(const QByteArray &data, bool encipher)
{
    if (data.isEmpty())
        return {};
    qsizetype offset = 0;
    QByteArray out;
    // An upper bound that avoids regrowth: 2500 bytes reserve 2500 + 16 + 8 = 2524, while the
    // output takes 1024 + 1024 + 456 = 2504.
    out.reserve(data.size() + data.size() / kChunk * 8 + 8);
    eachChunk(
        encipher,
        [&](char *dst, int max) {
            // Becomes 0 once everything is consumed, which ends the loop.
            const int n = int(std::min<qsizetype>(max, data.size() - offset));
            std::memcpy(dst, data.constData() + offset, size_t(n));
            offset += n;
            return n;
        },
        [&](const char *src, int n) {
            out.append(src, n);
            return true;
        });
    return out.isEmpty() ? QByteArray() : out;
}

QByteArray fromFile(const QString &path, bool encipher)
{
    if (path.isNull())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray out;
    bool readFailed = false;
    eachChunk(
        encipher,
        [&](char *dst, int max) {
            const qint64 n = file.read(dst, max);
            // A negative count stops the loop, so the flag keeps the outcome of the last read.
            readFailed = n < 0;
            return int(n);
        },
        [&](const char *src, int n) {
            out.append(src, n);
            return true;
        });
    // Chunks gathered before a read error are dropped, so a partial result isn't taken for a whole
    // file.
    if (readFailed || out.isEmpty())
        return {};
    return out;
}

bool toFile(const QByteArray &data, const QString &path, bool encipher)
{
    if (data.isEmpty() || path.isNull())
        return false;
    QSaveFile file(path);
    if (!platform::PrivateFile::open(file))
        return false;
    qsizetype offset = 0;
    // Enciphered chunks go to QSaveFile's temporary file; the target is untouched until the
    // commit.
    const bool written = eachChunk(
        encipher,
        [&](char *dst, int max) {
            const int n = int(std::min<qsizetype>(max, data.size() - offset));
            std::memcpy(dst, data.constData() + offset, size_t(n));
            offset += n;
            return n;
        },
        [&](const char *src, int n) { return file.write(src, n) == n; });
    // The commit is tried only after every chunk was written in full. On failure the old target,
    // if there was one, remains.
    if (!written || !file.commit()) {
        std::printf("write failed!\n");
        std::fflush(stdout);
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

QByteArray VTAESObject::AESEncodeData(const QByteArray &data)
{
    return fromData(data, true);
}

QByteArray VTAESObject::AESDecodeData(const QByteArray &data)
{
    return fromData(data, false);
}

QByteArray VTAESObject::AESEncodeDataFrom(const QString &path)
{
    return fromFile(path, true);
}

QByteArray VTAESObject::AESDecodeDataFrom(const QString &path)
{
    return fromFile(path, false);
}

bool VTAESObject::AESEncodeData(const QByteArray &data, const QString &path)
{
    return toFile(data, path, true);
}

bool VTAESObject::AESDecodeData(const QByteArray &data, const QString &path)
{
    return toFile(data, path, false);
}

bool VTAESObject::AESEncodeFile(const QString &sourcePath, const QString &targetPath)
{
    if (sourcePath.isEmpty() || targetPath.isEmpty())
        return false;
    // The names are encoded with encodeName because the callee reverses that with decodeName. The
    // temporary arrays live until the call returns, so the pointers stay valid.
    return VT_AESEFile(QFile::encodeName(sourcePath).constData(), QFile::encodeName(targetPath).constData()) == 0;
}

bool VTAESObject::AESDecodeAESFile(const QString &sourcePath, const QString &targetPath)
{
    if (sourcePath.isEmpty() || targetPath.isEmpty())
        return false;
    return VT_AESDFile(QFile::encodeName(sourcePath).constData(), QFile::encodeName(targetPath).constData()) == 0;
}
