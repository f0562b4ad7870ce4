#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <optional>

// A store of downloaded bodies on disk, keyed by address, in two parts:
// entries kept for the running process (dropped when the next process opens
// the shared cache) and permanent ones. Requests use it only when their
// holder asks for a local file cache; everyone else purges it once.
class HttpDownloadCache
{
public:
    enum class StoragePolicy { SessionDuration, Permanently };

    // Uses (and makes) the folder `storagePath`.
    explicit HttpDownloadCache(const QString &storagePath);
    HttpDownloadCache(const HttpDownloadCache &) = delete;
    HttpDownloadCache &operator=(const HttpDownloadCache &) = delete;

    // The process-wide cache under the Caches folder. Session entries left
    // by an earlier run are removed when it is made.
    static HttpDownloadCache *sharedCache();

    QString storagePath() const { return mStoragePath; }

    void clearCachedResponsesForStoragePolicy(StoragePolicy policy);
    // Where the body for the address is kept under the policy.
    QString pathToStoreCachedResponseDataForURL(const QUrl &url, StoragePolicy policy) const;
    // The kept body (permanent entries first), or nothing.
    std::optional<QByteArray> cachedResponseDataForURL(const QUrl &url) const;
    bool storeResponseForURL(const QUrl &url, const QByteArray &body, StoragePolicy policy);
    void removeCachedDataForURL(const QUrl &url);
    // Number of kept entries under the policy.
    int entryCount(StoragePolicy policy) const;

private:
    QString folder(StoragePolicy policy) const;

    QString mStoragePath;
    mutable QMutex mLock;
};
