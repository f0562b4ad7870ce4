#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// A single tap: recognized when the touch ends within 10 points of where it
// started. A tap that should leave the widgets under it working (buttons in
// a header, say) sets cancelsTouchesInView to false.
class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    explicit TapGestureRecognizer(QWidget *view, std::function<void(GestureRecognizer *)> action = {});

    static constexpr qreal kSlop = 10.0;

protected:
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
};

} // namespace platform
