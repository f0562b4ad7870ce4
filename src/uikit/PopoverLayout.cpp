/*
 * Computes the geometry of a popover as plain numbers and paths, without touching a widget.
 * layoutRows stacks the content, its size goes into place, and the resulting box, arrow tip and
 * side go into outline and titleBand. Both paths run clockwise from the left edge and share the
 * helpers for the top corners, so the band's upper edge coincides with the box's. Nothing is kept
 * between calls, so the caller has to pass matching metrics to calls that belong together.
 */
#include "uikit/PopoverLayout.h"

#include <cmath>

namespace {

// The top-left corner and, below the point, the arrow on the top edge.
void topLeftAndArrow(QPainterPath &path, const PopoverMetrics &m, const QRectF &box, QPointF arrow, bool above)
{
    const qreal x0 = box.left(), y0 = box.top();
    const qreal r = m.boxRadius, c = m.cpOffset, h = m.arrowHeight, k = m.arrowCurvature;
    // Expects the path to stand on the left edge at y0 + r, and leaves it on the top edge, ready
    // for topEdgeAndRightCorner.
    path.cubicTo(QPointF(x0, y0 + r - c), QPointF(x0 + r - c, y0), QPointF(x0 + r, y0));
    if (!above) {
        path.lineTo(arrow.x() - h, y0);
        // The tip serves as both control and end point, so the two curves meet in a sharp point.
        path.cubicTo(QPointF(arrow.x() - h + k, y0), arrow, arrow);
        path.cubicTo(arrow, QPointF(arrow.x() + h - k, y0), QPointF(arrow.x() + h, y0));
    }
}

void topEdgeAndRightCorner(QPainterPath &path, const PopoverMetrics &m, const QRectF &box)
{
    const qreal x1 = box.right(), y0 = box.top();
    const qreal r = m.boxRadius, c = m.cpOffset;
    path.lineTo(x1 - r, y0);
    path.cubicTo(QPointF(x1 - r + c, y0), QPointF(x1, y0 + r - c), QPointF(x1, y0 + r));
}

} // namespace

QPointF PopoverLayout::clampArrow(const PopoverMetrics &m, QPointF point, const QRectF &topBounds)
{
    // With the default metrics the reserve is 8 + 4 + 5 = 17, so on a view 320 wide the tip stays
    // between 29 and 291.
    const qreal reserve = m.horizontalMargin + m.boxRadius + m.arrowHorizontalPadding;
    const qreal width = topBounds.width();
    if (point.x() + m.arrowHeight > width - reserve)
        point.setX(width - reserve - m.arrowHeight);
    else if (point.x() - m.arrowHeight < reserve)
        point.setX(reserve + m.arrowHeight);
    return point;
}

PopoverPlacement PopoverLayout::place(const PopoverMetrics &m, QPointF point, const QRectF &t, const QSizeF &content)
{
    PopoverPlacement p;
    p.arrowPoint = clampArrow(m, point, t);
    const QPointF a = p.arrowPoint;

    const qreal bw = content.width() + 2 * m.boxPadding;
    // The box is centred on the tip, then pushed inside the margins while the tip stays: a box 200
    // wide for a tip at 40 would start at -60 and moves to 8.
    qreal x = std::floor(a.x() - bw / 2);
    if (x < t.left() + m.horizontalMargin)
        x = t.left() + m.horizontalMargin;
    else if (x + bw > t.left() + t.width() - m.horizontalMargin)
        x = t.left() + t.width() - m.horizontalMargin - bw;

    // The test uses the content height without the paddings.
    const qreal bh = content.height() + 2 * m.boxPadding;
    qreal y;
    // With a content height of 100 and the default metrics the sum is 162, so in a view starting
    // at 0 a point at y 162 still opens upwards and one at 161 downwards.
    if (t.top() > a.y() - content.height() - m.arrowHeight - m.topMargin) {
        p.above = false;
        y = a.y() + m.arrowHeight;
    } else {
        p.above = true;
        y = a.y() - m.arrowHeight - bh;
    }
    p.boxFrame = QRectF(x, y, bw, bh);
    p.contentFrame = QRectF(x + m.boxPadding, y + m.boxPadding, content.width(), content.height());
    // A view without width or height would mean a division by zero, so the plain coordinate is
    // used there.
    p.anchorPoint = QPointF(t.width() != 0 ? a.x() / t.width() : a.x(), t.height() != 0 ? a.y() / t.height() : a.y());
    return p;
}

