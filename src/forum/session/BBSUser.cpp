/*
 * Implements a forum account: identity, password, cookies and login info, their archive form, and
 * the login, session check, log-out, sign-in and verify-code flows that change them. A login or
 * check runs a hook with no lock held, commits its outcome under mStateLock and posts callbacks to
 * the object's thread. mSessionEpoch ties a run to the session it began in, so an outcome
 * overtaken by a log-out or sign-in is dropped. mLock guards the single fields and is taken after
 * mStateLock where both are held. Passwords live in the credential store under the account name,
 * never in the archive.
 */
#include "forum/session/BBSUser.h"

#include "forum/model/BBSCoder.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/BBSSimulateInterface.h"
#include "forum/session/VTAscViewInterface.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/Clock.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QTimer>

#include <cmath>

const QString BBSUser::kErrorDomain = QStringLiteral("BBSUserError");
const QString BBSUser::kCredentialService = QStringLiteral("dravik-account");
const QString BBSUser::kStatusBarMessageNotification = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
// Read from archives and never written by encodeWithCoder, so the password disappears from an
// archive at the next save.
const QString BBSUser::kOldArchivePasswordKey = QStringLiteral("password");

namespace {

// Archive keys shared by initWithCoder and encodeWithCoder. Changing a text here makes the value
// stored under the old one unreadable.
const QString kName = QStringLiteral("name");
const QString kCookies = QStringLiteral("cookies");
const QString kLoginInfo = QStringLiteral("mLoginInfo");
const QString kLoginTime = QStringLiteral("loginTime");
const QString kLastCheckLoginTime = QStringLiteral("lastCheckLoginTime");
const QString kLogined = QStringLiteral("logined");
const QString kUserType = QStringLiteral("userType");
const QString kUserid = QStringLiteral("userid");

// A login's verify-code wait and the session check both poll; the panel is
// tested several times a second so that an answer is taken at once.
constexpr int kPanelPollMs = 100;
// How often a synchronous caller that joined a running login looks whether it has ended.
constexpr int kLoginPollMs = 20;
// A session check is skipped while both the login and the last check are younger than this; at
// exactly 3600 seconds the check runs.
constexpr double kCheckSkipSeconds = 3600.0;

// Held around each use of registry(), and released before a factory is called.
QMutex gRegistryLock;

// What unarchive needs of a class: its meta object to test the inheritance, its factory to make
// the account. A null factory marks a name that was not found.
struct RegisteredClass
{
    const QMetaObject *meta = nullptr;
    BBSUserRegistry::Factory factory = nullptr;
};

QHash<QString, RegisteredClass> &registry()
{
    // Built on the first call, so a registration made during static initialisation still finds a
    // constructed map.
    static QHash<QString, RegisteredClass> classes;
    return classes;
}

// Returns null text both for an empty name and for a name the store has no entry for.
QString readPassword(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const std::optional<QString> stored =
        platform::CredentialStore::shared()->read(BBSUser::kCredentialService, name);
    return stored ? *stored : QString();
}

// A null password removes the entry, while an empty but non-null one is written as it is. An empty
// name has no entry and is ignored.
void writePassword(const QString &name, const QString &password)
{
    if (name.isEmpty())
        return;
    const auto store = platform::CredentialStore::shared();
    if (password.isNull())
        store->remove(BBSUser::kCredentialService, name);
    else
        store->write(BBSUser::kCredentialService, name, password);
}

} // namespace

void BBSUserRegistry::registerFactory(const QMetaObject *meta, Factory factory)
{
    QMutexLocker locker(&gRegistryLock);
    // The key is the same class name that archive() writes, which is how unarchive finds the
    // factory. Registering a name again replaces its entry.
    registry().insert(QString::fromLatin1(meta->className()), RegisteredClass{meta, factory});
}

BBSUser::BBSUser()
{
    init();
}

// The password goes into the credential store at once. Without a name there is no key to store it
// under, and it is dropped.
BBSUser::BBSUser(const QString &name, const QString &password)
{
    init();
    mName = name;
    if (!name.isEmpty()) {
        writePassword(name, password);
        mPassword = password;
        mPasswordLoaded = true;
    }
}

BBSUser::~BBSUser()
{
    // A subclass has shut down already; this covers an account of this class.
    shutdown();
    // The panel keeps this account as its delegate, so it is detached before the account is gone.
    performRemoveVTAscView();
}

void BBSUser::init()
{
    // The static initialiser runs once in the process, with the first account made, however many
    // accounts follow.
    static const bool registered = (registerClass<BBSUser>(), true);
    Q_UNUSED(registered);
    mCookies = std::make_shared<BBSCookies>();
}

// --- archive ---

void BBSUser::initWithCoder(const QVariantMap &coder)
{
    // The order of restoring matters: the name is the key to the password, and the stored login
    // flag is judged further down against the name, the password and the cookies.
    const QString name = BBSCoder::decodeText(coder, kName);
    {
        QMutexLocker locker(&mLock);
        mName = name;
        mPassword = QString();
        // Makes the next password() read the store under the restored name.
        mPasswordLoaded = false;
    }
    // Older archives carried the password; it moves into the credential store.
    if (coder.contains(BBSUser::kOldArchivePasswordKey)) {
        const QString stored = BBSCoder::decodeText(coder, BBSUser::kOldArchivePasswordKey);
        if (!name.isEmpty() && !stored.isNull()) {
            writePassword(name, stored);
            QMutexLocker locker(&mLock);
            mPassword = stored;
            mPasswordLoaded = true;
        }
    }
    bool jarDecoded = false;
    const QVariant jarCoder = coder.value(kCookies);
    // A missing or malformed jar leaves the cookies as they are, and jarDecoded then keeps the
    // user id from being derived from them.
    if (jarCoder.typeId() == QMetaType::QVariantMap) {
        const BBSCookies decoded(jarCoder.toMap());
        cookies()->updateCookies(decoded);
        jarDecoded = true;
    }
    const QVariant info = coder.value(kLoginInfo);
    if (info.typeId() == QMetaType::QVariantMap) {
        QMutexLocker locker(&mLock);
        // Stored entries win over present ones, and keys the archive lacks survive: {a:1, b:2}
        // merged with a stored {b:3} gives {a:1, b:3}.
        QVariantMap merged = mLoginInfoMap.value_or(QVariantMap());
        const QVariantMap stored = info.toMap();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            merged.insert(it.key(), it.value());
        mLoginInfoMap = merged;
    }
    // A missing login time reads as 0, which the rest of the code takes as no login.
    setLoginTime(coder.value(kLoginTime).toDouble());
    if (coder.contains(kLastCheckLoginTime))
        setLastCheckLoginTime(coder.value(kLastCheckLoginTime).toDouble());
    if (coder.contains(kLogined)) {
        const bool stored = coder.value(kLogined).toBool();
        // A stored login counts only when cookies, name and password are all there. An archive
        // restored where the credential store has no password for the name therefore comes up
        // logged out.
        setLogined(stored && cookies()->count() > 0 && !this->name().isEmpty() && !password().isEmpty());
    }
    if (coder.contains(kUserType))
        setUserType(qint32(coder.value(kUserType).toInt()));
    if (coder.contains(kUserid))
        setUserid(BBSCoder::decodeText(coder, kUserid));
    // Fills in a user id the archive lacks from the restored cookies; the hook may answer null.
    if (userid().isEmpty() && jarDecoded)
        setUserid(getUserIDFromCookie(*cookies()));
}

