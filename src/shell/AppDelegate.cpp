#include "shell/AppDelegate.h"

#include "forum/model/Settings.h"
#include "platform/ShareClient.h"
#include "shell/ShellServices.h"
#include "shell/ads/LocalAdMediationClient.h"

namespace {

AppDelegate::NewThreadHandler &newThreadHandler()
{
    static AppDelegate::NewThreadHandler handler;
    return handler;
}

} // namespace

AppDelegate::AppDelegate(const EditionConfig &config, QObject *parent) : BBSDelegate(parent), mConfig(config)
{
    // Ads come only from a configured ad network; without one the null
    // client asks nothing and the lists and the reader keep no ad space.
    const QString adHost = mConfig.value(EditionConfig::kAdHost);
    if (!adHost.isNull())
        platform::AdMediationClient::setShared(std::make_shared<LocalAdMediationClient>(adHost));
}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shareAppDelegate()
{
    return qobject_cast<AppDelegate *>(BBSDelegate::applicationDelegate());
}

QString AppDelegate::appID() const
{
    return mConfig.value(EditionConfig::kAppID);
}

QString AppDelegate::otherAppID() const
{
    return mConfig.value(EditionConfig::kOtherAppID);
}

QString AppDelegate::trackerWithTrackingId() const
{
    return mConfig.value(EditionConfig::kTrackingID);
}

QString AppDelegate::adCenterID() const
{
    return mConfig.value(EditionConfig::kAdCenterID);
}

QString AppDelegate::nativeInmobiAdCellID() const
{
    return mConfig.value(EditionConfig::kNativeAdCellID);
}

QString AppDelegate::nativeInmobiAdWebID() const
{
    return mConfig.value(EditionConfig::kNativeAdWebID);
}

QString AppDelegate::shareSDKAppID() const
{
    return mConfig.value(EditionConfig::kShareAppKey);
}

QVariantMap AppDelegate::sharePlatformKeys(int platform) const
{
    // A platform is connected only with all of its values.
    auto all = [](const QVariantMap &keys) {
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            if (it.value().toString().isEmpty())
                return QVariantMap();
        }
        return keys;
    };
    switch (platform) {
    case platform::ShareClient::SinaWeibo:
        return all({{QStringLiteral("appKey"), mConfig.value(EditionConfig::kSinaWeiboAppKey)},
                    {QStringLiteral("appSecret"), mConfig.value(EditionConfig::kSinaWeiboAppSecret)},
                    {QStringLiteral("redirectUri"), makerHomePage()}});
    case platform::ShareClient::TencentWeibo:
        return all({{QStringLiteral("appKey"), mConfig.value(EditionConfig::kTencentWeiboAppKey)},
                    {QStringLiteral("appSecret"), mConfig.value(EditionConfig::kTencentWeiboAppSecret)},
                    {QStringLiteral("redirectUri"), mConfig.value(EditionConfig::kTencentWeiboRedirectUri)}});
    case platform::ShareClient::QZone:
        return all({{QStringLiteral("appKey"), mConfig.value(EditionConfig::kQZoneAppKey)},
                    {QStringLiteral("appSecret"), mConfig.value(EditionConfig::kQZoneAppSecret)}});
    case platform::ShareClient::WeChat:
        return all({{QStringLiteral("appId"), mConfig.value(EditionConfig::kWeChatAppID)}});
    default:
        return QVariantMap();
    }
}

void AppDelegate::postNewThread(const BBSTopicPtr &board)
{
    if (const NewThreadHandler &handler = newThreadHandler())
        handler(board);
}

void AppDelegate::setNewThreadHandler(NewThreadHandler handler)
{
    newThreadHandler() = std::move(handler);
}

void AppDelegate::applicationShow()
{
    services().ruleFileRefresh();
}

std::optional<QList<QNetworkCookie>> AppDelegate::requestUseCustomCookies() const
{
    return Settings::defaultSetting()->requestUseCustomCookies();
}
