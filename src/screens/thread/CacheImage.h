#pragma once

#include <QImage>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

// One picture of a forum page: its address, caption, the page it belongs to
// and its size, and once downloaded the picture itself (which is never
// archived). Keyed archive: "imageDesc", "bbsURL", "imageURL" (texts),
// "width", "height" (integers).
class CacheImage
{
public:
    CacheImage() = default;
    static QSharedPointer<CacheImage> initWithCoder(const QVariantMap &coder);
    void encodeWithCoder(QVariantMap &coder) const;

    QString imageDesc() const { return mImageDesc; }
    void setImageDesc(const QString &value) { mImageDesc = value; }
    QString bbsURL() const { return mBbsURL; }
    void setBbsURL(const QString &value) { mBbsURL = value; }
    QString imageURL() const { return mImageURL; }
    void setImageURL(const QString &value) { mImageURL = value; }
    qint64 width() const { return mWidth; }
    void setWidth(qint64 value) { mWidth = value; }
    qint64 height() const { return mHeight; }
    void setHeight(qint64 value) { mHeight = value; }
    QImage image() const { return mImage; }
    void setImage(const QImage &image) { mImage = image; }
    bool isTopItem() const { return false; }

private:
    QString mImageDesc;
    QString mBbsURL;
    QString mImageURL;
    qint64 mWidth = 0;
    qint64 mHeight = 0;
    QImage mImage;
};

using CacheImagePtr = QSharedPointer<CacheImage>;
