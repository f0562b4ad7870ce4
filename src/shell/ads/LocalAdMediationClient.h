#pragma once

#include "platform/ui/AdMediationClient.h"

#include <QString>
#include <QUrl>

// The ad network of this build: banners and native content fetched from one
// configured ad host over plain requests (the sample service in `make run`).
//
//   GET /banner?key=<app key>&kind=<banner kind>   {"text", "landing_url"}
//   GET /native?placement=<id>                     the native content object
//   GET /interstitial?key=<app key>&kind=<0 or 1 video>   {"text", "landing_url"}
//   GET /impression?placement=<id>, GET /click?placement=<id> (or ?key=)
//
// An answer without a body (204) is no fill. A banner shows its text and
// opens its landing address, http or https only, when clicked; it asks for
// a new banner every 45 s. With an empty host the client is the null one:
// it makes nothing and sends nothing.
class LocalAdMediationClient : public platform::AdMediationClient
{
public:
    static constexpr int kBannerRotateMs = 45000;

    // `host` is a host name, or scheme and host ("http://ads.example").
    explicit LocalAdMediationClient(const QString &host);

    QUrl baseUrl() const { return mBase; }
    bool servesAds() const override { return !mBase.isEmpty(); }

    QWidget *makeBanner(const QString &appKey, int kind, QSize size, platform::AdBannerDelegate *delegate) override;
    void clearBannerDelegate(QWidget *banner) override;
    void initializeNative(const QString &placement) override;
    std::unique_ptr<platform::NativeAd> makeNativeAd(const QString &placement) override;
    std::unique_ptr<platform::AdInterstitial> makeInterstitial(const QString &appKey, bool video) override;

    // The address of an endpoint under `base` with its query; empty without
    // a base.
    static QUrl endpoint(const QUrl &base, const QString &path, const QList<std::pair<QString, QString>> &query);
    // Sends a request whose answer nobody reads (impressions, clicks).
    static void ping(const QUrl &url);
    // Whether an ad may open the address: http and https only.
    static bool isOpenableLanding(const QUrl &url);

private:
    QUrl mBase;
};
