#pragma once

#include <QString>

// Screens report that they are shown, for the application delegate's
// analytics (through ScreenTracker).
namespace UIViewControllerTracker {

// Nothing for a null or empty name.
void trackCategory(const QString &name);

} // namespace UIViewControllerTracker
