#pragma once

#include <QEasingCurve>
#include <QRect>
#include <functional>

class QObject;
class QWidget;

namespace platform {

// Timed view changes. Each call either animates over `seconds` or, when
// animations are switched to instant (platform::Animations, which tests turn
// on) or the duration is not positive, applies the end state and runs `done`
// before returning.
class ViewAnimation
{
public:
    // platform::Animations::instant().
    static bool instant();

    // Calls `step` with the eased progress 0..1 until it reaches 1, then
    // `done`. Stops silently (without `done`) when `context` goes away.
    static void animate(QObject *context, double seconds, std::function<void(qreal progress)> step,
                        std::function<void()> done = {},
                        QEasingCurve curve = QEasingCurve::InOutQuad);

    // Moves and resizes `widget` to `to`; a running geometry animation of the
    // same widget is replaced.
    static void animateGeometry(QWidget *widget, const QRect &to, double seconds,
                                std::function<void()> done = {});

    // Ends every running animation of `context` at once (end state and `done`).
    static void finishAll(QObject *context);

    static qreal interpolate(qreal from, qreal to, qreal progress) { return from + (to - from) * progress; }
    static QRect interpolate(const QRect &from, const QRect &to, qreal progress);
};

} // namespace platform
