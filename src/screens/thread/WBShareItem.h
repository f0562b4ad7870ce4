#pragma once

#include <QImage>
#include <QSharedPointer>
#include <QString>

// What the reader shares from the thread screen: a text and a picture,
// either of which may be missing.
class WBShareItem
{
public:
    WBShareItem() = default;
    WBShareItem(const QString &content, const QImage &image) : mContentText(content), mPicture(image) {}

    QString mContent() const { return mContentText; }
    void setMContent(const QString &content) { mContentText = content; }
    QImage mImage() const { return mPicture; }
    void setMImage(const QImage &image) { mPicture = image; }

    // No picture and no (or an empty) text.
    bool isNULL() const { return mPicture.isNull() && mContentText.isEmpty(); }

private:
    QString mContentText;
    QImage mPicture;
};

using WBShareItemPtr = QSharedPointer<WBShareItem>;
