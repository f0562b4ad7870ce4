#pragma once

#include <QImage>

class QWidget;

// Pictures of windows and views (the view-free image edits are in
// foundation/UIImageTddf.h).
namespace UIImageTddf {

// The main screen with every shown window on it (windows on other screens
// are left out): transparent where no window is, at scale 2.
QImage screenshot();

// The view as drawn: at scale 2 on a double-scale screen, else at 1.
QImage imageWithView(QWidget *view);

// The view drawn fully opaque (its opacity put back afterwards), at scale 1.
QImage imagFromCurrentView(QWidget *view);

} // namespace UIImageTddf
