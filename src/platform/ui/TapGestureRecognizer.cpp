/*
 * Fails the gesture once the touch strays beyond kSlop from its start, and recognizes it on
 * release otherwise.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <QLineF>

namespace platform {

TapGestureRecognizer::TapGestureRecognizer(QWidget *view, std::function<void(GestureRecognizer *)> action)
    : GestureRecognizer(view)
{
    setAction(std::move(action));
}

void TapGestureRecognizer::touchMoved(const Touch &touch)
{
    if (QLineF(touch.startGlobal, touch.global).length() > kSlop)
        fail();
}

void TapGestureRecognizer::touchEnded(const Touch &touch)
{
    // The release can land further out than the last move did.
    if (QLineF(touch.startGlobal, touch.global).length() > kSlop) {
        fail();
        return;
    }
    recognize();
}

} // namespace platform
