#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {

// A picture attached to a share: bytes with a file name and kind, an
// address, or a local file.
struct ShareAttachment
{
    enum class Kind { None, Data, Address, LocalPath };

    Kind kind = Kind::None;
    QByteArray data;
    QString fileName;
    QString mimeType;
    // The address or the local path.
    QString location;
};

// What one share sends.
struct ShareContent
{
    // Null when the caller gave no text.
    QString content;
    QString defaultContent;
    QString title;
    QString url;
    QString description;
    ShareAttachment image;
    // The kind of media: 0 text, 1 picture, 2 news, 7 animated picture, ...
    int mediaType = 0;
};

struct ShareResult
{
    enum class State { Begin, Success, Fail, Cancel };

    State state = State::Cancel;
    // The error's description on failure; may be empty.
    QString errorDescription;
};

// The social-sharing and sign-in client: registration of the application
// and of each platform's keys, the share sheet, and the single-sign-on
// returns that come back as opened addresses. Main thread.
class ShareClient
{
public:
    // Platform numbers.
    enum Platform : int {
        SinaWeibo = 1,
        TencentWeibo = 2,
        SohuWeibo = 3,
        NeteaseWeibo = 4,
        Douban = 5,
        QZone = 6,
        Renren = 7,
        Kaixin = 8,
        Facebook = 10,
        Twitter = 11,
        GooglePlus = 14,
        LinkedIn = 16,
        WeChat = 22,
        Instapaper = 25,
        YoudaoNote = 27,
    };

    using ResultHandler = std::function<void(const ShareResult &)>;
    // A user signed in to a platform: the platform number and the user's
    // record ("nickname", ...).
    using UserInfoHandler = std::function<void(int platform, const QVariantMap &user)>;

    virtual ~ShareClient();

    virtual void registerApp(const QString &appKey) = 0;
    // The keys of one platform ("appKey", "appSecret", "redirectUri",
    // "appId", ...). Secrets stay inside the client.
    virtual void connectPlatform(int platform, const QVariantMap &keys) = 0;
    // Opens the share sheet over every connected platform; `done` hears the
    // outcome on the main thread.
    virtual void showShareSheet(const ShareContent &content, ResultHandler done) = 0;
    // A single-sign-on return: true when the client took the address.
    virtual bool handleOpenURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation,
                               QObject *messagingDelegate) = 0;
    virtual void setUserInfoUpdateHandler(UserInfoHandler handler) = 0;

    // The process-wide client (a LocalShareClient unless replaced).
    static std::shared_ptr<ShareClient> shared();
    // Replaces the shared client and answers the previous one; nullptr goes
    // back to the local client.
    static std::shared_ptr<ShareClient> setShared(std::shared_ptr<ShareClient> client);
};

} // namespace platform
