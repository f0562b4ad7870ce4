/*
 * Paints a pill and knob in place of the usual check box look, while the base class keeps the
 * checked state. trackRect fits the pill into the widget, knobRect works from it and paintEvent
 * draws both, so tests and drawing share one geometry.
 */
#include "platform/ui/Switch.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

constexpr int kWidth = 51;
constexpr int kHeight = 31;
constexpr qreal kKnobInset = 2;

} // namespace

Switch::Switch(QWidget *parent) : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize Switch::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

QSize Switch::minimumSizeHint() const
{
    return sizeHint();
}

QRectF Switch::trackRect() const
{
    // The pill keeps its proportions, centred in whatever frame it gets.
    const qreal h = qMin<qreal>(height(), width() * kHeight / qreal(kWidth));
    // A frame of 102 by 31 gives h = min(31, 62) = 31 and w = 51, leaving 25.5 free on either
    // side.
    const qreal w = h * kWidth / kHeight;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

QRectF Switch::knobRect() const
{
    const QRectF track = trackRect();
    const qreal d = track.height() - 2 * kKnobInset;
    // At 51 by 31 the knob is 27 wide and sits at x = 2 when off and 22 when on.
    const qreal x = isChecked() ? track.right() - kKnobInset - d : track.left() + kKnobInset;
    return QRectF(x, track.top() + kKnobInset, d, d);
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1-wide outline falls on whole pixels instead of straddling two.
    const QRectF track = trackRect().adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? QColor(0x4c, 0xd9, 0x64) : QColor(0xe5, 0xe5, 0xea);
    if (!isEnabled())
        fill.setAlphaF(0.5f);
    painter.setPen(QPen(isChecked() ? fill : QColor(0xc8, 0xc7, 0xcc), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const QRectF knob = knobRect();
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
}

bool Switch::hitButton(const QPoint &pos) const
{
    // The whole frame toggles, including any margin beside the pill.
    return rect().contains(pos);
}

} // namespace platform