void BBSUser::encodeWithCoder(QVariantMap &coder) const
{
    // The password is left out on purpose of this map: it stays in the credential store under the
    // name written here.
    BBSCoder::encodeText(coder, kName, name());
    {
        QMutexLocker locker(&mLock);
        if (mLoginInfoMap)
            coder.insert(kLoginInfo, *mLoginInfoMap);
    }
    // The jar gets a nested map of its own, the form initWithCoder tests for before decoding it.
    QVariantMap jar;
    cookies()->encodeWithCoder(jar);
    coder.insert(kCookies, jar);
    coder.insert(kLoginTime, loginTime());
    coder.insert(kLastCheckLoginTime, lastCheckLoginTime());
    coder.insert(kLogined, logined());
    coder.insert(kUserType, userType());
    BBSCoder::encodeText(coder, kUserid, userid());
}

QVariantMap BBSUser::archive() const
{
    QVariantMap coder;
    // metaObject() is virtual, so an account of a subclass records its own class name and
    // unarchive makes that subclass again.
    coder.insert(BBSCoder::kClassKey, QString::fromLatin1(metaObject()->className()));
    encodeWithCoder(coder);
    return coder;
}

BBSUser *BBSUser::unarchive(const QVariantMap &coder, const QMetaObject *required)
{
    // Returns null when the class name is not registered or, with `required` given, when the class
    // does not inherit from it.
    const QString className = coder.value(BBSCoder::kClassKey).toString();
    RegisteredClass entry;
    {
        QMutexLocker locker(&gRegistryLock);
        entry = registry().value(className);
    }
    // An unknown name yields an empty entry whose meta is null too, so the factory has to be
    // tested before meta is used.
    if (!entry.factory || (required && !entry.meta->inherits(required)))
        return nullptr;
    // Runs after gRegistryLock is released, because making an account may register its class and
    // take that lock again.
    BBSUser *user = entry.factory();
    user->initWithCoder(coder);
    return user;
}

// --- state ---

QString BBSUser::name() const
{
    QMutexLocker locker(&mLock);
    return mName;
}

void BBSUser::setName(const QString &name)
{
    QMutexLocker locker(&mLock);
    // QString treats null and empty as equal, so nullness is compared as well; otherwise a change
    // from null to empty would be lost.
    if (mName == name && mName.isNull() == name.isNull())
        return;
    mName = name;
    // The cached password belonged to the old name. Unlike updateUser, this leaves the store and
    // the login info alone.
    mPassword = QString();
    mPasswordLoaded = false;
}

QString BBSUser::password() const
{
    QMutexLocker locker(&mLock);
    // The store is read once and the answer kept, a null one included. Changing the name or
    // restoring an archive clears the flag and causes another read.
    if (!mPasswordLoaded) {
        mPassword = readPassword(mName);
        mPasswordLoaded = true;
    }
    return mPassword;
}

void BBSUser::setPassword(const QString &password)
{
    QMutexLocker locker(&mLock);
    // Written with mLock held, so the name cannot change between the store entry and the cached
    // copy.
    writePassword(mName, password);
    mPassword = password;
    mPasswordLoaded = true;
}

QString BBSUser::userid() const
{
    QMutexLocker locker(&mLock);
    return mUserid;
}

void BBSUser::setUserid(const QString &userid)
{
    QMutexLocker locker(&mLock);
    mUserid = userid;
}

std::shared_ptr<BBSCookies> BBSUser::cookies() const
{
    QMutexLocker locker(&mLock);
    // The jar is made on demand, so callers never get null. The shared pointer keeps a jar alive
    // for a caller on another thread.
    if (!mCookies)
        mCookies = std::make_shared<BBSCookies>();
    return mCookies;
}

std::shared_ptr<BBSCookies> BBSUser::loginTempCookies() const
{
    QMutexLocker locker(&mLock);
    if (!mLoginTempCookies)
        mLoginTempCookies = std::make_shared<BBSCookies>();
    return mLoginTempCookies;
}

std::shared_ptr<BBSCookies> BBSUser::temp_Cookies() const
{
    QMutexLocker locker(&mLock);
    // Unlike the other jars this one is not made on demand: it stays null until setTemp_Cookies
    // gives one.
    return mTempCookies;
}

void BBSUser::setTemp_Cookies(std::shared_ptr<BBSCookies> jar)
{
    QMutexLocker locker(&mLock);
    mTempCookies = std::move(jar);
}

std::shared_ptr<BBSCookies> BBSUser::mVCCookies() const
{
    QMutexLocker locker(&mLock);
    if (!mVCCookiesJar)
        mVCCookiesJar = std::make_shared<BBSCookies>();
    return mVCCookiesJar;
}

QVariantMap BBSUser::mLoginInfo() const
{
    QMutexLocker locker(&mLock);
    // A missing map and an empty one look the same here; hasLoginInfo tells them apart.
    return mLoginInfoMap.value_or(QVariantMap());
}

