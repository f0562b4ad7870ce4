/*
 * Drives the in-app browser and the thread screen through a real web engine, with web traffic
 * answered by a scripted fake service that echoes requests back as pages. The usual path is to
 * open a browser over the list, count its loadEnded signals, then read the page's own text with
 * JavaScript to learn what was sent. That text is compared with the expected cookies, Referer and
 * agent, while alerts are answered from a script. The fake service, the settings and the history
 * outlive a single test, so routes are removed and state is reset after use.
 */
#include "FakeReaderPages.h"
#include "ReaderTestPages.h"
#include "ReaderWebEngineEnvironment.h"
#include "ReaderWebScripts.h"
#include "ScreenWindow.h"
#include "forum/model/BBSItem.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "foundation/net/ServiceHosts.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/AlertPresenter.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screens/thread/InsideWebViewController.h"
#include "screens/thread/ReaderTextMenu.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "screens/thread/VTWebView.h"
#include "screens/thread/ZeltPhotoBrowser.h"
#include "support/SolidPng.h"
#include "support/TestSupport.h"
#include "uikit/LocalHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QElapsedTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <gtest/gtest.h>

using namespace readertest;

namespace {

// The answer of `script`, run at once in whatever the view shows.
QVariant runNow(QWebEngineView *web, const QString &script)
{
    // The engine answers through a callback, so the call waits with the event loop running until
    // the callback sets the flag. If the time limit passes first, the result stays an invalid
    // QVariant, which converts to an empty string or 0.
    QVariant result;
    bool done = false;
    web->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    test::waitUntil([&] { return done; }, 5000);
    return result;
}

// Text of the element with this id. A missing element gives '?', so a test expecting an empty
// field does not pass on a page that has no such field. The id is pasted between single quotes in
// the script and must contain none itself.
QString echoField(QWebEngineView *web, const QString &id)
{
    return runNow(web, QStringLiteral("(function(){var e=document.getElementById('%1');return e?e.textContent:'?';})()")
                              .arg(id))
        .toString();
}

// The real thread screen with two observation points: how often pageShown was emitted, and which
// picture list was last handed to the photo browser.
class BrowserThreadScreen : public ThreadViewController_iPhone
{
public:
    int shown = 0;
    QStringList photos;
    BrowserThreadScreen()
    {
        connect(this, &ThreadViewController::pageShown, this, [this] { ++shown; });
    }
    void presentPhotoBrowser(const QStringList &list, int index, const QString &referer) override
    {
        // Records the list, then lets the base class go on, so the viewer really opens and can be
        // tested as well.
        photos = list;
        ThreadViewController_iPhone::presentPhotoBrowser(list, index, referer);
    }
};

class ReaderBrowserWebEngine : public ::testing::Test
{
protected:
    // The proxy is in place before the window exists, so nothing the window loads can go out ahead
    // of it.
    void SetUp() override
    {
        FakeService &fake = ReaderWebEngineEnvironment::fake();
        mProxy.emplace(fake.networkProxy());
        FakeReaderPages::install(fake, {{QStringLiteral("ok.png"), test::solidPng(QSize(320, 240), QColor(40, 140, 90))}},
                                 3000);
        mNavigation = test::showNavigationWindow(mWindow);
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the window and its web views go while the proxy still stands.
        // Night mode and history live in shared singletons and would otherwise carry over into the
        // next test.
        mWindow.reset();
        mProxy.reset();
        Settings::defaultSetting()->setNight(false);
        History::defaultHistory()->clear();
    }

    // A browser presented over the list, as the thread screen presents it.
    InsideWebViewController *openBrowser(const QString &address, const QList<QNetworkCookie> &cookies = {},
                                         const QString &referer = QString())
    {
        // Address, Referer and cookies are set before the browser is presented, so that they are
        // there for its first load. Callers connect to loadEnded after this returns, which works
        // because the load ends later, while a wait runs the event loop.
        auto *browser = new InsideWebViewController;
        browser->setUrl(address);
        browser->setUrlRef(referer);
        browser->setMDefaultCookies(cookies);
        mNavigation->topViewController()->presentViewController(browser, false);
        return browser;
    }

