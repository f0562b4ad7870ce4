#pragma once

#include "forum/model/BBSModel.h"
#include "forum/session/BBSError.h"
#include "forum/session/VTAscViewHandleDelegate.h"
#include "foundation/SYNMutableArray.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BBSCookies;
class HttpRequest;
class QThread;
class VTAscViewInterface;

// The forum account: name and password, the session's cookie jar, the login
// info the service hands out, and the two pieces of background work that
// keep a session alive - the login (name and password, perhaps interrupted by
// a verify code) and the session check (a cheap test of whether the session
// cookies still hold).
//
// This class owns the state machine, the threads, the archive and the hand
// back of results to the main thread; everything that speaks to a particular
// service is a hook that answers nothing here and that the site class
// overrides.
//
// Threads: the object lives on the main thread, which starts logins, checks
// and log-outs and receives every callback (loginFinishedBlock, sucessBlock,
// checkFinishedBlock and logoutBlock are queued to it; changedBlock runs on
// the caller's thread). Each asynchronous login and each check runs on a
// thread of its own with its own network access. Any thread may read the
// account's state. A run that was cancelled (log-out, shutdown) never ends
// as a success and never writes the session jar.
//
// The password lives in the protected credential store, keyed by the
// account name, never in the archive.
class BBSUser : public QObject, public VTAscViewHandleDelegate
{
    Q_OBJECT

public:
    using LoginFinishedBlock =
        std::function<void(BBSUser *user, const QString &message, const std::optional<BBSError> &error)>;
    using UserBlock = std::function<void(BBSUser *user)>;

    static const QString kErrorDomain;        // "BBSUserError"
    static const QString kCredentialService;  // the credential store's service for passwords
    static const QString kStatusBarMessageNotification;
    // The archive key under which older versions kept the password.
    static const QString kOldArchivePasswordKey;

    // An account without name or password.
    BBSUser();
    // A password account (type 0, not logged in, verify codes allowed).
    BBSUser(const QString &name, const QString &password);
    ~BBSUser() override;

    // Reads the keyed archive into a freshly made account (see the .cpp for
    // the keys). Call it right after construction.
    virtual void initWithCoder(const QVariantMap &coder);
    virtual void encodeWithCoder(QVariantMap &coder) const;
    // The archive with the class name under "$class".
    QVariantMap archive() const;
    // An account of a registered class from its archive; null when the
    // archive names no known class, or one that is not `required` or a
    // subclass of it.
    static BBSUser *unarchive(const QVariantMap &coder, const QMetaObject *required = nullptr);
    template <class T>
    static void registerClass();

    // --- state ---
    QString name() const;
    void setName(const QString &name);
    // Read from and written to the credential store under the name.
    QString password() const;
    void setPassword(const QString &password);
    QString userid() const;
    void setUserid(const QString &userid);
    // The session jar, made empty on first use.
    std::shared_ptr<BBSCookies> cookies() const;
    // The cookies a running login gathers.
    std::shared_ptr<BBSCookies> loginTempCookies() const;
    // The site's tracking cookies; null until the site makes the jar.
    std::shared_ptr<BBSCookies> temp_Cookies() const;
    void setTemp_Cookies(std::shared_ptr<BBSCookies> jar);
    std::shared_ptr<BBSCookies> mVCCookies() const;
    QVariantMap mLoginInfo() const;
    bool hasLoginInfo() const;
    // The scratch map of a running login; nullopt outside one.
    std::optional<QVariantMap> loginTempDictionary() const;
    double loginTime() const;
    void setLoginTime(double seconds);
    double lastCheckLoginTime() const;
    void setLastCheckLoginTime(double seconds);
    bool logined() const { return mLogined.load(); }
    void setLogined(bool logined) { mLogined = logined; }
    bool isLogining() const { return mIsLogining.load(); }
    bool isCheckLogining() const { return mIsCheckLogining.load(); }
    bool showVCCheck() const { return mShowVCCheck.load(); }
    void setShowVCCheck(bool show) { mShowVCCheck = show; }
    qint32 userType() const { return mUserType.load(); }
    void setUserType(qint32 type) { mUserType = type; }
    QString latestErrorMessage() const;
    void setLatestErrorMessage(const QString &message);
    QString checkVCString() const;
    QString mCheckSessionBaseUrl() const;
    void setMCheckSessionBaseUrl(const QString &url);
    QVariantMap variables() const;
    void setVariables(const QVariantMap &variables);
    // The verify-code panel while one is shown (main thread).
    VTAscViewInterface *topView() const;

