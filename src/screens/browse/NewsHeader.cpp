/*
 * Paints a tab against the left edge of an otherwise transparent widget. The colours come from the
 * default settings on each paint, so a repaint picks up a changed one.
 */
#include "screens/browse/NewsHeader.h"

#include "forum/model/Settings.h"

#include <QPainter>
#include <QPainterPath>

NewsHeader::NewsHeader(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void NewsHeader::paintEvent(QPaintEvent *)
{
    const Settings *settings = Settings::defaultSetting();
    const qreal bottom = height() - 1.5;
    QPainterPath tab;
    tab.moveTo(0, 1.5);
    tab.lineTo(120, 1.5);
    tab.lineTo(101, bottom);
    tab.lineTo(0, bottom);
    tab.closeSubpath();

    QPainter painter(this);
    painter.fillPath(tab, settings->blockColor());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(settings->borderColor(), 0.6));
    // Top, slant and bottom are stroked; the left edge stays open.
    painter.drawLine(QPointF(0, 1.5), QPointF(120, 1.5));
    painter.drawLine(QPointF(120, 1.5), QPointF(101, bottom));
    painter.drawLine(QPointF(101, bottom), QPointF(0, bottom));
    painter.setBrush(settings->frontColor());
}