    // `count` is the total since the counter was connected, not a number of further loads: after
    // one finished load, waiting for the next means passing 2. The counter is taken by pointer
    // because it changes during the wait.
    static bool waitLoad(int *ends, int count)
    {
        return test::waitUntil([ends, count] { return *ends >= count; }, 15000);
    }

    // Optional, so that SetUp can start it and TearDown can end it at a chosen moment instead of
    // at the fixture's destruction.
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::unique_ptr<platform::Window> mWindow;
    // Borrowed from the window that SetUp shows; not to be used once mWindow is reset.
    platform::NavigationController *mNavigation = nullptr;
    // This and the alert presenter live as long as the fixture object, which gtest destroys after
    // TearDown, so both are still in force while the window closes.
    platform::ScopedInstantAnimations mInstant;
    platform::ScopedAlertPresenter mAlerts;
};

TEST_F(ReaderBrowserWebEngine, KeepsTheDesktopAgentAcrossASearchAndSendsCookiesOnlyToTheForum)
{
    QNetworkCookie sid("sid", "s1");
    // The leading dot makes the cookie valid for subdomains, so it matches bbs.dravik.example.
    sid.setDomain(QStringLiteral(".dravik.example"));
    sid.setPath(QStringLiteral("/"));
    const QString thread = QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml");
    // The same filter is given the link and the page it was found on. Both are on the forum here,
    // so sid is expected to pass and to show up in the echo as "sid=s1".
    const QList<QNetworkCookie> chosen = InsideWebViewController::cookiesForLink(
        {sid}, QUrl(QStringLiteral("http://bbs.dravik.example/echo")), QUrl(thread));
    InsideWebViewController *browser = openBrowser(QStringLiteral("http://bbs.dravik.example/echo"), chosen, thread);
    int ends = 0;
    QObject::connect(browser, &InsideWebViewController::loadEnded, browser, [&] { ++ends; });
    ASSERT_TRUE(waitLoad(&ends, 1));
    QWebEngineView *web = browser->webView();
    EXPECT_EQ(echoField(web, QStringLiteral("cookie")), QStringLiteral("sid=s1"));
    EXPECT_EQ(echoField(web, QStringLiteral("referer")), thread);
    EXPECT_EQ(echoField(web, QStringLiteral("agent")), VTMutableURLRequest::PCUserAgent());
    EXPECT_TRUE(VTMutableURLRequest::isUserAgentOverwrite());
    // The wait's result is dropped on purpose: the comparison after it fails with the actual
    // title, which says more than a timeout.
    test::waitUntil([&] { return browser->mTopTitleLabel()->text() == QStringLiteral("echo bbs.dravik.example"); });
    EXPECT_EQ(browser->mTopTitleLabel()->text(), QStringLiteral("echo bbs.dravik.example"));

    // A web search from there: the agent stays, no cookie and no Referer go
    // to the search engine.
    auto search = ReaderWebEngineEnvironment::fake().route(
        "GET", ServiceHosts::host(ServiceHosts::Service::WebSearch), QStringLiteral("/"), FakeRoute::Prefix);
    // The prefix route takes whatever path and query the search builds and echoes the request, so
    // the same field checks work on the search host.
    search->handle([](const FakeRequest &r) { return FakeReaderPages::echo(r); });
    browser->textMenu()->search(QStringLiteral("关键词"));
    // Second load of the same browser, hence a total of 2.
    ASSERT_TRUE(waitLoad(&ends, 2));
    EXPECT_EQ(echoField(web, QStringLiteral("host")), ServiceHosts::host(ServiceHosts::Service::WebSearch));
    EXPECT_EQ(echoField(web, QStringLiteral("agent")), VTMutableURLRequest::PCUserAgent());
    // An empty element equals QString() here, whereas a page without the element would give '?'
    // and fail.
    EXPECT_EQ(echoField(web, QStringLiteral("cookie")), QString());
    EXPECT_EQ(echoField(web, QStringLiteral("referer")), QString());
    ReaderWebEngineEnvironment::fake().removeRoute(search);

    // Closing the browser switches the override off.
    QPointer<InsideWebViewController> closing(browser);
    // The browser may be deleted by closing or only be dismissed, so the wait accepts either. The
    // delete then makes sure it is gone before the override is checked; if it has gone already,
    // the pointer is null and the delete does nothing.
    browser->backAction();
    test::waitUntil([&] { return closing.isNull() || !mNavigation->topViewController()->presentedViewController(); }, 3000);
    delete closing.data();
    EXPECT_FALSE(VTMutableURLRequest::isUserAgentOverwrite());

    for (const bool night : {false, true}) {
        // Set before the browser is created, so that it is built in the theme being photographed.
        Settings::defaultSetting()->setNight(night);
        InsideWebViewController *themed = openBrowser(QStringLiteral("http://outside.example/links.html"));
        int themedEnds = 0;
        QObject::connect(themed, &InsideWebViewController::loadEnded, themed, [&] { ++themedEnds; });
        ASSERT_TRUE(waitLoad(&themedEnds, 1));
        // The condition never holds, so this is a plain pause with the event loop running, giving
        // the page time to paint before the screenshot.
        test::waitUntil([] { return false; }, 300);
        test::saveScreenshot(mWindow.get(), night ? QStringLiteral("reader-browser-night")
                                                  : QStringLiteral("reader-browser-day"));
        QPointer<InsideWebViewController> going(themed);
        themed->backAction();
        test::waitUntil([&] { return going.isNull() || !mNavigation->topViewController()->presentedViewController(); }, 3000);
        delete going.data();
    }
}

TEST_F(ReaderBrowserWebEngine, AStoppedLoadShowsNoAlertAndAFailedOneDoes)
{
    auto slow = ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("outside.example"),
                                                         QStringLiteral("/slow.html"));
    // The delay keeps the answer outstanding long enough for the load to be stopped in the middle.
    slow->respond(FakeResponse::html(QStringLiteral("<p>late</p>"), "utf-8").withDelay(5000));
    auto broken = ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("outside.example"),
                                                           QStringLiteral("/broken.html"));
    broken->respond(FakeResponse::html(QStringLiteral("<p>gone</p>"), "utf-8").withResetAfter(0));

    InsideWebViewController *browser = openBrowser(QStringLiteral("http://outside.example/slow.html"));
    int ends = 0;
    QObject::connect(browser, &InsideWebViewController::loadEnded, browser, [&] { ++ends; });
    // Stopping before the request has reached the service would test a load that never got going,
    // so the hit is awaited first.
    ASSERT_TRUE(test::waitUntil([&] { return slow->hits() == 1; }, 10000));
    browser->webView()->stop();
    // A stopped load still reports its end, which is why the broken page later waits for a total
    // of 2.
    ASSERT_TRUE(waitLoad(&ends, 1));
    // An alert could come a little after the load ends; without this pause the check for none
    // could pass too early.
    test::waitUntil([] { return false; }, 600);
    EXPECT_TRUE(mAlerts.presenter().asked().isEmpty());

    browser->gotoURL(QUrl(QStringLiteral("http://outside.example/broken.html")));
    ASSERT_TRUE(waitLoad(&ends, 2));
    // The list was empty just before this navigation, so an entry in it now belongs to the broken
    // page.
    ASSERT_TRUE(test::waitUntil([&] { return !mAlerts.presenter().asked().isEmpty(); }, 3000));
    ReaderWebEngineEnvironment::fake().removeRoute(slow);
    ReaderWebEngineEnvironment::fake().removeRoute(broken);
}

