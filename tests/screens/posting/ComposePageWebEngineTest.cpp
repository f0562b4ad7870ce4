/*
 * Drives the web compose and reply screens against a fake forum service, which records the
 * requests it gets. The fixture logs a sample account in and shows a navigation window; a test
 * then presents a page, waits for its loads to finish, acts on the document through injected
 * script or mouse events, and compares status bar messages with the recorded requests. Loads are
 * counted from the page's creation, so the wait numbers within a test build on each other. A sent
 * post is expected to end with one success message and with the page object destroyed. Further
 * cases cover the address rule on its own, the login question and the native reply form.
 */
#include "PostingTestSupport.h"

#include "FakePostingSite.h"
#include "SampleServiceSupport.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "foundation/IcuRegex.h"
#include "screens/ScreenWindow.h"
#include "screens/posting/AppDelegatePosting.h"
#include "screens/posting/PostingSession.h"
#include "screens/posting/ReplyTextViewController.h"
#include "screens/posting/ReplyWebViewController.h"
#include "screens/posting/ThreadPosting.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace posting_test;

namespace {

// Makes the engine's asynchronous script call look synchronous: the callback stores the value and
// sets done while waitUntil keeps the event loop turning. If no answer comes within 5 seconds the
// result is an invalid QVariant, which reads as an empty string or list, so a check against a real
// value then fails.
QVariant runScript(ReplyWebViewController *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->webView()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    test::waitUntil([&] { return done; }, 5000);
    return result;
}

// Filters the fake service's record by exact path and returns copies in recorded order. Callers
// read last() as the newest request, and compare sizes taken before and after a step to show that
// the step sent nothing.
QList<FakeRequest> requestsTo(const QByteArray &path)
{
    QList<FakeRequest> out;
    for (const FakeRequest &r : PostingTestEnvironment::fake().requests()) {
        if (r.path() == path)
            out.append(r);
    }
    return out;
}

// A logged-in sample account and a window to show screens in.
class ComposePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSampleAccount();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // session.
        ASSERT_TRUE(BBSLoginCenter::loginCenter()->synRunLogin());
        QCoreApplication::processEvents();

        mNavigation = test::showNavigationWindow(mWindow);
    }

    void TearDown() override
    {
        // The window goes first, and its screens with it, so that no page is left alive while the
        // session under it is logged out and reset.
        mWindow.reset();
        BBSLoginCenter::loginCenter()->logOut();
        BBSLoginCenter::resetLoginCenterForTesting();
        // Night mode is a shared setting. Putting it back here covers a test that stops at a
        // failed ASSERT before its own reset.
        Settings::defaultSetting()->setNight(false);
    }

    // The page presented over the window's root.
    ReplyWebViewController *present(ReplyWebViewController *page)
    {
        // Presented without animation. mPage is set here because waitForLoads and the checks for
        // closing look at it, not at the pointer the caller holds.
        mNavigation->presentViewController(page, false);
        mPage = page;
        return page;
    }

    // The number is a running total, not a count of new loads: a test that has waited for 1 asks
    // for 2 after the next navigation. With mPage null the condition stays false, so a page that
    // closed too early shows up as a timeout.
    bool waitForLoads(int loads) { return test::waitUntil([&] { return mPage && mPage->finishedLoads() >= loads; }, 15000); }

    platform::ScopedInstantAnimations mInstant;
    platform::ScopedTimeScale mTimeScale{0.01};
    StatusBarMessages mStatusBar;
    std::unique_ptr<platform::Window> mWindow;
    platform::NavigationController *mNavigation = nullptr;
    // A QPointer turns null when the page is deleted, which is how the tests see that a screen has
    // really gone and was not just hidden.
    QPointer<ReplyWebViewController> mPage;
};

} // namespace

