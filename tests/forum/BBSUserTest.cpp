/*
 * Runs a forum account through login, session check, logout, archiving and the verify-code
 * exchange. Login and check steps are scripted by the tests and may run on worker threads, while
 * finished blocks reach the main thread, so the tests use semaphores to hold a step at a chosen
 * point and wait for the outcome before they read it. A fixed clock makes exact time comparisons
 * possible, and a credential store in memory lets the tests look at saved passwords directly. The
 * verify-code tests add a fake service and a fake panel whose static settings must be in place
 * before an exchange starts.
 */
#include "forum/session/BBSCookies.h"
#include "forum/session/BBSUser.h"

#include "SessionTestSupport.h"
#include "platform/Clock.h"
#include "platform/KeyedArchive.h"
#include "platform/MemoryCredentialStore.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A fixed moment in UTC, so neither the time zone nor the speed of a run changes the expected
// seconds, 1709294400.
const QDateTime kNow = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
const double kNowSeconds = double(kNow.toSecsSinceEpoch());

// Has no expiry date, which makes it a session cookie. The leading dot makes the domain cover its
// subdomains.
QNetworkCookie cookie(const char *name, const char *value)
{
    QNetworkCookie c(name, value);
    c.setDomain(QStringLiteral(".dravik.example"));
    c.setPath(QStringLiteral("/"));
    return c;
}

// An account whose login and check steps are the test's.
class ScriptedUser : public BBSUser
{
public:
    using BBSUser::BBSUser;
    // Stops the work while the object is still a ScriptedUser. By the time the base destructor
    // runs, the overrides and the function members below are gone, and a worker could still be
    // using them.
    ~ScriptedUser() override { shutdown(); }

    // Set this and the check before starting a run, since a worker thread reads them without a
    // lock.
    std::function<bool(ScriptedUser *, std::optional<BBSError> *)> login;
    std::function<bool()> check;
    bool checkEveryTime = false;
    // Both counters are atomic because workers raise them while the test thread polls them.
    std::atomic<int> logins{0};
    std::atomic<int> checks{0};
    int logoutHooks = 0;

    bool backgroundLoginHandleWithError(std::optional<BBSError> *error) override
    {
        // Counted before the script runs, so a test can wait for logins == 1 and know that the
        // step has begun even when the script then blocks.
        ++logins;
        return login ? login(this, error) : false;
    }
    bool backgroundLoginCheckHandle() override
    {
        ++checks;
        // Without a script the check answers that the session has expired.
        return check ? check() : false;
    }
    bool needCheck() const override { return checkEveryTime; }
    void backgroundLogout(const std::optional<QList<QNetworkCookie>> &, const QString &, const QString &,
                          const std::optional<QVariantMap> &) override
    {
        ++logoutHooks;
    }
};

// Holds what a finished block received. The count separates a block that has not come yet from one
// that came twice.
struct LoginResult
{
    int calls = 0;
    QString message;
    std::optional<BBSError> error;
};

// The block keeps a reference to the result, so the result must still exist whenever the block may
// run. Tests wait for the call before they leave its scope.
BBSUser::LoginFinishedBlock recordInto(LoginResult &result)
{
    return [&result](BBSUser *, const QString &message, const std::optional<BBSError> &error) {
        ++result.calls;
        result.message = message;
        result.error = error;
    };
}

class SessionUserTest : public ::testing::Test
{
protected:
    platform::ScopedUserDefaults mDefaults;
    // Has to be declared before mCredentials, which is initialised from it. The shared pointer
    // stays here so that tests can read the store without going through an account.
    std::shared_ptr<platform::MemoryCredentialStore> mStore = std::make_shared<platform::MemoryCredentialStore>();
    platform::ScopedCredentialStore mCredentials{mStore};
    platform::ScopedClock mClock{kNow};
};

} // namespace

