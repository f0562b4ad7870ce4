/*
 * Passes a screen's name on to ScreenTracker and drops null or empty names.
 */
#include "foundation/UIViewControllerTracker.h"

#include "foundation/ScreenTracker.h"

namespace UIViewControllerTracker {

void trackCategory(const QString &name)
{
    if (name.isEmpty())
        return;
    ScreenTracker::track(name);
}

} // namespace UIViewControllerTracker
