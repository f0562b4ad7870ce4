#pragma once

#include "uikit/BaseModalViewController.h"

#include <QPointer>

#include "platform/ui/ProgressHUD.h"

// A screen with a busy overlay and a say in the status bar's
// network-activity indicator.
class VTProgressViewController : public BaseModalViewController
{
    Q_OBJECT
public:
    explicit VTProgressViewController(QObject *parent = nullptr);
    ~VTProgressViewController() override;

    // The overlay's frame in the screen's view; the base answers the view's
    // bounds.
    virtual QRect MBFrame();

    // Makes the overlay on first use (at MBFrame), puts it into the view and
    // shows it, animated; a second call shows the same one.
    void showMBActive();
    // Sets the overlay's frame to MBFrame again.
    void updateMBActive();
    // Hides the overlay, animated, and lets go of it.
    void hideMBActive();
    // The overlay while one is held.
    platform::ProgressHUD *mShowView() const { return mHUD; }

    // Turns the indicator on and remembers that this screen did.
    void showApplicationNetworkStatus();
    // Turns it off, only when this screen turned it on.
    void hideApplicationNetworkStatus();
    bool isNetworkStatus() const { return mIsNetworkStatus; }

    void viewWillAppear(bool animated) override;

private:
    QPointer<platform::ProgressHUD> mHUD;
    bool mIsNetworkStatus = false;
};
