#pragma once

#include "platform/ui/ViewController.h"

// The root controller of the status-bar tip window: a clear view, the status
// bar shown, light content while the settings record's "night" is on. A
// change of "night" asks for a new status-bar appearance.
class VTStatusBarViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit VTStatusBarViewController(QObject *parent = nullptr);

    void viewDidLoad() override;
    platform::StatusBar::Style preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override { return false; }
};
