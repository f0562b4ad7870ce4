/*
 * Hands each paint of the separator widget to its cell's customDraw, with the whole widget as the
 * area; once the cell is destroyed the QPointer reads null and nothing is drawn.
 */
#include "uikit/Line.h"

#include "uikit/VTTableViewCell.h"

#include <QPainter>
#include <QPaintEvent>

Line::Line(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cellLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VTTableViewCell *Line::cell() const
{
    return mCell;
}

void Line::setCell(VTTableViewCell *cell)
{
    mCell = cell;
}

void Line::paintEvent(QPaintEvent *event)
{
    if (!mCell)
        return;
    QPainter painter(this);
    mCell->customDraw(&painter, QRectF(rect()));
    Q_UNUSED(event)
}
