/*
 * Keeps one current account for the program: it is created or read from disk on first use, saved
 * again when its state changes, and shut down with its keeper. Nearly every call goes through
 * currentUser(), which loads the account lazily and hooks its callbacks to the saving code. Logins
 * and session checks run inside the account itself; their results come back through those
 * callbacks, which update the settings and rewrite the archive.
 */
#include "forum/session/BBSUserLogin.h"

#include "forum/model/Settings.h"
#include "forum/session/BBSError.h"
#include "forum/session/BBSUser.h"
#include "platform/AppFolders.h"
#include "platform/Delayed.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/PrivateFile.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

const QString BBSUserLogin::kCurrentUserKey = QStringLiteral("_bbs_currentUser_");
const QString BBSUserLogin::kExpiredLoginText = QStringLiteral("登陆失败或则已经过期,请重新登陆！");

namespace {

constexpr int kStatusDelayMs = 100;

// Builds one log line, such as: Error Domain=BBSUserError Code=-11 "busy". The quoted part is
// dropped only for a null message; an empty but non-null one still prints a pair of quotes.
QString describe(const BBSError &error)
{
    QString text = QStringLiteral("Error Domain=%1 Code=%2").arg(error.domain).arg(error.code);
    const QString message = error.message();
    if (!message.isNull())
        text += QStringLiteral(" \"%1\"").arg(message);
    return text;
}

} // namespace

BBSUserLogin::BBSUserLogin()
{
    // Must precede the first currentUser(): unarchiving answers null for a class name that is not
    // registered, and the stored account would then be replaced by a blank one.
    BBSUser::registerClass<BBSUser>();
}

BBSUserLogin::~BBSUserLogin()
{
    shutdown();
}

const QMetaObject *BBSUserLogin::bbsuerClass() const
{
    return &BBSUser::staticMetaObject;
}

BBSUser *BBSUserLogin::newUser() const
{
    return new BBSUser;
}

QString BBSUserLogin::archivePath()
{
    return platform::AppFolders::documents() + QStringLiteral("/account/current-user.archive");
}

