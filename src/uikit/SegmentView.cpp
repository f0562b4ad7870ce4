#include "uikit/SegmentView.h"

#include "forum/model/Settings.h"

#include <QPainter>

SegmentView::SegmentView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("segmentView"));
}

QPainterPath SegmentView::notchPath(qreal x) const
{
    const qreal w = width();
    const qreal h = height();
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, h);
    path.lineTo(x - 6, h);
    path.lineTo(x, h - 5);
    path.lineTo(x + 6, h);
    path.lineTo(w, h);
    path.lineTo(w, 0);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void SegmentView::focusOn(qreal x)
{
    mFocusX = x;
    update();
}

void SegmentView::paintEvent(QPaintEvent *)
{
    if (!mFocusX)
        return;
    const Settings *settings = Settings::defaultSetting();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = notchPath(*mFocusX);
    // A soft one-point shadow around the outline, then the fill.
    QColor shadow = settings->night() ? QColor(Qt::gray) : QColor(Qt::black);
    for (int ring = 2; ring >= 1; --ring) {
        shadow.setAlphaF(0.55f * 0.35f / float(ring));
        painter.setPen(QPen(shadow, ring * 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(settings->backgroundColor2());
    painter.drawPath(path);
}
