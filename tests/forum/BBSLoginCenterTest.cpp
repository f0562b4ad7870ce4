/*
 * Runs the login centre against a fake server and checks what it keeps, sends and shows. A login
 * posts to the passport, reads the session from the scripts of the answer, then mirrors the
 * account into the settings and saves it to a file, with the password held apart in the credential
 * store. Because the centre is one shared object, the tests reset it to imitate a relaunch, and
 * the next access reads the saved state. Much of the work finishes on a later turn of the event
 * loop, so tests wait for a visible result before they check.
 */
#include "forum/session/BBSLoginCenter.h"

#include "SessionTestSupport.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/dravikBBSUser.h"
#include "platform/Clock.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The clock is fixed to this moment, so login times and request stamps can be compared exactly.
const QDateTime kNow = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

// The leading dot makes the cookie valid for the subdomains too, as the ones set by the passport
// page are.
QNetworkCookie cookie(const char *name, const char *value)
{
    QNetworkCookie c(name, value);
    c.setDomain(u".dravik.example"_s);
    c.setPath(u"/"_s);
    return c;
}

// A passport whose success page proves the session by its head scripts.
QString successPage()
{
    // The values come back in later checks: id=7 as the user id, 读者 as the display name, k=K9 as
    // the "Key" entry and sso=S1 as the session cookie on requests. Changing one here breaks those
    // tests.
    return u"<html><head>"
           "<script>document.cookie='user=w=读者&id=7;path=/;domain=.dravik.example';</script>"
           "<script>document.cookie='temp=k=K9&z=1;path=/;domain=.dravik.example';</script>"
           "<script>document.cookie='sso=S1;path=/;domain=.dravik.example';</script>"
           "</head><body><p>ok</p></body></html>"_s;
}

// Whether the file holds the text, in any of the forms an archive may
// write it (a QString goes into the stream as UTF-16).
bool fileHolds(const QString &path, const QString &text)
{
    // A file that is missing or cannot be opened counts as not holding the text. Checks for
    // absence therefore pass without a file, so tests that need one check for it separately.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QByteArray utf16;
    // Builds the text with the high byte of each unit first, the order QDataStream uses by
    // default. The letter "s" becomes 00 73, which a search for the UTF-8 form of a longer word
    // would miss.
    for (const QChar c : text)
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
}

// Adds to the session fixture a passport that accepts the login, stored login details and a record
// of the status messages.
class LoginCenterTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the fake server used below belongs to it. The reset then
        // drops a centre left by an earlier test, so the first access in this test builds a new
        // one.
        SessionFixture::SetUp();
        BBSLoginCenter::resetLoginCenterForTesting();
        // The route is kept in a member so that a test can change the passport's answer later, as
        // the removal test does.
        mPost = mFake.route("POST", u"passport.dravik.example"_s, u"/login"_s);
        mPost->respond(FakeResponse::html(successPage(), "gbk"));
        // Collects status bar texts in the order they arrive. The callback uses this fixture, and
        // mOwner is the object it is registered for.
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mOwner, BBSUser::kStatusBarMessageNotification,
            [this](const platform::Notification &n) { mStatuses.append(n.object.toString()); });
        // The centre's own login has no arguments and takes its name and password from here.
        Settings *settings = Settings::defaultSetting();
        settings->setUsername(u"reader"_s);
        settings->setPassword(u"secret"_s);
    }

    void TearDown() override
    {
        // The mirror of SetUp: the centre goes before the fake server and the other support that
        // its account uses.
        BBSLoginCenter::resetLoginCenterForTesting();
        SessionFixture::TearDown();
    }

    // Fetched again on each use and never stored, since a reset makes an earlier pointer useless.
    BBSLoginCenter *center() { return BBSLoginCenter::loginCenter(); }

    // Call it first in tests that need a session. A failed assertion here leaves only this helper,
    // so the test itself goes on.
    void logIn()
    {
        ASSERT_TRUE(center()->synRunLogin());
        // The success callback (settings mirror, save) runs on the next turn.
        ASSERT_TRUE(test::waitUntil([] { return QFile::exists(BBSUserLogin::archivePath()); }));
        // The file shows that the save took place. One more turn runs whatever the login has still
        // queued, so that it cannot disturb the checks that follow.
        QCoreApplication::processEvents();
    }

    // As a member it is in place before SetUp runs and stays until after TearDown, so the whole
    // test sees the fixed time.
    platform::ScopedClock mClock{kNow};
    std::shared_ptr<FakeRoute> mPost;
    QObject mOwner;
    // Stays empty as long as no status text was posted, which is what the passing check relies on.
    QStringList mStatuses;
};

} // namespace

