/*
 * Holds one interstitial and decides when it can be shown. start() takes it from the mediation
 * client and subscribes to the status notification, statusDidChange() keeps the last status
 * reported for this key, and presentFullAd() shows the ad only at Ready. The delegate callbacks
 * record whether it is on screen, which clearAd() needs to know when it tears everything down.
 */
#include "shell/ads/AdItemObj.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace {

QString statusNotification()
{
    return QString::fromLatin1(platform::AdMediationClient::kInterstitialStatusNotification);
}

} // namespace

QString AdItemObj::titleByStatusCode(int status)
{
    switch (status) {
    case platform::AdInterstitial::Rotating:
        return QStringLiteral("轮换中");
    case platform::AdInterstitial::Ready:
        return QStringLiteral("等展示");
    case platform::AdInterstitial::Showing:
        return QStringLiteral("展示中");
    case platform::AdInterstitial::WaitingToRestart:
        return QStringLiteral("等重启");
    case platform::AdInterstitial::Expired:
        return QStringLiteral("已过期");
    case platform::AdInterstitial::Destroyed:
        return QStringLiteral("已销毁");
    default:
        return QStringLiteral("未知");
    }
}

AdItemObj::AdItemObj(const QString &appKey, platform::ViewController *rootViewController, QObject *parent)
    : QObject(parent), mAdKey(appKey), mRootViewCtl(rootViewController)
{
    start();
}

AdItemObj::~AdItemObj()
{
    clearAd();
}

void AdItemObj::start()
{
    mInterstitial = platform::AdMediationClient::shared()->makeInterstitial(mAdKey, mIsVideo);
    if (mInterstitial)
        mInterstitial->setDelegate(this);
    // The flag keeps a second start() from subscribing twice; clearAd() resets it when it removes
    // the observer.
    if (!mIsAddNotification) {
        mIsAddNotification = true;
        platform::NotificationCenter::defaultCenter()->addObserver(this, statusNotification(),
                                                                   &AdItemObj::statusDidChange);
    }
}

void AdItemObj::statusDidChange(const platform::Notification &notification)
{
    const QVariantMap info = notification.object.toMap();
    bool isNumber = false;
    const int status = info.value(QStringLiteral("status")).toInt(&isNumber);
    // A status that is not a number, or one sent for another key, leaves the last status as it
    // was.
    if (isNumber && info.value(QStringLiteral("appKey")).toString() == mAdKey)
        mStatus = status;
}

bool AdItemObj::isInterstitialReady() const
{
    return mInterstitial && mStatus == platform::AdInterstitial::Ready;
}

bool AdItemObj::presentFullAd()
{
    if (!isInterstitialReady())
        return false;
    // The controller may have been deleted since construction; the ad is then given a null view.
    mInterstitial->show(mRootViewCtl ? mRootViewCtl->view() : nullptr);
    return true;
}

void AdItemObj::stopInterstitial()
{
    clearAd();
}

void AdItemObj::clearAd()
{
    // A repeated call finds the flag and the pointer already cleared, so the destructor can follow
    // an earlier stopInterstitial().
    if (mIsAddNotification) {
        platform::NotificationCenter::defaultCenter()->removeObserver(this, statusNotification());
        mIsAddNotification = false;
    }
    if (mInterstitial) {
        // Detached before the cancel, so mIsShow is reset by hand below and not left to
        // interstitialDidDismiss().
        mInterstitial->setDelegate(nullptr);
        if (mIsShow)
            mInterstitial->cancel();
        mInterstitial.reset();
    }
    mRootViewCtl = nullptr;
    mIsShow = false;
}

void AdItemObj::interstitialWillPresent(platform::AdInterstitial *)
{
    mIsShow = true;
}

void AdItemObj::interstitialDidDismiss(platform::AdInterstitial *)
{
    mIsShow = false;
}
