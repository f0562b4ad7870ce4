/*
 * Keeps one offset, mOffset, and moves the widgets registered in mFrames against it. Drags, the
 * wheel, momentum and animated moves all go through applyOffset(), which places the subviews, lets
 * subclasses lay out and then tells the delegate. panned() follows a drag and on release hands the
 * velocity to startDeceleration(), after which tick() coasts or springs back until both axes
 * settle. A new drag or setContentOffset() stops the momentum and advances mOffsetAnimation, which
 * silences an older animation. Whatever changes the scrollable directions must call
 * updatePanAxes(), or the gesture keeps the old ones.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QResizeEvent>
#include <QWheelEvent>
#include <QtMath>

namespace platform {

namespace {

// Deceleration of a flick: the velocity keeps this share per millisecond.
constexpr double kDecelerationRate = 0.998;
// Below this speed (points per second) a flick ends and a release does not
// decelerate.
constexpr double kMinimumVelocity = 50.0;
// How strongly the content resists being dragged past an edge.
constexpr double kRubberBand = 0.5;
// Time constant of the bounce back to the edge, seconds.
constexpr double kBounceTime = 0.08;
constexpr int kTickMs = 16;
constexpr double kWheelStep = 40.0;

} // namespace

ScrollView::ScrollView(QWidget *parent) : QWidget(parent)
{
    mPan = new PanGestureRecognizer(this, [this](GestureRecognizer *) { panned(); });
    mTimer.setInterval(kTickMs);
    connect(&mTimer, &QTimer::timeout, this, &ScrollView::tick);

    mIndicator = new QWidget(this);
    mIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    View::setBackgroundColor(mIndicator, QColor(0, 0, 0, 110));
    mIndicator->hide();
    mIndicatorTimer.setSingleShot(true);
    mIndicatorTimer.setInterval(500);
    connect(&mIndicatorTimer, &QTimer::timeout, mIndicator, &QWidget::hide);
    updatePanAxes();
}

ScrollView::~ScrollView()
{
    mDelegate = nullptr;
    mTimer.stop();
    // The children outlive this part of the object while QWidget deletes
    // them: stop hearing of their end.
    for (auto it = mFrames.cbegin(); it != mFrames.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // A flick cut short by code ends without scrollViewDidEndDecelerating.
    stopDeceleration(false);
    // Advanced for a plain move too: a running animation would otherwise overwrite the new offset
    // at its next step.
    ++mOffsetAnimation;
    if (!animated) {
        mAnimatingOffset = false;
        applyOffset(offset);
        return;
    }
    const int id = mOffsetAnimation;
    const QPointF from = mOffset;
    mAnimatingOffset = true;
    ViewAnimation::animate(
        this, 0.3,
        [this, id, from, offset](qreal p) {
            if (id == mOffsetAnimation)
                applyOffset(from + (offset - from) * p);
        },
        [this, id]() {
            // An overtaken animation does not report its end; only the latest one does.
            if (id != mOffsetAnimation)
                return;
            mAnimatingOffset = false;
            if (mDelegate)
                mDelegate->scrollViewDidEndScrollingAnimation(this);
        },
        QEasingCurve::OutCubic);
}

void ScrollView::setContentSize(const QSizeF &size)
{
    if (mContentSize == size)
        return;
    mContentSize = size;
    updatePanAxes();
    placeIndicator();
}

void ScrollView::setContentInset(const QMarginsF &inset)
{
    const QMarginsF old = mInset;
    if (old == inset)
        return;
    mInset = inset;
    updatePanAxes();
    // While moving, the offset is left alone: drags and ticks read the new limits at their next
    // step, and an animated move runs on to the target it was given.
    if (mDragging || mDecelerating || mAnimatingOffset)
        return;
    // At rest: an offset pinned to the old top (or left) edge stays pinned,
    // and one now out of range comes back into it.
    QPointF target = mOffset;
    // With the old top inset 0, offset 0 and a new top of 60, the sum is 0, so the target becomes
    // -60 and the new inset shows. The half point allows for fractional offsets.
    if (qAbs(mOffset.y() + old.top()) < 0.5)
        target.setY(-inset.top());
    if (qAbs(mOffset.x() + old.left()) < 0.5)
        target.setX(-inset.left());
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    target.setX(qBound(lo.x(), target.x(), hi.x()));
    target.setY(qBound(lo.y(), target.y(), hi.y()));
    applyOffset(target);
}

QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-mInset.left(), -mInset.top());
}

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF lo = minimumContentOffset();
    // A view 400 high over 1000 of content without insets gives 600. Content of 300 would give
    // -100, which is raised to the minimum, so the range is never inverted and qBound() can rely
    // on it.
    return QPointF(qMax(lo.x(), mContentSize.width() + mInset.right() - width()),
                   qMax(lo.y(), mContentSize.height() + mInset.bottom() - height()));
}

void ScrollView::setScrollEnabled(bool enabled)
{
    mScrollEnabled = enabled;
    // Only the drag and the wheel are shut off; setContentOffset() does not look at the flag.
    if (!enabled)
        stopDeceleration(true);
    updatePanAxes();
}

void ScrollView::setAlwaysBounceVertical(bool bounce)
{
    mAlwaysBounceVertical = bounce;
    updatePanAxes();
}

void ScrollView::setAlwaysBounceHorizontal(bool bounce)
{
    mAlwaysBounceHorizontal = bounce;
    updatePanAxes();
}

void ScrollView::addSubview(QWidget *widget, const QRect &frame)
{
    if (!widget)
        return;
    if (widget->parentWidget() != this)
        widget->setParent(this);
    // Connected once per widget, so adding it again just replaces its frame. When destroyed()
    // fires only the QObject part is left, which is why mFrames is keyed by QObject.
    if (!mFrames.contains(widget))
        connect(widget, &QObject::destroyed, this, [this](QObject *gone) { mFrames.remove(gone); });
    mFrames.insert(widget, frame);
    // Rounded the same way as in placeSubviews(), so that subviews keep their distances: with
    // offset 30.4, content y 100 lands at 70.
    widget->setGeometry(frame.translated(-qRound(mOffset.x()), -qRound(mOffset.y())));
    widget->show();
    raiseOverlays();
}

void ScrollView::setSubviewFrame(QWidget *widget, const QRect &frame)
{
    if (!widget || !mFrames.contains(widget))
        return;
    mFrames.insert(widget, frame);
    widget->setGeometry(frame.translated(-qRound(mOffset.x()), -qRound(mOffset.y())));
}

QRect ScrollView::subviewFrame(const QWidget *widget) const
{
    return mFrames.value(widget);
}

void ScrollView::removeSubview(QWidget *widget)
{
    if (mFrames.remove(widget))
        disconnect(widget, &QObject::destroyed, this, nullptr);
}

void ScrollView::placeSubviews()
{
    const QPoint shift(-qRound(mOffset.x()), -qRound(mOffset.y()));
    for (auto it = mFrames.cbegin(); it != mFrames.cend(); ++it) {
        // The cast holds because addSubview() inserts nothing but widgets and their entries go
        // when they are destroyed.
        auto *w = static_cast<QWidget *>(const_cast<QObject *>(it.key()));
        w->move(it.value().topLeft() + shift);
    }
}

void ScrollView::raiseOverlays()
{
    // A newly added child stacks above its siblings and would cover the bar.
    if (mIndicator->isVisible())
        mIndicator->raise();
}

void ScrollView::setOffsetQuietly(const QPointF &offset)
{
    mOffset = offset;
    placeSubviews();
    placeIndicator();
}

void ScrollView::applyOffset(const QPointF &offset)
{
    // Nothing moved, so neither the layout nor the delegate is bothered.
    if (offset == mOffset)
        return;
    mOffset = offset;
    placeSubviews();
    layoutContent();
    // After layoutContent(), which may itself have adjusted the offset through setOffsetQuietly().
    placeIndicator();
    if (mDragging || mDecelerating)
        flashIndicator();
    if (mDelegate)
        mDelegate->scrollViewDidScroll(this);
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePanAxes();
    layoutContent();
    placeIndicator();
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!mScrollEnabled || mDragging) {
        event->ignore();
        return;
    }
    QPointF delta = event->pixelDelta();
    // Devices without pixel deltas report 120 per notch, which becomes 40 points. A notch towards
    // the user is negative, so offset 100 goes to 140. The wheel is held to the range and does not
    // rubber-band.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * kWheelStep;
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    QPointF target = mOffset;
    if (scrollsVertically())
        target.setY(qBound(lo.y(), mOffset.y() - delta.y(), hi.y()));
    if (scrollsHorizontally())
        target.setX(qBound(lo.x(), mOffset.x() - delta.x(), hi.x()));
    // At the edge the event is ignored, so it can pass to a parent that scrolls.
    if (target == mOffset) {
        event->ignore();
        return;
    }
    event->accept();
    stopDeceleration(true);
    applyOffset(target);
    flashIndicator();
}

bool ScrollView::scrollsVertically() const
{
    return mAlwaysBounceVertical || mContentSize.height() + mInset.top() + mInset.bottom() > height();
}

bool ScrollView::scrollsHorizontally() const
{
    return mAlwaysBounceHorizontal || mContentSize.width() + mInset.left() + mInset.right() > width();
}

void ScrollView::updatePanAxes()
{
    Qt::Orientations axes;
    if (scrollsVertically())
        axes |= Qt::Vertical;
    if (scrollsHorizontally())
        axes |= Qt::Horizontal;
    mPan->setOrientations(axes);
    mPan->setEnabled(mScrollEnabled);
}

bool ScrollView::outOfRange() const
{
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    // Half a point past an edge still counts as at rest, so rounding does not set off a bounce.
    return mOffset.x() < lo.x() - 0.5 || mOffset.x() > hi.x() + 0.5 || mOffset.y() < lo.y() - 0.5
        || mOffset.y() > hi.y() + 0.5;
}

void ScrollView::panned()
{
    switch (mPan->state()) {
    case GestureRecognizer::State::Began:
        stopDeceleration(false);
        ++mOffsetAnimation;
        mAnimatingOffset = false;
        mDragging = true;
        // Each move is computed from this offset and the whole translation, not added to the last
        // one, so the rubber band does not compound.
        mDragStart = mOffset;
        if (mDelegate)
            mDelegate->scrollViewWillBeginDragging(this);
        break;
    case GestureRecognizer::State::Changed: {
        const QPointF t = mPan->translation();
        const QPointF lo = minimumContentOffset();
        const QPointF hi = maximumContentOffset();
        // With min 0 and a raw offset of -40 the content goes to -20, or stays at 0 when bouncing
        // is off.
        auto follow = [this](qreal raw, qreal min, qreal max) {
            if (raw < min)
                return mBounces ? min - (min - raw) * kRubberBand : min;
            if (raw > max)
                return mBounces ? max + (raw - max) * kRubberBand : max;
            return raw;
        };
        QPointF next = mOffset;
        if (mPan->orientations() & Qt::Vertical)
            next.setY(follow(mDragStart.y() - t.y(), lo.y(), hi.y()));
        if (mPan->orientations() & Qt::Horizontal)
            next.setX(follow(mDragStart.x() - t.x(), lo.x(), hi.x()));
        applyOffset(next);
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        if (!mDragging)
            break;
        mDragging = false;
        // Negated because content follows the finger: an upward drag has negative velocity but
        // raises the offset.
        QPointF velocity = -mPan->velocity();
        if (!(mPan->orientations() & Qt::Vertical))
            velocity.setY(0);
        if (!(mPan->orientations() & Qt::Horizontal))
            velocity.setX(0);
        if (qAbs(velocity.x()) < kMinimumVelocity)
            velocity.setX(0);
        if (qAbs(velocity.y()) < kMinimumVelocity)
            velocity.setY(0);
        // A release past an edge needs the timer even at zero speed, since the bounce back runs in
        // tick() too.
        const bool willDecelerate = outOfRange() || !velocity.isNull();
        if (mDelegate)
            mDelegate->scrollViewDidEndDragging(this, willDecelerate);
        // The delegate may have changed the inset: the bounce settles
        // against what holds now.
        if (willDecelerate && !mDragging)
            startDeceleration(velocity);
        break;
    }
    default:
        break;
    }
}

void ScrollView::startDeceleration(const QPointF &velocity)
{
    mVelocity = velocity;
    mDecelerating = true;
    if (mDelegate)
        mDelegate->scrollViewWillBeginDecelerating(this);
    // The delegate may have ended it from within the callback, for instance by setting an offset.
    if (!mDecelerating)
        return;
    if (ViewAnimation::instant()) {
        settleInstantly();
        return;
    }
    mClock.start();
    mLastTick = 0;
    mTimer.start();
}

void ScrollView::stopDeceleration(bool notify)
{
    // Makes repeated calls harmless and the end reported once. The flag is cleared before the
    // delegate is told, so it sees the view at rest.
    if (!mDecelerating)
        return;
    mDecelerating = false;
    mTimer.stop();
    mVelocity = QPointF();
    if (notify && mDelegate)
        mDelegate->scrollViewDidEndDecelerating(this);
}

void ScrollView::settleInstantly()
{
    // Where the flick would come to rest: the velocity decays geometrically,
    // so the distance is v / (1000 * -ln(rate)); the edges stop it.
    const double reach = 1.0 / (1000.0 * -std::log(kDecelerationRate));
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    QPointF target = mOffset;
    // An axis already past its edge takes no momentum and simply returns to the edge.
    if (target.y() >= lo.y() && target.y() <= hi.y())
        target.setY(target.y() + mVelocity.y() * reach);
    if (target.x() >= lo.x() && target.x() <= hi.x())
        target.setX(target.x() + mVelocity.x() * reach);
    target.setX(qBound(lo.x(), target.x(), hi.x()));
    target.setY(qBound(lo.y(), target.y(), hi.y()));
    applyOffset(target);
    stopDeceleration(true);
}

void ScrollView::tick()
{
    const qint64 now = mClock.elapsed();
    // Uses the time measured, so a late timer takes one longer step instead of slowing the motion;
    // at least 1 ms, so each step makes progress.
    const double dtMs = qMax<qint64>(1, now - mLastTick);
    mLastTick = now;
    const double dt = dtMs / 1000.0;
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();

    auto axis = [&](qreal offset, qreal &velocity, qreal min, qreal max, bool &settled) {
        if (offset < min || offset > max) {
            // Spring back to the edge it is past.
            const qreal edge = offset < min ? min : max;
            velocity = 0;
            // A 16 ms tick closes about 18% of the gap: from -20 towards 0 the next offset is
            // about -16.4. Within half a point it snaps to the edge, as the curve alone would
            // never arrive.
            const qreal next = offset + (edge - offset) * (1.0 - std::exp(-dt / kBounceTime));
            if (qAbs(edge - next) < 0.5)
                return edge;
            settled = false;
            return next;
        }
        if (velocity == 0)
            return offset;
        // At 1000 points per second, 16 ms moves 16 points and leaves a speed of about 968.
        qreal next = offset + velocity * dt;
        velocity *= std::pow(kDecelerationRate, dtMs);
        if (next < min || next > max) {
            // Hits the edge: stop there.
            next = qBound(min, next, max);
            velocity = 0;
        }
        // A running flick is carried down to 10 points per second, a fifth of what a release needs
        // to start one.
        if (qAbs(velocity) < kMinimumVelocity / 5)
            velocity = 0;
        else
            settled = false;
        return next;
    };
    // Shared by both axes: either one still moving clears it and keeps the timer running.
    bool settled = true;
    qreal vx = mVelocity.x(), vy = mVelocity.y();
    const QPointF next(axis(mOffset.x(), vx, lo.x(), hi.x(), settled),
                       axis(mOffset.y(), vy, lo.y(), hi.y(), settled));
    // Stored before applyOffset(), whose callbacks may stop the deceleration and zero the
    // velocity; storing it later would undo that.
    mVelocity = QPointF(vx, vy);
    applyOffset(next);
    if (settled)
        stopDeceleration(true);
}

void ScrollView::flashIndicator()
{
    if (!mShowsIndicator || mContentSize.height() <= height())
        return;
    placeIndicator();
    mIndicator->show();
    mIndicator->raise();
    // Restarts the single shot, so the bar hides half a second after the last movement.
    mIndicatorTimer.start();
}

void ScrollView::placeIndicator()
{
    const qreal total = mContentSize.height() + mInset.top() + mInset.bottom();
    const int h = height();
    if (total <= h || h <= 0) {
        mIndicator->hide();
        return;
    }
    // A view 400 high over 1000 of content gets a bar of 160. Halfway through the range it sits at
    // 2 + 118 = 120. Very long content still leaves 24 points to see.
    const int length = qMax(24, int(h * h / total));
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    const qreal range = hi.y() - lo.y();
    // Clamped so that the bar stays within its track while the content is pulled past an edge.
    const qreal share = range > 0 ? qBound(0.0, (mOffset.y() - lo.y()) / range, 1.0) : 0.0;
    mIndicator->setGeometry(width() - 5, 2 + int((h - 4 - length) * share), 3, length);
}

} // namespace platform
