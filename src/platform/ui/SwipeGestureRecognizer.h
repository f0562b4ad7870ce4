#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// A quick straight move in one direction: recognized once the touch has gone
// 50 points that way within half a second, staying within a narrow band
// across it. It is a discrete gesture: its action runs once.
class SwipeGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    enum class Direction { Right, Left, Up, Down };

    explicit SwipeGestureRecognizer(QWidget *view, Direction direction = Direction::Right,
                                    std::function<void(GestureRecognizer *)> action = {});

    Direction direction() const { return mDirection; }
    void setDirection(Direction direction) { mDirection = direction; }

    static constexpr qreal kMinimumDistance = 50.0;
    static constexpr qint64 kMaximumDuration = 500;

protected:
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;

private:
    bool test(const Touch &touch);

    Direction mDirection;
};

} // namespace platform