// Follows one page through three loads: the compose page, a link tapped on it, and the compose
// page again, from which the form is sent. Only the last step may produce the success message.
TEST_F(ComposePage, ANewThreadIsPostedOnTheServicesPageAndTheScreenCloses)
{
    auto board = BBSTopicPtr::create();
    board->setName(u"娱乐八卦"_s);
    board->setLink(u"http://bbs.dravik.example/list-free-1.shtml"_s);
    const auto request = AppDelegatePosting::getPostRequest(board);
    // The board id comes out of the link, list-free-1.shtml giving item=free, and the name goes
    // into sub as percent-encoded UTF-8. Four characters of three bytes each make twelve escapes,
    // starting with %E5%A8%B1. FullyEncoded is needed for the comparison, as QUrl's default text
    // form would show the characters decoded.
    EXPECT_EQ(request.url.toString(QUrl::FullyEncoded),
              u"http://bbs.dravik.example/m/compose.jsp?item=free&sub=%E5%A8%B1%E4%B9%90%E5%85%AB%E5%8D%A6"_s);
    auto *page = new ReplyWebViewController;
    page->setReplyRequest(request);
    page->setCustomCss(AppDelegatePosting::getPostCustomCss());
    page->setUrlVerifyReg(ReplyWebViewController::getUrlVerifyReg());
    page->setSuccessMsgString(u"发帖成功!"_s);
    page->setTopTitleString(u"发帖"_s);
    // Without a login answer there is no cookie list, and value_or then hands the page an empty
    // one.
    page->setSessionCookies(BBSLoginCenter::loginCenter()->mLoginResCookie().value_or(QList<QNetworkCookie>()));
    present(page);
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(page->labTitle()->text(), u"发帖"_s);
    // The page went out with the board's list as its Referer.
    ASSERT_FALSE(requestsTo("/m/compose.jsp").isEmpty());
    EXPECT_EQ(requestsTo("/m/compose.jsp").last().header("Referer"),
              QByteArray("http://bbs.dravik.example/list-free-1.shtml"));

    // The page's own header and footer are hidden from the first paint.
    EXPECT_EQ(runScript(page, u"getComputedStyle(document.querySelector('.header-static')).display"_s).toString(),
              u"none"_s);
    EXPECT_EQ(runScript(page, u"getComputedStyle(document.querySelector('.footer-static')).display"_s).toString(),
              u"none"_s);
    test::saveScreenshot(mWindow.get(), u"compose-page-day"_s);

    // A tap on a thread link of the page is no success.
    const int listHits = requestsTo("/m/list-free-1.shtml").size();
    // The closing "true" gives the script a plain value as its result, so that the callback has
    // something simple to hand back.
    runScript(page, u"document.querySelector('.header-static a').click(); true"_s);
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_TRUE(mStatusBar.texts.isEmpty());
    EXPECT_FALSE(page->hasSubmitted());
    // The click has moved the view away from the compose page, so the form has to be loaded again
    // before it can be filled in. This is the third load of the same page object.
    page->webView()->page()->load(request.url);
    ASSERT_TRUE(waitForLoads(3));

    // Calling submit() from script raises no submit event in the document, so a listener for that
    // event would not notice this post. The screen has to recognise it all the same.
    runScript(page, u"document.getElementById('title').value='新帖';"
                    "document.getElementById('textAreaContainer').value='大家好';"
                    "document.forms[0].submit(); true"_s);
    // The list wait covers the POST and the redirect that follows it. Comparing the whole list
    // afterwards also shows that the message appeared just once.
    ASSERT_TRUE(test::waitUntil([&] { return !mStatusBar.texts.isEmpty(); }, 15000));
    EXPECT_EQ(mStatusBar.texts, QStringList{u"发帖成功!"_s});
    // The list the service sent the page to is never loaded.
    EXPECT_EQ(requestsTo("/m/list-free-1.shtml").size(), listHits);
    // The earlier requests to this path fetched the form. The newest one has to be the POST, with
    // the text decoded back to the same characters and the session cookie attached.
    const FakeRequest posted = requestsTo("/m/compose.jsp").last();
    EXPECT_EQ(posted.method(), QByteArray("POST"));
    EXPECT_EQ(posted.formValue("content"), u"大家好"_s);
    EXPECT_EQ(posted.cookie("sso"), FakePostingSite::sessionValue());
    EXPECT_TRUE(test::waitUntil([&] { return mPage.isNull(); }, 5000));
}

