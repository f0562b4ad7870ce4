#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The layout constants of a popover (points).
struct PopoverMetrics
{
    qreal arrowHeight = 12;            // arrow length, and half its base
    qreal arrowCurvature = 6;          // control points of the arrow's curves
    qreal arrowHorizontalPadding = 5;  // keeps the arrow off the corners
    qreal boxPadding = 10;             // content inset, gap between rows
    qreal boxRadius = 4;
    qreal cpOffset = 1.8;              // control points of the corner curves
    qreal topMargin = 50;              // room needed above to open upwards
    qreal horizontalMargin = 8;        // distance from the sides of the top view
};

// Where a popover goes, in the coordinates of the view it is added to.
struct PopoverPlacement
{
    QPointF arrowPoint;
    QRectF boxFrame;      // the box without the arrow
    QRectF contentFrame;  // inside the box padding
    bool above = false;   // box above the point, arrow on its bottom edge
    QPointF anchorPoint;  // the arrow tip as a fraction of the top view, for scaling
};

// The content of the built-in kinds: a column of rows under an optional
// title, in the content's coordinates.
struct PopoverRows
{
    QList<QRectF> frames;
    std::optional<QRectF> titleFrame;
    QSizeF size;
    QList<QRectF> dividers;
};

// The geometry of PopoverView, free of widgets.
class PopoverLayout
{
public:
    // The arrow tip kept clear of the sides and the rounded corners; y stays.
    static QPointF clampArrow(const PopoverMetrics &metrics, QPointF point, const QRectF &topBounds);

    // Box and content for a point (already in the top view's coordinates) and
    // a content size. The box is kept inside the sides; it opens below the
    // point when the content would not leave topMargin above it.
    static PopoverPlacement place(const PopoverMetrics &metrics, QPointF point, const QRectF &topBounds,
                                  const QSizeF &contentSize);

    // Rows of the given sizes stacked boxPadding apart; a row that stretches
    // takes the content's width, the others are centred. With a title (even
    // one of zero height) the rows start below it and boxPadding lower;
    // `boxMinX` shifts the centred rows (0 for a new popover).
    static PopoverRows layoutRows(const PopoverMetrics &metrics, const QList<QSizeF> &rowSizes,
                                  const QList<bool> &stretch, const std::optional<QSizeF> &titleSize,
                                  bool collectDividers, qreal boxMinX = 0);

    // The closed outline of box and arrow.
    static QPainterPath outline(const PopoverMetrics &metrics, const QRectF &box, QPointF arrow, bool above);
    // The title band at the top of the box, `bandHeight` high (with the top
    // arrow when the box is below the point).
    static QPainterPath titleBand(const PopoverMetrics &metrics, const QRectF &box, QPointF arrow, bool above,
                                  qreal bandHeight);
};