TEST_F(SessionUserTest, StartIsRefusedForShortOrSameCredentials)
{
    struct Case
    {
        QString name;
        QString password;
        int code; // 0: accepted
    };
    // Name and password each need two characters: "ab" with "pw" is the shortest pair that passes,
    // and taking one character from either gives -1.
    const QList<Case> cases = {
        {QString(), QStringLiteral("pw"), -1},
        {QStringLiteral("a"), QStringLiteral("pw"), -1},
        {QStringLiteral("ab"), QStringLiteral("p"), -1},
        {QStringLiteral("ab"), QString(), -1},
        {QStringLiteral("ab"), QStringLiteral("pw"), 0},
    };
    for (const Case &c : cases) {
        ScriptedUser user;
        std::optional<BBSError> error;
        LoginResult result;
        // The result says whether a login was started, not whether it succeeded. The accepted row
        // returns true although ScriptedUser fails a login that has no script.
        const bool started = user.synStartLoginUser(c.name, c.password, &error, recordInto(result));
        EXPECT_EQ(started, c.code == 0) << c.name.toStdString() << "/" << c.password.toStdString();
        if (c.code) {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code, c.code);
            EXPECT_EQ(error->domain, QStringLiteral("BBSUserError"));
            EXPECT_TRUE(user.name().isNull()) << "a refused start changes nothing";
            EXPECT_EQ(user.logins, 0);
        } else {
            // Can be read at once, because the synchronous start returns after the login step has
            // run.
            EXPECT_EQ(user.logins, 1);
        }
    }

    // Logged in with the same pair: -10, even when the session has in fact
    // expired; another password starts a login.
    ScriptedUser user(QStringLiteral("reader"), QStringLiteral("secret"));
    user.setLogined(true);
    std::optional<BBSError> error;
    EXPECT_FALSE(user.synStartLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), &error, {}));
    EXPECT_EQ(error->code, -10);
    EXPECT_TRUE(user.synStartLoginUser(QStringLiteral("reader"), QStringLiteral("other"), &error, {}));
    EXPECT_EQ(user.logins, 1);
}

TEST_F(SessionUserTest, FailedLoginSetsBothTimesAndReportsTheServiceText)
{
    ScriptedUser user;
    // Sets two different texts on purpose: the one stored on the account is expected in the
    // report, ahead of the text inside the error.
    user.login = [](ScriptedUser *self, std::optional<BBSError> *error) {
        self->setLatestErrorMessage(QStringLiteral("密码错误"));
        *error = BBSUser::makeError(0, QStringLiteral("未知错误"));
        return false;
    };
    LoginResult result;
    ASSERT_TRUE(user.synStartLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(result)));
    // Even after a synchronous login the finished block may come later than the return, so the
    // test waits for it.
    ASSERT_TRUE(test::waitUntil([&] { return result.calls == 1; }));
    EXPECT_FALSE(user.logined());
    EXPECT_EQ(user.loginTime(), kNowSeconds);
    EXPECT_EQ(user.lastCheckLoginTime(), kNowSeconds);
    EXPECT_EQ(result.message, QStringLiteral("密码错误"));
    // Code 0 is still a failure here. The presence of an error marks it, not the number.
    EXPECT_EQ(result.error->code, 0);
    EXPECT_FALSE(user.loginTempDictionary().has_value());

    // The next login starts without the old text: a failure without a new
    // one reports its own error.
    user.login = [](ScriptedUser *, std::optional<BBSError> *error) {
        *error = BBSUser::makeError(2, QStringLiteral("超过当天登陆次数"));
        return false;
    };
    LoginResult second;
    ASSERT_TRUE(user.synStartLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(second)));
    ASSERT_TRUE(test::waitUntil([&] { return second.calls == 1; }));
    // Had the earlier text been kept, this would read "密码错误" again.
    EXPECT_EQ(second.message, QStringLiteral("超过当天登陆次数"));
}

TEST_F(SessionUserTest, SuccessfulLoginTakesTheGatheredCookies)
{
    ScriptedUser user;
    // Shows that the gathered cookies replace the jar instead of joining it: one stale and two new
    // cookies must end as 2, not 3.
    user.cookies()->addSessionCookie(cookie("stale", "1"));
    user.login = [](ScriptedUser *self, std::optional<BBSError> *) {
        EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread()) << "an asynchronous login runs on a thread of its own";
        self->loginTempCookies()->addSessionCookies({cookie("sso", "s"), cookie("user", "w=n&id=7")});
        return true;
    };
    int successes = 0;
    user.setSucessBlock([&successes](BBSUser *) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        ++successes;
    });
    LoginResult result;
    ASSERT_TRUE(user.startLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(result)));
    // Waits for both blocks together, so the test does not depend on which of them comes first.
    ASSERT_TRUE(test::waitUntil([&] { return result.calls == 1 && successes == 1; }));
    EXPECT_TRUE(user.logined());
    EXPECT_FALSE(result.error.has_value());
    EXPECT_TRUE(result.message.isNull());
    EXPECT_EQ(user.cookies()->count(), 2);
    EXPECT_FALSE(user.cookies()->isContainCookieName(QStringLiteral("stale")));
    EXPECT_EQ(user.loginTempCookies()->count(), 0);
    // The finished block can arrive while the worker is still winding down, so the busy flag is
    // read after the wait.
    EXPECT_TRUE(user.waitForBackgroundWork(5000));
    EXPECT_FALSE(user.isLogining());
}

