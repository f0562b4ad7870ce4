#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QWidget>

class ChannelDelegate;

// A horizontal strip of channel titles (the tabs of a list) with one marked
// as selected. A tap on another channel selects it and tells the delegate.
//
// An item is a string (its title) or a map with "title" and optionally
// "image" and "image_s" (picture names for the normal and the selected
// state). Colours, fonts, paddings and the selection take effect at the next
// layout (refreshRect) or drawing; setting them does neither by itself.
//
// The strip is laid out by refreshRect(): the titles are centred in a strip
// wider than they are, and a narrower strip is widened to hold them (never
// narrowed again). When the strip sits in a platform::ScrollView as a
// content subview, its frame is that content frame.
class ChannelView : public QWidget
{
    Q_OBJECT
public:
    explicit ChannelView(QWidget *parent = nullptr);
    ~ChannelView() override;

    QVariantList items() const { return mItems; }
    // Stores the items and lays the strip out.
    void setItems(const QVariantList &items);
    void setItems(const QStringList &titles);

    QFont font() const { return mFont; }
    void setFont(const QFont &font) { mFont = font; }
    qreal gapWidth() const { return mGapWidth; }
    void setGapWidth(qreal width) { mGapWidth = width; }
    QColor titleNormalColor() const { return mTitleNormalColor; }
    void setTitleNormalColor(const QColor &color) { mTitleNormalColor = color; }
    QColor titleSelectedColor() const { return mTitleSelectedColor; }
    void setTitleSelectedColor(const QColor &color) { mTitleSelectedColor = color; }
    // Invalid colours mean "none".
    QColor backgroundSelectedColor() const { return mBackgroundSelectedColor; }
    void setBackgroundSelectedColor(const QColor &color) { mBackgroundSelectedColor = color; }
    QColor backgroundNormalColor() const { return mBackgroundNormalColor; }
    void setBackgroundNormalColor(const QColor &color) { mBackgroundNormalColor = color; }
    // When set, a 2-point underline marks the selected item (made with the
    // colour at that moment).
    QColor selectUnderLineColor() const { return mSelectUnderLineColor; }
    void setSelectUnderLineColor(const QColor &color) { mSelectUnderLineColor = color; }
    bool thumbnailStyle() const { return mThumbnailStyle; }
    void setThumbnailStyle(bool on) { mThumbnailStyle = on; }
    qreal thumbnailWeight() const { return mThumbnailWeight; }
    void setThumbnailWeight(qreal weight) { mThumbnailWeight = weight; }
    qreal paddingLeft() const { return mPaddingLeft; }
    void setPaddingLeft(qreal padding) { mPaddingLeft = padding; }
    qreal paddingRight() const { return mPaddingRight; }
    void setPaddingRight(qreal padding) { mPaddingRight = padding; }
    qreal fixedWidth() const { return mFixedWidth; }
    void setFixedWidth(qreal width) { mFixedWidth = width; }
    qreal selectedPaddingLeft() const { return mSelectedPaddingLeft; }
    void setSelectedPaddingLeft(qreal padding) { mSelectedPaddingLeft = padding; }
    qreal selectedPaddingRight() const { return mSelectedPaddingRight; }
    void setSelectedPaddingRight(qreal padding) { mSelectedPaddingRight = padding; }
    qreal selectedPaddingTop() const { return mSelectedPaddingTop; }
    void setSelectedPaddingTop(qreal padding) { mSelectedPaddingTop = padding; }
    qreal selectedPaddingBottom() const { return mSelectedPaddingBottom; }
    void setSelectedPaddingBottom(qreal padding) { mSelectedPaddingBottom = padding; }

    // Not owned.
    ChannelDelegate *delegate() const { return mDelegate; }
    void setDelegate(ChannelDelegate *delegate) { mDelegate = delegate; }

    int selectedItem() const { return mSelectedItem; }
    // Only stores the index.
    void setSelectedItem(int index) { mSelectedItem = index; }

    QWidget *underLine() const { return mUnderLine; }

    // The width of the laid-out strip with its side paddings.
    qreal totalWidth() const { return mTotalWidth; }
    // One rectangle per titled item, in the strip's coordinates.
    QList<QRectF> itemRects() const { return mRects; }

    // The title of an item (the string, or the map's "title"), its "image"
    // and its "image_s"; null when absent.
    QString getItemString(int index) const;
    QString getItemImage(int index) const;
    QString getItemSelectImage(int index) const;

    // Lays the strip out and redraws it.
    void refreshRect();

protected:
    // The one-line size of a title in the strip's font.
    virtual QSizeF titleSize(const QString &title) const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF underLineFrame(const QRectF &item) const;
    QRectF fillRect(const QRectF &item) const;
    QRect frameInParent() const;
    void setFrameInParent(const QRect &frame);
    void selectAt(const QPointF &point);

    QVariantList mItems;
    QFont mFont;
    qreal mGapWidth = 30;
    QColor mTitleNormalColor;
    QColor mTitleSelectedColor;
    QColor mBackgroundSelectedColor;
    QColor mBackgroundNormalColor;
    QColor mSelectUnderLineColor;
    bool mThumbnailStyle = false;
    qreal mThumbnailWeight = 0.6;
    qreal mPaddingLeft = 10;
    qreal mPaddingRight = 10;
    qreal mFixedWidth = 0;
    qreal mSelectedPaddingLeft = 10;
    qreal mSelectedPaddingRight = 10;
    qreal mSelectedPaddingTop = 0;
    qreal mSelectedPaddingBottom = 0;
    ChannelDelegate *mDelegate = nullptr;
    int mSelectedItem = 0;
    QPointer<QWidget> mUnderLine;

    qreal mTotalWidth = 0;
    QList<QRectF> mRects;
    // Index of each rectangle's item (items without a title have none).
    QList<int> mRectItems;
    qreal mStartX = 0;
    bool mTouchDown = false;
    QPointF mTouchStart;
};