bool BBSUser::hasLoginInfo() const
{
    QMutexLocker locker(&mLock);
    return mLoginInfoMap.has_value();
}

std::optional<QVariantMap> BBSUser::loginTempDictionary() const
{
    QMutexLocker locker(&mLock);
    return mLoginTempDictionary;
}

double BBSUser::loginTime() const
{
    QMutexLocker locker(&mLock);
    return mLoginTime;
}

void BBSUser::setLoginTime(double seconds)
{
    QMutexLocker locker(&mLock);
    mLoginTime = seconds;
}

double BBSUser::lastCheckLoginTime() const
{
    QMutexLocker locker(&mLock);
    return mLastCheckLoginTime;
}

void BBSUser::setLastCheckLoginTime(double seconds)
{
    QMutexLocker locker(&mLock);
    mLastCheckLoginTime = seconds;
}

QString BBSUser::latestErrorMessage() const
{
    QMutexLocker locker(&mLock);
    return mLatestErrorMessage;
}

void BBSUser::setLatestErrorMessage(const QString &message)
{
    QMutexLocker locker(&mLock);
    mLatestErrorMessage = message;
}

QString BBSUser::checkVCString() const
{
    QMutexLocker locker(&mLock);
    return mCheckVCString;
}

QString BBSUser::mCheckSessionBaseUrl() const
{
    QMutexLocker locker(&mLock);
    return mCheckSessionBaseUrlText;
}

void BBSUser::setMCheckSessionBaseUrl(const QString &url)
{
    QMutexLocker locker(&mLock);
    mCheckSessionBaseUrlText = url;
}

QVariantMap BBSUser::variables() const
{
    QMutexLocker locker(&mLock);
    return mVariables;
}

void BBSUser::setVariables(const QVariantMap &variables)
{
    QMutexLocker locker(&mLock);
    mVariables = variables;
}

VTAscViewInterface *BBSUser::topView() const
{
    // The raw interface pointer is handed out only while the object pointer paired with it is set.
    return mTopViewObject ? mTopView : nullptr;
}

void BBSUser::setSucessBlock(UserBlock block)
{
    QMutexLocker locker(&mLock);
    mSucessBlock = std::move(block);
}

void BBSUser::setCheckFinishedBlock(UserBlock block)
{
    QMutexLocker locker(&mLock);
    mCheckFinishedBlock = std::move(block);
}

void BBSUser::setLogoutBlock(UserBlock block)
{
    QMutexLocker locker(&mLock);
    mLogoutBlock = std::move(block);
}

void BBSUser::setChangedBlock(UserBlock block)
{
    QMutexLocker locker(&mLock);
    mChangedBlock = std::move(block);
}

// --- queries and small operations ---

bool BBSUser::canLogin() const
{
    // The same minimum of two characters that startLoginUser enforces.
    return name().size() >= 2 && password().size() >= 2;
}

bool BBSUser::cookieValid() const
{
    return cookies()->count() > 0;
}

QDateTime BBSUser::loginDate() const
{
    const double seconds = loginTime();
    // A time below one second means "never" and gives an invalid date. Otherwise fractions survive
    // as milliseconds: 1700000000.5 becomes 1700000000500.
    return seconds < 1 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0));
}

QDateTime BBSUser::lastCheckLoginDate() const
{
    const double seconds = lastCheckLoginTime();
    return seconds < 1 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0));
}

bool BBSUser::updateUser(const QString &name, const QString &password)
{
    bool changed = false;
    // Read before the name changes, because password() looks the text up under the current name.
    QString currentPassword = this->password();
    QString oldName;
    {
        QMutexLocker locker(&mLock);
        if (mName != name || mName.isNull() != name.isNull()) {
            oldName = mName;
            mName = name;
            // The login info described the old name's account, so it does not carry over to the
            // new one.
            mLoginInfoMap.reset();
            mPasswordLoaded = false;
            changed = true;
        }
    }
    // The account keeps one password: the old name's leaves the store.
    if (!oldName.isEmpty())
        writePassword(oldName, QString());
    if (changed || currentPassword != password || currentPassword.isNull() != password.isNull()) {
        // A new name has no password in the store yet: it is written there
        // even when the text is the same.
        if (currentPassword != password)
            changed = true;
        setPassword(password);
    }
    return changed;
}

void BBSUser::setUserInfoKey(const QString &key, const QVariant &object)
{
    // An invalid value does not erase the key; the call is simply ignored.
    if (key.isNull() || !object.isValid())
        return;
    QMutexLocker locker(&mLock);
    if (!mLoginInfoMap)
        mLoginInfoMap = QVariantMap();
    mLoginInfoMap->insert(key, object);
}

QVariant BBSUser::getUserInfoObjectForKey(const QString &key) const
{
    QMutexLocker locker(&mLock);
    if (!mLoginInfoMap)
        return QVariant();
    return mLoginInfoMap->value(key);
}

void BBSUser::removeUserInfo()
{
    QMutexLocker locker(&mLock);
    // The map is emptied, not dropped, so hasLoginInfo still answers true afterwards. updateUser
    // with a new name and clear() drop it altogether.
    if (mLoginInfoMap)
        mLoginInfoMap->clear();
}

void BBSUser::clearUserInfo()
{
    removeUserInfo();
    dataChanged();
}

void BBSUser::setLoginTempKey(const QString &key, const QVariant &object)
{
    if (key.isNull() || !object.isValid())
        return;
    QMutexLocker locker(&mLock);
    if (!mLoginTempDictionary)
        mLoginTempDictionary = QVariantMap();
    mLoginTempDictionary->insert(key, object);
}

QVariant BBSUser::getLoginTempObjectForKey(const QString &key) const
{
    QMutexLocker locker(&mLock);
    if (!mLoginTempDictionary)
        return QVariant();
    return mLoginTempDictionary->value(key);
}

void BBSUser::removeLoginTempKey(const QString &key)
{
    QMutexLocker locker(&mLock);
    if (mLoginTempDictionary)
        mLoginTempDictionary->remove(key);
}

