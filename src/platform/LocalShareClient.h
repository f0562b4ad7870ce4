#pragma once

#include "platform/ShareClient.h"

#include <QList>

namespace platform {

// The sharing client of a desktop: no social platform is reached. Its sheet
// offers to copy the text or the link to the clipboard, or to open the link
// in the browser (through the shared UrlOpener). Single-sign-on returns are
// accepted only on the client's own callback scheme, "share" followed by
// the registered app key in lower case.
class LocalShareClient : public ShareClient
{
public:
    // The sheet's buttons.
    static constexpr const char *kCopyText = "复制文字";
    static constexpr const char *kCopyLink = "复制链接";
    static constexpr const char *kOpenInBrowser = "在浏览器中打开";
    static constexpr const char *kCancel = "取消";

    void registerApp(const QString &appKey) override;
    void connectPlatform(int platform, const QVariantMap &keys) override;
    void showShareSheet(const ShareContent &content, ResultHandler done) override;
    bool handleOpenURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation,
                       QObject *messagingDelegate) override;
    void setUserInfoUpdateHandler(UserInfoHandler handler) override;

    // Empty until an app key made only of letters and digits is registered.
    QString callbackScheme() const;
    QList<int> connectedPlatforms() const { return mPlatforms; }

private:
    QString mAppKey;
    QList<int> mPlatforms;
    UserInfoHandler mUserInfoHandler;
};

} // namespace platform