TEST_F(SessionUserTest, OneLoginAtATimeEachWithItsOwnCredentialsAndResult)
{
    QSemaphore release;
    ScriptedUser user;
    QStringList tried;
    user.login = [&release, &tried](ScriptedUser *self, std::optional<BBSError> *) {
        // Records the name as the running login sees it, which would reveal a refused start that
        // had changed the account anyway.
        tried.append(self->name());
        // Keeps the login running while the main thread makes its other attempts.
        release.acquire();
        self->loginTempCookies()->addSessionCookie(cookie("sso", "s"));
        return true;
    };
    LoginResult first;
    LoginResult second;
    ASSERT_TRUE(user.startLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(first)));

    // Other credentials while it runs: refused at once, with an error of
    // their own; neither the name nor the running login changes.
    struct Case
    {
        const char *what;
        QString name;
        QString password;
        bool syn;
    };
    // The last row must be refused without waiting. Nothing has released the semaphore yet, so a
    // synchronous caller that waited here would hang.
    const QList<Case> others = {
        {"another name", QStringLiteral("other"), QStringLiteral("secret"), false},
        {"another password", QStringLiteral("reader"), QStringLiteral("guess"), false},
        {"another name, synchronous", QStringLiteral("other"), QStringLiteral("secret"), true},
    };
    for (const Case &c : others) {
        std::optional<BBSError> error;
        LoginResult refused;
        EXPECT_FALSE(user.startLoginUser(c.name, c.password, &error, recordInto(refused), c.syn)) << c.what;
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->code, BBSUser::kLoginBusyCode) << c.what;
        // A refused start reports through the error argument and leaves its finished block alone.
        EXPECT_EQ(refused.calls, 0) << c.what;
    }
    EXPECT_EQ(user.name(), QStringLiteral("reader"));

    // The same credentials join it; a synchronous caller waits for it.
    ASSERT_TRUE(user.startLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(second)));
    // Has to be scheduled before the next call blocks this thread. The timer fires on the main
    // thread, so the synchronous wait must keep handling events, or the login would not be
    // released.
    QTimer::singleShot(50, [&release] { release.release(); });
    LoginResult third;
    ASSERT_TRUE(user.synStartLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(third)));
    EXPECT_TRUE(user.logined());
    EXPECT_FALSE(user.isLogining());

    ASSERT_TRUE(test::waitUntil([&] { return first.calls && second.calls && third.calls; }));
    // Three callers shared one run, and each of them got exactly one report.
    EXPECT_EQ(user.logins, 1);
    EXPECT_EQ(tried, QStringList{QStringLiteral("reader")});
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(third.calls, 1);
    EXPECT_FALSE(second.error.has_value());
}

TEST_F(SessionUserTest, ASignInDuringAPasswordLoginLeavesThatLoginItsFlagAndItsCallers)
{
    QSemaphore release;
    ScriptedUser user;
    user.login = [&release](ScriptedUser *self, std::optional<BBSError> *) {
        release.acquire();
        self->loginTempCookies()->addSessionCookie(cookie("sso", "password"));
        return true;
    };
    LoginResult result;
    ASSERT_TRUE(user.startLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(result)));
    // The sign-in below has to land in the middle of the run, so wait until the login step has
    // begun.
    ASSERT_TRUE(test::waitUntil([&] { return user.logins == 1; }));

    user.updateOther(3, true, {cookie("sso", "provider")}, QStringLiteral("昵称"), QStringLiteral("77"));
    EXPECT_TRUE(user.logined());
    EXPECT_TRUE(user.isLogining()) << "the password login still runs";
    // Gives a block that was queued too early the chance to run, so that the zero below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(result.calls, 0) << "its callers wait for its own end";

    release.release();
    ASSERT_TRUE(test::waitUntil([&] { return result.calls == 1; }));
    EXPECT_TRUE(user.waitForBackgroundWork(5000));
    EXPECT_FALSE(user.isLogining());
    ASSERT_TRUE(result.error.has_value());
    // The overtaken login reports the same code as a cancelled one, although its own step returned
    // true.
    EXPECT_EQ(result.error->code, 999);
    // The sign-in came later and stands.
    EXPECT_TRUE(user.logined());
    EXPECT_EQ(user.cookies()->cookieForName(QStringLiteral("sso"))->value(), QByteArray("provider"));
    EXPECT_EQ(user.userType(), 3);
}