// The session's cookies go into the page's engine as they are kept: a
// host-only one stays its host's there too, a domain one is the domain's.
TEST_F(ComposePage, TheSessionsHostOnlyCookiesStayHostOnlyInThePage)
{
    auto board = BBSTopicPtr::create();
    board->setName(u"娱乐八卦"_s);
    board->setLink(u"http://bbs.dravik.example/list-free-1.shtml"_s);
    // Starts from the real session cookies and adds two more, so the page still loads as the
    // logged-in user.
    QList<QNetworkCookie> cookies = BBSLoginCenter::loginCenter()->mLoginResCookie().value_or(QList<QNetworkCookie>());
    QNetworkCookie hostOnly("hostOnly", "1");
    hostOnly.setDomain(u"bbs.dravik.example"_s);
    hostOnly.setPath(u"/"_s);
    QNetworkCookie domain("domainWide", "2");
    domain.setDomain(u".dravik.example"_s);
    domain.setPath(u"/"_s);
    cookies << hostOnly << domain;
    // Maps each cookie name to the domain the engine reports for it. The Cookie header carries
    // names and values only, so the request alone could not show whether a cookie was stored as
    // host-only.
    QHash<QByteArray, QString> engineDomains;
    // Context object for the connection below. It is declared after engineDomains and so is
    // destroyed before it, which ends the connection while the map the lambda writes to still
    // exists. The profile is not owned by this test, so the connection must not be left on it.
    QObject watch;
    // Connected before the page exists, because cookieAdded reports additions as they happen and
    // would not repeat those made earlier.
    QObject::connect(ReplyWebViewController::composeProfile()->cookieStore(), &QWebEngineCookieStore::cookieAdded,
                     &watch, [&](const QNetworkCookie &c) { engineDomains.insert(c.name(), c.domain()); });
    auto *page = new ReplyWebViewController;
    page->setReplyRequest(AppDelegatePosting::getPostRequest(board));
    page->setUrlVerifyReg(ReplyWebViewController::getUrlVerifyReg());
    page->setSessionCookies(cookies);
    present(page);
    ASSERT_TRUE(waitForLoads(1));
    const FakeRequest loaded = requestsTo("/m/compose.jsp").last();
    EXPECT_EQ(loaded.cookie("hostOnly"), QByteArray("1"));
    EXPECT_EQ(loaded.cookie("domainWide"), QByteArray("2"));
    // The engine reports its cookies asynchronously, so the entries may arrive after the load has
    // finished. The leading dot tells the two kinds apart: the domain cookie comes back with it,
    // the host-only one without.
    ASSERT_TRUE(test::waitUntil([&] { return engineDomains.contains("hostOnly") && engineDomains.contains("domainWide"); }));
    EXPECT_EQ(engineDomains.value("hostOnly"), u"bbs.dravik.example"_s);
    EXPECT_EQ(engineDomains.value("domainWide"), u".dravik.example"_s);
}

