/*
 * Draws a ring of fading spokes and turns it with a timer. Each tick moves mStep on by one and
 * asks for a repaint, and paintEvent() works out every spoke's brightness from that step. The
 * timer is also the only record of whether the view is animating, so starting and stopping it
 * changes both the drawing and, by default, the visibility.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <QPainter>
#include <QtMath>

namespace platform {

namespace {

constexpr int kSpokes = 12;

} // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent) : QWidget(parent), mStyle(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Twelve steps of 80 ms make one turn in 960 ms.
    mTimer.setInterval(80);
    connect(&mTimer, &QTimer::timeout, this, [this]() {
        mStep = (mStep + 1) % kSpokes;
        update();
    });
    setStyle(style);
    hide();
}

void ActivityIndicatorView::setStyle(Style style)
{
    // This replaces a colour given through setColor(), so a custom colour must be set after the
    // style.
    mStyle = style;
    mColor = style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    const int side = style == Style::WhiteLarge ? 37 : 20;
    resize(side, side);
    update();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    mColor = color;
    update();
}

void ActivityIndicatorView::startAnimating()
{
    // Starting a running QTimer restarts its interval, so repeated calls would hold back the next
    // step.
    if (!mTimer.isActive())
        mTimer.start();
    show();
}

void ActivityIndicatorView::stopAnimating()
{
    mTimer.stop();
    if (mHidesWhenStopped)
        hide();
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    mHidesWhenStopped = hides;
    if (hides && !isAnimating())
        hide();
}

QSize ActivityIndicatorView::sizeHint() const
{
    // Must agree with the side used in setStyle(), or a layout would give another size than the
    // style does.
    const int side = mStyle == Style::WhiteLarge ? 37 : 20;
    return QSize(side, side);
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    QPen pen(mColor);
    pen.setWidthF(qMax(1.5, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is the brightest; the ones behind it fade.
        const int age = (mStep - i + kSpokes) % kSpokes;
        QColor c = mColor;
        c.setAlphaF(isAnimating() ? qMax(0.2, 1.0 - age / qreal(kSpokes)) : 0.5);
        pen.setColor(c);
        painter.setPen(pen);
        // Spoke 0 points straight up; since y grows downwards, higher numbers go clockwise, with
        // spoke 3 to the right.
        const qreal angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        // The round cap reaches half a pen width past the end, so the line stops that much short
        // of the edge.
        painter.drawLine(centre + dir * inner, centre + dir * (outer - pen.widthF() / 2));
    }
}

} // namespace platform