PopoverRows PopoverLayout::layoutRows(const PopoverMetrics &m, const QList<QSizeF> &sizes, const QList<bool> &stretch,
                                      const std::optional<QSizeF> &titleSize, bool collectDividers, qreal boxMinX)
{
    PopoverRows rows;
    qreal y = 0;
    qreal width = 0;
    if (titleSize) {
        y = m.boxPadding + titleSize->height();
        // A title 20 high puts the first row at 10 + 20 + 10 = 40; one of zero height leaves it at
        // 10.
        if (titleSize->height() > 0)
            y += m.boxPadding;
        width = titleSize->width();
    }
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        rows.frames.append(QRectF(QPointF(0, y), sizes.at(i)));
        y += sizes.at(i).height();
        if (i + 1 < sizes.size())
            y += m.boxPadding;
        width = std::max(width, sizes.at(i).width());
    }
    rows.size = QSizeF(width, y);
    // A second pass is needed because the content width is known only after the title and all rows
    // were measured.
    for (qsizetype i = 0; i < rows.frames.size(); ++i) {
        QRectF &frame = rows.frames[i];
        if (i < stretch.size() && stretch.at(i))
            frame.setWidth(width);
        else
            frame.moveLeft(std::floor(width / 2 + boxMinX - frame.width() / 2));
        // The line lies in the middle of the gap below a row, so the last row gets none.
        if (collectDividers && i + 1 < rows.frames.size())
            rows.dividers.append(
                QRectF(frame.x(), std::floor(frame.y() + frame.height() + m.boxPadding / 2), frame.width(), 0.5));
    }
    if (titleSize)
        rows.titleFrame = QRectF(std::floor(width / 2 - titleSize->width() / 2), 0, titleSize->width(),
                                 titleSize->height());
    return rows;
}

QPainterPath PopoverLayout::outline(const PopoverMetrics &m, const QRectF &box, QPointF arrow, bool above)
{
    const qreal x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    const qreal r = m.boxRadius, c = m.cpOffset, h = m.arrowHeight, k = m.arrowCurvature;
    QPainterPath path;
    path.moveTo(x0, y0 + r);
    topLeftAndArrow(path, m, box, arrow, above);
    topEdgeAndRightCorner(path, m, box);
    path.lineTo(x1, y1 - r);
    path.cubicTo(QPointF(x1, y1 - r + c), QPointF(x1 - r + c, y1), QPointF(x1 - r, y1));
    // The bottom edge runs from right to left, so the arrow begins at its right base.
    if (above) {
        path.lineTo(arrow.x() + h, y1);
        path.cubicTo(QPointF(arrow.x() + h - k, y1), arrow, arrow);
        path.cubicTo(arrow, QPointF(arrow.x() - h + k, y1), QPointF(arrow.x() - h, y1));
    }
    path.lineTo(x0 + r, y1);
    path.cubicTo(QPointF(x0 + r - c, y1), QPointF(x0, y1 - r + c), QPointF(x0, y1 - r));
    path.closeSubpath();
    return path;
}

QPainterPath PopoverLayout::titleBand(const PopoverMetrics &m, const QRectF &box, QPointF arrow, bool above,
                                      qreal bandHeight)
{
    const qreal x0 = box.left(), y0 = box.top(), x1 = box.right();
    QPainterPath path;
    path.moveTo(x0, y0 + bandHeight);
    path.lineTo(x0, y0 + m.boxRadius);
    topLeftAndArrow(path, m, box, arrow, above);
    topEdgeAndRightCorner(path, m, box);
    path.lineTo(x1, y0 + bandHeight);
    path.lineTo(x0, y0 + bandHeight);
    path.closeSubpath();
    return path;
}