// Here the page posts with a script request and then changes its address itself, so there is no
// form navigation to watch. The flag read through hasScriptPosted links the post with the move
// that follows, and a user's tap in between has to break that link.
TEST_F(ComposePage, APageThatPostsByScriptAndThenMovesIsASuccessButATapAfterwardsIsNot)
{
    auto board = BBSTopicPtr::create();
    board->setName(u"娱乐八卦"_s);
    board->setLink(u"http://bbs.dravik.example/list-free-1.shtml"_s);
    auto *page = new ReplyWebViewController;
    page->setReplyRequest(AppDelegatePosting::getPostRequest(board));
    page->setUrlVerifyReg(ReplyWebViewController::getUrlVerifyReg());
    page->setSuccessMsgString(u"发帖成功!"_s);
    page->setSessionCookies(BBSLoginCenter::loginCenter()->mLoginResCookie().value_or(QList<QNetworkCookie>()));
    present(page);
    ASSERT_TRUE(waitForLoads(1));
    const int listHits = requestsTo("/m/list-free-1.shtml").size();
    // Tells script posts from ordinary loads of the same path by the X-Requested-With header. It
    // reads the record afresh at each call, so the count goes from 1 after the refused post to 2
    // after the accepted one.
    const auto scriptPosts = [] {
        int count = 0;
        for (const FakeRequest &r : requestsTo("/m/compose.jsp"))
            count += r.header("X-Requested-With") == "XMLHttpRequest" ? 1 : 0;
        return count;
    };

    // Refused by the service (no title): the page says so and stays.
    runScript(page, u"document.getElementById('textAreaContainer').value='大家好';"
                    "document.getElementById('send').click(); true"_s);
    // The notice is filled in by the page's script once the answer arrives, with no load to wait
    // for, so the text is polled. Each poll runs runScript, which turns the event loop itself.
    ASSERT_TRUE(test::waitUntil([&] {
        return runScript(page, u"document.getElementById('notice').textContent"_s).toString() == u"标题和内容不能为空"_s;
    }, 15000));
    EXPECT_EQ(scriptPosts(), 1);
    EXPECT_TRUE(page->hasScriptPosted());

    // The user then taps the page's thread link: that is no success.
    QWidget *surface = page->webView()->focusProxy();
    ASSERT_TRUE(surface);
    // Takes the middle of the link in viewport coordinates, which the script returns as a
    // two-element array. These are used directly as widget coordinates, which holds while the page
    // is shown at zoom 1.
    const QVariantList rect =
        runScript(page, u"(function(){var r=document.querySelector('.header-static a').getBoundingClientRect();"
                        "return [r.left+r.width/2,r.top+r.height/2];})()"_s)
            .toList();
    ASSERT_EQ(rect.size(), 2);
    const QPointF at(rect[0].toDouble(), rect[1].toDouble());
    // Real mouse events are used because the tap has to pass through the widget as a user's would.
    // A click() from script, as in the first test, would bypass it.
    QMouseEvent press(QEvent::MouseButtonPress, at, surface->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The buttons argument is what is still held down after the event, hence the left button for
    // the press and none for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, surface->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    QCoreApplication::sendEvent(surface, &release);
    // Read straight after the two sendEvent calls, without turning the event loop in between. The
    // tap itself has to clear the flag, before the navigation it starts is judged.
    EXPECT_FALSE(page->hasScriptPosted());
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_TRUE(mStatusBar.texts.isEmpty());

    // Back on the compose page, a post the service takes: the page moves to
    // the list by itself, which closes the screen unloaded.
    page->webView()->page()->load(page->replyRequest().url);
    ASSERT_TRUE(waitForLoads(3));
    runScript(page, u"document.getElementById('title').value='新帖';"
                    "document.getElementById('textAreaContainer').value='大家好';"
                    "document.getElementById('send').click(); true"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !mStatusBar.texts.isEmpty(); }, 15000));
    EXPECT_EQ(mStatusBar.texts, QStringList{u"发帖成功!"_s});
    EXPECT_EQ(scriptPosts(), 2);
    EXPECT_EQ(requestsTo("/m/list-free-1.shtml").size(), listHits);
    EXPECT_TRUE(test::waitUntil([&] { return mPage.isNull(); }, 5000));
}

