#include "uikit/VTProgressViewController.h"

#include "platform/Delayed.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBar.h"

#include <utility>

namespace {

// The overlay's fade (ProgressHUD), after which a hidden overlay goes.
constexpr int kFadeOutMs = 300;
const QString kRemoveKey = QStringLiteral("removeFadedHUD");
const QString kHUDName = QStringLiteral("progressHUD");

} // namespace

VTProgressViewController::VTProgressViewController(QObject *parent) : BaseModalViewController(parent)
{
}

VTProgressViewController::~VTProgressViewController()
{
    delete mHUD.data();
    delete mFadingHUD.data();
}

QRect VTProgressViewController::MBFrame()
{
    return view()->rect();
}

void VTProgressViewController::showMBActive()
{
    if (!mHUD && mFadingHUD) {
        // Still fading out: it stays and comes back.
        mHUD = std::exchange(mFadingHUD, nullptr);
        platform::Delayed::cancel(mHUD, kRemoveKey);
        mHUD->setObjectName(kHUDName);
        mHUD->setGeometry(MBFrame());
    }
    if (!mHUD) {
        mHUD = new platform::ProgressHUD(view());
        mHUD->setObjectName(kHUDName);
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
    platform::ProgressHUD *hud = std::exchange(mHUD, nullptr);
    hud->hide(true);
    // Taken out once it has faded, unless a show takes it back first.
    hud->setObjectName(QString());
    mFadingHUD = hud;
    platform::Delayed::after(hud, kRemoveKey, kFadeOutMs, [hud] { hud->deleteLater(); });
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