TEST_F(SessionUserTest, ACheckOvertakenByALoginLeavesTheLoginsResult)
{
    // The first semaphore tells the test that the check has begun, the second holds back its
    // answer until the login has finished.
    QSemaphore checking;
    QSemaphore answer;
    ScriptedUser user(QStringLiteral("reader"), QStringLiteral("secret"));
    user.checkEveryTime = true;
    // Checks run for logged-in accounts, so the flag is set by hand here.
    user.setLogined(true);
    user.check = [&checking, &answer] {
        checking.release();
        answer.acquire();
        return false; // the session had expired when the check asked
    };
    user.login = [](ScriptedUser *self, std::optional<BBSError> *) {
        self->loginTempCookies()->addSessionCookie(cookie("sso", "fresh"));
        return true;
    };
    int checkEnds = 0;
    user.setCheckFinishedBlock([&checkEnds](BBSUser *) { ++checkEnds; });
    user.startbackgroundLoginCheck();
    // Waits up to five seconds. Without it the login could start before the check, and nothing
    // would be overtaken.
    ASSERT_TRUE(checking.tryAcquire(1, 5000));

    LoginResult result;
    // The password must differ from the stored one, as the same pair on a logged-in account is
    // refused.
    ASSERT_TRUE(user.startLoginUser(QStringLiteral("reader"), QStringLiteral("renewed"), nullptr, recordInto(result)));
    ASSERT_TRUE(test::waitUntil([&] { return result.calls == 1; }));
    ASSERT_TRUE(user.logined());

    answer.release();
    EXPECT_TRUE(user.waitForBackgroundWork(5000));
    // Delivers whatever the check may have queued, so a block that should not come would be
    // counted below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(user.logined()) << "the check's stale answer is dropped";
    EXPECT_EQ(user.lastCheckLoginTime(), kNowSeconds);
    EXPECT_EQ(checkEnds, 0);
}

TEST_F(SessionUserTest, CancelledRunNeverSucceedsAndNeverRefillsTheJarAfterLogout)
{
    ScriptedUser user(QStringLiteral("reader"), QStringLiteral("secret"));
    user.cookies()->addSessionCookie(cookie("sso", "old"));
    user.setLogined(true);
    std::atomic<bool> running = false;
    user.login = [&running](ScriptedUser *self, std::optional<BBSError> *) {
        running = true;
        // Leaves the loop when the flag is set, so the step returns true after the cancel and
        // tests that a late success is turned down.
        while (!self->isCanceledLogin())
            QThread::msleep(5);
        // The service answered after all: the run must still end as cancelled.
        self->loginTempCookies()->addSessionCookie(cookie("sso", "new"));
        return true;
    };
    int logouts = 0;
    int successes = 0;
    user.setLogoutBlock([&logouts](BBSUser *) { ++logouts; });
    user.setSucessBlock([&successes](BBSUser *) { ++successes; });
    LoginResult result;
    ASSERT_TRUE(user.startLoginUser(QStringLiteral("reader"), QStringLiteral("changed"), nullptr, recordInto(result)));
    // Logging out before the step has begun would test a login that did not run yet.
    ASSERT_TRUE(test::waitUntil([&] { return running.load(); }));

    user.logout();
    ASSERT_TRUE(test::waitUntil([&] { return result.calls == 1; }));
    EXPECT_TRUE(user.waitForBackgroundWork(5000));
    EXPECT_EQ(result.error->code, 999);
    EXPECT_FALSE(user.logined());
    // Neither the "old" cookie from before nor the "new" one gathered by the cancelled run may
    // remain.
    EXPECT_EQ(user.cookies()->count(), 0);
    // The log-out's reset stands: the run wrote no times after it.
    EXPECT_EQ(user.loginTime(), 0);
    EXPECT_EQ(user.lastCheckLoginTime(), 0);
    EXPECT_EQ(successes, 0);
    // The account was logged in when logout() was called, so both the block and the hook run, once
    // each.
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(user.logoutHooks, 1);
}

TEST_F(SessionUserTest, ShutdownEndsARunningLogin)
{
    auto user = std::make_unique<ScriptedUser>();
    user->login = [](ScriptedUser *self, std::optional<BBSError> *) {
        while (!self->isCanceledLogin())
            QThread::msleep(5);
        return false;
    };
    ASSERT_TRUE(user->startLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, {}));
    ASSERT_TRUE(test::waitUntil([&] { return user->logins == 1; }));
    // Must set the cancel flag and wait for the worker, as the script loops until it sees the
    // flag. The destructor calls shutdown() again, so a second call has to be harmless.
    user->shutdown();
    EXPECT_FALSE(user->isLogining());
    // Shutting down is final: credentials that were accepted before are refused afterwards.
    EXPECT_FALSE(user->startLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, {}));
}