void BBSUser::dataChanged()
{
    // The block is copied under mLock and called after its release, so it may call back into the
    // account without meeting a held lock.
    UserBlock block;
    {
        QMutexLocker locker(&mLock);
        block = mChangedBlock;
    }
    if (block)
        block(this);
}

void BBSUser::addSubTask(HttpRequest *request)
{
    // Null and already listed requests are ignored. The list holds guarded pointers, so listing a
    // request does not keep it alive.
    if (request && !mSubTaskRequestList.containsObject(QPointer<HttpRequest>(request)))
        mSubTaskRequestList.addObject(QPointer<HttpRequest>(request));
}

void BBSUser::removeSubTask(HttpRequest *request)
{
    if (request)
        mSubTaskRequestList.removeObject(QPointer<HttpRequest>(request));
}

void BBSUser::clearSubTasks()
{
    // Cancels the listed requests while taking them off the list, then has each deleted by its own
    // thread's event loop. A request that must outlive this call has to be taken out with
    // removeSubTask first.
    QList<QPointer<HttpRequest>> stopped;
    mSubTaskRequestList.removeAllObjects([&stopped](const QPointer<HttpRequest> &request) {
        if (request) {
            request->clearDelegatesAndCancel();
            stopped.append(request);
        }
    });
    for (const QPointer<HttpRequest> &request : std::as_const(stopped)) {
        // The guarded pointer is tested again because cancelling may already have led to the
        // request's destruction.
        if (request)
            request->deleteLater();
    }
}

void BBSUser::setRequestCurrentUserAgent(HttpRequest *request) const
{
    // A subclass that answers false from userPCUserAgent keeps the request's headers untouched.
    if (request && userPCUserAgent())
        request->addRequestHeader("User-Agent", VTMutableURLRequest::PCUserAgent().toUtf8());
}

void BBSUser::showStatusBarMessage(const QString &text)
{
    if (text.isEmpty())
        return;
    platform::NotificationCenter::defaultCenter()->post(kStatusBarMessageNotification, QVariant(text));
}

BBSError BBSUser::makeError(int code, const QString &message)
{
    QVariantMap info;
    // A null message adds no entry, while an empty one is recorded as empty text.
    if (!message.isNull())
        info.insert(QStringLiteral("emsg"), message);
    return makeError(code, info);
}

BBSError BBSUser::makeError(int code, const QVariantMap &userInfo)
{
    return BBSError{kErrorDomain, code, userInfo};
}

void BBSUser::cleanSimulateWebView()
{
    // The shared browser is looked up when the call runs on the main thread, not when it is
    // queued, since another may be installed or the old one gone by then.
    auto cancelVisit = [] {
        if (BBSSimulateInterface *simulate = BBSSimulateInterface::shared())
            simulate->cancel();
    };
    if (QThread::currentThread() == thread())
        cancelVisit();
    else
        postToMainThread(cancelVisit);
}

// --- threads ---

double BBSUser::nowSeconds()
{
    return double(platform::Clock::nowMSecs()) / 1000.0;
}

