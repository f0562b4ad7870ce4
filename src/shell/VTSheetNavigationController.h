#pragma once

#include "shell/VTNavigationController.h"

// A navigation controller that always presents as a form sheet, whatever
// style it is asked for.
class VTSheetNavigationController : public VTNavigationController
{
    Q_OBJECT
public:
    explicit VTSheetNavigationController(platform::ViewController *root = nullptr, QObject *parent = nullptr);

    void setModalPresentationStyle(PresentationStyle style) override;
};
