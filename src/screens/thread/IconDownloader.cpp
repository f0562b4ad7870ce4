#include "screens/thread/IconDownloader.h"

#include "screens/thread/ZeltPhoto.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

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
    mActiveDownload.clear();
    QNetworkReply *reply = ZeltPhoto::network()->get(QNetworkRequest(QUrl(mCacheImage->imageURL())));
    mImageConnection = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { mActiveDownload += reply->readAll(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != mImageConnection)
            return;
        mImageConnection = nullptr;
        const bool failed = reply->error() != QNetworkReply::NoError
            && reply->error() < QNetworkReply::ContentAccessDenied;
        mActiveDownload += reply->readAll();
        const QByteArray bytes = mActiveDownload;
        mActiveDownload.clear();
        if (failed)
            return;
        mCacheImage->setImage(ZeltPhoto::decode(bytes));
        if (mDelegate)
            mDelegate->appImageDidLoad(mIndexPathInTableView);
    });
}

void IconDownloader::cancelDownload()
{
    if (mImageConnection) {
        QNetworkReply *reply = mImageConnection;
        mImageConnection = nullptr;
        reply->abort();
    }
    mActiveDownload.clear();
}