TEST_F(LoginCenterTest, FirstLaunchMakesALoggedOutSiteAccountAndWritesNothing)
{
    // The first access creates the account, and it has to be the site's own class and not the
    // plain BBSUser.
    BBSUser *user = center()->currentUser();
    ASSERT_NE(dynamic_cast<dravikBBSUser *>(user), nullptr);
    EXPECT_FALSE(user->logined());
    EXPECT_FALSE(center()->isLogined());
    EXPECT_FALSE(center()->mLoginResCookie().has_value());
    // A queued save would run here, so the missing file proves that merely asking for the account
    // stores nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(BBSUserLogin::archivePath()));
    // Later calls return the same object, so pointers to the account stay good until a reset.
    EXPECT_EQ(center()->currentUser(), user);
}

TEST_F(LoginCenterTest, AccountSurvivesARelaunchInAPrivateFile)
{
    logIn();
    BBSUser *user = center()->currentUser();
    EXPECT_TRUE(user->logined());
    EXPECT_EQ(user->getUID(), u"7"_s);

    // The archive: a file only the user can read, never the plain defaults,
    // and never the password.
    const QFileInfo file(BBSUserLogin::archivePath());
    ASSERT_TRUE(file.exists());
    // Masks out the owner's bits and expects nothing left: no reading or writing for the group or
    // for others.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().contains(BBSUserLogin::kCurrentUserKey));
    QFile raw(file.filePath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("secret"));

    // From here on nothing is left in memory, so the values below must come from storage.
    BBSLoginCenter::resetLoginCenterForTesting();
    BBSUser *again = center()->currentUser();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->logined());
    EXPECT_EQ(again->name(), u"reader"_s);
    // The archive does not carry the password, so it has to be joined to the account again from
    // the credential store.
    EXPECT_EQ(again->password(), u"secret"_s);
    EXPECT_EQ(again->getUID(), u"7"_s);
    EXPECT_EQ(again->getUserInfoObjectForKey(u"Key"_s).toString(), u"K9"_s);
    EXPECT_TRUE(again->cookies()->isContainCookieName(u"sso"_s));
    // The login time is stored as seconds since 1970, and with the fixed clock it equals kNow
    // exactly.
    EXPECT_EQ(again->loginTime(), double(kNow.toSecsSinceEpoch()));
    // The display name from the passport is preferred to the login name "reader".
    EXPECT_EQ(center()->getUserName(), u"读者"_s);
}

TEST_F(LoginCenterTest, AnOldArchiveInTheUserDefaultsMovesToTheFile)
{
    // Builds an archive in the old form by hand: the account's normal map with the password added
    // as a plain entry, put under the key in the user defaults.
    dravikBBSUser old;
    old.setName(u"legacy"_s);
    old.cookies()->addSessionCookie(cookie("sso", "S"));
    old.setLogined(true);
    QVariantMap coder = old.archive();
    coder.insert(u"password"_s, u"oldpw"_s);
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(BBSUserLogin::kCurrentUserKey, platform::KeyedArchive::archive(coder));

    // This first access does the move. The account has to be complete at once, with its name, its
    // password and its logged-in state.
    BBSUser *user = center()->currentUser();
    EXPECT_EQ(user->name(), u"legacy"_s);
    EXPECT_EQ(user->password(), u"oldpw"_s);
    EXPECT_TRUE(user->logined());
    // All three parts of the move are checked: the old entry is gone, the file is there, and the
    // password sits in the credential store under the account's name.
    EXPECT_FALSE(defaults.contains(BBSUserLogin::kCurrentUserKey));
    EXPECT_TRUE(QFile::exists(BBSUserLogin::archivePath()));
    EXPECT_EQ(mCredentials.store()->read(BBSUser::kCredentialService, u"legacy"_s), u"oldpw"_s);
    // The moved file never holds the password, though the account may never
    // save again (it need not, being logged in).
    EXPECT_TRUE(fileHolds(BBSUserLogin::archivePath(), u"legacy"_s));
    EXPECT_FALSE(fileHolds(BBSUserLogin::archivePath(), u"oldpw"_s));
    // Reading the archive as a map shows that the password key is gone altogether, which the
    // search for its text alone would not prove.
    const std::optional<QVariantMap> moved = platform::KeyedArchive::readFile(BBSUserLogin::archivePath());
    ASSERT_TRUE(moved.has_value());
    EXPECT_FALSE(moved->contains(u"password"_s));

    // Read again from the file: the same account, the password from the
    // store.
    BBSLoginCenter::resetLoginCenterForTesting();
    // The file has no password and the defaults entry was removed, so only the credential store
    // can supply it now.
    EXPECT_EQ(center()->currentUser()->password(), u"oldpw"_s);
    EXPECT_TRUE(center()->currentUser()->logined());
}

