/*
 * Keeps each body as one file, named by a hash of its address, in one of two folders, so the disk
 * is the only index and no entry is held in memory. The methods that read, write, count or delete
 * entries take the same lock. Building a path takes none, so they can do it while they hold the
 * lock, which is not recursive.
 */
#include "foundation/net/HttpDownloadCache.h"

#include "platform/AppFolders.h"
#include "platform/PrivateFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// The fragment is cut first, so page#a and page#b share one entry, while the query stays part of
// the key. The hash gives 40 hex digits, which fit a file name whatever the address holds.
QString keyFor(const QUrl &url)
{
    const QByteArray encoded = url.adjusted(QUrl::RemoveFragment).toEncoded();
    return QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Sha1).toHex());
}

} // namespace

HttpDownloadCache::HttpDownloadCache(const QString &storagePath) : mStoragePath(storagePath)
{
    platform::PrivateFile::makeFolder(folder(StoragePolicy::SessionDuration));
    platform::PrivateFile::makeFolder(folder(StoragePolicy::Permanently));
}

HttpDownloadCache *HttpDownloadCache::sharedCache()
{
    // The static is set up once even when threads race for it, so the session entries are cleared
    // before a caller can store one.
    static HttpDownloadCache *cache = [] {
        auto *c = new HttpDownloadCache(QDir(platform::AppFolders::caches()).filePath(QStringLiteral("HttpDownloadCache")));
        c->clearCachedResponsesForStoragePolicy(StoragePolicy::SessionDuration);
        return c;
    }();
    return cache;
}

QString HttpDownloadCache::folder(StoragePolicy policy) const
{
    return QDir(mStoragePath).filePath(policy == StoragePolicy::SessionDuration ? QStringLiteral("SessionStore")
                                                                                : QStringLiteral("PermanentStore"));
}

void HttpDownloadCache::clearCachedResponsesForStoragePolicy(StoragePolicy policy)
{
    QMutexLocker lock(&mLock);
    QDir dir(folder(policy));
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        dir.remove(name);
}

QString HttpDownloadCache::pathToStoreCachedResponseDataForURL(const QUrl &url, StoragePolicy policy) const
{
    return QDir(folder(policy)).filePath(keyFor(url));
}

std::optional<QByteArray> HttpDownloadCache::cachedResponseDataForURL(const QUrl &url) const
{
    QMutexLocker lock(&mLock);
    // A file that does not open counts as absent, while an empty file is a kept empty body.
    for (StoragePolicy policy : {StoragePolicy::Permanently, StoragePolicy::SessionDuration}) {
        QFile file(pathToStoreCachedResponseDataForURL(url, policy));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return std::nullopt;
}

bool HttpDownloadCache::storeResponseForURL(const QUrl &url, const QByteArray &body, StoragePolicy policy)
{
    QMutexLocker lock(&mLock);
    platform::PrivateFile::makeFolder(folder(policy));
    return platform::PrivateFile::write(pathToStoreCachedResponseDataForURL(url, policy), body);
}

// Storing under one policy leaves a copy under the other in place, so both are removed.
void HttpDownloadCache::removeCachedDataForURL(const QUrl &url)
{
    QMutexLocker lock(&mLock);
    QFile::remove(pathToStoreCachedResponseDataForURL(url, StoragePolicy::SessionDuration));
    QFile::remove(pathToStoreCachedResponseDataForURL(url, StoragePolicy::Permanently));
}

int HttpDownloadCache::entryCount(StoragePolicy policy) const
{
    QMutexLocker lock(&mLock);
    return int(QDir(folder(policy)).entryList(QDir::Files | QDir::Hidden).size());
}