    void setSucessBlock(UserBlock block);
    void setCheckFinishedBlock(UserBlock block);
    void setLogoutBlock(UserBlock block);
    void setChangedBlock(UserBlock block);

    // --- queries and small operations ---
    QString showName() const { return name(); }
    // Name and password both set, each at least 2 characters long.
    bool canLogin() const;
    bool needLogin() const { return canLogin() && !logined(); }
    bool cookieValid() const;
    // The stored times as dates; invalid while unset.
    QDateTime loginDate() const;
    QDateTime lastCheckLoginDate() const;
    bool isCanceledLogin() const { return mIsCancelLogin.load(); }
    bool isCanceledCheckLogin() const { return mIsCancelCheckLogin.load(); }
    // Stores a changed name (dropping the login info) and a changed
    // password; true when either changed.
    bool updateUser(const QString &name, const QString &password);
    void setUserInfoKey(const QString &key, const QVariant &object);
    QVariant getUserInfoObjectForKey(const QString &key) const;
    void removeUserInfo();
    void clearUserInfo();
    void setLoginTempKey(const QString &key, const QVariant &object);
    QVariant getLoginTempObjectForKey(const QString &key) const;
    void removeLoginTempKey(const QString &key);
    // Calls changedBlock on the calling thread.
    void dataChanged();
    // The account's asynchronous requests in flight (main thread).
    void addSubTask(HttpRequest *request);
    void removeSubTask(HttpRequest *request);
    void clearSubTasks();
    SYNMutableArray<QPointer<HttpRequest>> &subTaskRequestList() { return mSubTaskRequestList; }
    void setRequestCurrentUserAgent(HttpRequest *request) const;
    // Posts the status-bar notification for a non-empty text.
    static void showStatusBarMessage(const QString &text);
    static BBSError makeError(int code, const QString &message);
    static BBSError makeError(int code, const QVariantMap &userInfo);
    void cleanSimulateWebView();

    // --- session ---
    // The refusal of a start while another login runs.
    static constexpr int kLoginBusyCode = -11;

    // Starts a login on a new thread. False with an error (code -1: name or
    // password missing or too short; -10: already logged in with them; -11,
    // kLoginBusyCode: another login runs) when refused. One login runs at a
    // time: a start with the running login's own name and password joins it
    // (its block gets that login's result); any other start while it runs
    // is refused with -11.
    bool startLoginUser(const QString &name, const QString &password, std::optional<BBSError> *error,
                        LoginFinishedBlock block);
    // The same, run on the calling thread; false at once (error untouched)
    // for an account signed in through another provider. A start that joins
    // a login running elsewhere waits for its end.
    //
    // A log-out, or a sign-in through another provider, while a login or a
    // check runs makes that run's outcome stale: it ends without writing
    // the session, the state or the times (its callers hear 999).
    bool synStartLoginUser(const QString &name, const QString &password, std::optional<BBSError> *error,
                           LoginFinishedBlock block);
    bool startLoginUser(const QString &name, const QString &password, std::optional<BBSError> *error,
                        LoginFinishedBlock block, bool syn);
    // The session check, on a new thread (see the skip rule in the .cpp).
    void startbackgroundLoginCheck();
    void cancelLogin();
    void cancelCheck();
    virtual void logout();
    // Log-out, then forgets the account: name, password (in the credential
    // store too), login info, user id, tracking cookies and provider type;
    // then dataChanged(), so that the keeper of the account saves it.
    void clear();
    // The cookies to attach to page and post requests; nullopt when not
    // logged in or there are none.
    virtual std::optional<QList<QNetworkCookie>> requestCookies() const;
    // Completes a sign-in through another provider's account.
    void updateOther(qint32 type, bool success, const QList<QNetworkCookie> &cookies, const QString &name,
                     const QString &uid);
    // Shows the verify-code panel and waits for the user (any thread):
    // the typed code, or nullopt (and `cancelled` set) when the panel was
    // cancelled or could not be made.
    std::optional<QString> CheckValideCode(bool *cancelled, const QString &referer, const QString &code);
    std::optional<QList<QNetworkCookie>> latestVCCookies() const;
    void setLatestVCCookies(const std::optional<QList<QNetworkCookie>> &cookies);
    void addToLatestVCCookies(const QList<QNetworkCookie> &cookies);
    void clearVCInfo();
    // The hidden visit of an address (dispatched to the main thread).
    void simulateWebURL(const QString &address, const std::optional<QList<QNetworkCookie>> &cookies);
    // Whether the hidden visit may load the address: no pictures, flash,
    // audio or video.
    virtual bool simulateWebURLRequest(const QUrl &url) const;
    // Main thread.
    void performAddVTAscView(const QString &code);
    void performRemoveVTAscView();
    bool valideCodeShow() const;

