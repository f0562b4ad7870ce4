/*
 * Draws and hit-tests a list whose scroll bar value is the index of the first row on screen, so
 * there is no pixel offset to keep. Painting and rowAt both work from that index and the row
 * height, and must agree on it. updateScrollRange has to run after a change of row count, row
 * height or viewport size. A click is a press and a release on the same row, with mPressedRow
 * carrying the state between them.
 */
#include "screens/thread/PageRowsView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

PageRowsView::PageRowsView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

PageRowsView::~PageRowsView() = default;

void PageRowsView::setRowCount(int count)
{
    mRowCount = qMax(0, count);
    // The pressed row may not exist in the new list, so a press in progress is dropped.
    mPressedRow = -1;
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void PageRowsView::setRowText(std::function<QString(int)> text)
{
    mRowText = std::move(text);
    viewport()->update();
}

QString PageRowsView::rowText(int row) const
{
    // The callback is asked only for rows that exist; without a callback, or out of range, the
    // text is empty.
    return mRowText && row >= 0 && row < mRowCount ? mRowText(row) : QString();
}

void PageRowsView::setRowHeight(int height)
{
    // The height is a divisor in the row arithmetic, so it must stay at least 1.
    mRowHeight = qMax(1, height);
    updateScrollRange();
    viewport()->update();
}

void PageRowsView::setColors(const QColor &text, const QColor &separator, const QColor &highlight)
{
    mTextColor = text;
    mSeparatorColor = separator;
    mHighlightColor = highlight;
    // A thin bar in the text's colour, on either theme.
    QColor handle = text;
    handle.setAlphaF(0.35f);
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(handle.name(QColor::HexArgb)));
    viewport()->update();
}

int PageRowsView::firstVisibleRow() const
{
    return mRowCount > 0 ? verticalScrollBar()->value() : -1;
}

int PageRowsView::visibleRowCount() const
{
    if (mRowCount == 0)
        return 0;
    // Rounds up to count a cut row: 180 pixels at 34 per row give 6, the last one partly shown.
    // The next line limits this to the rows left, so from row 95 of 100 it returns 5.
    const int shown = (viewport()->height() + mRowHeight - 1) / mRowHeight;
    return qMin(shown, mRowCount - firstVisibleRow());
}

int PageRowsView::rowAt(const QPoint &point) const
{
    if (point.y() < 0 || !viewport()->rect().contains(point) || mRowCount == 0)
        return -1;
    // Both terms are below the row count, which fits an int.
    const qint64 row = qint64(firstVisibleRow()) + point.y() / mRowHeight;
    return row < mRowCount ? int(row) : -1;
}

void PageRowsView::scrollToRow(int row)
{
    // A row on the last screen cannot come to the top: with 100 rows and 5 to a screen, asking for
    // 98 stops at 95.
    verticalScrollBar()->setValue(qBound(0, row, verticalScrollBar()->maximum()));
}

// Rounds down, unlike visibleRowCount, so that the last row can be scrolled fully into view. A
// viewport of 170 pixels with rows of 34 holds 5, so 100 rows give a maximum of 95 and the last
// screen shows 95 to 99.
void PageRowsView::updateScrollRange()
{
    // The bar counts rows: the last full screen of rows starts at the
    // maximum.
    const int fullRows = qMax(1, viewport()->height() / mRowHeight);
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, qMax(0, mRowCount - fullRows));
    bar->setPageStep(fullRows);
}

void PageRowsView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void PageRowsView::scrollContentsBy(int, int)
{
    // Scrolling puts another row under the pointer, so it cancels the press, and the release that
    // follows reports nothing.
    mPressedRow = -1;
    viewport()->update();
}

void PageRowsView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const int first = firstVisibleRow();
    const int count = visibleRowCount();
    const int width = viewport()->width();
    QPen dashed(mSeparatorColor, 1, Qt::CustomDashLine);
    dashed.setDashPattern({2, 2});
    for (int i = 0; i < count; ++i) {
        const int row = first + i;
        // Scrolling goes by whole rows, so the first visible row starts exactly at the top.
        const QRect cell(0, i * mRowHeight, width, mRowHeight);
        if (row == mPressedRow && mHighlightColor.isValid())
            painter.fillRect(cell, mHighlightColor);
        painter.setPen(mTextColor);
        painter.drawText(cell.adjusted(12, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, rowText(row));
        painter.setPen(dashed);
        // QRect's bottom is the last pixel inside the cell; the added half centres the one-pixel
        // line on it. For the first row of height 34 that is 33.5.
        painter.drawLine(QPointF(8, cell.bottom() + 0.5), QPointF(width - 8, cell.bottom() + 0.5));
    }
}

void PageRowsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    mPressedRow = rowAt(event->position().toPoint());
    viewport()->update();
}

void PageRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    const int row = rowAt(event->position().toPoint());
    // Both values can be -1 when press and release miss the rows, so equality alone is not enough.
    const bool same = row >= 0 && row == mPressedRow;
    mPressedRow = -1;
    viewport()->update();
    // Emitted last, with the press already cleared, so a slot may change the list without
    // upsetting this method.
    if (same)
        Q_EMIT rowClicked(row);
}
