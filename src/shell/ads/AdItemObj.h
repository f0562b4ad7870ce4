#pragma once

#include "platform/ui/AdMediationClient.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace platform {
class ViewController;
struct Notification;
} // namespace platform

// One interstitial (full-screen) ad of an app key: taken from the
// ad-mediation client at start, its status followed through the client's
// status notification, shown over the presenting controller's view when
// ready. The ad centre makes one only when interstitials are switched on.
//
// Main thread only.
class AdItemObj : public QObject, public platform::AdInterstitialDelegate
{
    Q_OBJECT
public:
    // The display title of a status code ("等展示" for ready, "未知" for
    // codes the client does not use).
    static QString titleByStatusCode(int status);

    // Keeps the key and the controller (not owned), then starts.
    AdItemObj(const QString &appKey, platform::ViewController *rootViewController, QObject *parent = nullptr);
    ~AdItemObj() override;

    // Takes the interstitial from the client (the video kind when isVideo)
    // and follows its status.
    void start();
    // The client's status notification: taken when its "appKey" is ours.
    void statusDidChange(const platform::Notification &notification);
    bool isInterstitialReady() const;
    // Shows the interstitial when ready; answers whether it did.
    bool presentFullAd();
    void stopInterstitial();
    void clearAd();

    QString adkey() const { return mAdKey; }
    int statue() const { return mStatus; }
    bool isShow() const { return mIsShow; }
    bool isVideo() const { return mIsVideo; }
    platform::ViewController *viewControllerForPresentingInterstitialModalView() const { return mRootViewCtl; }

    // --- AdInterstitialDelegate ---
    void interstitialWillPresent(platform::AdInterstitial *ad) override;
    void interstitialDidDismiss(platform::AdInterstitial *ad) override;
    bool interstitialClosesWhenExpired(platform::AdInterstitial *) override { return false; }
    bool interstitialShowsCloseButton(platform::AdInterstitial *) override { return true; }

private:
    QString mAdKey;
    std::unique_ptr<platform::AdInterstitial> mInterstitial;
    bool mIsAddNotification = false;
    QPointer<platform::ViewController> mRootViewCtl;
    bool mIsShow = false;
    // Nothing asks for the video kind.
    bool mIsVideo = false;
    int mStatus = -1;
};