    // Cancels the login and the check and waits (serving the calling
    // thread's events) until every thread of the account has ended. Call it
    // before the account goes away; the account accepts no more work.
    void shutdown();
    // Waits up to `timeoutMs` for the account's threads to end (serving the
    // calling thread's events); true when none is left.
    bool waitForBackgroundWork(int timeoutMs);

    // --- hooks ---
    virtual bool backgroundLoginHandleWithError(std::optional<BBSError> *error);
    virtual void backgroundLoginHandleFinished();
    virtual bool backgroundLoginCheckHandle();
    virtual bool needCheck() const;
    virtual void backgroundLogout(const std::optional<QList<QNetworkCookie>> &cookies, const QString &name,
                                  const QString &password, const std::optional<QVariantMap> &userInfo);
    virtual QString getUserIDFromCookie(const BBSCookies &jar) const;
    virtual QString getUID() const;
    virtual bool userPCUserAgent() const;
    virtual void simulateWebView();
    virtual void handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &cookies);
    virtual bool OtherLogin(qint32 type, HttpRequest *request, QString *stateMsg);
    virtual QString userRegLinker() const;
    virtual QString EULA() const;
    virtual QString QQAppId() const;
    virtual QString QQRedirectURI() const;
    virtual QString QQOATokenId() const;
    virtual QString QQWeiboAppId() const;
    virtual QString QQWeiboRedirectURI() const;
    virtual QString SinaWeiboAppId() const;
    virtual QString SinaWeiboRedirectURI() const;
    virtual QString userSpaceURLString() const;
    virtual QString getUserReplyURL() const;
    virtual QString getUserPostThreadURL() const;
    virtual BBSAuthorPtr showAuthor() const;
    virtual int messageDelegate(const BBSMsgItemPtr &item);

    // --- verify-code panel delegate ---
    HttpRequest *VTAscViewStartHttpRequestEvent(VTAscViewInterface *view, int kind) override;
    bool VTAscViewHandleGetVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request) override;
    bool VTAscViewHandleSubmitVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request) override;
    bool VTAscViewAutoGetCode(VTAscViewInterface *view) override;
    bool VTAscViewNeedSubmit(VTAscViewInterface *view) override;

