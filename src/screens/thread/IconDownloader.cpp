/*
 * Runs at most one picture request at a time, with mImageConnection naming the current one.
 * startDownload cancels its predecessor, and the handlers ignore a request that is no longer
 * current.
 */
#include "screens/thread/IconDownloader.h"

#include "foundation/net/HttpRequest.h"
#include "screens/thread/ZeltPhoto.h"

IconDownloader::IconDownloader(QObject *parent) : QObject(parent) {}

IconDownloader::~IconDownloader()
{
    cancelDownload();
}

void IconDownloader::startDownload()
{
    cancelDownload();
    if (!mCacheImage)
        return;
    auto *request = new HttpRequest(QUrl(mCacheImage->imageURL()), this);
    request->setNetworkAccessManager(ZeltPhoto::network());
    request->setPublicOnly(true);
    mImageConnection = request;
    connect(request, &HttpRequest::finished, this, [this](HttpRequest *r) {
        r->deleteLater();
        if (r != mImageConnection)
            return;
        // Cleared before the delegate is told, so isDownloading already answers false inside
        // appImageDidLoad.
        mImageConnection = nullptr;
        mCacheImage->setImage(ZeltPhoto::decode(r->responseData()));
        if (mDelegate)
            mDelegate->appImageDidLoad(mIndexPathInTableView);
    });
    connect(request, &HttpRequest::failed, this, [this](HttpRequest *r) {
        r->deleteLater();
        if (r == mImageConnection)
            mImageConnection = nullptr;
    });
    request->startAsynchronous();
}

void IconDownloader::cancelDownload()
{
    if (HttpRequest *request = mImageConnection.data()) {
        // The pointer is cleared before the cancel, so a handler that ran during it would find no
        // current request.
        mImageConnection = nullptr;
        request->clearDelegatesAndCancel();
        request->deleteLater();
    }
}
