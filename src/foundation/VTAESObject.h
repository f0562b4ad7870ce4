#pragma once

#include <QByteArray>
#include <QString>

// Data and files under the block cipher's file key, 1024 bytes at a time:
// every chunk is enciphered on its own and padded to a multiple of 8, so an
// enciphered file is a run of independent chunks. Deciphering keeps the zero
// padding of the last chunk. Obfuscation only (see VTCipherConfig).
class VTAESObject
{
public:
    // Null for null or empty data, or when the result is empty.
    static QByteArray AESEncodeData(const QByteArray &data);
    static QByteArray AESDecodeData(const QByteArray &data);

    // Null for a null path, a file that can't be read, or an empty result.
    static QByteArray AESEncodeDataFrom(const QString &path);
    static QByteArray AESDecodeDataFrom(const QString &path);

    // Writes the result to `path`, replacing the file only once everything
    // is written. False for null or empty data, a null path, or a failed
    // write ("write failed!" on standard output).
    static bool AESEncodeData(const QByteArray &data, const QString &path);
    static bool AESDecodeData(const QByteArray &data, const QString &path);

    // File to file through VT_AESEFile / VT_AESDFile; false for an empty path.
    static bool AESEncodeFile(const QString &sourcePath, const QString &targetPath);
    static bool AESDecodeAESFile(const QString &sourcePath, const QString &targetPath);
};
