#pragma once

#include <QMetaType>
#include <QRectF>

// The frames of one news card, in the cell's coordinates, computed once per
// item (NewsCell::heightOfCell) and kept with the item.
class NewsItemLayout
{
public:
    QRectF titleRect() const { return mTitleRect; }
    void setTitleRect(const QRectF &rect) { mTitleRect = rect; }
    QRectF thumbnialRect() const { return mThumbnialRect; }
    void setThumbnialRect(const QRectF &rect) { mThumbnialRect = rect; }
    QRectF sourceRect() const { return mSourceRect; }
    void setSourceRect(const QRectF &rect) { mSourceRect = rect; }
    // A second line box right of the date; no view is placed in it.
    QRectF pubRect() const { return mPubRect; }
    void setPubRect(const QRectF &rect) { mPubRect = rect; }
    QRectF lineRect() const { return mLineRect; }
    void setLineRect(const QRectF &rect) { mLineRect = rect; }
    QRectF detailRect() const { return mDetailRect; }
    void setDetailRect(const QRectF &rect) { mDetailRect = rect; }
    QRectF imageRect() const { return mImageRect; }
    void setImageRect(const QRectF &rect) { mImageRect = rect; }
    QRectF containerRect() const { return mContainerRect; }
    void setContainerRect(const QRectF &rect) { mContainerRect = rect; }
    qreal height() const { return mHeight; }
    void setHeight(qreal height) { mHeight = height; }

private:
    QRectF mTitleRect;
    QRectF mThumbnialRect;
    QRectF mSourceRect;
    QRectF mPubRect;
    QRectF mLineRect;
    QRectF mDetailRect;
    QRectF mImageRect;
    QRectF mContainerRect;
    qreal mHeight = 0;
};

Q_DECLARE_METATYPE(NewsItemLayout)
