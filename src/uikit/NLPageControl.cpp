/*
 * Draws the page dots and turns a tap into a step of one page. Painting and touch handling both
 * take their positions from the same static geometry functions, so the dot seen is the dot tested.
 * A release inside the control sets the page first and then emits valueChanged; setting the page
 * from code only repaints.
 */
#include "uikit/NLPageControl.h"

#include <QMouseEvent>
#include <QPainter>

NLPageControl::NLPageControl(QWidget *parent)
    : QWidget(parent), mCurrentRoundColorValue(1, 190, 78), mRoundColorValue(1, 190, 78, 51)
{
}

void NLPageControl::setNumberOfPages(int pages)
{
    if (pages == mNumberOfPages)
        return;
    mNumberOfPages = pages;
    update();
}

void NLPageControl::setCurrentPage(int page)
{
    if (page == mCurrentPage)
        return;
    mCurrentPage = page;
    update();
}

void NLPageControl::setMCurrentRoundColor(const QColor &color)
{
    mCurrentRoundColorValue = color;
    update();
}

void NLPageControl::setRoundColor(const QColor &color)
{
    mRoundColorValue = color;
    update();
}

QRectF NLPageControl::rectForNumberOfPages(const QRectF &bounds, int pages, int index)
{
    if (index < 0 || index >= pages)
        return QRectF(0, 0, 0, 0);
    const QRectF row = RectForPointList(bounds, pages);
    return QRectF(row.x() + kCell * index, row.y(), kDot, kDot);
}

QRectF NLPageControl::RectForPointList(const QRectF &bounds, int pages)
{
    // Three pages in bounds of 100 by 20 give a row 24 wide at x 38, y 6, with dots starting at
    // 38, 46 and 54.
    return QRectF(bounds.x() + (bounds.width() - kCell * pages) / 2, bounds.y() + (bounds.height() - kCell) / 2,
                  kCell * pages, kCell);
}

int NLPageControl::pageAfterTouch(const QRectF &bounds, int pages, int current, QPointF position)
{
    const QRectF dot = rectForNumberOfPages(bounds, pages, current);
    // Only the side counts, not the distance. If the current dot spans 46 to 52, a touch at 90
    // moves one page on, one at 10 moves one back, and one at 50 changes nothing.
    if (position.x() > dot.right() && current != pages - 1)
        return current + 1;
    if (position.x() < dot.left() && current > 0)
        return current - 1;
    return current;
}

QRectF NLPageControl::rectForNumberOfPages(int index) const
{
    return rectForNumberOfPages(QRectF(rect()), mNumberOfPages, index);
}

QRectF NLPageControl::RectForPointList() const
{
    return RectForPointList(QRectF(rect()), mNumberOfPages);
}

void NLPageControl::paintEvent(QPaintEvent *)
{
    if (mNumberOfPages < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < mNumberOfPages; ++i) {
        painter.setBrush(i == mCurrentPage ? mCurrentRoundColorValue : mRoundColorValue);
        painter.drawEllipse(rectForNumberOfPages(i));
    }
}

void NLPageControl::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt deliver the matching release here; QWidget's default would pass
    // it to the parent.
    event->accept();
}

void NLPageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        endTrackingWithTouch(event->position());
    event->accept();
}

void NLPageControl::endTrackingWithTouch(QPointF position)
{
    // Dragging off the control before letting go cancels the tap.
    if (!QRectF(rect()).contains(position))
        return;
    setCurrentPage(pageAfterTouch(QRectF(rect()), mNumberOfPages, mCurrentPage, position));
    Q_EMIT valueChanged();
}
