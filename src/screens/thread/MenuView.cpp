/*
 * Lays out the bubble's child widgets at fixed positions, paints its outline behind them and turns
 * a row click, a typed page or an outside press into one callback. setTotalRow feeds both the row
 * list and the limit that selectRow and goToPage check, so until it runs with a positive count no
 * page gets through. The first show puts an event filter on the parent, which is how presses
 * outside the bubble are heard. Once mFireBlock is set, this code does not clear it again.
 */
#include "screens/thread/MenuView.h"

#include "forum/model/BBSLink.h"
#include "forum/model/Settings.h"
#include "foundation/UIColorEx.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/thread/PageRowsView.h"
#include "uikit/NLBaseAlert.h"

#include <QGraphicsDropShadowEffect>
#include <QIntValidator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The fixed rows add up inside the body: the list ends at 176, the two lines take 176 and 177, and
// the field runs from 186 to 220. With a height of 250 and a 10 pixel arrow the body ends at 240,
// which leaves 20 pixels under the field.
constexpr int kListHeight = 176;
constexpr int kFieldTop = 186;
constexpr int kFieldHeight = 34;

} // namespace

MenuView::MenuView(QWidget *parent) : QWidget(parent), mRowFormat(QStringLiteral("直接阅读第%1页"))
{
    setObjectName(QStringLiteral("pageMenu"));
    resize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground, true);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(1, -1);
    shadow->setBlurRadius(6);
    setGraphicsEffect(shadow);

    mTableView = new PageRowsView(this);
    mTableView->setGeometry(4, 6, kWidth - 8, kListHeight - 6);
    mTableView->setRowText([this](int row) { return rowText(row); });
    connect(mTableView, &PageRowsView::rowClicked, this, &MenuView::selectRow);
    mLine1 = new QWidget(this);
    mLine1->setGeometry(0, kListHeight, kWidth, 1);
    mLine2 = new QWidget(this);
    mLine2->setGeometry(0, kListHeight + 1, kWidth, 1);
    mLabelDesc = new platform::Label(QStringLiteral("跳转到"), this);
    mLabelDesc->setGeometry(10, kFieldTop, 52, kFieldHeight);
    mPageField = new QLineEdit(this);
    mPageField->setGeometry(64, kFieldTop, 70, kFieldHeight);
    mPageField->setAlignment(Qt::AlignCenter);
    // The validator's bound is the general page limit, not this thread's count, and it lets 0
    // through, so goToPage still has to check the range. QLineEdit emits returnPressed only for
    // acceptable input: Return in an empty field does nothing, while the OK button gets as far as
    // the tip.
    mPageField->setValidator(new QIntValidator(0, BBSLink::kMaxPages, mPageField));
    connect(mPageField, &QLineEdit::returnPressed, this, &MenuView::goToPage);
    mBtnOk = new QPushButton(QStringLiteral("确定"), this);
    mBtnOk->setGeometry(142, kFieldTop, 48, kFieldHeight);
    connect(mBtnOk, &QPushButton::clicked, this, &MenuView::goToPage);
    // Comes last because it styles the lines, the label, the field, the button and the list, which
    // must all exist by then.
    updateBackground();
}

MenuView::~MenuView()
{
    // The guarded pointer reads null once the parent is destroyed, so the filter is removed only
    // from a live widget.
    if (mWatchedParent)
        mWatchedParent->removeEventFilter(this);
    mMenuBlock = nullptr;
}

// A negative count becomes 0, which empties the list, clears the hint and makes every typed page
// fail the check. A count of 12 gives the hint "1-12".
void MenuView::setTotalRow(int total)
{
    mTotalRow = qMax(0, total);
    mTableView->setRowCount(mTotalRow);
    mPageField->setPlaceholderText(mTotalRow > 0 ? QStringLiteral("1-%1").arg(mTotalRow) : QString());
}

void MenuView::setTouchX(int x)
{
    mTouchX = x;
    update();
}

QString MenuView::rowText(int row) const
{
    return mRowFormat.arg(row + 1);
}

