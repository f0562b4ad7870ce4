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
    // shows it, animated; a second call shows the same one, and so does a
    // call while the last one let go of is still fading out: it fades back
    // in from where it is, so that quick searches or loads never stack
    // overlays that each fade on their own.
    void showMBActive();
    // Sets the overlay's frame to MBFrame again.
    void updateMBActive();
    // Hides the overlay, animated, and lets go of it; it goes once faded.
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
    // The overlay let go of, until it has faded out and gone.
    QPointer<platform::ProgressHUD> mFadingHUD;
    bool mIsNetworkStatus = false;
};
