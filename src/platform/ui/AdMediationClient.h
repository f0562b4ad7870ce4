#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>
#include <memory>

class QWidget;

namespace platform {

// What the ad layer asks of an ad-mediation network: banner views that load
// and rotate their ads by themselves, native ads whose content (a JSON
// object as text) the program draws itself, and interstitial and splash
// ads (which this edition leaves switched off). The process holds one client;
// until the application installs another it is the null client, which
// makes nothing and sends no request.
//
// Main thread only; every callback arrives on the main thread.

class AdBannerDelegate
{
public:
    virtual ~AdBannerDelegate() = default;
    virtual void bannerDidStartLoading() {}
    virtual void bannerDidReceive(QWidget *banner) {}
    virtual void bannerDidFail(const QString &error) {}
    virtual void bannerClicked() {}
};

class NativeAd;

class NativeAdDelegate
{
public:
    virtual ~NativeAdDelegate() = default;
    virtual void nativeAdDidFinishLoading(NativeAd *ad) {}
    virtual void nativeAdDidFail(NativeAd *ad, const QString &error) {}
};

// One native placement's ad. load() asks for a new ad; the answer comes
// through the delegate, after which content() holds it.
class NativeAd
{
public:
    virtual ~NativeAd() = default;

    void setDelegate(NativeAdDelegate *delegate) { mDelegate = delegate; }
    NativeAdDelegate *delegate() const { return mDelegate; }

    virtual QString placement() const = 0;
    virtual void load() = 0;
    // The last ad's content; null before the first answer.
    virtual QString content() const = 0;
    // Impression tracking: the view the ad is shown in.
    virtual void attachToView(QWidget *view) = 0;
    virtual void detachFromView() = 0;
    virtual void reportClick() = 0;

private:
    NativeAdDelegate *mDelegate = nullptr;
};

class AdInterstitial;

// What an interstitial asks of its owner, and what it tells it.
class AdInterstitialDelegate
{
public:
    virtual ~AdInterstitialDelegate() = default;
    virtual void interstitialWillPresent(AdInterstitial *ad) {}
    virtual void interstitialDidDismiss(AdInterstitial *ad) {}
    // Whether an expired interstitial closes itself.
    virtual bool interstitialClosesWhenExpired(AdInterstitial *ad) { return false; }
    // Whether the interstitial shows a close button.
    virtual bool interstitialShowsCloseButton(AdInterstitial *ad) { return true; }
};

// A full-screen ad of an app key. The client loads it by itself and tells
// its status through the notification kInterstitialStatusNotification (an
// object map with "appKey" and "status", the codes below), for whoever
// holds the key.
class AdInterstitial
{
public:
    enum Status { Rotating = 0, Ready = 1, Showing = 2, WaitingToRestart = 3, Expired = 4, Destroyed = 5 };

    virtual ~AdInterstitial() = default;

    void setDelegate(AdInterstitialDelegate *delegate) { mDelegate = delegate; }
    AdInterstitialDelegate *delegate() const { return mDelegate; }

    virtual QString appKey() const = 0;
    // Shows the ad over the view; nothing unless it is ready.
    virtual void show(QWidget *over) = 0;
    // Takes a shown ad down.
    virtual void cancel() = 0;

private:
    AdInterstitialDelegate *mDelegate = nullptr;
};

// A launch splash ad, requested once for a window.
class AdSplash
{
public:
    virtual ~AdSplash() = default;
    virtual void request() = 0;
};

class AdMediationClient
{
public:
    static constexpr const char *kInterstitialStatusNotification = "AdInterstitialStatusDidChange";

    virtual ~AdMediationClient() = default;

    // Whether this client can serve ads at all (the null client can't).
    virtual bool servesAds() const { return true; }

    // A banner view for the app key and banner kind, or null when the client
    // serves no banners. The caller owns the view; it loads by itself and
    // reports to the delegate, which must outlive it or be cleared with
    // clearBannerDelegate().
    virtual QWidget *makeBanner(const QString &appKey, int kind, QSize size, AdBannerDelegate *delegate) = 0;
    virtual void clearBannerDelegate(QWidget *banner) = 0;

    // Native placements.
    virtual void initializeNative(const QString &placement) = 0;
    virtual std::unique_ptr<NativeAd> makeNativeAd(const QString &placement) = 0;

    // The interstitial of an app key (the video kind when asked), or null
    // when the client serves none; the caller owns it, and dropping it
    // drops it from the client.
    virtual std::unique_ptr<AdInterstitial> makeInterstitial(const QString &appKey, bool video)
    {
        Q_UNUSED(appKey)
        Q_UNUSED(video)
        return nullptr;
    }
    // A splash ad of an app key for a window, or null.
    virtual std::unique_ptr<AdSplash> makeSplash(const QString &appKey, QWidget *window)
    {
        Q_UNUSED(appKey)
        Q_UNUSED(window)
        return nullptr;
    }

    static std::shared_ptr<AdMediationClient> shared();
    // Replaces the client and answers the previous one; null puts the null
    // client back.
    static std::shared_ptr<AdMediationClient> setShared(std::shared_ptr<AdMediationClient> client);
};

// Serves nothing: no banner, no native ad, no request.
class NullAdMediationClient : public AdMediationClient
{
public:
    bool servesAds() const override { return false; }
    QWidget *makeBanner(const QString &, int, QSize, AdBannerDelegate *) override { return nullptr; }
    void clearBannerDelegate(QWidget *) override {}
    void initializeNative(const QString &) override {}
    std::unique_ptr<NativeAd> makeNativeAd(const QString &) override { return nullptr; }
};

} // namespace platform
