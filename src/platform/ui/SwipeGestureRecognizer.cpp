#include "platform/ui/SwipeGestureRecognizer.h"

#include <QtMath>

namespace platform {

SwipeGestureRecognizer::SwipeGestureRecognizer(QWidget *view, Direction direction,
                                               std::function<void(GestureRecognizer *)> action)
    : GestureRecognizer(view), mDirection(direction)
{
    setAction(std::move(action));
}

// Answers true when the swipe is done; fails it when it can no longer be.
bool SwipeGestureRecognizer::test(const Touch &touch)
{
    const QPointF d = touch.global - touch.startGlobal;
    qreal along = 0, across = 0;
    switch (mDirection) {
    case Direction::Right: along = d.x(); across = d.y(); break;
    case Direction::Left: along = -d.x(); across = d.y(); break;
    case Direction::Down: along = d.y(); across = d.x(); break;
    case Direction::Up: along = -d.y(); across = d.x(); break;
    }
    across = qAbs(across);
    // Backwards, too slow, or more across than a gentle slant allows.
    if (along < -10.0 || touch.time - touch.startTime > kMaximumDuration
        || across > qMax(15.0, qAbs(along) * 0.5)) {
        fail();
        return false;
    }
    return along >= kMinimumDistance;
}

void SwipeGestureRecognizer::touchMoved(const Touch &touch)
{
    if (test(touch))
        recognize();
}

void SwipeGestureRecognizer::touchEnded(const Touch &touch)
{
    if (test(touch))
        recognize();
    else
        fail();
}

} // namespace platform
