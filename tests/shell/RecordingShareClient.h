#pragma once

// Test double of the sharing client: remembers registrations and every
// share, and reports the result it is told to.

#include "platform/ShareClient.h"

#include <QList>
#include <QPair>

class RecordingShareClient : public platform::ShareClient
{
public:
    QString appKey;
    QList<QPair<int, QVariantMap>> platforms;
    QList<platform::ShareContent> shares;
    platform::ShareResult answer{platform::ShareResult::State::Success, QString()};
    UserInfoHandler userInfoHandler;
    QList<QUrl> openedUrls;
    bool openAnswer = true;

    void registerApp(const QString &key) override { appKey = key; }
    void connectPlatform(int platform, const QVariantMap &keys) override { platforms.append({platform, keys}); }
    void showShareSheet(const platform::ShareContent &content, ResultHandler done) override
    {
        shares.append(content);
        if (done)
            done(answer);
    }
    bool handleOpenURL(const QUrl &url, const QString &, const QVariant &, QObject *) override
    {
        openedUrls.append(url);
        return openAnswer;
    }
    void setUserInfoUpdateHandler(UserInfoHandler handler) override { userInfoHandler = std::move(handler); }
};

// Installs a RecordingShareClient for its lifetime.
class ScopedShareClient
{
public:
    ScopedShareClient() : mClient(std::make_shared<RecordingShareClient>())
    {
        mPrevious = platform::ShareClient::setShared(mClient);
    }
    ~ScopedShareClient() { platform::ShareClient::setShared(std::move(mPrevious)); }
    ScopedShareClient(const ScopedShareClient &) = delete;
    ScopedShareClient &operator=(const ScopedShareClient &) = delete;

    RecordingShareClient &client() const { return *mClient; }

private:
    std::shared_ptr<RecordingShareClient> mClient;
    std::shared_ptr<platform::ShareClient> mPrevious;
};
