#pragma once

#include "platform/ui/AdMediationClient.h"
#include "shell/ads/NativeAdMetadata.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include <QWidget>

// The native-ad loader of one placement (0 list cell, 1 thread page): it
// asks the native-ad client for a new ad every 45 s, keeps the last one that
// parsed, announces each by "__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__"
// (the loader as object, {"type": placement type} as user info), and opens
// the ad's landing address when tapped.
//
// Main thread only.
class IMNativeExtended : public QObject, public platform::NativeAdDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kLoadFinishedNotification = "__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__";
    static constexpr const char *kClickNotification = "_CLICK_INMOBI_NATIVE_ADS_";
    static constexpr int kReloadMs = 45000;

    IMNativeExtended(const QString &appId, int type, QObject *parent = nullptr);
    ~IMNativeExtended() override;

    int type() const { return mType; }
    QString appId() const { return mAppId; }
    const std::optional<NativeAdMetadata> &metadata() const { return mMetadata; }
    int pushCounts() const { return mPushCounts; }
    int pushValidCounts() const { return mPushValidCounts; }
    int popCounts() const { return mPopCounts; }
    bool isUpdated() const { return mIsUpdated; }
    bool isAdChanged() const { return mIsAdChanged; }
    // The client's ad (null when the client serves none).
    platform::NativeAd *nativeAd() const { return mAd.get(); }

    // Starts the 45 s reloads and loads at once; a running rhythm is left
    // alone.
    void startAdsUpdate();
    void stopAdsUpdate();
    bool isUpdating() const { return mUpdating; }
    void loadAdTimeHandle();

    // An ad parsed at least once.
    bool isReady() const;

    // Parses the client's content; answers whether a new ad was set.
    bool populateNativeAdMetadata();

    // The user tapped the ad.
    void handleClick(QWidget *view = nullptr);
    // The opening of the landing address alone, without the click report.
    void checkAndOpenLandingUrl();
    // No store sheet on a desktop: answers false.
    bool openSkStore(const QString &storeID);
    bool openExternal(const QUrl &url);

    void attachToView(QWidget *view);
    void detachFromView();
    QWidget *atView() const { return mAtView; }

    // True once after each new ad.
    bool pop();

    // --- NativeAdDelegate ---
    void nativeAdDidFinishLoading(platform::NativeAd *ad) override;
    void nativeAdDidFail(platform::NativeAd *ad, const QString &error) override {}

private:
    void scheduleNext();
    bool openLanding();

    QString mAppId;
    int mType = 0;
    std::unique_ptr<platform::NativeAd> mAd;
    std::optional<NativeAdMetadata> mMetadata;
    QPointer<QWidget> mAtView;
    bool mUpdating = false;
    int mPushCounts = 0;
    int mPushValidCounts = 0;
    int mPopCounts = 0;
    bool mIsUpdated = false;
    bool mIsAdChanged = false;
};