TEST_F(SessionUserTest, CheckIsSkippedWithinAnHourOfBothTimes)
{
    struct Case
    {
        const char *what;
        double sinceLogin;
        double sinceCheck;
        bool runs;
    };
    // Ages in seconds. A check is skipped when both are below 3600: 3599 and 3599 skip it, while
    // 3600 on either side runs it. The last two rows make the login time 0 and 0.5, both of which
    // count as no login at all.
    const Case cases[] = {
        {"both recent", 100, 10, false},
        {"just under an hour", 3599, 3599, false},
        {"an hour since the login", 3600, 10, true},
        {"an hour since the check", 10, 3600, true},
        {"never logged in", kNowSeconds, 10, true},
        {"a time under one second is unset", kNowSeconds - 0.5, 10, true},
    };
    for (const Case &c : cases) {
        ScriptedUser user;
        // Answers that the session still holds, so the account stays logged in whether or not the
        // check runs.
        user.check = [] { return true; };
        user.setLogined(true);
        user.setLoginTime(kNowSeconds - c.sinceLogin);
        user.setLastCheckLoginTime(kNowSeconds - c.sinceCheck);
        int finished = 0;
        user.setCheckFinishedBlock([&finished](BBSUser *) { ++finished; });
        user.startbackgroundLoginCheck();
        // For the skipped rows there is no block to wait for. Once no work is left, a count of
        // zero is final.
        ASSERT_TRUE(user.waitForBackgroundWork(5000));
        if (c.runs) {
            ASSERT_TRUE(test::waitUntil([&] { return finished == 1; })) << c.what;
        }
        EXPECT_EQ(user.checks, c.runs ? 1 : 0) << c.what;
        EXPECT_TRUE(user.logined()) << c.what;
        if (c.runs) {
            // A check that ran moves its time up to now, which starts a new hour.
            EXPECT_EQ(user.lastCheckLoginTime(), kNowSeconds) << c.what;
        }
    }
}

TEST_F(SessionUserTest, CheckRunsOnlyForALoggedInIdleAccount)
{
    ScriptedUser user;
    // Rules out the age of the last check as a reason to skip, which leaves the missing login.
    user.checkEveryTime = true;
    user.startbackgroundLoginCheck();
    EXPECT_TRUE(user.waitForBackgroundWork(5000));
    EXPECT_EQ(user.checks, 0) << "not logged in";

    // An account of the base class ends every check logged out.
    BBSUser plain;
    plain.setLogined(true);
    // 7200 seconds is two hours, past the limit of one, so the check is due without needCheck().
    plain.setLoginTime(kNowSeconds - 7200);
    plain.setLastCheckLoginTime(kNowSeconds - 7200);
    bool finished = false;
    // Reads the state inside the block, which proves that the account is already logged out when
    // the block is called.
    plain.setCheckFinishedBlock([&finished](BBSUser *user) { finished = !user->logined(); });
    plain.startbackgroundLoginCheck();
    ASSERT_TRUE(test::waitUntil([&] { return finished; }));
    EXPECT_FALSE(plain.logined());
}

