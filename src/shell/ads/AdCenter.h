#pragma once

#include "platform/ui/AdMediationClient.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

#include "platform/ui/ViewController.h"

#include <QWidget>

class AdItemObj;
class IMNativeExtended;

// The program's single entry to advertising, one per process. It wraps the
// ad-mediation client and hands the screens one banner container, which
// the thread screen places at the bottom of its page and shows once a
// banner has arrived; it also makes the native-ad loaders of the list cells
// and the thread page. The shell configures it at launch from the edition's
// identifiers and asks for a banner at every activation; without an app
// key nothing is requested.
//
// It can carry an interstitial (full-screen) ad and a launch splash as well;
// this edition switches neither on: nothing calls enableMGFULLAD(true), so
// no interstitial is made and presentFullAd() answers false.
//
// Main thread only.
class AdCenter : public QObject, public platform::AdBannerDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kFinishNotification = "__AD_GET_FINISH_NOTIFICATION__";
    static constexpr const char *kRemoveNotification = "__AD_GET_REMOVE_NOTIFICATION__";
    // Delay of the finish notification after a banner was placed.
    static constexpr int kFinishDelayMs = 10;
    // Shortest native placement identifier that gives a loader.
    static constexpr int kMinPlacementLength = 2;

    // The centre, made on first use.
    static AdCenter *defaultCenter();
    // Tears the centre down (termination); the next defaultCenter() makes a
    // new one.
    static void releaseCenter();
    static bool hasCenter();

    // The process-wide banner status: -1 nothing placed, 1 placed.
    static int bannerStatus();

    // The banner kind the mediation client is asked for, by size.
    static int MGRequestViewType(QSizeF size);

    QString MGLicenseKey() const { return mLicense; }
    void setMGLicense(const QString &license);
    QString cellAdsID() const { return mCellAdsID; }
    void setCellAdsID(const QString &id);
    QString webAdsID() const { return mWebAdsID; }
    void setWebAdsID(const QString &id);
    platform::ViewController *adAppRootViewController() const { return mAppRootViewController; }
    void setAppRootViewController(platform::ViewController *controller);
    platform::ViewController *adRootViewController() const { return mRootViewController; }
    void setRootViewController(platform::ViewController *controller);
    // Where the client presents its full-screen pages.
    platform::ViewController *presentingViewController() const;

    // Sizes the container and asks for the banner.
    void startAdRequest();
    // The banner container (the thread screen places it under its page).
    QWidget *getContainerView() const { return mContainerView; }
    QSize getContainerViewSize() const;
    // A banner was received and sits in a view.
    bool isLoadAd() const;
    bool isHaveAdOk() const { return mLoaded; }
    // A native-ad loader for a placement type (0 list cell, else thread
    // page); null without an identifier of at least two characters.
    std::unique_ptr<IMNativeExtended> getNativeAdsForType(int type);
    // Places a received banner in the container (kind 0 only).
    bool showAD(QWidget *banner, int adType);

    void enableMG(bool enable) { mEnableMG = enable; }
    void enableMGFULLAD(bool enable) { mFullAdEnabled = enable; }
    bool isFullAdEnabled() const { return mFullAdEnabled; }
    QSize MGSize() const { return mSize; }
    void setMGSize(QSize size);
    QSize requestAdOfSize() const { return mSize; }
    // Interstitials on and the interstitial ready.
    bool isInterstitialReady() const;
    // Shows the interstitial when ready; answers whether it did.
    bool presentFullAd();
    void stopInterstitial();
    void removeFullAd();
    // The interstitial, once made.
    AdItemObj *fullAd() const { return mFullAd.get(); }
    // Asks the client for a launch splash over the window.
    void showSplashAd(QWidget *window);

    void postGetAdMessage();
    void delay_postGetAdMessage();
    void postRemoveAdMessage(int code);

    // Tear-down.
    void releaseAd();
    void releaesAllMG();
    void releaesMGBannerAd();

    int requestCount() const { return mRequests; }

    // --- AdBannerDelegate ---
    void bannerDidReceive(QWidget *banner) override;
    void bannerClicked() override { onClickDelayRemoveAd(); }

private:
    explicit AdCenter(QObject *parent = nullptr);
    ~AdCenter() override;

    void MGRequestAd();
    void private_MGRequestAd();
    void private_MGFullRequestAd();
    void dropBannerView();
    void onClickDelayRemoveAd() {}

    QSize mSize;
    QPointer<QWidget> mContainerView;
    QPointer<QWidget> mMGView;
    bool mLoaded = false;
    QString mLicense;
    bool mEnableMG = true;
    bool mFullAdEnabled = false;
    QPointer<platform::ViewController> mRootViewController;
    QPointer<platform::ViewController> mAppRootViewController;
    QString mCellAdsID;
    QString mWebAdsID;
    int mRequests = 0;
    std::unique_ptr<AdItemObj> mFullAd;
    std::unique_ptr<platform::AdSplash> mSplashAds;
};
