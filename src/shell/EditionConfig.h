#pragma once

#include <QHash>
#include <QString>

// The edition's identifiers, app keys and secrets: deployment settings read
// from an INI file, Preferences/edition.ini under the application's home.
// None is built into the program, and none is ever logged. An absent or
// empty value reads as null, which switches its feature off.
//
//   [edition]
//   appID=           store identifier (rating and update prompts)
//   otherAppID=      store identifier of the maker's other product, offered
//                    by the thread page's "更多精彩"
//   trackingID=      analytics tracking identifier
//   adCenterID=      ad-mediation app key
//   nativeAdCellID=  native-ad placement of list cells
//   nativeAdWebID=   native-ad placement of the thread page
//   [ads]
//   host=            the ad network's host; without it no ad is asked for
//   [share]
//   appKey=          the sharing client's app key
//   sinaWeiboAppKey=, sinaWeiboAppSecret=
//   tencentWeiboAppKey=, tencentWeiboAppSecret=, tencentWeiboRedirectUri=
//   qzoneAppKey=, qzoneAppSecret=
//   wechatAppID=
class EditionConfig
{
public:
    // Keys ("group/name").
    static constexpr const char *kAppID = "edition/appID";
    static constexpr const char *kOtherAppID = "edition/otherAppID";
    static constexpr const char *kTrackingID = "edition/trackingID";
    static constexpr const char *kAdCenterID = "edition/adCenterID";
    static constexpr const char *kNativeAdCellID = "edition/nativeAdCellID";
    static constexpr const char *kNativeAdWebID = "edition/nativeAdWebID";
    static constexpr const char *kAdHost = "ads/host";
    static constexpr const char *kShareAppKey = "share/appKey";
    static constexpr const char *kSinaWeiboAppKey = "share/sinaWeiboAppKey";
    static constexpr const char *kSinaWeiboAppSecret = "share/sinaWeiboAppSecret";
    static constexpr const char *kTencentWeiboAppKey = "share/tencentWeiboAppKey";
    static constexpr const char *kTencentWeiboAppSecret = "share/tencentWeiboAppSecret";
    static constexpr const char *kTencentWeiboRedirectUri = "share/tencentWeiboRedirectUri";
    static constexpr const char *kQZoneAppKey = "share/qzoneAppKey";
    static constexpr const char *kQZoneAppSecret = "share/qzoneAppSecret";
    static constexpr const char *kWeChatAppID = "share/wechatAppID";

    // An empty configuration: every feature off.
    EditionConfig() = default;

    // Preferences/edition.ini.
    static QString defaultPath();
    // Reads the file; a missing or unreadable file gives the empty
    // configuration.
    static EditionConfig load(const QString &path = defaultPath());

    // Null when absent or empty.
    QString value(const char *key) const;
    void setValue(const char *key, const QString &value);

private:
    QHash<QString, QString> mValues;
};