TEST_F(SessionUserTest, LogoutOfALoggedOutAccountStillResets)
{
    ScriptedUser user(QStringLiteral("reader"), QStringLiteral("secret"));
    // The jar, the times and the login info are filled by hand without a login, so the reset can
    // be told apart from the notices that go with a real logout.
    user.cookies()->addSessionCookie(cookie("sso", "1"));
    user.setLoginTime(kNowSeconds);
    user.setLastCheckLoginTime(kNowSeconds);
    user.setUserInfoKey(QStringLiteral("idWriter"), QStringLiteral("7"));
    int logouts = 0;
    user.setLogoutBlock([&logouts](BBSUser *) { ++logouts; });
    user.logout();
    // Lets a queued logout block run before its count is compared with zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(user.logoutHooks, 0);
    EXPECT_EQ(logouts, 0);
    EXPECT_EQ(user.cookies()->count(), 0);
    EXPECT_EQ(user.loginTime(), 0);
    EXPECT_EQ(user.lastCheckLoginTime(), 0);
    // Name, password and login info stay.
    EXPECT_EQ(user.name(), QStringLiteral("reader"));
    EXPECT_EQ(user.password(), QStringLiteral("secret"));
    EXPECT_EQ(user.getUserInfoObjectForKey(QStringLiteral("idWriter")).toString(), QStringLiteral("7"));

    // Forgetting the account leaves nothing of it, and tells its keeper.
    int changes = 0;
    user.setChangedBlock([&changes](BBSUser *) { ++changes; });
    user.setUserType(2);
    // Goes further than logout(): name, stored password, login info and user type all go. Together
    // with the type set just before, it reports a single change.
    user.clear();
    EXPECT_TRUE(user.name().isNull());
    EXPECT_FALSE(mStore->read(BBSUser::kCredentialService, QStringLiteral("reader")).has_value());
    EXPECT_FALSE(user.hasLoginInfo());
    EXPECT_EQ(user.userType(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(SessionUserTest, PasswordLivesInTheCredentialStoreOnly)
{
    BBSUser user(QStringLiteral("reader"), QStringLiteral("secret"));
    // The constructor alone puts the password into the store, under the account's name.
    EXPECT_EQ(mStore->read(BBSUser::kCredentialService, QStringLiteral("reader")), QStringLiteral("secret"));
    const QVariantMap coder = user.archive();
    EXPECT_FALSE(coder.contains(QStringLiteral("password")));
    // Searches the archived bytes as well, which would catch the password under another key or in
    // a nested map.
    EXPECT_FALSE(platform::KeyedArchive::archive(coder).contains("secret"));

    // A new name keeps the password, under the new name only.
    EXPECT_TRUE(user.updateUser(QStringLiteral("writer"), QStringLiteral("secret")));
    EXPECT_EQ(mStore->read(BBSUser::kCredentialService, QStringLiteral("writer")), QStringLiteral("secret"));
    EXPECT_FALSE(mStore->read(BBSUser::kCredentialService, QStringLiteral("reader")).has_value());
    // Returns whether anything changed, so the same pair a second time gives false.
    EXPECT_FALSE(user.updateUser(QStringLiteral("writer"), QStringLiteral("secret")));
    EXPECT_TRUE(user.updateUser(QStringLiteral("writer"), QStringLiteral("changed")));
    EXPECT_EQ(user.password(), QStringLiteral("changed"));

    // The round trip through the archive.
    user.cookies()->addSessionCookie(cookie("sso", "1"));
    user.setLogined(true);
    // The caller owns the account that unarchive() returns, hence the smart pointer around it.
    std::unique_ptr<BBSUser> read(BBSUser::unarchive(user.archive()));
    ASSERT_TRUE(read);
    // The archive holds no password, so it must have been read from the store under the archived
    // name.
    EXPECT_EQ(read->password(), QStringLiteral("changed"));
    EXPECT_TRUE(read->logined());
}

TEST_F(SessionUserTest, ArchiveDecodesLoggedInOnlyWithJarAndCredentials)
{
    BBSCookies jar;
    jar.addSessionCookie(cookie("sso", "1"));
    QVariantMap withJar;
    jar.encodeWithCoder(withJar);
    // Builds an archive that claims to be logged in each time. The arguments then take away one
    // condition at a time: an empty map for the jar, or a name with no stored password.
    auto archive = [&](const QString &name, bool cookies) {
        QVariantMap coder{{QStringLiteral("$class"), QStringLiteral("BBSUser")},
                          {QStringLiteral("logined"), true},
                          {QStringLiteral("loginTime"), kNowSeconds},
                          {QStringLiteral("lastCheckLoginTime"), kNowSeconds - 5}};
        if (!name.isNull())
            coder.insert(QStringLiteral("name"), name);
        coder.insert(QStringLiteral("cookies"), cookies ? withJar : QVariantMap());
        return coder;
    };
    // Just "reader" gets a stored password, which is why "nobody" decodes as logged out in spite
    // of its full jar.
    mStore->write(BBSUser::kCredentialService, QStringLiteral("reader"), QStringLiteral("secret"));

    std::unique_ptr<BBSUser> full(BBSUser::unarchive(archive(QStringLiteral("reader"), true)));
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->logined());
    EXPECT_EQ(full->loginTime(), kNowSeconds);
    EXPECT_EQ(full->lastCheckLoginTime(), kNowSeconds - 5);

    std::unique_ptr<BBSUser> emptyJar(BBSUser::unarchive(archive(QStringLiteral("reader"), false)));
    EXPECT_FALSE(emptyJar->logined());
    std::unique_ptr<BBSUser> noPassword(BBSUser::unarchive(archive(QStringLiteral("nobody"), true)));
    EXPECT_FALSE(noPassword->logined());

    // An older archive with the password in it: it moves to the store.
    QVariantMap old = archive(QStringLiteral("legacy"), true);
    old.insert(QStringLiteral("password"), QStringLiteral("oldpw"));
    std::unique_ptr<BBSUser> legacy(BBSUser::unarchive(old));
    EXPECT_TRUE(legacy->logined());
    EXPECT_EQ(mStore->read(BBSUser::kCredentialService, QStringLiteral("legacy")), QStringLiteral("oldpw"));
    EXPECT_FALSE(legacy->archive().contains(QStringLiteral("password")));

    // An unknown class is no account.
    QVariantMap foreign = archive(QStringLiteral("reader"), true);
    foreign.insert(QStringLiteral("$class"), QStringLiteral("Nothing"));
    EXPECT_EQ(BBSUser::unarchive(foreign), nullptr);
}

TEST_F(SessionUserTest, AccountSignedInElsewhereRefusesTheSynchronousLoginSilently)
{
    ScriptedUser user;
    user.setUserType(1);
    // Filled in beforehand, so code 42 at the end shows that this refusal writes no error, unlike
    // the one for short credentials.
    std::optional<BBSError> error = BBSUser::makeError(42, QStringLiteral("untouched"));
    EXPECT_FALSE(user.synStartLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), &error, {}));
    EXPECT_EQ(error->code, 42);
    EXPECT_EQ(user.logins, 0);
}

