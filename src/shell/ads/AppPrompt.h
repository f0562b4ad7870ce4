#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class AppPrompt;
#include "foundation/net/HttpRequest.h"

class AppPromptDelegate
{
public:
    virtual ~AppPromptDelegate() = default;
    // A look-up ended; `error` is empty when it finished.
    virtual void AppPromptUpdateDidFinished(AppPrompt *app, const QString &error) {}
};

// One application of the prompt centre: the program's own (type 1) or one
// the maker promotes (type 0). It asks the store's look-up service for the
// current store version and marks news to announce.
class AppPrompt : public QObject
{
    Q_OBJECT
public:
    enum PromptType { Promoted = 0, Own = 1 };
    enum DeviceType { AnyDevice = 0, PhoneOnly = 1, TabletOnly = 2 };

    static constexpr qint64 kLookupPeriodSecs = 172800;  // 2 days
    static constexpr qint64 kPromptPeriodSecs = 604800;  // 7 days
    static constexpr double kTimeOutSeconds = 60.0;

    explicit AppPrompt(const QString &appid = QString(), QObject *parent = nullptr);
    ~AppPrompt() override;

    // Keyed-archive form and back; null for a map that names no application.
    QVariantMap archived() const;
    static AppPrompt *fromArchive(const QVariantMap &map, QObject *parent = nullptr);

    QString appid;
    QString appURL;
    QString appName;
    QString appPushVersion = QStringLiteral("1.0");
    QString inURLSchemes;
    QDateTime lastUpdateDate;
    QDateTime lastPromptDate;
    QVariantMap appInfo;
    bool canPrompt = true;
    QString promptMessage;
    int promptType = Promoted;
    QString appLastPromptVersion;
    int prompDeviceTtype = AnyDevice;

    bool isChanged() const { return mChanged; }
    // Turning it off records the announced store version.
    void setIsChanged(bool changed);
    void setPromptState(bool state) { canPrompt = state; }

    AppPromptDelegate *delegate() const { return mDelegate; }
    void setDelegate(AppPromptDelegate *delegate) { mDelegate = delegate; }

    // The store look-up of this application.
    QUrl defaultAPPURL() const;
    // The store's page of this application ("升级" opens it).
    QUrl appStorePageURL() const;
    QUrl appUserReviewURL() const;
    qint64 numberID() const;
    QString getAppVersion() const;
    void setAppVersion(const QString &version);
    bool appExistInAppStore() const;
    // The system can open the URL-scheme address.
    bool Installed() const;
    bool canPromptAtDate() const;

    // Starts a look-up when due; answers whether one runs.
    bool updateIfNeed(AppPromptDelegate *delegate);
    bool update();
    bool updating() const { return mRequest != nullptr; }
    void cancel();

    // Reads a look-up answer (exposed for tests).
    void lookupFinished(const QByteArray &body, const QString &error);

private:
    bool mChanged = false;
    AppPromptDelegate *mDelegate = nullptr;
    QPointer<HttpRequest> mRequest;
};
