#pragma once

class PopoverView;

// Told of a popover's row selection and dismissal. Not owned by the popover.
class PopoverViewDelegate
{
public:
    virtual ~PopoverViewDelegate() = default;
    // After the row has been marked selected. Selecting never dismisses the
    // popover; the delegate does that when it wants to.
    virtual void popoverView(PopoverView *popover, int index) {}
    // After the popover has left the screen.
    virtual void popoverViewDidDismiss(PopoverView *popover) {}
};
