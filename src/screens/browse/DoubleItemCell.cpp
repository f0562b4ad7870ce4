/*
 * Shows two threads in one row by hiding the labels inherited from ItemCell and filling a title
 * and an information line per half. A transparent button over the whole content catches the mouse
 * and passes points in cell coordinates to touchesBegan(), touchesEnded() or touchesCancelled().
 * These compare the point with the geometry of the two highlight views, which therefore decide
 * which half is hit even while hidden. A tap reaches the delegate at once, while the highlight
 * goes later through a delayed call. Title styles are derived anew from the reading history
 * whenever an item is set or the theme is applied.
 */
#include "screens/browse/DoubleItemCell.h"

#include "forum/model/BBSItem.h"
#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/browse/DoubleItemCellDelegate.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

const QString DoubleItemCell::kReuseIdentifier = QStringLiteral("DoubleItemCell");

namespace {

constexpr int kMargin = 10;
constexpr int kInfoHeight = 16;

// Takes the cell's touches. Being a control, the table leaves them to it and
// never selects the row.
class TouchArea final : public QAbstractButton
{
public:
    explicit TouchArea(DoubleItemCell *cell, QWidget *parent) : QAbstractButton(parent), mCell(cell)
    {
        setObjectName(QStringLiteral("doubleItemTouchArea"));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // QAbstractButton leaves painting to its subclasses; drawing nothing keeps the labels and
    // highlights below visible.
    void paintEvent(QPaintEvent *) override {}
    void mousePressEvent(QMouseEvent *event) override
    {
        // The base handler is not called, so the button itself never goes down or emits clicked();
        // the cell alone reacts.
        if (event->button() != Qt::LeftButton)
            return;
        mDown = true;
        mCell->touchesBegan(mapTo(mCell, event->position().toPoint()));
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a release that follows a left press counts. Leaving the area before the release
        // turns the tap into a cancel, so no thread opens.
        if (event->button() != Qt::LeftButton || !mDown)
            return;
        mDown = false;
        const QPoint point = mapTo(mCell, event->position().toPoint());
        if (rect().contains(event->position().toPoint()))
            mCell->touchesEnded(point);
        else
            mCell->touchesCancelled();
        event->accept();
    }

private:
    DoubleItemCell *mCell;
    bool mDown = false;
};

} // namespace

// Creation order gives the stacking: the highlights come first and lie under the labels, the touch
// area comes last and lies on top. The inherited labels stay alive but hidden, since ItemCell's
// own methods still use them.
DoubleItemCell::DoubleItemCell(const QString &reuseIdentifier, QWidget *parent) : ItemCell(reuseIdentifier, parent)
{
    for (QLabel *label : {titleLabel(), dateLabel(), writterLabel(), replyLabel()})
        label->hide();
    QWidget *content = contentView();
    mB1 = new QWidget(content);
    mB1->setObjectName(QStringLiteral("b1"));
    mB2 = new QWidget(content);
    mB2->setObjectName(QStringLiteral("b2"));
    mB1->hide();
    mB2->hide();
    auto makeLabel = [content](const QString &name, bool title) {
        auto *label = new platform::Label(content);
        label->setObjectName(name);
        label->setElideMode(Qt::ElideRight);
        if (title) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setFont(platform::View::systemFont(15, true));
        } else {
            label->setFont(platform::View::systemFont(12));
        }
        return label;
    };
    mLeftTitle = makeLabel(QStringLiteral("leftTitle"), true);
    mLeftInfo = makeLabel(QStringLiteral("leftInfo"), false);
    mRightTitle = makeLabel(QStringLiteral("rightTitle"), true);
    mRightInfo = makeLabel(QStringLiteral("rightInfo"), false);
    mTouchArea = new TouchArea(this, content);
    layoutSubviews();
}

// The delayed reset captures this, so it must not outlive the cell.
DoubleItemCell::~DoubleItemCell()
{
    platform::Delayed::cancelAll(this);
}

void DoubleItemCell::layoutSubviews()
{
    ItemCell::layoutSubviews();
    // The touch area is the last child made, so while it is null the views to be placed may not
    // exist yet.
    if (!mTouchArea)
        return;
    const int w = contentView()->width();
    const int h = contentView()->height();
    // The right half takes the odd pixel: a content of 375 by 70 gives halves of 187 and 188, an
    // information line at 48 and titles 39 high, from 7 to 46.
    const int half = w / 2;
    mB1->setGeometry(0, 0, half, h);
    mB2->setGeometry(half, 0, w - half, h);
    const int infoTop = h - kInfoHeight - 6;
    mLeftTitle->setGeometry(kMargin, 7, half - 2 * kMargin, infoTop - 9);
    mLeftInfo->setGeometry(kMargin, infoTop, half - 2 * kMargin, kInfoHeight);
    mRightTitle->setGeometry(half + kMargin, 7, w - half - 2 * kMargin, infoTop - 9);
    mRightInfo->setGeometry(half + kMargin, infoTop, w - half - 2 * kMargin, kInfoHeight);
    mTouchArea->setGeometry(contentView()->rect());
    mTouchArea->raise();
}