TEST_F(LoginCenterTest, RemovingAnAccountLeavesNoTraceInFilesOrKeyring)
{
    // Logged in under one name, then a login under another that failed:
    // the account is not logged in, and holds a name and login info.
    logIn();
    BBSUser *user = center()->currentUser();
    // Replaces the answer of the passport for the next login, which now carries an error text and
    // no cookie scripts.
    mPost->respond(FakeResponse::html(u"<html><body><span id=\"errMsg\">密码错误</span></body></html>"_s, "gbk"));
    bool done = false;
    // The return value only tells that the login was started. Its outcome arrives later through
    // the callback, which sets the flag.
    ASSERT_TRUE(user->startLoginUser(u"second"_s, u"other-pw"_s, nullptr,
                                     [&done](BBSUser *, const QString &, const std::optional<BBSError> &) { done = true; }));
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    // The callback may come before the background work is over, and the keyring checks below need
    // that work finished.
    ASSERT_TRUE(user->waitForBackgroundWork(5000));
    // The failed login brought no display name, so one is set by hand. That gives the second
    // account two names to leave behind.
    user->setUserInfoKey(u"user"_s, u"第二"_s);
    center()->saveCurrentUser();
    ASSERT_FALSE(user->logined());
    // Makes the later search meaningful: the name is in the file now, so its absence after clear
    // is the work of clear.
    ASSERT_TRUE(fileHolds(BBSUserLogin::archivePath(), u"second"_s));
    EXPECT_FALSE(mCredentials.store()->read(BBSUser::kCredentialService, u"reader"_s).has_value())
        << "a new name takes the place of the old one in the keyring";

    user->clear();
    // Gives queued work its turn before the file is searched.
    QCoreApplication::processEvents();
    // Covers the login names and display names of both accounts, since data of the first could
    // outlive the switch to the second.
    for (const QString &trace : {u"second"_s, u"reader"_s, u"第二"_s, u"读者"_s})
        EXPECT_FALSE(fileHolds(BBSUserLogin::archivePath(), trace)) << trace.toStdString();
    for (const QString &name : {u"second"_s, u"reader"_s})
        EXPECT_FALSE(mCredentials.store()->read(BBSUser::kCredentialService, name).has_value()) << name.toStdString();

    // After a relaunch the account must be blank too, which shows that nothing was restored from
    // storage.
    BBSLoginCenter::resetLoginCenterForTesting();
    EXPECT_TRUE(center()->currentUser()->name().isNull());
    // Passes when there is no login info or when it is present but empty.
    EXPECT_FALSE(center()->currentUser()->hasLoginInfo() && !center()->currentUser()->mLoginInfo().isEmpty());
}

TEST_F(LoginCenterTest, UnreadableOrForeignArchiveGivesANewAccount)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    // Bytes that are no archive at all. They must lead to a new logged-out account and not to a
    // failure.
    defaults.setValue(BBSUserLogin::kCurrentUserKey, QByteArray("not an archive"));
    EXPECT_FALSE(center()->currentUser()->logined());

    BBSLoginCenter::resetLoginCenterForTesting();
    // This archive is readable, but it was written by the base class. It tests the class check,
    // where the case above tests the decoding.
    BBSUser base(u"plain"_s, u"secret"_s);
    defaults.setValue(BBSUserLogin::kCurrentUserKey, platform::KeyedArchive::archive(base.archive()));
    BBSUser *user = center()->currentUser();
    EXPECT_NE(dynamic_cast<dravikBBSUser *>(user), nullptr);
    EXPECT_TRUE(user->name().isNull()) << "an archive of another class is ignored";
}

