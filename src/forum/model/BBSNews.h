#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

#include "forum/model/BBSItem.h"

// An entry of a news list with a photo and a thumbnail (the thumbnail's
// address is the item's `thumbnail`). Pictures are fetched in the background
// through a download centre of the news items; when one arrives the item
// posts kDownloadPhotoNotification or kDownloadThumbnailNotification on the
// default notification centre, with itself as object and the user info
// "image" (when one was decoded), "error" (the failure's text, when it
// failed) and "finished". An address the one address rule refuses
// (ContentAddress::mayFetch, for the address and each redirect) is not
// asked: its download fails with nothing sent.
class BBSNews : public BBSItem
{
    Q_OBJECT

public:
    static const QString kDownloadPhotoNotification;     // "vantrel_download_photo"
    static const QString kDownloadThumbnailNotification; // "vantrel_download_thumbnail"

    BBSNews();
    explicit BBSNews(const QVariantMap &coder);
    ~BBSNews() override;

    QString photo() const { return mPhoto; }
    void setPhoto(const QString &value) { mPhoto = value; }
    qint32 photoWidth() const { return mPhotoWidth; }
    void setPhotoWidth(qint32 value) { mPhotoWidth = value; }
    qint32 photoHeight() const { return mPhotoHeight; }
    void setPhotoHeight(qint32 value) { mPhotoHeight = value; }
    // The news cell's cached layout; not archived.
    QVariant layout() const { return mLayout; }
    void setLayout(const QVariant &value) { mLayout = value; }
    QImage cacheImage() const { return mCacheImage; }
    void setCacheImage(const QImage &value) { mCacheImage = value; }
    QImage cacheThumbnail() const { return mCacheThumbnail; }
    void setCacheThumbnail(const QImage &value) { mCacheThumbnail = value; }
    qint32 thumbHeight() const { return mThumbHeight; }
    void setThumbHeight(qint32 value) { mThumbHeight = value; }
    qint32 thumbWidth() const { return mThumbWidth; }
    void setThumbWidth(qint32 value) { mThumbWidth = value; }

    // The cached picture; else, for a non-empty address, starts its download
    // and answers the loading picture (the night one in night mode); a null
    // image without an address.
    QImage getPhoto() override;
    QImage getThumbnail() override;

    // Fetch the picture; nothing happens for an address that is not a web
    // address.
    void downloadPhotoInBackground();
    void downloadThumbnailInBackground();

    void encodeWithCoder(QVariantMap &coder) const override;

private:
    QString mPhoto;
    qint32 mPhotoWidth = 0;
    qint32 mPhotoHeight = 0;
    QVariant mLayout;
    QImage mCacheImage;
    QImage mCacheThumbnail;
    qint32 mThumbHeight = 0;
    qint32 mThumbWidth = 0;
};