// Starts from a loaded thread screen and replies to one floor, checking the quote, a refused
// attempt and an accepted one on the same page object.
TEST_F(ComposePage, AReplyToAFloorQuotesItOnceAndSendsOnTheReplyPage)
{
    auto item = BBSItemPtr::create();
    item->setUrlString(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
    ThreadViewController *screen = ThreadViewController::create(item);
    mNavigation->pushViewController(screen, false);
    ASSERT_TRUE(test::waitUntil([&] { return screen->loadStatus() == ThreadViewController::LoadShown; }, 20000));

    auto floor = BBSPostPtr::create();
    floor->setRpUserName(u"<老王>"_s);
    floor->setRpDateString(u"2024-03-01 12:00"_s);
    // The content is HTML while the user name is plain text. In the quote the entity becomes "<"
    // and the br a line break, but the angle brackets around the name have to survive as they are.
    floor->setMContentString(u"他说 \"a&lt;b\"<br>第二行"_s);
    ThreadPosting *posting = ThreadPosting::of(screen);
    const auto request = posting->getReplyRequest();
    // Both values come from the thread's address: post-free-1001-1.shtml gives item=free and
    // id=1001. The Referer is the same page under the mobile path /m/.
    EXPECT_EQ(request.url.toString(), u"http://bbs.dravik.example/m/reply.jsp?item=free&id=1001"_s);
    EXPECT_EQ(request.referer, QByteArray("http://bbs.dravik.example/m/post-free-1001-1.shtml"));

    posting->replyToPost(floor);
    ASSERT_TRUE(test::waitUntil([&] { return screen->presentedViewController() != nullptr; }, 5000));
    // The thread screen builds and presents this page itself, so present() is not involved and
    // mPage has to be set by hand before waitForLoads can be used.
    mPage = qobject_cast<ReplyWebViewController *>(screen->presentedViewController());
    ASSERT_TRUE(mPage);
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(mPage->labTitle()->text(), u"回复"_s);
    ASSERT_FALSE(requestsTo("/m/reply.jsp").isEmpty());
    EXPECT_EQ(requestsTo("/m/reply.jsp").last().header("Referer"),
              QByteArray("http://bbs.dravik.example/m/post-free-1001-1.shtml"));
    // The quote may reach the text area after the load has been counted, so its text is polled
    // until it is no longer empty.
    ASSERT_TRUE(test::waitUntil([&] {
        return !runScript(mPage, u"document.getElementById('textAreaContainer').value"_s).toString().isEmpty();
    }));
    const QString quoted = runScript(mPage, u"document.getElementById('textAreaContainer').value"_s).toString();
    // Shown exactly as written, line breaks included.
    // (A text area's value gives its line breaks as "\n".)
    EXPECT_TRUE(quoted.startsWith(u"　　@<老王> 2024-03-01 12:00\n他说 \"a<b\""_s)) << quoted.toStdString();
    EXPECT_TRUE(quoted.endsWith(u"\n"_s + QString(23, u'-') + u"\n"_s));
    test::saveScreenshot(mWindow.get(), u"reply-page-quote"_s);
    Settings::defaultSetting()->setNight(true);
    test::saveScreenshot(mWindow.get(), u"reply-page-quote-night"_s);
    Settings::defaultSetting()->setNight(false);

    // Refused: the page comes back with the user's text, which stays.
    runScript(mPage, u"document.getElementById('textAreaContainer').value='太快了';document.forms[0].submit(); true"_s);
    // The answer to the refused POST is itself the second load. Were the quote inserted after
    // every load, it would replace the user's text here.
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(runScript(mPage, u"document.getElementById('textAreaContainer').value"_s).toString(), u"太快了"_s);
    EXPECT_TRUE(mStatusBar.texts.isEmpty());

    runScript(mPage, u"document.getElementById('textAreaContainer').value='同意楼上';document.forms[0].submit(); true"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !mStatusBar.texts.isEmpty(); }, 15000));
    EXPECT_EQ(mStatusBar.texts, QStringList{u"回复成功！"_s});
    const FakeRequest posted = requestsTo("/m/reply.jsp").last();
    EXPECT_EQ(posted.formValue("content"), u"同意楼上"_s);
    EXPECT_EQ(posted.formValue("id"), u"1001"_s);
    EXPECT_EQ(posted.cookie("sso"), FakePostingSite::sessionValue());
    EXPECT_TRUE(test::waitUntil([&] { return mPage.isNull(); }, 5000));
}