QString DoubleItemCell::infoText(const BBSItem &item, bool rightHalf)
{
    if (!item.otherDes().isEmpty())
        return item.otherDes();
    if (!item.postDateString().isEmpty())
        return item.postDateString();
    const quint64 replies = item.mReplyNumber();
    // The unknown marker has to be caught before formatting, or it would be printed as a count. A
    // count of 0 gives "0 回复" on the left and nothing on the right.
    if (replies == BBSItem::kUnknownReplyNumber || (rightHalf && replies == 0))
        return QString();
    return QStringLiteral("%1 回复").arg(replies);
}

void DoubleItemCell::fillHalf(QLabel *title, QLabel *info, const BBSItemPtr &item, bool rightHalf)
{
    // A missing thread must empty its half, or a reused cell would keep the texts of its previous
    // row.
    if (!item) {
        title->clear();
        info->clear();
        return;
    }
    title->setText(Utility::filterString(item->title()));
    info->setText(infoText(*item, rightHalf));
}

void DoubleItemCell::setLeftItem(const BBSItemPtr &item)
{
    mLeftItem = item;
    fillHalf(mLeftTitle, mLeftInfo, item, false);
    styleTitle(mLeftTitle, item);
}

void DoubleItemCell::setRightItem(const BBSItemPtr &item)
{
    mRightItem = item;
    fillHalf(mRightTitle, mRightInfo, item, true);
    styleTitle(mRightTitle, item);
}

// A read thread gets the regular font and the gray colour, an unread one the bold font and the
// front colour. A null item counts as unread, so an empty half is styled too.
void DoubleItemCell::styleTitle(QLabel *title, const BBSItemPtr &item)
{
    const Settings *settings = Settings::defaultSetting();
    const bool visited = isVisited(item);
    title->setFont(platform::View::systemFont(15, !visited));
    setTextColor(title, visited ? settings->frontGrayColor() : settings->frontColor());
}

// Changes the font only; the gray colour follows when styleTitle() next runs and finds the thread
// in the history. The left half is tried first, so with equal threads in both halves just the left
// title changes.
void DoubleItemCell::setVisit(const BBSItemPtr &item)
{
    if (!item)
        return;
    const QFont read = platform::View::systemFont(15);
    if (mLeftItem && mLeftItem->isEqual(item.data()))
        mLeftTitle->setFont(read);
    else if (mRightItem && mRightItem->isEqual(item.data()))
        mRightTitle->setFont(read);
}

void DoubleItemCell::updateBackground()
{
    ItemCell::updateBackground();
    // Before the titles are made, only the base class's part can run.
    if (!mLeftTitle)
        return;
    styleTitle(mLeftTitle, mLeftItem);
    styleTitle(mRightTitle, mRightItem);
    const Settings *settings = Settings::defaultSetting();
    for (QLabel *info : {mLeftInfo, mRightInfo})
        setTextColor(info, settings->frontGrayColor());
    platform::View::setBackgroundColor(mB1, settings->hightLightColor());
    platform::View::setBackgroundColor(mB2, settings->hightLightColor());
}

void DoubleItemCell::resetBk()
{
    mB1->hide();
    mB2->hide();
}

void DoubleItemCell::touchesBegan(const QPoint &point)
{
    const QPoint local = contentView()->mapFrom(this, point);
    // A reset still pending from the previous touch would otherwise hide the new highlight early.
    platform::Delayed::cancel(this, QStringLiteral("resetBk"));
    if (mB1->geometry().contains(local)) {
        mB1->show();
        mB2->hide();
    } else if (mB2->geometry().contains(local) && mRightItem) {
        mB2->show();
        mB1->hide();
    }
}

// Uses the point of release to choose the thread. An empty half leaves tapped null, so the
// delegate hears nothing, but the highlight reset is scheduled in either case.
void DoubleItemCell::touchesEnded(const QPoint &point)
{
    const QPoint local = contentView()->mapFrom(this, point);
    BBSItemPtr tapped;
    if (mB1->geometry().contains(local))
        tapped = mLeftItem;
    else if (mB2->geometry().contains(local) && mRightItem)
        tapped = mRightItem;
    platform::Delayed::after(this, QStringLiteral("resetBk"), kResetDelayMs, [this] { resetBk(); });
    if (tapped && mDelegate)
        mDelegate->onDoubleItemClick(tapped, this);
}

void DoubleItemCell::touchesCancelled()
{
    platform::Delayed::after(this, QStringLiteral("resetBk"), kResetDelayMs, [this] { resetBk(); });
}

// Draws the divider over the base drawing. Its x is rounded down like the half width in
// layoutSubviews(), so at a width of 375 both are 187.
void DoubleItemCell::customDraw(QPainter *painter, const QRectF &rect)
{
    ItemCell::customDraw(painter, rect);
    if (!painter)
        return;
    QPen pen(Settings::defaultSetting()->seperateColor(), 1);
    // Dash lengths are in pen widths, here 2 pixels on and 2 off. Flat caps keep them so; square
    // caps would lengthen each dash by half a pen width at both ends and narrow the gaps.
    pen.setDashPattern({2, 2});
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    const qreal x = int(rect.width() * 0.5);
    painter->drawLine(QPointF(x, 2), QPointF(x, int(rect.height() - 4)));
}
