#include "uikit/VTSlider.h"

#include "forum/model/Settings.h"

#include <QPainter>
#include <QPainterPath>

VTSlider::VTSlider(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The strip under the thumb handles the touches.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VTSlider::~VTSlider() = default;

void VTSlider::setDrawSlider(bool draw)
{
    if (mDrawSlider == draw)
        return;
    mDrawSlider = draw;
    update();
}

void VTSlider::paintEvent(QPaintEvent *)
{
    if (!mDrawSlider)
        return;
    const QRectF r = QRectF(rect());
    const qreal m = r.center().x();
    const qreal level = Settings::defaultSetting()->night() ? 0.8 : 0.1;
    QColor colour;
    colour.setRgbF(float(level), float(level), float(level), 0.5f);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);

    QPainterPath top;
    top.moveTo(m, r.top() + 1);
    top.lineTo(m + 5, r.top() + 5);
    top.lineTo(m - 5, r.top() + 5);
    top.closeSubpath();
    painter.drawPath(top);

    QPainterPath bottom;
    bottom.moveTo(m, r.bottom() - 1);
    bottom.lineTo(m + 5, r.bottom() - 5);
    bottom.lineTo(m - 5, r.bottom() - 5);
    bottom.closeSubpath();
    painter.drawPath(bottom);

    // The bar runs from 6 points below the top to 6 above the bottom.
    const QRectF bar(m - 3, r.top() + 6, 6, r.bottom() - 12);
    if (bar.height() > 0)
        painter.drawRoundedRect(bar, 3, 3);
}
