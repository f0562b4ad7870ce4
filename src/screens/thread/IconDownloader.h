#pragma once

#include "screens/thread/CacheImage.h"

#include <QObject>
#include <QPointer>

class HttpRequest;

// Told which row's picture has arrived.
class IconDownloaderDelegate
{
public:
    virtual ~IconDownloaderDelegate() = default;
    virtual void appImageDidLoad(int indexPathInTableView) = 0;
};

// Downloads the picture of one CacheImage for one table row: a plain GET of
// its imageURL. When the download ends the picture (or none, for bytes that
// are no picture) is set and the delegate hears the row; a failed download
// changes nothing and tells nobody. The address comes from a page: one that
// the one address rule refuses (ContentAddress::mayFetch, for the address
// and each redirect) is not asked and fails the download. Main thread.
class IconDownloader : public QObject
{
    Q_OBJECT
public:
    explicit IconDownloader(QObject *parent = nullptr);
    ~IconDownloader() override;

    CacheImagePtr cacheImage() const { return mCacheImage; }
    void setCacheImage(const CacheImagePtr &image) { mCacheImage = image; }
    int indexPathInTableView() const { return mIndexPathInTableView; }
    void setIndexPathInTableView(int row) { mIndexPathInTableView = row; }
    // Not owned.
    void setDelegate(IconDownloaderDelegate *delegate) { mDelegate = delegate; }

    void startDownload();
    void cancelDownload();
    bool isDownloading() const { return !mImageConnection.isNull(); }

private:
    int mIndexPathInTableView = -1;
    IconDownloaderDelegate *mDelegate = nullptr;
    QPointer<HttpRequest> mImageConnection;
    CacheImagePtr mCacheImage;
};
