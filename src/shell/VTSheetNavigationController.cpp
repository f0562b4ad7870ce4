/*
 * Pins the presentation style to the form sheet, setting it at construction and ignoring the
 * argument of every later call to the setter.
 */
#include "shell/VTSheetNavigationController.h"

VTSheetNavigationController::VTSheetNavigationController(platform::ViewController *root, QObject *parent)
    : VTNavigationController(root, parent)
{
    VTNavigationController::setModalPresentationStyle(PresentationStyle::FormSheet);
}

void VTSheetNavigationController::setModalPresentationStyle(PresentationStyle style)
{
    Q_UNUSED(style);
    VTNavigationController::setModalPresentationStyle(PresentationStyle::FormSheet);
}