void MenuView::selectRow(int row)
{
    // Rows count from 0 and pages from 1, so row 0 reports page 1. The check also covers direct
    // callers, since this method is public.
    if (row < 0 || row >= mTotalRow)
        return;
    if (mMenuBlock)
        mMenuBlock(row + 1);
}

void MenuView::goToPage()
{
    bool ok = false;
    const int page = mPageField->text().trimmed().toInt(&ok);
    if (!ok || page < 1 || page > mTotalRow) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("请输入1到%1之间的页码").arg(mTotalRow));
        return;
    }
    if (mMenuBlock && !mFireBlock) {
        // The flag goes up before the call, so a block that leads back here or into touchOutside
        // while it runs is not called a second time.
        mFireBlock = true;
        mMenuBlock(page);
    }
}

void MenuView::touchOutside()
{
    // Shares its flag with goToPage: after a typed page has been reported, a later outside press
    // no longer sends -1.
    if (mMenuBlock && !mFireBlock) {
        mFireBlock = true;
        mMenuBlock(-1);
    }
}

void MenuView::updateBackground()
{
    Settings *settings = Settings::defaultSetting();
    const QString front = settings->frontColor().name(QColor::HexArgb);
    platform::View::setBackgroundColor(mLine1, settings->line3D1());
    platform::View::setBackgroundColor(mLine2, settings->line3D2());
    mLabelDesc->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(front));
    mPageField->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }")
                                  .arg(front, settings->blockColor().name(QColor::HexArgb),
                                       settings->borderColor().name(QColor::HexArgb)));
    const QColor okBackground = UIColorEx::vt_colorWithString(settings->night() ? QStringLiteral("251D16FF")
                                                                                : QStringLiteral("FFE25AFF"));
    const QColor okTitle = UIColorEx::vt_colorWithString(QStringLiteral("784E2CFF"));
    mBtnOk->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px; }")
                              .arg(okBackground.name(QColor::HexArgb), okTitle.name(QColor::HexArgb)));
    mTableView->setColors(settings->frontColor(), settings->seperateColor(), settings->hightLightColor());
    // paintEvent reads the bubble's fill colour from the settings each time, so a repaint is
    // enough to pick up a new theme.
    update();
}

// Traces the outline clockwise from the top left. For 200 by 250 and touchX 60 the body ends at
// 240 and the arrow runs (68, 240), (60, 250), (52, 240). Near a side, the arrow's shoulders are
// held within 0 and the width.
QPainterPath MenuView::bubblePath(const QSize &size, int touchX)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal body = h - kArrowHeight;
    const qreal r = kCornerRadius;
    QPainterPath path;
    path.moveTo(r, 0);
    path.lineTo(w - r, 0);
    // Qt measures arc angles counter-clockwise from three o'clock, so starting at 90 and sweeping
    // -90 goes clockwise from the top edge to the right one.
    path.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    path.lineTo(w, body - r);
    path.arcTo(QRectF(w - 2 * r, body - 2 * r, 2 * r, 2 * r), 0, -90);
    // The arrow: its tip at the bottom edge, whatever the height.
    path.lineTo(qMin<qreal>(touchX + 8, w), body);
    path.lineTo(touchX, h);
    path.lineTo(qMax<qreal>(touchX - 8, 0), body);
    path.lineTo(r, body);
    path.arcTo(QRectF(0, body - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(0, r);
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    return path;
}

void MenuView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bubblePath(size(), mTouchX), Settings::defaultSetting()->backgroundColor2());
}

void MenuView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Checked at each show, so a menu that was given another parent moves its filter there instead
    // of listening to the old one.
    if (parentWidget() && mWatchedParent != parentWidget()) {
        if (mWatchedParent)
            mWatchedParent->removeEventFilter(this);
        mWatchedParent = parentWidget();
        mWatchedParent->installEventFilter(this);
    }
}

bool MenuView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWatchedParent && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The press position and geometry() are both in the parent's coordinates, so they compare
        // directly. A press the menu itself ignores travels up to the parent and arrives here too;
        // this test keeps it from closing the menu. The event is passed on, so the parent still
        // handles the press.
        if (!geometry().contains(press->position().toPoint()))
            touchOutside();
    }
    return QWidget::eventFilter(watched, event);
}
