#pragma once

#include "screens/browse/ItemCell.h"

#include <QPoint>

class DoubleItemCellDelegate;

// Two threads side by side, each half with its title and one line of
// information, split by a vertical line. The cell takes its own touches (its
// table row is never selected): a tap on a half highlights it and tells the
// delegate that half's thread. A row without a right thread ignores touches
// on its right half.
class DoubleItemCell : public ItemCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "DoubleItemCell"
    // The highlights go this long after a touch ends.
    static constexpr int kResetDelayMs = 200;

    explicit DoubleItemCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);
    ~DoubleItemCell() override;

    BBSItemPtr leftItem() const { return mLeftItem; }
    void setLeftItem(const BBSItemPtr &item);
    BBSItemPtr rightItem() const { return mRightItem; }
    void setRightItem(const BBSItemPtr &item);
    // Not owned.
    DoubleItemCellDelegate *doubleItemDelegate() const { return mDelegate; }
    void setDoubleItemDelegate(DoubleItemCellDelegate *delegate) { mDelegate = delegate; }

    // The half showing an equal thread takes the read font.
    void setVisit(const BBSItemPtr &item);
    void updateBackground() override;
    // Hides both highlights.
    void resetBk();

    // The information line of a half: the description, else the post date,
    // else the reply count ("%1 回复"), which the right half shows only when
    // it is not 0.
    static QString infoText(const BBSItem &item, bool rightHalf);

    QLabel *leftTitle() const { return mLeftTitle; }
    QLabel *leftInfo() const { return mLeftInfo; }
    QLabel *rightTitle() const { return mRightTitle; }
    QLabel *rightInfo() const { return mRightInfo; }
    QWidget *b1() const { return mB1; }
    QWidget *b2() const { return mB2; }

    // Touches, in the cell's coordinates.
    void touchesBegan(const QPoint &point);
    void touchesEnded(const QPoint &point);
    void touchesCancelled();

    void customDraw(QPainter *painter, const QRectF &rect) override;
    void layoutSubviews() override;

private:
    void fillHalf(QLabel *title, QLabel *info, const BBSItemPtr &item, bool rightHalf);
    void styleTitle(QLabel *title, const BBSItemPtr &item);

    BBSItemPtr mLeftItem;
    BBSItemPtr mRightItem;
    DoubleItemCellDelegate *mDelegate = nullptr;
    QLabel *mLeftTitle = nullptr;
    QLabel *mLeftInfo = nullptr;
    QLabel *mRightTitle = nullptr;
    QLabel *mRightInfo = nullptr;
    QWidget *mB1 = nullptr;
    QWidget *mB2 = nullptr;
    QWidget *mTouchArea = nullptr;
};
