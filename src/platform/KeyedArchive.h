#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace platform {

// Keyed archives: a map of QVariant values (strings, numbers including
// quint64, byte arrays, lists, maps, dates, ...) turned into bytes for user
// defaults or files.
//
// Layout: the magic "DRVKARCH", a format version (quint32), the QDataStream
// version used, the payload length (quint32) and the SHA-256 of the payload,
// then the payload itself (the QDataStream form of the map). Anything that is
// not exactly such an archive of the current version - truncated, foreign,
// corrupted, or written by another format version - reads as nullopt, never
// as a partial map. Sizes inside the payload are checked against the bytes
// that remain before anything is decoded, so a crafted file whose sizes ask
// for gigabytes reads as nullopt too.
class KeyedArchive
{
public:
    static constexpr quint32 formatVersion = 1;

    static QByteArray archive(const QVariantMap &root);
    static std::optional<QVariantMap> unarchive(const QByteArray &data);

    // Writes the archive atomically (a reader sees the old file or the new
    // one, never half of one), making the folder when needed.
    static bool writeFile(const QString &path, const QVariantMap &root);
    // nullopt when the file is missing, unreadable or not a valid archive.
    static std::optional<QVariantMap> readFile(const QString &path);
};

} // namespace platform
