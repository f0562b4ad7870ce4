/*
 * Draws a red ring whose arc grows or shrinks with the progress of a drag. Each accepted progress
 * value starts an animation from the arc's current end, and every animation step stores a new end
 * and requests the repaint that draws it.
 */
#include "uikit/PullRefreshRingView.h"

#include "platform/ui/ViewAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// The view reaches this far around the ring's centre.
constexpr int kExtent = 16;

} // namespace

PullRefreshRingView::PullRefreshRingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pullRefreshRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(2 * kExtent, 2 * kExtent);
}

void PullRefreshRingView::setCenter(const QPointF &center)
{
    setGeometry(qRound(center.x()) - kExtent, qRound(center.y()) - kExtent, 2 * kExtent, 2 * kExtent);
}

void PullRefreshRingView::setDragProgress(qreal progress)
{
    // NaN fails every comparison, so it needs its own test; either case leaves a running animation
    // untouched.
    if (std::isnan(progress) || progress < 0)
        return;
    const qreal to = qMin<qreal>(progress, 1.0);
    const qreal from = mStrokeEnd;
    mTarget = to;
    // Each step compares its captured number with the latest, so an overtaken animation stops
    // writing mStrokeEnd.
    const int animation = ++mAnimation;
    // Going from 0.2 to 0.6 takes 0.4 * 0.25 + 0.35 = 0.45 seconds.
    const double seconds = qAbs(from - to) * 0.25 + 0.35;
    platform::ViewAnimation::animate(
        this, seconds,
        [this, animation, from, to](qreal p) {
            if (animation != mAnimation)
                return;
            mStrokeEnd = platform::ViewAnimation::interpolate(from, to, p);
            update();
        },
        {}, QEasingCurve::OutQuad);
}

void PullRefreshRingView::paintEvent(QPaintEvent *)
{
    if (mStrokeEnd <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::red, kLineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF circle(kExtent - kRadius, kExtent - kRadius, 2 * kRadius, 2 * kRadius);
    // From the top (90 degrees in Qt's counter-clockwise angles) on round
    // counter-clockwise, as far as the stroke end.
    QPainterPath path;
    path.arcMoveTo(circle, 90);
    // A stroke end of 0.25 sweeps 90 degrees, from the top to the leftmost point.
    path.arcTo(circle, 90, 360 * mStrokeEnd);
    painter.drawPath(path);
}