protected:
    // The request of the login in flight, so that a cancel can stop it.
    // Set and cleared by the login's thread.
    void setMCurrentRequest(HttpRequest *request);
    // Makes `request` the one in flight unless the login has been cancelled,
    // as one step: a cancel either comes first and the request is never
    // sent (false), or finds the request and stops it.
    bool setMCurrentRequestUnlessCancelled(HttpRequest *request);
    // Whether the account is going away (no more work is taken).
    bool isShuttingDown() const { return mShuttingDown.load(); }
    // The verify-code exchange of a login: its wait also ends when that
    // login is cancelled.
    std::optional<QString> checkValideCodeForLogin(bool *cancelled, const QString &referer, const QString &code);
    // Runs `call` on the main thread and waits for it (at once when called
    // there).
    void runOnMainThread(const std::function<void()> &call);
    // Queues `call` to the main thread; dropped if the account goes away.
    void postToMainThread(std::function<void()> call);
    // Serves the calling thread's events until `done` answers true, testing
    // it every `pollMs`; false when `timeoutMs` (unless negative) passed first.
    static bool spinUntil(const std::function<bool()> &done, int pollMs, int timeoutMs = -1);

private:
    void init();
    void startWorker(std::function<void()> work);
    void inter_backgroundLoginHandle(quint64 epoch);
    void inter_backgroundLoginCheckHandle(quint64 epoch);
    void cancelLoginLocked();
    std::optional<QString> verifyCodeExchange(bool *cancelled, const QString &referer, const QString &code,
                                              bool forLogin);
    void finishSignIn(bool success);
    static double nowSeconds();

    mutable QMutex mLock; // the fields below that several threads read
    // Serialises the end of a run against log-out, so that a cancelled run
    // never writes the jar after the log-out emptied it.
    mutable QRecursiveMutex mStateLock;

    QString mName;
    mutable QString mPassword;
    mutable bool mPasswordLoaded = false;
    QString mUserid;
    mutable std::shared_ptr<BBSCookies> mCookies;
    mutable std::shared_ptr<BBSCookies> mLoginTempCookies;
    std::shared_ptr<BBSCookies> mTempCookies;
    mutable std::shared_ptr<BBSCookies> mVCCookiesJar;
    std::optional<QVariantMap> mLoginInfoMap;
    std::optional<QVariantMap> mLoginTempDictionary;
    double mLoginTime = 0;
    double mLastCheckLoginTime = 0;
    QString mLatestErrorMessage;
    QString mCheckVCString;
    QString mCheckSessionBaseUrlText;
    QVariantMap mVariables;
    QString mCheckResultVCString;

    std::atomic<bool> mLogined{false};
    std::atomic<bool> mIsLogining{false};
    std::atomic<bool> mIsCheckLogining{false};
    std::atomic<bool> mIsCancelLogin{false};
    std::atomic<bool> mIsCancelCheckLogin{false};
    std::atomic<bool> mShowVCCheck{true};
    std::atomic<qint32> mUserType{0};
    std::atomic<bool> mShuttingDown{false};
    // The thread a login runs on, while one runs.
    std::atomic<QThread *> mLoginThread{nullptr};
    // Counts the events that make a running login's or check's outcome
    // stale: a login start, a log-out, a completed sign-in (under
    // mStateLock).
    std::atomic<quint64> mSessionEpoch{0};
    // The credentials of the running login (under mStateLock).
    QString mRunningName;
    QString mRunningPassword;

    QPointer<HttpRequest> mCurrentRequest;
    SYNMutableArray<QPointer<HttpRequest>> mSubTaskRequestList;

    // Main thread only.
    QPointer<QObject> mTopViewObject;
    VTAscViewInterface *mTopView = nullptr;

    // Callers waiting for the running login; the result of the last run
    // goes to one that arrives while the run is finishing.
    QList<LoginFinishedBlock> mLoginFinishedBlocks;
    bool mLoginTakesCallers = false;
    QString mLastLoginMessage;
    std::optional<BBSError> mLastLoginError;

    UserBlock mSucessBlock;
    UserBlock mCheckFinishedBlock;
    UserBlock mLogoutBlock;
    UserBlock mChangedBlock;

    QList<QPointer<QThread>> mWorkers;
};

// The account classes an archive may name.
namespace BBSUserRegistry {
using Factory = BBSUser *(*)();
void registerFactory(const QMetaObject *meta, Factory factory);
} // namespace BBSUserRegistry

template <class T>
void BBSUser::registerClass()
{
    BBSUserRegistry::registerFactory(&T::staticMetaObject, []() -> BBSUser * { return new T; });
}
