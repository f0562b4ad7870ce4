#include "platform/ui/Slider.h"

#include <QWheelEvent>

namespace platform {

Slider::Slider(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent)
{
    // A turn of the wheel gives no focus.
    setFocusPolicy(Qt::StrongFocus);
}

void Slider::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

} // namespace platform
