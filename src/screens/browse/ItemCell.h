#pragma once

#include "forum/model/BBSModel.h"
#include "uikit/VTTableViewCell.h"

class QLabel;

// One thread of a list: its title (bold until the thread was read), author,
// date and reply count, in the reader's theme.
class ItemCell : public VTTableViewCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "ItemCell"

    explicit ItemCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);
    ~ItemCell() override;

    BBSItemPtr item() const { return mItem; }
    // Keeps the item (nothing happens for the same object) and fills the
    // labels.
    void setItem(const BBSItemPtr &item);
    // The alternate-row flag; it does not change the drawing.
    bool revert() const { return mRevert; }
    void setRevert(bool revert) { mRevert = revert; }

    // The title in the read font (after a tap).
    virtual void setReaded();
    // Whether the cell's thread, or the given one, is in the reading history.
    bool isVisited() const { return isVisited(mItem); }
    static bool isVisited(const BBSItemPtr &item);

    virtual void updateUI();
    void updateBackground() override;
    bool isNight() const;

    QLabel *titleLabel() const { return mTitleLabel; }
    QLabel *dateLabel() const { return mDateLabel; }
    QLabel *writterLabel() const { return mWritterLabel; }
    QLabel *replyLabel() const { return mReplyLabel; }
    QLabel *indicatorView() const { return mIndicatorView; }

    // The texts of the labels for an item: the date label shows the first
    // of the description, post date and update date; the reply label the
    // count ("%1回复") when the page gave one, else a date the date label
    // does not show yet.
    static QString dateText(const BBSItem &item);
    static QString replyText(const BBSItem &item);

    void layoutSubviews() override;

protected:
    virtual void itemWillChanged() {}
    virtual void itemDidChanged() {}
    static void setTextColor(QLabel *label, const QColor &color);

private:
    BBSItemPtr mItem;
    bool mRevert = false;
    QLabel *mTitleLabel = nullptr;
    QLabel *mDateLabel = nullptr;
    QLabel *mWritterLabel = nullptr;
    QLabel *mReplyLabel = nullptr;
    QLabel *mIndicatorView = nullptr;
};