TEST_F(SessionUserTest, SignInThroughAnotherProvider)
{
    BBSUser user;
    int successes = 0;
    user.setSucessBlock([&successes](BBSUser *) { ++successes; });
    // The name and the last argument become the account's name and password, so "77" is read back
    // from password().
    user.updateOther(3, true, {cookie("sso", "1")}, QStringLiteral("昵称"), QStringLiteral("77"));
    EXPECT_TRUE(user.logined());
    EXPECT_EQ(user.userType(), 3);
    EXPECT_EQ(user.name(), QStringLiteral("昵称"));
    EXPECT_EQ(user.password(), QStringLiteral("77"));
    EXPECT_EQ(user.loginTime(), kNowSeconds);
    ASSERT_TRUE(test::waitUntil([&] { return successes == 1; }));

    // With the flag false the same call ends the login, and the other values may be empty.
    user.updateOther(3, false, {}, QString(), QString());
    EXPECT_FALSE(user.logined());
}

TEST_F(SessionUserTest, HiddenVisitFilterRefusesMedia)
{
    BBSUser user;
    const struct
    {
        const char *url;
        bool loads;
    } cases[] = {
        {"http://bbs.dravik.example/", true},
        {"http://bbs.dravik.example/index.shtml", true},
        {"http://bbs.dravik.example/a/logo.PNG", false},
        {"http://img.dravik.example/x.jpeg?w=1", false},
        {"http://bbs.dravik.example/clip.mp4", false},
        {"http://bbs.dravik.example/player.swf", false},
        {"http://bbs.dravik.example/com/logo/12", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(user.simulateWebURLRequest(QUrl(QString::fromLatin1(c.url))), c.loads) << c.url;
}

// --- the verify-code exchange ---

class SessionVerifyCode : public SessionFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, before this test adds its own route to the fake service.
        SessionFixture::SetUp();
        mFake.route("GET", QStringLiteral("verify.dravik.example"), QStringLiteral("/image"))
            ->respond(FakeResponse::bytes(pngBytes(), "image/png").withCookie("vcs=abc; path=/; domain=.dravik.example"));
    }
};

namespace {

// An account whose panel requests are plain images of the fake service.
class ImageUser : public BBSUser
{
public:
    // Needed for the same reason as in ScriptedUser: the overrides below must still exist while
    // work is running.
    ~ImageUser() override { shutdown(); }
    HttpRequest *VTAscViewStartHttpRequestEvent(VTAscViewInterface *, int kind) override
    {
        // Just the image request is answered. Other kinds get null, meaning that there is no
        // request to send.
        return kind == VTAscViewInterface::kGetVerityCode ? new HttpRequest(QUrl(QStringLiteral("http://verify.dravik.example/image")))
                                                          : nullptr;
    }
    bool VTAscViewHandleGetVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request) override
    {
        return view->loadVerityImageData(request->responseData());
    }
};

} // namespace

TEST_F(SessionVerifyCode, TypedCodeOnTheMainThread)
{
    // Set before the exchange, as the call below does not return until the panel has been answered
    // or cancelled.
    FakeVerifyPanel::sAnswer = QStringLiteral("x7k2");
    ImageUser user;
    bool cancelled = false;
    const std::optional<QString> code = user.CheckValideCode(&cancelled, QStringLiteral("http://ref/"), QString());
    EXPECT_EQ(code, QStringLiteral("x7k2"));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(user.checkVCString(), QStringLiteral("x7k2"));
    EXPECT_EQ(FakeVerifyPanel::sLastReferer, QStringLiteral("http://ref/"));
    EXPECT_EQ(FakeVerifyPanel::sImagesShown, 1);
    EXPECT_EQ(user.topView(), nullptr) << "the panel is removed";
}

TEST_F(SessionVerifyCode, CancelledPanelFromAWorkerThread)
{
    // No answer makes the fake panel cancel.
    FakeVerifyPanel::sAnswer.reset();
    ImageUser user;
    // Starts with a value, so an empty result at the end must have been written by the exchange.
    std::optional<QString> code = QStringLiteral("unset");
    bool cancelled = false;
    QThread *worker = QThread::create([&] { code = user.CheckValideCode(&cancelled, QString(), QString()); });
    worker->start();
    // Calling wait() on the thread would block the main thread and its events for as long as the
    // exchange runs. The locals captured by reference are read after the worker has finished.
    ASSERT_TRUE(test::waitUntil([&] { return worker->isFinished(); }));
    delete worker;
    EXPECT_FALSE(code.has_value());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(FakeVerifyPanel::sCreated, 1);
}