TEST_F(ReaderBrowserWebEngine, AFloorsPictureOpensTheViewerAndAnOutsideLinkTheBrowser)
{
    FakeService &fake = ReaderWebEngineEnvironment::fake();
    ThreadPage page;
    // Number, board and page together form both the route's path and the address given to the
    // screen, so the two must be built from the same values.
    page.threadId = 7700;
    const QString picture = FakeReaderPages::pictureURL(QStringLiteral("ok.png"));
    page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QStringLiteral("2024-05-01 08:00:00"),
                       QStringLiteral("看图：<img id=\"pic\" src=\"%1\" width=\"320\" height=\"240\"><br>"
                                      "<a id=\"outside\" href=\"http://outside.example/echo\">别处</a>")
                           .arg(picture)};
    page.floors = {floor(1)};
    // Requests to this host get a 404 whatever their method or path, so they are answered within
    // the test.
    auto maker = fake.route({}, QStringLiteral("maker.dravik.example"), QStringLiteral("/"), FakeRoute::Prefix);
    maker->respond(FakeResponse(404, "none"));
    auto route = fake.route("GET", QStringLiteral("bbs.dravik.example"), path(page.board, page.threadId, 1));
    route->respond(FakeResponse::html(pageHtml(page), "gbk"));

    auto item = BBSItemPtr::create();
    item->setUrlString(address(page.board, page.threadId, 1));
    auto *screen = new BrowserThreadScreen;
    screen->setMBBSItem(item);
    mNavigation->pushViewController(screen, false);
    // Waits for the screen's own signal instead of a load count, since the thread page has to be
    // shown before its elements can be tapped.
    ASSERT_TRUE(test::waitUntil([&] { return screen->shown == 1; }, 20000));
    auto *web = dynamic_cast<VTWebView *>(screen->webView());
    ASSERT_TRUE(web);

    // The picture, tapped: the viewer opens on it, fetched with the thread
    // as Referer.
    // The picture takes its room whether or not the page has fetched it yet.
    runNow(web, QStringLiteral("(function(){var m=document.querySelector('#postwrap img');"
                                  "if(m){m.style.width='320px';m.style.height='240px';}})()"));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#postwrap img")));
    // Filled by the override in BrowserThreadScreen, which runs before the viewer is presented.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->photos.isEmpty(); }, 8000));
    EXPECT_EQ(screen->photos.first(), picture);
    auto *viewer = dynamic_cast<ZeltPhotoBrowser *>(screen->presentedViewController());
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(test::waitUntil([&] { return viewer->photos().first()->isImageAvailable(); }, 10000));
    // The thread page shows the same picture and may have asked for it too, so the Referer is read
    // from the last request, not the first.
    const QList<FakeRequest> fetched = fake.requests(QString::fromLatin1(FakeReaderPages::kPictureHost), "/reader/ok.png");
    ASSERT_FALSE(fetched.isEmpty());
    EXPECT_EQ(fetched.last().header("Referer"), item->urlString().toLatin1());
    viewer->back();
    // The viewer must be gone before the link is tapped, because the later wait for a presented
    // controller would otherwise be met by the viewer still standing there.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->presentedViewController(); }, 5000));

    // An outside link, tapped: asked, then the in-app browser, without the
    // session's cookies.
    mAlerts.presenter().clear();
    // The answer is queued before the tap, since the question is put during it. Clearing first
    // makes the link's question entry 0 of the asked list.
    mAlerts.presenter().answer(1);
    // (A post keeps no ids but its tap-to-load pictures'.)
    ASSERT_TRUE(clickElement(web, QStringLiteral("#postwrap a[href=\"http://outside.example/echo\"]")));
    ASSERT_TRUE(test::waitUntil([&] { return screen->presentedViewController() != nullptr; }, 8000));
    auto *browser = dynamic_cast<InsideWebViewController *>(screen->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(mAlerts.presenter().asked().value(0).title, QStringLiteral("使用内部浏览器打开该链接？"));
    // This browser was created by the screen, so its first load may be under way before a signal
    // could be connected. The page is polled instead: the field reads '?' until the echo page is
    // there, then the host.
    ASSERT_TRUE(test::waitUntil([&] { return echoField(browser->webView(), QStringLiteral("host")) == QStringLiteral("outside.example"); }, 15000));
    EXPECT_EQ(echoField(browser->webView(), QStringLiteral("cookie")), QString());

    fake.removeRoute(route);
    fake.removeRoute(maker);
}