TEST_F(LoginCenterTest, SuccessfulLoginMirrorsTheAccountIntoTheSettings)
{
    Settings *settings = Settings::defaultSetting();
    // Starts with another name, so the settings can hold "writer" only if the login put it there.
    settings->setUsername(u"someone"_s);
    BBSUser *user = center()->currentUser();
    bool done = false;
    ASSERT_TRUE(user->startLoginUser(u"writer"_s, u"pw2"_s, nullptr,
                                     [&done](BBSUser *, const QString &, const std::optional<BBSError> &) { done = true; }));
    // Waits for both, because the settings may be written on a later turn than the callback.
    ASSERT_TRUE(test::waitUntil([&] { return done && settings->username() == u"writer"_s; }));
    EXPECT_EQ(settings->password(), u"pw2"_s);
}

TEST_F(LoginCenterTest, SynchronousLoginWhileLoggedInSendsNothing)
{
    logIn();
    // Forgets the requests of the login itself, so the count below covers only the second call.
    mFake.clearRequests();
    EXPECT_TRUE(center()->synRunLogin());
    EXPECT_EQ(mFake.requestCount(), 0);
}

TEST_F(LoginCenterTest, FailedCheckSavesAndShowsTheExpiredText)
{
    logIn();
    BBSUser *user = center()->currentUser();
    // The jar lost its session cookie: the check finds the session gone.
    user->cookies()->removeSessionCookie(cookie("sso", "S1"));
    // The check runs in the background and reports through a status message, so the test waits for
    // that before it looks at the state.
    center()->backGroundRunLogin();
    ASSERT_TRUE(test::waitUntil([&] { return !mStatuses.isEmpty(); }));
    // Comparing the whole list also proves that the text was shown exactly once.
    EXPECT_EQ(mStatuses, QStringList{BBSUserLogin::kExpiredLoginText});
    EXPECT_FALSE(center()->isLogined());

    BBSLoginCenter::resetLoginCenterForTesting();
    EXPECT_FALSE(center()->currentUser()->logined()) << "the check's outcome was saved";
}

TEST_F(LoginCenterTest, PassingCheckShowsNothing)
{
    logIn();
    // A passing check posts no message, so the finished block is the only sign that it has ended.
    bool checked = false;
    center()->currentUser()->setCheckFinishedBlock([&checked](BBSUser *) { checked = true; });
    center()->backGroundRunLogin();
    ASSERT_TRUE(test::waitUntil([&] { return checked; }));
    // A message still in the queue would arrive here, which keeps the empty list below from being
    // true only because it was read too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(center()->isLogined());
    EXPECT_TRUE(mStatuses.isEmpty());
}

TEST_F(LoginCenterTest, LogOutSavesTheLoggedOutAccount)
{
    logIn();
    // The test does not run the event loop before the reset, so the logged-out state has to reach
    // storage without its help.
    center()->logOut();
    BBSLoginCenter::resetLoginCenterForTesting();
    BBSUser *user = center()->currentUser();
    EXPECT_FALSE(user->logined());
    // Logging out ends the session by dropping the cookies but keeps the name, so the user can log
    // in again without typing it.
    EXPECT_EQ(user->cookies()->count(), 0);
    EXPECT_EQ(user->name(), u"reader"_s);
}

TEST_F(LoginCenterTest, UserNameAndUserCentre)
{
    // No display name is known before a login, so the name from the settings is returned.
    EXPECT_EQ(center()->getUserName(), u"reader"_s);
    // The address of the user centre depends on a session. It is null here and filled after logIn
    // below.
    EXPECT_TRUE(center()->getUserCenterUrl().isNull());
    center()->currentUser()->setUserInfoKey(u"user"_s, u""_s);
    EXPECT_EQ(center()->getUserName(), u""_s) << "an empty display name still counts";

    logIn();
    EXPECT_EQ(center()->getUserCenterUrl(),
              u"http://www.dravik.example/interface/user/myArticle.jsp?act=getmyarticlenotype"_s);
}

