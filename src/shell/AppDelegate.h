#pragma once

#include "shell/BBSDelegate.h"
#include "shell/EditionConfig.h"

#include <functional>

// This edition's application delegate: its identifiers and keys come from
// the edition configuration (an empty one switches each feature off), and
// every launch and return to the foreground refreshes the rule file.
class AppDelegate : public BBSDelegate
{
    Q_OBJECT
public:
    explicit AppDelegate(const EditionConfig &config = EditionConfig::load(), QObject *parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate when it is an AppDelegate.
    static AppDelegate *shareAppDelegate();

    const EditionConfig &config() const { return mConfig; }

    QString appID() const override;
    QString otherAppID() const override;
    QString trackerWithTrackingId() const override;
    QString adCenterID() const override;
    QString nativeInmobiAdCellID() const override;
    QString nativeInmobiAdWebID() const override;
    QString shareSDKAppID() const override;
    QVariantMap sharePlatformKeys(int platform) const override;
    void applicationShow() override;
    // The lists' write button. The flow lives with the posting screens,
    // above the shell: the application installs it as the handler.
    void postNewThread(const BBSTopicPtr &board) override;
    using NewThreadHandler = std::function<void(const BBSTopicPtr &board)>;
    static void setNewThreadHandler(NewThreadHandler handler);
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() const override;

private:
    EditionConfig mConfig;
};