// Escape, Alt+Left and the mouse's back button go back in the browser's
// history, a page at a time, and close the browser at its first page.
TEST_F(ReaderBrowserWebEngine, TheBackKeysGoBackInTheHistoryThenClose)
{
    // One way of going back: the name labels failures, and press performs it. The keys are sent
    // through the window and ignore the browser argument; the mouse click needs it for its target
    // view.
    struct Way
    {
        const char *name;
        std::function<void(InsideWebViewController *)> press;
    };
    const QList<Way> ways = {
        {"Escape", [&](InsideWebViewController *) { EXPECT_TRUE(test::keyThroughWindow(mWindow.get(), Qt::Key_Escape)); }},
        {"Alt+Left",
         [&](InsideWebViewController *) {
             EXPECT_TRUE(test::keyThroughWindow(mWindow.get(), Qt::Key_Left, Qt::AltModifier));
         }},
        {"the mouse's back button",
         [&](InsideWebViewController *browser) {
             EXPECT_TRUE(test::clickThroughWindow(browser->webView(), std::nullopt, Qt::BackButton));
         }},
    };
    const QStringList pages = {QStringLiteral("http://outside.example/links.html"),
                               QStringLiteral("http://outside.example/echo"),
                               QStringLiteral("http://outside.example/echo?second")};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        QPointer<InsideWebViewController> browser = openBrowser(pages.first());
        int ends = 0;
        QObject::connect(browser, &InsideWebViewController::loadEnded, browser, [&] { ++ends; });
        ASSERT_TRUE(waitLoad(&ends, 1));
        for (const QString &page : pages.mid(1)) {
            browser->gotoURL(QUrl(page));
            // The target is computed from the count at the time of the call, so each page adds
            // exactly one load to wait for.
            ASSERT_TRUE(waitLoad(&ends, ends + 1));
        }
        // Back a page at a time.
        for (int at = int(pages.size()) - 2; at >= 0; --at) {
            // Taken before the press, so a load that ends quickly is still counted as new.
            const int before = ends;
            way.press(browser);
            ASSERT_TRUE(waitLoad(&ends, before + 1));
            EXPECT_EQ(browser->webView()->url().toString().toStdString(), pages.at(at).toStdString());
            // One step for one press, and the browser stays.
            test::waitUntil([] { return false; }, 300);
            // Catches a press handled twice. From the third page a double step would add a second
            // load end; from the second page it would close the browser, which the next check
            // notices.
            EXPECT_EQ(ends, before + 1);
            EXPECT_EQ(mNavigation->topViewController()->presentedViewController(), browser.data());
        }
        // At the first page: out of the browser.
        way.press(browser);
        ASSERT_TRUE(test::waitUntil(
            [&] { return browser.isNull() || !mNavigation->topViewController()->presentedViewController(); }, 3000));
        // Leaves nothing presented for the next way, whether or not closing has already deleted
        // the browser.
        delete browser.data();
    }
}

