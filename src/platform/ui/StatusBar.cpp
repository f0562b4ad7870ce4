/*
 * Holds the status bar flags for the whole program; the setters compare first and emit a signal
 * only on a real change, so writing the same value twice is silent, and reset signals just what it
 * alters.
 */
#include "platform/ui/StatusBar.h"

namespace platform {

StatusBar &StatusBar::shared()
{
    static StatusBar *instance = new StatusBar;
    return *instance;
}

void StatusBar::setHidden(bool hidden, bool)
{
    if (mHidden == hidden)
        return;
    mHidden = hidden;
    Q_EMIT changed();
}

void StatusBar::setStyle(Style style, bool)
{
    if (mStyle == style)
        return;
    mStyle = style;
    Q_EMIT changed();
}

void StatusBar::setNetworkActivityIndicatorVisible(bool visible)
{
    if (mNetworkActivity == visible)
        return;
    mNetworkActivity = visible;
    Q_EMIT networkActivityChanged(visible);
}

void StatusBar::reset()
{
    setHidden(false);
    setStyle(Style::Default);
    setNetworkActivityIndicatorVisible(false);
}

} // namespace platform
