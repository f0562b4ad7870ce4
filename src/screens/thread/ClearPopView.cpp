/*
 * Outlines the widget with a thin theme-coloured line and leaves its interior unfilled.
 */
#include "screens/thread/ClearPopView.h"

#include "forum/model/Settings.h"

#include <QPainter>

ClearPopView::ClearPopView(QWidget *parent) : QWidget(parent) {}

ClearPopView::~ClearPopView() = default;

void ClearPopView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Settings::defaultSetting()->borderColor(), 0.6));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the 0.6 pen keeps the stroke inside.
    painter.drawRect(QRectF(rect()).adjusted(0.3, 0.3, -0.3, -0.3));
}
