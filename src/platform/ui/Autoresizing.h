#pragma once

#include <QFlags>

class QRect;
class QWidget;

namespace platform {

// Absolute frames that follow their parent's size, the way the phone
// platform's autoresizing masks do: when the parent changes size, the change
// is shared among the flexible parts of each axis (margins and size) in
// proportion to their current lengths.
class Autoresizing
{
public:
    enum Flag {
        None = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
    };
    Q_DECLARE_FLAGS(Mask, Flag)

    // Gives `child` a mask; it applies from the parent's next resize on. The
    // mask stays with the widget when it moves to another parent.
    static void setMask(QWidget *child, Mask mask);
    static Mask mask(const QWidget *child);

    // Brings the masked children of `parent` up to its present size now.
    // A hidden widget hears of its resizes only when it is shown; code that
    // resizes one and reads its children's frames at once calls this (or
    // setFrame) first.
    static void apply(QWidget *parent);

    // setGeometry, then apply().
    static void setFrame(QWidget *widget, const QRect &frame);

    // Flexible width and height: the child keeps its margins.
    static constexpr Mask fill() { return Mask(FlexibleWidth) | FlexibleHeight; }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Autoresizing::Mask)

} // namespace platform
