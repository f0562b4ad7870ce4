#pragma once

#include "screens/browse/ItemCell.h"
#include "screens/browse/NewsItemLayout.h"

#include <QImage>
#include <optional>

class BBSNews;
class QLabel;

namespace platform {
struct Notification;
}

// One news item as a boxed card: a bold title with a thumbnail beside it,
// the date line, an optional large photo, a separator and the detail text.
// The card's frames are computed once per item (heightOfCell) and kept with
// the item; the pictures load in the background with the item's page as
// Referer.
class NewsCell : public ItemCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "NewsCell"

    explicit NewsCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);
    ~NewsCell() override;

    // The row height for the item in a row of `width`; computes and stores
    // the item's layout when it has none. 0 for an item that is no news item.
    static qreal heightOfCell(BBSNews *item, qreal width);
    // The frames of the card for the item in a row of `width` (no caching).
    static NewsItemLayout layoutForItem(const BBSNews &item, qreal width);
    // The item's stored layout, if it has one.
    static std::optional<NewsItemLayout> storedLayout(const BBSNews &item);
    // The size of the text within `size` with word wrap; zero for no text.
    static QSizeF titlesize(const QString &text, const QFont &font, const QSizeF &size);
    static qreal thumbnailYSetOff() { return 0; }

    BBSNews *news() const;

    // Builds the card's views once, then places and fills them.
    void layout();
    void updateUI() override;
    void updateBackground() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setItemSelected(bool selected);
    void layoutSubviews() override;

    // The picture notifications of the news items.
    void updateThunbnail(const platform::Notification &notification);
    void updatePhoto(const platform::Notification &notification);

    QWidget *containerView() const { return mContainerView; }
    QLabel *titleLab() const { return mTitleLab; }
    QLabel *sourceLabel() const { return mSourceLabel; }
    QLabel *pubdateLable() const { return mPubdateLable; }
    QLabel *detailLabel() const { return mDetailLabel; }
    QLabel *thumbnailView() const { return mThumbnailView; }
    QLabel *imageView() const { return mImageView; }
    QWidget *lineView() const { return mLineView; }
    QWidget *selectedFlagView() const { return mSelectedFlagView; }
    QColor selectColor() const { return mSelectColor; }
    void setSelectColor(const QColor &color) { mSelectColor = color; }
    bool night() const { return mNight; }

protected:
    void itemWillChanged() override;

private:
    void buildViews();

    QWidget *mContainerView = nullptr;
    QWidget *mSelectedFlagView = nullptr;
    QLabel *mTitleLab = nullptr;
    QLabel *mSourceLabel = nullptr;
    QLabel *mPubdateLable = nullptr;
    QLabel *mDetailLabel = nullptr;
    QLabel *mThumbnailView = nullptr;
    QLabel *mImageView = nullptr;
    QWidget *mLineView = nullptr;
    QColor mSelectColor;
    bool mNight = false;
};