// Covers the question asked before posting without an account, then the addresses that
// getPostRequest builds from unusual board links.
TEST_F(ComposePage, WithoutAnAccountBothWaysAskToLogInFirst)
{
    platform::ScopedAlertPresenter alerts;
    BBSLoginCenter::loginCenter()->logOut();
    // Logging out alone would leave the stored name and password, so both are cleared to get the
    // state of having no account at all.
    Settings::defaultSetting()->setUsername(QString());
    Settings::defaultSetting()->setPassword(QString());
    int opened = 0;
    // The opener is static and captures the local counter by reference, so it has to be replaced
    // by an empty one before the test returns.
    PostingSession::setLoginScreenOpener([&] { ++opened; });

    // The number is the index of the button the presenter presses: 1 agrees to log in and raises
    // opened to 1, while 0 cancels.
    alerts.presenter().answer(1);
    AppDelegatePosting::shared()->postNewThread(BBSTopicPtr::create());
    ASSERT_EQ(alerts.presenter().asked().size(), 1);
    EXPECT_EQ(alerts.presenter().asked().first().message, u"尚未登录无法发帖。现在就登录？"_s);
    EXPECT_EQ(opened, 1);

    // "取消": nothing opens.
    alerts.presenter().answer(0);
    AppDelegatePosting::shared()->postNewThread(nullptr);
    EXPECT_EQ(opened, 1);
    PostingSession::setLoginScreenOpener({});

    // A board link read relative to the forum's pages goes out whole.
    auto relative = BBSTopicPtr::create();
    relative->setLink(u"/list-travel-1.shtml"_s);
    EXPECT_EQ(AppDelegatePosting::getPostRequest(relative).referer,
              QByteArray("http://bbs.dravik.example/list-travel-1.shtml"));

    // A board whose link names no board: no page to load (and no "(null)").
    auto odd = BBSTopicPtr::create();
    odd->setLink(u"http://bbs.dravik.example/index.shtml"_s);
    EXPECT_TRUE(AppDelegatePosting::getPostRequest(odd).isNull());
}

// Success needs both a submit and a matching address. This page has submitted nothing, so
// isSuccessNavigation refuses even a good address, and the address rule is therefore checked
// directly on the pattern.
TEST(ComposePageRules, SuccessIsTheConfiguredForumHostsPostOrListPageAfterASubmit)
{
    ReplyWebViewController page;
    page.setUrlVerifyReg(ReplyWebViewController::getUrlVerifyReg());
    // The refused addresses each break one part of the rule: the dots in the host are literal, the
    // host has to end where the pattern says apart from a port, the address has to match from its
    // start and not inside a query, and the path has to begin with /m/.
    const QList<std::pair<QString, bool>> cases = {
        {u"http://bbs.dravik.example/m/post-free-1001-1.shtml"_s, true},
        {u"https://bbs.dravik.example/m/list-free-1.shtml"_s, true},
        {u"http://bbs.dravik.example:8080/m/list-free-1.shtml"_s, true},
        {u"http://bbsxdravik.example/m/post-free-1-1.shtml"_s, false},
        {u"http://bbs.dravik.example.evil.example/m/post-free-1-1.shtml"_s, false},
        {u"http://evil.example/?u=http://bbs.dravik.example/m/post-1"_s, false},
        {u"http://bbs.dravik.example/post-free-1001-1.shtml"_s, false},
    };
    // Before any submit, nothing is a success.
    EXPECT_FALSE(page.isSuccessNavigation(QUrl(cases.first().first), true));
    // The text-area script carries the text as a string, line separators
    // included.
    const QString script = ReplyWebViewController::textAreaScript(u"a\"b\u2028c</script>"_s);
    // Looks for the six characters of the escape, while the next check looks for the real
    // separator. A raw U+2028 counts as a line end in older JavaScript and would break a string
    // literal there.
    EXPECT_TRUE(script.contains(u"\\u2028"_s));
    EXPECT_FALSE(script.contains(QChar(0x2028)));
    EXPECT_TRUE(script.contains(u"a\\\"b"_s));
    const QString pattern = ReplyWebViewController::getUrlVerifyReg();
    const IcuRegex regex(pattern);
    for (const auto &[address, success] : cases)
        EXPECT_EQ(regex.hasMatch(QUrl(address).toString(QUrl::FullyEncoded)), success) << address.toStdString();
}

