#pragma once

#include "platform/ui/ViewController.h"

// The root controller of the status-bar tip window: a clear view, the status
// bar shown, light content at night. The night flag is the settings record's,
// handed in by whoever owns the tip window.
class VTStatusBarViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit VTStatusBarViewController(QObject *parent = nullptr);

    bool night() const { return mNight; }
    void setNight(bool night);

    void viewDidLoad() override;
    platform::StatusBar::Style preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override { return false; }

private:
    bool mNight = false;
};