TEST_F(SessionVerifyCode, PanelThatCannotBeMadeOrShownCountsAsCancelled)
{
    ImageUser user;
    FakeVerifyPanel::uninstall();
    bool cancelled = false;
    EXPECT_FALSE(user.CheckValideCode(&cancelled, QString(), QString()).has_value());
    EXPECT_TRUE(cancelled);

    FakeVerifyPanel::install();
    // The panel can be created but has nowhere to appear, so the answer set below goes unused and
    // the exchange counts as cancelled.
    FakeVerifyPanel::sHasHost = false;
    FakeVerifyPanel::sAnswer = QStringLiteral("x7k2");
    // Reset so that the result of the first part cannot pass for that of the second.
    cancelled = false;
    EXPECT_FALSE(user.CheckValideCode(&cancelled, QString(), QString()).has_value());
    EXPECT_TRUE(cancelled);
}

TEST_F(SessionVerifyCode, ANewExchangeReplacesAShownPanel)
{
    // The panel neither answers nor cancels by itself, which keeps the first exchange open until
    // the second one comes.
    FakeVerifyPanel::sActs = false;
    ImageUser user;
    std::optional<QString> first = QStringLiteral("unset");
    bool firstCancelled = false;
    QThread *worker = QThread::create([&] { first = user.CheckValideCode(&firstCancelled, QString(), QString()); });
    worker->start();
    // Fixes the order: the second exchange may not begin until the first panel is on show.
    ASSERT_TRUE(test::waitUntil([&] { return user.valideCodeShow(); }));

    // A second exchange on the main thread: its own panel takes the place
    // of the first, which ends as cancelled.
    QTimer::singleShot(100, [&user] {
        // By now the top view is the panel of the second exchange. Typing here ends the call
        // below, which is blocking the main thread.
        auto *panel = dynamic_cast<FakeVerifyPanel *>(user.topView());
        ASSERT_NE(panel, nullptr);
        panel->type(QStringLiteral("second"));
    });
    bool secondCancelled = false;
    EXPECT_EQ(user.CheckValideCode(&secondCancelled, QString(), QString()), QStringLiteral("second"));
    ASSERT_TRUE(test::waitUntil([&] { return worker->isFinished(); }));
    delete worker;
    EXPECT_FALSE(first.has_value());
    EXPECT_TRUE(firstCancelled);
    EXPECT_EQ(FakeVerifyPanel::sCreated, 2);
}

TEST_F(SessionVerifyCode, WaitEndsWhenTheLoginOfALoggedOutAccountIsCancelled)
{
    FakeVerifyPanel::sActs = false;
    ScriptedUser user;
    std::optional<QString> code = QStringLiteral("unset");
    // Runs the exchange inside the login step, so the login cannot end before the wait for a code
    // does.
    user.login = [&code](ScriptedUser *self, std::optional<BBSError> *) {
        bool cancelled = false;
        code = self->CheckValideCode(&cancelled, QString(), QString());
        return false;
    };
    LoginResult result;
    ASSERT_TRUE(user.startLoginUser(QStringLiteral("reader"), QStringLiteral("secret"), nullptr, recordInto(result)));
    ASSERT_TRUE(test::waitUntil([&] { return user.valideCodeShow(); }));
    // Must reach the wait inside CheckValideCode(). Otherwise the idle panel would hold the login
    // forever and its finished block would not come.
    user.cancelLogin();
    ASSERT_TRUE(test::waitUntil([&] { return result.calls == 1; }));
    EXPECT_FALSE(code.has_value());
    EXPECT_FALSE(user.valideCodeShow());
}

TEST_F(SessionVerifyCode, VerifyCodeCookies)
{
    BBSUser user;
    // Nothing stored is an absent value, not an empty list.
    EXPECT_FALSE(user.latestVCCookies().has_value());
    user.setLatestVCCookies(QList<QNetworkCookie>{cookie("vcs", "1")});
    // Adding extends the stored list, 1 + 1 = 2, while the set call after it replaces the list and
    // brings the count back to 1.
    user.addToLatestVCCookies({cookie("vct", "2")});
    EXPECT_EQ(user.latestVCCookies()->size(), 2);
    user.setLatestVCCookies(QList<QNetworkCookie>{cookie("vcs", "3")});
    EXPECT_EQ(user.latestVCCookies()->size(), 1);
    user.setLatestVCCookies(std::nullopt);
    EXPECT_FALSE(user.latestVCCookies().has_value());
}
