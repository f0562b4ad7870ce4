#include "uikit/VTProgressViewController.h"

#include "platform/Delayed.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBar.h"

namespace {

// The overlay's fade (ProgressHUD), after which a hidden overlay goes.
constexpr int kFadeOutMs = 300;

} // namespace

VTProgressViewController::VTProgressViewController(QObject *parent) : BaseModalViewController(parent)
{
}

VTProgressViewController::~VTProgressViewController()
{
    delete mHUD.data();
}

QRect VTProgressViewController::MBFrame()
{
    return view()->rect();
}

void VTProgressViewController::showMBActive()
{
    if (!mHUD) {
        mHUD = new platform::ProgressHUD(view());
        mHUD->setObjectName(QStringLiteral("progressHUD"));
        mHUD->setGeometry(MBFrame());
    }
    if (mHUD->parentWidget() != view()) {
        mHUD->setParent(view());
        mHUD->setGeometry(MBFrame());
    }
    mHUD->show(true);
}

void VTProgressViewController::updateMBActive()
{
    if (mHUD)
        mHUD->setGeometry(MBFrame());
}

void VTProgressViewController::hideMBActive()
{
    if (!mHUD)
        return;
    platform::ProgressHUD *hud = mHUD;
    mHUD = nullptr;
    hud->hide(true);
    // Taken out once it has faded; a new overlay is made for the next show.
    hud->setObjectName(QString());
    platform::Delayed::after(hud, kFadeOutMs, [hud] { hud->deleteLater(); });
}

void VTProgressViewController::showApplicationNetworkStatus()
{
    mIsNetworkStatus = true;
    platform::StatusBar::shared().setNetworkActivityIndicatorVisible(true);
}

void VTProgressViewController::hideApplicationNetworkStatus()
{
    if (!mIsNetworkStatus)
        return;
    platform::StatusBar::shared().setNetworkActivityIndicatorVisible(false);
    mIsNetworkStatus = false;
}

void VTProgressViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    updateMBActive();
}