void BBSUser::runOnMainThread(const std::function<void()> &call)
{
    // A blocking queued call to the thread it is made from would deadlock, hence the direct call.
    // From another thread the caller waits for the main event loop, so it must not hold mLock or
    // mStateLock, which the main thread may need.
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void BBSUser::postToMainThread(std::function<void()> call)
{
    // Queued even when called on the main thread, so the work starts after the current call stack
    // has returned to the event loop. Qt discards it if the account is destroyed first.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

bool BBSUser::spinUntil(const std::function<bool()> &done, int pollMs, int timeoutMs)
{
    // The condition is tested before the first wait, so a condition already met costs nothing. A
    // negative timeout waits without limit; with 0 an unmet condition returns false at once.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (timeoutMs >= 0 && elapsed.elapsed() >= timeoutMs)
            return false;
        // A short event loop instead of a sleep keeps calls queued to this thread arriving.
        // Shutdown depends on it: a worker may be blocked in runOnMainThread while the main thread
        // waits here for that worker to end.
        QEventLoop loop;
        QTimer::singleShot(pollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void BBSUser::startWorker(std::function<void()> work)
{
    QThread *worker = QThread::create(std::move(work));
    worker->setObjectName(QStringLiteral("BBSUser worker"));
    // The thread object deletes itself once finished, which is why mWorkers holds guarded
    // pointers.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    {
        QMutexLocker locker(&mLock);
        // Entries of threads already deleted are cleared out at each start, which keeps the list
        // from growing.
        mWorkers.removeIf([](const QPointer<QThread> &t) { return t.isNull(); });
        // Listed before it starts, so waitForBackgroundWork cannot overlook a thread that is
        // already running.
        mWorkers.append(worker);
    }
    worker->start();
}

bool BBSUser::waitForBackgroundWork(int timeoutMs)
{
    // A worker counts as ended when its object is gone or reports finished. The lock is taken anew
    // for each poll, so workers can use it in between.
    auto idle = [this] {
        QMutexLocker locker(&mLock);
        for (const QPointer<QThread> &worker : std::as_const(mWorkers)) {
            if (worker && !worker->isFinished())
                return false;
        }
        return true;
    };
    return spinUntil(idle, 5, timeoutMs);
}

void BBSUser::shutdown()
{
    // The exchange lets the first call through and turns later ones away. With the flag set, no
    // further login, check or verify-code panel starts while the steps below wind down the running
    // ones.
    if (mShuttingDown.exchange(true))
        return;
    cancelCheck();
    cancelLogin();
    // The flags end any wait for the user; the threads end soon after.
    waitForBackgroundWork(-1);
    // Comes after the wait, when the workers have ended and can add no further requests.
    clearSubTasks();
}

void BBSUser::setMCurrentRequest(HttpRequest *request)
{
    QMutexLocker locker(&mLock);
    mCurrentRequest = request;
}

bool BBSUser::setMCurrentRequestUnlessCancelled(HttpRequest *request)
{
    // The flag is tested and the request recorded under the lock that cancelLoginLocked holds for
    // its own two steps. Either the cancel finds this request, or the login finds the flag; on
    // false the caller must not send.
    QMutexLocker locker(&mLock);
    if (isCanceledLogin())
        return false;
    mCurrentRequest = request;
    return true;
}

// --- login ---

bool BBSUser::startLoginUser(const QString &name, const QString &password, std::optional<BBSError> *error,
                             LoginFinishedBlock block)
{
    return startLoginUser(name, password, error, std::move(block), false);
}

bool BBSUser::synStartLoginUser(const QString &name, const QString &password, std::optional<BBSError> *error,
                                LoginFinishedBlock block)
{
    // An account signed in through another provider has a non-zero type and is refused here, with
    // `error` left as it was.
    if (userType() != 0)
        return false;
    return startLoginUser(name, password, error, std::move(block), true);
}

bool BBSUser::startLoginUser(const QString &name, const QString &password, std::optional<BBSError> *error,
                             LoginFinishedBlock block, bool syn)
{
    // False means that no run was started or joined and the block will not be called. True means
    // the block gets the run's outcome later, posted to the account's thread.
    if (name.size() < 2 || password.size() < 2) {
        if (error)
            *error = makeError(-1, QVariantMap());
        return false;
    }
    if (logined() && name == this->name() && password == this->password()) {
        if (error)
            *error = makeError(-10, QVariantMap());
        return false;
    }
    // Refused without filling in `error`.
    if (isShuttingDown())
        return false;

    bool joined = false;
    quint64 runEpoch = 0;
    {
        QMutexLocker state(&mStateLock);
        // A start joins the running login when name and password both match and that login has not
        // been cancelled.
        if (mIsLogining && (isCanceledLogin() || name != mRunningName || password != mRunningPassword)) {
            // One login at a time: a start with other credentials, or one
            // while a cancelled login winds down, gets no other login's
            // result.
            if (error)
                *error = makeError(kLoginBusyCode, QStringLiteral("正在登录，请稍后再试"));
            return false;
        }
        if (mIsLogining) {
            joined = true;
            if (block) {
                if (mLoginTakesCallers) {
                    mLoginFinishedBlocks.append(block);
                } else {
                    // The run is handing out its result right now.
                    const QString message = mLastLoginMessage;
                    const std::optional<BBSError> lastError = mLastLoginError;
                    postToMainThread([this, block, message, lastError] { block(this, message, lastError); });
                }
            }
        } else {
            // Set while mStateLock is held, so two threads starting at the same moment cannot both
            // begin a run.
            mIsLogining = true;
            mLoginTakesCallers = true;
            mIsCancelCheckLogin = false;
            mIsCancelLogin = false;
            mRunningName = name;
            mRunningPassword = password;
            // A check still running finds its answer out of date.
            runEpoch = ++mSessionEpoch;
            mLoginFinishedBlocks.clear();
            if (block)
                mLoginFinishedBlocks.append(block);
            {
                QMutexLocker locker(&mLock);
                // Each run begins with an empty dictionary and no old message, so nothing an
                // earlier attempt left behind is taken for its own.
                mLoginTempDictionary = QVariantMap();
                mLatestErrorMessage = QString();
            }
            loginTempCookies()->removeAllObjects();
        }
    }
    if (joined) {
        // A synchronous caller reads the account's state when this returns,
        // so it waits for the run it joined - unless that run is its own,
        // further down this thread's stack.
        if (syn && mLoginThread.load() != QThread::currentThread())
            spinUntil([this] { return !isLogining(); }, kLoginPollMs);
        return true;
    }

    // The login hook is not handed the credentials, so the account must carry them before the run
    // starts.
    updateUser(name, password);
    if (syn) {
        // Recorded so that a synchronous start made from within the hook does not wait for the
        // very run it is part of.
        mLoginThread = QThread::currentThread();
        inter_backgroundLoginHandle(runEpoch);
    } else {
        startWorker([this, runEpoch] {
            mLoginThread = QThread::currentThread();
            inter_backgroundLoginHandle(runEpoch);
        });
    }
    return true;
}

void BBSUser::inter_backgroundLoginHandle(quint64 epoch)
{
    std::optional<BBSError> error;
    // Runs without a lock, so a cancel, log-out or sign-in can get through while the hook waits
    // for the network or the user.
    bool ok = backgroundLoginHandleWithError(&error);

    QString message;
    QList<LoginFinishedBlock> blocks;
    UserBlock sucess;
    bool cancelled = false;
    {
        QMutexLocker state(&mStateLock);
        // A log-out or another sign-in since the start made this run's
        // outcome stale: it leaves the account as they left it.
        const bool superseded = mSessionEpoch.load() != epoch;
        cancelled = superseded || isCanceledLogin();
        // A success that came too late is turned into failure 999, while a run that failed by
        // itself keeps its own error.
        if (cancelled && ok) {
            ok = false;
            error = makeError(999, QStringLiteral("取消登陆！"));
        }
        if (!superseded) {
            if (ok) {
                // Cookies gathered during the run reach the account's jar here and only on
                // success, so a failed attempt does not alter the cookies already held.
                cookies()->updateCookies(*loginTempCookies());
                setLatestErrorMessage(QString());
            }
            // A failed or cancelled run that was not superseded marks the account logged out, even
            // if it was logged in before.
            setLogined(ok);
            clearVCInfo();
        }
        // A message the hook set on the account takes precedence; the error's own text fills in
        // when there is none.
        message = latestErrorMessage();
        if (message.isNull() && error)
            message = error->message();
        const double now = nowSeconds();
        {
            QMutexLocker locker(&mLock);
            if (!superseded) {
                mLoginTime = now;
                mLastCheckLoginTime = now;
            }
            mLoginTempDictionary.reset();
            sucess = mSucessBlock;
        }
        loginTempCookies()->removeAllObjects();
        // Taking the list and emptying it happen in one locked step, so each block is handed this
        // run's result once.
        blocks = mLoginFinishedBlocks;
        mLoginFinishedBlocks.clear();
        mLoginTakesCallers = false;
        mLastLoginMessage = message;
        mLastLoginError = error;
        mRunningPassword = QString();
    }
    for (const LoginFinishedBlock &block : std::as_const(blocks))
        postToMainThread([this, block, message, error] { block(this, message, error); });
    if (ok && sucess)
        postToMainThread([this, sucess] { sucess(this); });
    // A run cancelled by a log-out or shutdown leaves the session alone.
    if (!cancelled && !isShuttingDown())
        backgroundLoginHandleFinished();
    {
        QMutexLocker state(&mStateLock);
        // Cleared last, under mStateLock: this lets joined synchronous callers return and the next
        // login begin.
        mLoginThread = nullptr;
        mIsLogining = false;
    }
}

// --- session check ---

void BBSUser::startbackgroundLoginCheck()
{
    // Returns without any callback: there is no session to check, or a login or check is already
    // at work on it.
    if (isShuttingDown() || !logined() || isLogining() || isCheckLogining())
        return;
    if (!needCheck()) {
        const double login = loginTime();
        const double check = lastCheckLoginTime();
        const double now = nowSeconds();
        // Both times must exist and be recent. With a login 3900 seconds ago and a check 900
        // seconds ago the login is too old, so the check runs again.
        if (std::trunc(login) >= 1 && std::trunc(check) >= 1 && now - login < kCheckSkipSeconds
            && now - check < kCheckSkipSeconds) {
            qInfo().noquote() << QStringLiteral("不用校验登陆状态！");
            return;
        }
    }
    // Set before the thread starts, so a second call made right after this one finds a check
    // running and returns.
    mIsCheckLogining = true;
    mIsCancelCheckLogin = false;
    // Taken here and not in the worker: a login that starts before the worker gets going then
    // already counts as overtaking the check.
    const quint64 epoch = mSessionEpoch.load();
    startWorker([this, epoch] { inter_backgroundLoginCheckHandle(epoch); });
}

void BBSUser::inter_backgroundLoginCheckHandle(quint64 epoch)
{
    mIsCheckLogining = true;
    const bool answer = backgroundLoginCheckHandle();
    bool cancelled = false;
    UserBlock finished;
    {
        QMutexLocker state(&mStateLock);
        // A check cancelled by a log-out leaves the logged-out state alone,
        // and one that a login or sign-in overtook leaves theirs.
        cancelled = isCanceledCheckLogin() || mSessionEpoch.load() != epoch;
        // An overtaken or cancelled check changes neither the flag nor the time, and its finished
        // block is not called.
        if (!cancelled) {
            setLogined(answer);
            setLastCheckLoginTime(nowSeconds());
            QMutexLocker locker(&mLock);
            finished = mCheckFinishedBlock;
        }
    }
    if (finished)
        postToMainThread([this, finished] { finished(this); });
    mIsCheckLogining = false;
}

// --- cancelling and log-out ---

void BBSUser::cancelLoginLocked()
{
    // The caller holds mStateLock, which keeps a login from beginning or committing its outcome
    // between the steps here.
    QMutexLocker locker(&mLock);
    // The flag first, under the lock the login's thread takes to start a
    // request: once the request in flight is stopped, the thread finds the
    // login cancelled and sends nothing more.
    if (isLogining())
        mIsCancelLogin = true;
    QPointer<HttpRequest> request = mCurrentRequest;
    mCurrentRequest = nullptr;
    // The request belongs to the login's thread: it is stopped there.
    if (HttpRequest *r = request.data())
        QMetaObject::invokeMethod(r, [r] { r->cancel(); }, Qt::QueuedConnection);
}

void BBSUser::cancelLogin()
{
    QMutexLocker state(&mStateLock);
    cancelLoginLocked();
}

void BBSUser::cancelCheck()
{
    // The check's thread is not interrupted: when its hook returns it reads the flag set below and
    // leaves the session alone.
    cleanSimulateWebView();
    {
        QMutexLocker locker(&mLock);
        if (HttpRequest *r = mCurrentRequest.data())
            QMetaObject::invokeMethod(r, [r] { r->cancel(); }, Qt::QueuedConnection);
        mCurrentRequest = nullptr;
    }
    mIsCancelCheckLogin = true;
}

void BBSUser::logout()
{
    bool wasLogined = false;
    UserBlock logoutBlock;
    {
        QMutexLocker state(&mStateLock);
        // Makes the outcome of a login or check still running stale, whatever it turns out to be.
        ++mSessionEpoch;
        // Read before the flag is cleared: the log-out block depends on it, and requestCookies
        // gives nothing once the account is logged out.
        wasLogined = logined();
        clearSubTasks();
        cancelCheck();
        cancelLoginLocked();
        if (wasLogined && cookies()->count() > 0) {
            std::optional<QVariantMap> info;
            {
                QMutexLocker locker(&mLock);
                // Copied so that the hook below runs without mLock. It gets the cookies and login
                // info as they are before the session is wiped, but still runs with mStateLock
                // held.
                info = mLoginInfoMap;
            }
            backgroundLogout(requestCookies(), name(), password(), info);
        }
        // From here the session is forgotten, but name, password and login info stay, so the same
        // user can log in again. clear() removes those as well.
        setLogined(false);
        {
            QMutexLocker locker(&mLock);
            mLoginTime = 0;
            mLastCheckLoginTime = 0;
            mUserid = QString();
            mLoginTempDictionary.reset();
            mLatestErrorMessage = QString();
            mVariables.clear();
            logoutBlock = mLogoutBlock;
        }
        cookies()->removeAllObjects();
        loginTempCookies()->removeAllObjects();
        clearVCInfo();
    }
    if (wasLogined && logoutBlock)
        postToMainThread([this, logoutBlock] { logoutBlock(this); });
}

void BBSUser::clear()
{
    // Logs out first, while the name and password that the log-out hook receives are still there.
    logout();
    QString oldName;
    {
        QMutexLocker locker(&mLock);
        oldName = mName;
        mName = QString();
        mPassword = QString();
        // Null is now the known password, so password() does not go to the store.
        mPasswordLoaded = true;
        mLoginInfoMap.reset();
        mUserid = QString();
        mCheckSessionBaseUrlText = QString();
    }
    // Removes the old name's password, using the name saved before it was cleared. An account
    // without a name skips this.
    writePassword(oldName, QString());
    setTemp_Cookies(nullptr);
    setUserType(0);
    // Whoever keeps the account writes it down now: a log-out of an account
    // that was not logged in saves nothing by itself.
    dataChanged();
}

std::optional<QList<QNetworkCookie>> BBSUser::requestCookies() const
{
    // No value means "not logged in", which differs from a logged-in account whose cookie list is
    // empty.
    if (!logined())
        return std::nullopt;
    return cookies()->sessionCookies();
}

// --- sign-in through another provider ---

void BBSUser::updateOther(qint32 type, bool success, const QList<QNetworkCookie> &cookies, const QString &name,
                          const QString &uid)
{
    {
        QMutexLocker state(&mStateLock);
        // The sign-in is the newest word on the session: a password login
        // or a check still running ends without touching it.
        ++mSessionEpoch;
        cancelLoginLocked();
        if (success) {
            // Emptied first, so that cookies of an earlier session do not mix with those of the
            // sign-in.
            this->cookies()->removeAllObjects();
            this->cookies()->addSessionCookies(cookies);
            // There is no password in this kind of sign-in, so the uid, or the name when the uid
            // is null, takes its place. Without some text there initWithCoder would restore the
            // account as logged out.
            updateUser(name, uid.isNull() ? name : uid);
            setLatestErrorMessage(QString());
            setLogined(true);
            setUserType(type);
        } else {
            setLogined(false);
        }
    }
    // Called after mStateLock is released, because finishSignIn takes it itself.
    finishSignIn(logined());
}

// The end of a sign-in through another provider. A password login that was
// running when it came keeps its own callers and its own flag: it ends
// cancelled and hands them that result itself.
void BBSUser::finishSignIn(bool success)
{
    clearVCInfo();
    const double now = nowSeconds();
    UserBlock sucess;
    {
        QMutexLocker state(&mStateLock);
        QMutexLocker locker(&mLock);
        mLoginTime = now;
        mLastCheckLoginTime = now;
        sucess = mSucessBlock;
    }
    if (success && sucess)
        postToMainThread([this, sucess] { sucess(this); });
    // Follows a failed sign-in too, and runs on the caller's thread.
    backgroundLoginHandleFinished();
}

// --- verify codes ---

std::optional<QString> BBSUser::CheckValideCode(bool *cancelled, const QString &referer, const QString &code)
{
    // With `forLogin` false, a logged-in account keeps its panel even if a login is cancelled
    // meanwhile.
    return verifyCodeExchange(cancelled, referer, code, false);
}

std::optional<QString> BBSUser::checkValideCodeForLogin(bool *cancelled, const QString &referer,
                                                        const QString &code)
{
    return verifyCodeExchange(cancelled, referer, code, true);
}

std::optional<QString> BBSUser::verifyCodeExchange(bool *cancelled, const QString &referer, const QString &code,
                                                   bool forLogin)
{
    // The panel is made, read and removed on the main thread while the calling thread polls this
    // state. Sharing its ownership lets the poll go on if the panel is destroyed during the wait.
    std::shared_ptr<VTAscViewInterface::State> state;
    VTAscViewInterface *panel = nullptr;
    QPointer<QObject> panelObject;
    if (!isShuttingDown()) {
        runOnMainThread([&] {
            // A new exchange replaces a panel still shown.
            if (mTopViewObject)
                performRemoveVTAscView();
            performAddVTAscView(code);
            // No panel could be made or shown. `state` then stays null, the later steps are
            // skipped and the exchange counts as cancelled.
            if (!topView())
                return;
            panel = mTopView;
            panelObject = mTopViewObject;
            state = panel->state();
            // Referer and delegate are in place before refrush is called.
            panel->setRequestReferer(referer);
            panel->setDelegate(this);
            panel->refrush();
        });
    }

    if (state) {
        spinUntil(
            [&] {
                // The wait ends on an answer, a cancelled panel, a shutdown or a cancelled login.
                // The last counts for an exchange made for a login, or when the account is not
                // logged in.
                return state->isVeritySuccess.load() || state->isCancel.load()
                       || (!logined() && isCanceledLogin()) || (forLogin && isCanceledLogin()) || isShuttingDown();
            },
            kPanelPollMs);
    }

    bool success = false;
    QString typed;
    if (state) {
        runOnMainThread([&] {
            // The panel may have been destroyed during the wait; the guarded pointer is null then
            // and the raw one must not be used.
            if (!panelObject)
                return;
            panel->cancel();
            success = state->isVeritySuccess.load();
            if (success)
                typed = panel->userInputMessage();
        });
    }
    // A code typed just before the login was cancelled is discarded.
    if (forLogin && isCanceledLogin())
        success = false;

    std::optional<QString> result;
    if (success && !typed.isEmpty()) {
        // An answer without text is treated like a cancel. `cancelled` is set to true in that case
        // but never to false, so the caller must initialise it.
        result = typed;
    } else {
        qInfo().noquote() << QStringLiteral("取消认证");
        if (cancelled)
            *cancelled = true;
    }

    if (state) {
        runOnMainThread([&] {
            if (!panelObject)
                return;
            // During the wait another exchange may have put up its own panel. In that case only
            // this exchange's panel is taken down, and mTopView is left to the newer one.
            if (mTopViewObject == panelObject) {
                performRemoveVTAscView();
            } else {
                panel->setDelegate(nullptr);
                panel->removeFromHost();
            }
        });
    }
    QMutexLocker locker(&mLock);
    // Keeps the last code for checkVCString; a cancelled exchange clears it.
    mCheckVCString = result.value_or(QString());
    return result;
}

void BBSUser::performAddVTAscView(const QString &code)
{
    if (mTopViewObject)
        return;
    VTAscViewInterface *panel = VTAscViewInterface::create();
    if (!panel)
        return;
    mTopView = panel;
    mTopViewObject = panel->qobject();
    panel->setMInitCode(code);
    if (!panel->showInHost()) {
        // Nobody could answer a panel without a host: it counts as cancelled.
        panel->cancel();
        // Leaves topView() null, which verifyCodeExchange takes as having no panel.
        performRemoveVTAscView();
    }
}

void BBSUser::performRemoveVTAscView()
{
    if (mTopViewObject) {
        // Detached before the removal, so the account gets no calls from a panel on its way out.
        mTopView->setDelegate(nullptr);
        mTopView->setMInitCode(QString());
        mTopView->removeFromHost();
    }
    // Cleared even when the panel object has already gone, so no stale raw pointer is kept.
    mTopView = nullptr;
    mTopViewObject = nullptr;
}

bool BBSUser::valideCodeShow() const
{
    return mTopViewObject && mTopView->isShownInHost();
}

std::optional<QList<QNetworkCookie>> BBSUser::latestVCCookies() const
{
    return mVCCookies()->sessionCookies();
}

void BBSUser::setLatestVCCookies(const std::optional<QList<QNetworkCookie>> &cookies)
{
    const std::shared_ptr<BBSCookies> jar = mVCCookies();
    // The new cookies replace the old ones, and passing no value just empties the jar;
    // addToLatestVCCookies adds to what is there.
    jar->removeAllObjects();
    if (cookies)
        jar->addSessionCookies(*cookies);
}

void BBSUser::addToLatestVCCookies(const QList<QNetworkCookie> &cookies)
{
    if (!cookies.isEmpty())
        mVCCookies()->addSessionCookies(cookies);
}

void BBSUser::clearVCInfo()
{
    {
        // Held for the text alone, since mVCCookies() takes mLock itself.
        QMutexLocker locker(&mLock);
        mCheckVCString = QString();
    }
    mVCCookies()->removeAllObjects();
}

// --- hidden visit ---

void BBSUser::simulateWebURL(const QString &address, const std::optional<QList<QNetworkCookie>> &cookies)
{
    postToMainThread([this, address, cookies] {
        BBSSimulateInterface *simulate = BBSSimulateInterface::shared();
        if (!simulate || isShuttingDown())
            return;
        VTMutableURLRequest::setupUserAgentOverwrite();
        const QString agent = VTMutableURLRequest::PCUserAgent();
        // The visit can outlast the account. The callbacks then find a null pointer: the filter
        // refuses further loads and the result is dropped.
        QPointer<BBSUser> self(this);
        simulate->simulateRequst(
            address, cookies, agent,
            [self](const QUrl &url) { return self ? self->simulateWebURLRequest(url) : false; },
            [self](const std::optional<QList<QNetworkCookie>> &result) {
                if (self)
                    self->handleSimulateWebURLResult(result);
            });
    });
}

bool BBSUser::simulateWebURLRequest(const QUrl &url) const
{
    // Judges the path alone, in lower case: "/a/photo.JPG" gives "jpg" and is refused, while
    // "/get.php?f=a.png" gives "php" and loads. A path without an extension loads too.
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension.isEmpty())
        return true;
    static const QStringList refused = {QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("png"),
                                        QStringLiteral("jpeg"), QStringLiteral("swf"), QStringLiteral("mp3"),
                                        QStringLiteral("mp4")};
    for (const QString &kind : refused) {
        // A substring test, so longer forms such as "jpg2" are refused as well.
        if (extension.contains(kind))
            return false;
    }
    return true;
}

// --- hooks: this class answers nothing ---

bool BBSUser::backgroundLoginHandleWithError(std::optional<BBSError> *)
{
    // Fails without filling in an error, so a login on this class hands its callers a failure with
    // no error object.
    return false;
}

void BBSUser::backgroundLoginHandleFinished() {}

bool BBSUser::backgroundLoginCheckHandle()
{
    // A check that reaches this answer marks the account logged out, so a class with real sessions
    // has to override it.
    return false;
}

bool BBSUser::needCheck() const
{
    // Leaves the one-hour rule of startbackgroundLoginCheck in force; answering true makes the
    // check run regardless of age.
    return false;
}

void BBSUser::backgroundLogout(const std::optional<QList<QNetworkCookie>> &, const QString &, const QString &,
                               const std::optional<QVariantMap> &)
{
}

QString BBSUser::getUserIDFromCookie(const BBSCookies &) const
{
    // With null text, initWithCoder leaves a missing user id empty.
    return QString();
}

QString BBSUser::getUID() const
{
    return QString();
}

bool BBSUser::userPCUserAgent() const
{
    return true;
}

void BBSUser::simulateWebView() {}

void BBSUser::handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &) {}

bool BBSUser::OtherLogin(qint32, HttpRequest *, QString *)
{
    return false;
}

QString BBSUser::userRegLinker() const
{
    // The text getters from here to getUserPostThreadURL give null text, which a caller can test
    // with isEmpty().
    return QString();
}

QString BBSUser::EULA() const
{
    return QString();
}

QString BBSUser::QQAppId() const
{
    return QString();
}

QString BBSUser::QQRedirectURI() const
{
    return QString();
}

QString BBSUser::QQOATokenId() const
{
    return QString();
}

QString BBSUser::QQWeiboAppId() const
{
    return QString();
}

QString BBSUser::QQWeiboRedirectURI() const
{
    return QString();
}

QString BBSUser::SinaWeiboAppId() const
{
    return QString();
}

QString BBSUser::SinaWeiboRedirectURI() const
{
    return QString();
}

QString BBSUser::userSpaceURLString() const
{
    return QString();
}

QString BBSUser::getUserReplyURL() const
{
    return QString();
}

QString BBSUser::getUserPostThreadURL() const
{
    return QString();
}

BBSAuthorPtr BBSUser::showAuthor() const
{
    return {};
}

int BBSUser::messageDelegate(const BBSMsgItemPtr &)
{
    return -1;
}

HttpRequest *BBSUser::VTAscViewStartHttpRequestEvent(VTAscViewInterface *, int)
{
    return nullptr;
}

bool BBSUser::VTAscViewHandleGetVerityCodeRequest(VTAscViewInterface *, HttpRequest *)
{
    return false;
}

bool BBSUser::VTAscViewHandleSubmitVerityCodeRequest(VTAscViewInterface *, HttpRequest *)
{
    return false;
}

bool BBSUser::VTAscViewAutoGetCode(VTAscViewInterface *)
{
    return true;
}

bool BBSUser::VTAscViewNeedSubmit(VTAscViewInterface *)
{
    return false;
}
