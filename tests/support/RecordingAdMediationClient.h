#pragma once

// An ad-mediation client that sends nothing: it records each banner asked
// for and answers an empty view of the asked size, and serves no native
// ads. ScopedRecordingAdClient installs one for a scope and puts the
// previous client back.

#include "platform/ui/AdMediationClient.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class RecordingAdMediationClient : public platform::AdMediationClient
{
public:
    struct BannerAsk
    {
        QString appKey;
        int kind = 0;
        QSize size;
    };

    QList<BannerAsk> banners;

    QWidget *makeBanner(const QString &appKey, int kind, QSize size, platform::AdBannerDelegate *) override
    {
        banners.append({appKey, kind, size});
        auto *banner = new QWidget;
        banner->setObjectName(QStringLiteral("recordedBanner"));
        banner->resize(size);
        return banner;
    }
    void clearBannerDelegate(QWidget *) override {}
    void initializeNative(const QString &) override {}
    std::unique_ptr<platform::NativeAd> makeNativeAd(const QString &) override { return nullptr; }
};

class ScopedRecordingAdClient
{
public:
    ScopedRecordingAdClient()
        : mClient(std::make_shared<RecordingAdMediationClient>()),
          mPrevious(platform::AdMediationClient::setShared(mClient))
    {}
    ~ScopedRecordingAdClient() { platform::AdMediationClient::setShared(mPrevious); }
    ScopedRecordingAdClient(const ScopedRecordingAdClient &) = delete;
    ScopedRecordingAdClient &operator=(const ScopedRecordingAdClient &) = delete;

    RecordingAdMediationClient *operator->() const { return mClient.get(); }

private:
    std::shared_ptr<RecordingAdMediationClient> mClient;
    std::shared_ptr<platform::AdMediationClient> mPrevious;
};