TEST_F(LoginCenterTest, BookmarkRequest)
{
    // Neither call sends a request. The first address is a list and not a thread, the second call
    // has no title, and there is no login yet.
    EXPECT_FALSE(center()->AddCollectByPop(u"标题"_s, u"http://bbs.dravik.example/list-free-1.shtml"_s, u"a"_s, u"1"_s));
    EXPECT_FALSE(center()->AddCollectByPop(QString(), u"http://bbs.dravik.example/post-free-123-1.shtml"_s, u"a"_s, u"1"_s));
    EXPECT_EQ(mFake.requestCount(), 0);

    logIn();
    // The route has to exist before the call, since the request goes out in the background as soon
    // as it is made.
    auto route = mFake.route("GET", u"www.dravik.example"_s, u"/api/tw"_s);
    route->respond(FakeResponse::json("{}"));
    // The block and article ids are taken from the address: post-free-123-1 gives "free" and 123.
    const QString thread = u"http://bbs.dravik.example/post-free-123-1.shtml"_s;
    EXPECT_TRUE(center()->AddCollectByPop(u"A&B #1"_s, thread, u"作者"_s, u"99"_s));
    // A true result only means that the request was started, so the test waits until the fake
    // server has received it.
    const auto sent = mFake.waitForRequest([](const FakeRequest &r) { return r.path() == "/api/tw"; });
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->queryValue("var"), u"add_mark"_s);
    EXPECT_EQ(sent->queryValue("params.blockId"), u"free"_s);
    EXPECT_EQ(sent->queryValue("params.articleId"), u"123"_s);
    EXPECT_EQ(sent->queryValue("params.markResId"), u"123"_s);
    // An unescaped & would end the value after "A", and the # would cut off the rest of the
    // address.
    EXPECT_EQ(sent->queryValue("params.title"), u"A&B #1"_s) << "values are escaped";
    EXPECT_EQ(sent->queryValue("params.authorName"), u"作者"_s);
    EXPECT_EQ(sent->queryValue("params.authorId"), u"99"_s);
    // The "_" value is the current time in seconds, which the fixed clock makes exact.
    EXPECT_EQ(sent->queryValue("_"), QString::number(kNow.toSecsSinceEpoch()));
    EXPECT_EQ(sent->header("Referer"), thread.toUtf8());
    EXPECT_EQ(sent->cookie("sso"), QByteArray("S1"));
}

TEST_F(LoginCenterTest, ReportRequest)
{
    const QString thread = u"http://bbs.dravik.example/post-free-123-1.shtml"_s;
    // Fixes the other arguments, so each call below differs only in the reply id and the reason.
    auto report = [&](const QString &replyId, const QString &reason) {
        return center()->reportPostRequestBBSItem(thread, u"free"_s, u"123"_s, replyId, u"9"_s, u"poster"_s,
                                                  u"2024-03-01 10:00"_s, reason, u"1"_s, u"2"_s);
    };
    // The reason is valid here, so the missing login alone explains the null. The next check turns
    // this round: logged in, but with an empty reason.
    EXPECT_EQ(report(QString(), u"spam"_s), nullptr) << "not logged in";
    logIn();
    EXPECT_EQ(report(QString(), u""_s), nullptr);

    // The method only builds the request. The caller owns it and has to start it, which is why the
    // route can still be added after this line.
    std::unique_ptr<HttpRequest> request = report(QString(), u"广告 & spam"_s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url().toString(), u"http://bbs.dravik.example/dk_report.jsp"_s);
    mFake.route("POST", u"bbs.dravik.example"_s, u"/dk_report.jsp"_s)->respond(FakeResponse::json("{}"));
    // Blocks until the exchange is over, so the list of requests can be read directly afterwards.
    request->startSynchronous();
    const FakeRequest sent = mFake.requests(u"bbs.dravik.example"_s, "/dk_report.jsp").first();
    // A null reply id means the thread itself and is sent as "0", not left out.
    EXPECT_EQ(sent.formValue("replyId"), u"0"_s);
    EXPECT_EQ(sent.formValue("reason"), u"广告 & spam"_s);
    // The reporter is the display name from the passport and not the login name "reader".
    EXPECT_EQ(sent.formValue("reporter"), u"读者"_s);
    EXPECT_EQ(sent.formValue("item"), u"free"_s);
    EXPECT_EQ(sent.formValue("floor"), u"2"_s);
    EXPECT_EQ(sent.header("Origin"), QByteArray("http://www.dravik.example"));
    EXPECT_EQ(sent.cookie("sso"), QByteArray("S1"));
}