// A thread screen of an edition that replies on the native form.
class NativeReplyScreen : public ThreadViewController_iPhone
{
public:
    // This answer is what sends replyToPost to the native ReplyTextViewController instead of the
    // web page.
    bool haveWebReply() override { return false; }
};

// The same reply action as on the web page, but the text now travels through a plain text widget
// and the service's API, so line breaks are converted on the way in and on the way out.
TEST_F(ComposePage, AScreenWithoutTheReplyPageRepliesOnTheNativeForm)
{
    auto item = BBSItemPtr::create();
    item->setUrlString(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
    auto *screen = new NativeReplyScreen;
    // The screen is built directly rather than through create(), so that it is of this subclass.
    // The item has to be set before the push, since showing the screen starts from it.
    screen->setMBBSItem(item);
    mNavigation->pushViewController(screen, false);
    ASSERT_TRUE(
        test::waitUntil([&] { return screen->loadStatus() == ThreadViewController::LoadShown; }, 20000));

    auto floor = BBSPostPtr::create();
    floor->setRpUserName(u"老王"_s);
    floor->setRpDateString(u"2024-03-01 12:00"_s);
    floor->setMContentString(u"第一行<br>第二行"_s);
    ThreadPosting::of(screen)->replyToPost(floor);
    ASSERT_TRUE(test::waitUntil([&] { return screen->presentedViewController() != nullptr; }, 5000));
    QPointer<ReplyTextViewController> form =
        qobject_cast<ReplyTextViewController *>(screen->presentedViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->bbsItem(), item);
    // The quote uses CR LF, while QPlainTextEdit gives each break back as a single LF, so the
    // expected text is converted first. QString(quote) makes a copy because replace() changes the
    // string in place.
    const QString quote = ThreadPosting::doCustomReply(floor);
    EXPECT_EQ(form->textView()->toPlainText(), QString(quote).replace(u"\r\n"_s, u"\n"_s));

    form->textView()->moveCursor(QTextCursor::End);
    form->textView()->insertPlainText(u"同意\n楼上"_s);
    // Other calls go to the same path, so only growth beyond this count shows that the reply was
    // sent.
    const int before = requestsTo("/api").size();
    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return mStatusBar.texts.contains(u"回复成功"_s); }, 15000))
        << mStatusBar.texts.join(u'|').toStdString();
    const QList<FakeRequest> api = requestsTo("/api");
    ASSERT_GT(api.size(), before);
    // The widget's LF has to go out as CR LF. Converting a break that already is CR LF would give
    // CR CR LF, and the second check rules that out for the quote as well as the typed text.
    const QString sent = api.last().formValue("params.content");
    EXPECT_TRUE(sent.endsWith(u"同意\r\n楼上"_s)) << sent.toStdString();
    EXPECT_FALSE(sent.contains(u"\r\r\n"_s));
    EXPECT_TRUE(
        test::waitUntil([&] { return form.isNull() || screen->presentedViewController() == nullptr; }));
}
