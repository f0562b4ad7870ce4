#pragma once

#include "shell/ads/AppPrompt.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "foundation/net/HttpRequest.h"

#include "platform/ui/ViewController.h"

// The update and promotion prompts, one centre per process. It keeps one
// record per application (the program's own and those on the maker's
// promotion list, stored in Documents/"PH"), asks the store for each one's
// current version, and announces news in one alert at most per start. The
// shell starts it at launch and at each return to the foreground and ends it
// when the application goes to the background or terminates.
//
// A prompt waits 60 s after its news while the centre runs, and never comes
// up over the verify-code panel, another alert or a running send. Everything
// runs on the main thread; waits are delayed calls, so ending the centre
// drops them.
class AppPromptCenter : public QObject, public AppPromptDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kListPath = "/download/push_apps.txt";
    static constexpr const char *kStoreFile = "PH";
    static constexpr const char *kLastUpdateKey = "push_apps_lastUpdateDate";
    static constexpr qint64 kListPeriodSecs = 432000; // 5 days
    static constexpr int kPromptWaitMs = 60000;
    static constexpr double kTimeOutSeconds = 60.0;
    // What of the promotion list is read: its first bytes, records and field
    // lengths.
    static constexpr int kMaxListBytes = 256 * 1024;
    static constexpr int kMaxListRecords = 200;
    static constexpr int kMaxFieldLength = 1000;
    // Store identifiers shorter than this are ignored, in the list and in
    // the stored records alike.
    static constexpr int kMinIDLength = 3;

    struct ListRecord
    {
        QString appid;
        QString urlScheme;
        QString version;
        QString name;
        QString message;
        int deviceType = 0;
    };
    static QList<ListRecord> parsePromotionList(const QString &text);
    static bool isValidID(const QString &appid);

    static AppPromptCenter *sharedAppPromptCenter();

    // Makes the own record with the identifier and starts.
    void start(platform::ViewController *rootViewController, const QString &currentAppID);
    void start(platform::ViewController *rootViewController, AppPrompt *ownApp);
    void end();

    bool isRunning() const { return !mNeedExist; }
    platform::ViewController *rootViewController() const { return mRoot; }
    QString currentAppID() const { return mOwnAppID; }
    int count() const { return mAppList.size(); }
    QList<AppPrompt *> apps() const { return mAppList; }
    AppPrompt *app(const QString &appid) const;
    AppPrompt *currentPromptApp() const { return mCurrent; }
    bool prompted() const { return mPrompted; }
    QDateTime lastUpdateDate() const { return mLastUpdateDate; }
    // The promotion list or a store look-up is being read, or a prompt
    // waits for its moment.
    bool isBusy() const;
    // Number of alerts shown since the process started (tests).
    int alertsShown() const { return mAlertsShown; }

    void addApp(AppPrompt *app);
    bool save() const;

    // --- AppPromptDelegate ---
    void AppPromptUpdateDidFinished(AppPrompt *app, const QString &error) override;

private:
    explicit AppPromptCenter(QObject *parent = nullptr);

    void load();
    AppPrompt *private_addApp(AppPrompt *app);
    void requestList();
    void listFinished(const QByteArray &body);
    void setLastUpdateDate(const QDateTime &date);
    void run();
    void addAppOperation(AppPrompt *app);
    void nextOperation();
    void handleAppChanged(AppPrompt *app);
    void presentWhenFree(AppPrompt *app);
    void showAlert(AppPrompt *app);
    void willPop(bool close);
    void popEnd();
    void clearList();

    QList<AppPrompt *> mAppList;
    QDateTime mLastUpdateDate;
    QPointer<platform::ViewController> mRoot;
    QPointer<HttpRequest> mRequest;
    QList<QPointer<AppPrompt>> mQueue;
    QPointer<AppPrompt> mWaiting;
    QPointer<AppPrompt> mCurrent;
    QString mOwnAppID;
    bool mNeedExist = true;
    bool mPrompted = false;
    // An alert was shown this run: the rest of the queue waits for the end.
    bool mQueueHeld = false;
    int mAlertsShown = 0;
};