// As browsers' private network rules have it: a page on the web loads
// nothing from this machine (pictures, fetches, a form or a script sending
// the page there, a window it opens), while a page on this machine that the
// user opened himself loads, with its own pictures.
TEST_F(ReaderBrowserWebEngine, APageOnTheWebReachesNothingOnThisMachine)
{
    uikittest::LocalHttpServer server;
    server.setRoute("/own.html", "<html><body><img id=\"own\" src=\"/own.png\"></body></html>");
    server.setRoute("/own.png", test::solidPng(QSize(20, 10), QColor(200, 40, 40)), 200, "image/png");
    // A real picture is served here so that onload would fire if the page got through; with no
    // picture, onerror would say "refused" even after a connection.
    server.setRoute("/probe/picture.png", test::solidPng(QSize(20, 10), QColor(200, 40, 40)), 200, "image/png");
    const QString loopback = server.url(QStringLiteral("/probe")).toString();
    // The same server and port under a host name ending in a dot. It still means this machine, so
    // a rule that compares only the literal address or the plain name would let it pass.
    QString dotted = loopback;
    dotted.replace(QLatin1String("127.0.0.1"), QLatin1String("probe.localhost."));
    // The fetches use no-cors because such a fetch resolves on whatever answer the server gives,
    // even an error status. A rejection therefore means the request was blocked, not that the
    // answer lacked CORS headers. Each paragraph starts as "wait", which tells a pending probe
    // from a settled one.
    const QString reach = QStringLiteral(
        "<html><body><p id=\"picture\">wait</p><p id=\"fetch\">wait</p><p id=\"dotted\">wait</p><script>"
        "function mark(id,v){document.getElementById(id).textContent=v;}"
        "window.open('%1/window');"
        "var m=new Image();m.onload=function(){mark('picture','reached');};"
        "m.onerror=function(){mark('picture','refused');};m.src='%1/picture.png';"
        "fetch('%1/fetch',{mode:'no-cors'}).then(function(){mark('fetch','reached');},"
        "function(){mark('fetch','refused');});"
        "fetch('%2/dotted',{mode:'no-cors'}).then(function(){mark('dotted','reached');},"
        "function(){mark('dotted','refused');});"
        "</script></body></html>")
                              .arg(loopback, dotted);
    FakeService &fake = ReaderWebEngineEnvironment::fake();
    auto page = fake.route("GET", QString::fromLatin1(FakeReaderPages::kOutsideHost), QStringLiteral("/reach.html"));
    page->respond(FakeResponse::html(reach, "utf-8"));
    // Two pages that try to leave for this machine by themselves, one by posting a form and one by
    // setting location. Each has its own target path, so their failures can be told apart.
    auto form = fake.route("GET", QString::fromLatin1(FakeReaderPages::kOutsideHost), QStringLiteral("/form.html"));
    form->respond(FakeResponse::html(QStringLiteral("<form method=\"post\" action=\"%1/cgi\"><input name=\"dns\" "
                                                    "value=\"x\"></form><script>document.forms[0].submit();</script>")
                                         .arg(loopback),
                                     "utf-8"));
    auto moving = fake.route("GET", QString::fromLatin1(FakeReaderPages::kOutsideHost), QStringLiteral("/move.html"));
    moving->respond(
        FakeResponse::html(QStringLiteral("<script>location.href='%1/moved';</script>").arg(loopback), "utf-8"));

    InsideWebViewController *browser = openBrowser(QStringLiteral("http://outside.example/reach.html"));
    int ends = 0;
    // Address shown when a load last failed; the navigation checks recognise their target by its
    // path.
    QUrl failed;
    QObject::connect(browser, &InsideWebViewController::loadEnded, browser, [&](bool ok) {
        ++ends;
        if (!ok)
            failed = browser->webView()->url();
    });
    ASSERT_TRUE(waitLoad(&ends, 1));
    QWebEngineView *web = browser->webView();
    for (const QString &id : {QStringLiteral("picture"), QStringLiteral("fetch"), QStringLiteral("dotted")}) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(test::waitUntil([&] { return echoField(web, id) != QLatin1String("wait"); }, 10000));
        EXPECT_EQ(echoField(web, id), QStringLiteral("refused"));
    }
    // The page's own navigations to this machine end as failed loads.
    for (const char *page : {"form.html", "move.html"}) {
        SCOPED_TRACE(page);
        browser->gotoURL(QUrl(QStringLiteral("http://outside.example/") + QLatin1String(page)));
        const QString target = QString::fromLatin1(page).startsWith(QLatin1String("form")) ? QStringLiteral("/probe/cgi")
                                                                                            : QStringLiteral("/probe/moved");
        // Load ends are not counted here, as the page itself may finish before its script's
        // navigation fails. The distinct paths matter: a leftover "/probe/cgi" from the form
        // cannot satisfy the wait for "/probe/moved".
        ASSERT_TRUE(test::waitUntil([&] { return failed.path() == target; }, 15000));
    }
    // Counts connections, not requests, so even a connection opened and dropped would show. It
    // also covers the window.open attempt, which leaves no mark in the page, and must come before
    // the user's own visit, which does connect.
    EXPECT_EQ(server.connections(), 0);

    // The user's own address on this machine, and its picture.
    const int before = ends;
    browser->gotoURL(server.url(QStringLiteral("/own.html")));
    ASSERT_TRUE(waitLoad(&ends, before + 1));
    // naturalWidth is 0 until the picture has loaded and then 20, the width of the 20 by 10 PNG,
    // so this proves it arrived and was decoded.
    EXPECT_TRUE(test::waitUntil(
        [&] { return runNow(web, QStringLiteral("document.getElementById('own').naturalWidth")).toInt() == 20; },
        10000));
    EXPECT_EQ(server.hits("/own.html"), 1);
    EXPECT_EQ(server.hits("/own.png"), 1);
    // The server has been contacted by now, so its connection count no longer tells anything about
    // the probes; the request paths still do.
    for (const uikittest::ReceivedRequest &request : server.received())
        EXPECT_FALSE(request.path.startsWith("/probe")) << request.path.toStdString();
    // The visit to this machine went straight to the local server and not through the fake
    // service.
    EXPECT_TRUE(fake.requests(QStringLiteral("127.0.0.1")).isEmpty());

    fake.removeRoute(page);
    fake.removeRoute(form);
    fake.removeRoute(moving);
}

} // namespace