std::optional<QVariantMap> BBSUserLogin::readArchive()
{
    QFile file(archivePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return platform::KeyedArchive::unarchive(file.readAll());
}

std::optional<QVariantMap> BBSUserLogin::readOldArchive()
{
    const QVariant old = platform::UserDefaults::standardUserDefaults().value(kCurrentUserKey);
    if (!old.isValid())
        return std::nullopt;
    return platform::KeyedArchive::unarchive(old.toByteArray());
}

// Takes the map by value, so dropping the password leaves the caller's copy as it was.
void BBSUserLogin::moveOldArchive(QVariantMap coder)
{
    // The account's decoding has put the password into the credential
    // store: the file never holds it.
    coder.remove(BBSUser::kOldArchivePasswordKey);
    // The old entry goes only after the file is written; on a failed write it stays as the stored
    // copy.
    if (!platform::PrivateFile::write(archivePath(), platform::KeyedArchive::archive(coder)))
        return;
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.remove(kCurrentUserKey);
    defaults.synchronize();
}

BBSUser *BBSUserLogin::currentUser()
{
    if (mCurrentUser)
        return mCurrentUser.get();
    std::optional<QVariantMap> coder = readArchive();
    // An archive of an older version, in the plain user defaults, moves to
    // the file once the account has been read from it.
    const bool old = !coder && !QFile::exists(archivePath()) && (coder = readOldArchive()).has_value();
    // May still leave the account null, when the archive names an unknown or unsuitable class; the
    // blank account below covers that.
    if (coder)
        mCurrentUser.reset(BBSUser::unarchive(*coder, bbsuerClass()));
    if (old)
        moveOldArchive(*coder);
    if (!mCurrentUser)
        mCurrentUser.reset(newUser());
    // Runs once per account, since later calls return at the top.
    installCallbacks(mCurrentUser.get());
    return mCurrentUser.get();
}

void BBSUserLogin::installCallbacks(BBSUser *user)
{
    QPointer<BBSUserLogin> self(this);
    // Callbacks can be delivered late, so each first tests that this keeper still exists and still
    // holds the account that reports.
    auto isCurrent = [self](BBSUser *account) { return self && self->mCurrentUser.get() == account; };

    user->setCheckFinishedBlock([self, isCurrent](BBSUser *account) {
        if (!isCurrent(account))
            return;
        Settings::defaultSetting()->saveSetting();
        self->saveCurrentUser();
        if (!account->logined())
            self->delayShowStatusBarMessage(kExpiredLoginText);
    });
    user->setSucessBlock([self, isCurrent](BBSUser *account) {
        if (!isCurrent(account))
            return;
        Settings *settings = Settings::defaultSetting();
        const QString name = account->name();
        if (settings->username().isEmpty() || settings->username() != name)
            settings->setUsername(name);
        const QString password = account->password();
        // The settings hold their own name and password, which synRunLogin() reads, so a
        // successful login copies both across.
        if (settings->password() != password)
            settings->setPassword(password);
        settings->saveSetting();
        self->saveCurrentUser();
    });
    auto save = [self, isCurrent](BBSUser *account) {
        if (isCurrent(account))
            self->saveCurrentUser();
    };
    // Log-out is reported through the main thread's queue, whereas a change is saved on whichever
    // thread called dataChanged().
    user->setLogoutBlock(save);
    user->setChangedBlock(save);
}

void BBSUserLogin::saveCurrentUser()
{
    const QByteArray data = platform::KeyedArchive::archive(currentUser()->archive());
    // With nothing to store, the file is removed so that the next start does not bring back the
    // earlier account.
    if (data.isEmpty()) {
        QFile::remove(archivePath());
        return;
    }
    if (!platform::PrivateFile::write(archivePath(), data))
        qWarning().noquote() << QStringLiteral("the account could not be saved to %1").arg(archivePath());
}

bool BBSUserLogin::isLogined()
{
    QMutexLocker locker(&mLock);
    return currentUser()->logined();
}

bool BBSUserLogin::isLogining()
{
    return currentUser()->isLogining();
}

bool BBSUserLogin::isLoginCheck()
{
    return currentUser()->isCheckLogining();
}

std::optional<QList<QNetworkCookie>> BBSUserLogin::mLoginResCookie()
{
    return currentUser()->requestCookies();
}

// Blocks until the login ends. The answer is the account's state, not whether a run started: a
// refusal with -10 (already logged in) is logged, yet returns true.
bool BBSUserLogin::synRunLogin()
{
    BBSUser *user = currentUser();
    Settings *settings = Settings::defaultSetting();
    std::optional<BBSError> error;
    const bool started = user->synStartLoginUser(
        settings->username(), settings->password(), &error,
        [](BBSUser *account, const QString &, const std::optional<BBSError> &failure) {
            if (!account->logined() && failure)
                qInfo().noquote() << describe(*failure);
        });
    if (!started && error)
        qInfo().noquote() << describe(*error);
    return user->logined();
}

// Starts the session check, not a login with name and password.
void BBSUserLogin::backGroundRunLogin()
{
    currentUser()->startbackgroundLoginCheck();
}

void BBSUserLogin::logOut()
{
    currentUser()->logout();
    // Saves at once instead of waiting for the queued log-out callback.
    saveCurrentUser();
}

QString BBSUserLogin::getUserCenterUrl()
{
    return QString();
}

void BBSUserLogin::showStatusBarMessage(const QString &text)
{
    BBSUser::showStatusBarMessage(text);
}

void BBSUserLogin::delayShowStatusBarMessage(const QString &text)
{
    platform::Delayed::after(this, kStatusDelayMs, [text] { showStatusBarMessage(text); });
}

void BBSUserLogin::shutdown()
{
    // Tests the member directly, because currentUser() would load or create an account just to
    // shut it down.
    if (mCurrentUser) {
        mCurrentUser->shutdown();
        mCurrentUser->clearSubTasks();
    }
}
