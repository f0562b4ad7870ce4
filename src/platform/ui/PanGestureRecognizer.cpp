/*
 * Turns the moves of a touch into a drag that begins once the finger has gone far enough along an
 * accepted axis. Began, moved and ended touches are sampled before anything else, so velocity()
 * includes the latest point. translation() counts from where the drag began, not from where the
 * finger came down.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <QLineF>

namespace platform {

PanGestureRecognizer::PanGestureRecognizer(QWidget *view, std::function<void(GestureRecognizer *)> action)
    : GestureRecognizer(view)
{
    setAction(std::move(action));
}

QPointF PanGestureRecognizer::translation() const
{
    if (state() == State::Possible || state() == State::Failed)
        return {};
    return touch().global - mOrigin;
}

// Uses only the last 100 ms: with samples at 0, 120 and 180 ms it measures from 120, and 30 points
// in those 60 ms give 500 points per second. After a longer pause the last sample is measured
// against itself, so the result is zero.
QPointF PanGestureRecognizer::velocity() const
{
    if (mSamples.size() < 2)
        return {};
    const Sample &last = mSamples.last();
    // The oldest sample within 100 ms of the last one.
    const Sample *first = &mSamples.first();
    for (const Sample &s : mSamples) {
        if (last.time - s.time <= 100) {
            first = &s;
            break;
        }
    }
    const qint64 dt = last.time - first->time;
    if (dt <= 0)
        return {};
    return (last.global - first->global) * (1000.0 / double(dt));
}

void PanGestureRecognizer::sample(const Touch &touch)
{
    mSamples.append(Sample{touch.time, touch.global});
    // Drops samples over 200 ms older than the newest but keeps at least two.
    while (mSamples.size() > 2 && mSamples.last().time - mSamples.first().time > 200)
        mSamples.removeFirst();
}

void PanGestureRecognizer::touchBegan(const Touch &touch)
{
    mSamples.clear();
    sample(touch);
}

void PanGestureRecognizer::touchMoved(const Touch &touch)
{
    sample(touch);
    if (state() == State::Possible) {
        const QPointF d = touch.global - touch.startGlobal;
        if (QLineF(QPointF(), d).length() < kHysteresis)
            return;
        const Qt::Orientation axis = qAbs(d.y()) > qAbs(d.x()) ? Qt::Vertical : Qt::Horizontal;
        // The touch isn't failed here, so a later move can still begin the drag if its whole path
        // from the start favours an accepted axis. Equal distances count as horizontal.
        if (!(mOrientations & axis))
            return;
        // Set before begin(), so the drag starts with a translation of zero instead of a jump by
        // the distance already moved.
        mOrigin = touch.global;
        begin();
        return;
    }
    change();
}

void PanGestureRecognizer::touchEnded(const Touch &touch)
{
    sample(touch);
    // A touch that lifts before the drag began was not a pan.
    if (state() == State::Possible)
        fail();
    else
        end();
}

void PanGestureRecognizer::reset()
{
    mSamples.clear();
    mOrigin = QPointF();
}

} // namespace platform
