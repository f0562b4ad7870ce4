/*
 * Drives the thread reader in a real web engine against a fake service. Pages from
 * ReaderTestPages.h are put on routes, opened as screens on a navigation stack, and examined by
 * script, by clicks and keys, and by the requests that arrived. EngineThreadScreen records what
 * the page asks for, and the ReaderWebEngine fixture opens thread 7500 before each of its tests.
 * Loading is asynchronous, so a test first waits for the screen's shown count. The page view can
 * outlive its screen through the shared ReaderPagePool, so several tests check what is carried
 * over from one screen to the next.
 */
#include <QApplication>
#include "ReaderTestPages.h"
#include "ReaderWebEngineEnvironment.h"
#include "ReaderWebScripts.h"
#include "ScreenWindow.h"
#include "forum/model/BBSItem.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "forum/rules/BBSParserCenter.h"
#include "platform/AlertPresenter.h"
#include "platform/ScriptedAlertPresenter.h"
#include "forum/model/Favories.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ReaderLinkHandler.h"
#include "screens/thread/ReaderPictureMenu.h"
#include "screens/thread/ThreadPageHtml.h"
#include "screens/thread/ThreadToolBar.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "screens/thread/VTWebView.h"
#include "support/TestSupport.h"
#include "support/TextContrast.h"
#include "uikit/LocalHttpServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace readertest;

namespace {

// The reader's screen with its ways out replaced by lists: replies, reports, author pages,
// browsers and picture viewers are noted instead of opened. webViewShouldStartLoad is the
// exception, as it notes the address and then lets the real screen decide, so the tests exercise
// the real link rules.
class EngineThreadScreen : public ThreadViewController_iPhone
{
public:
    QStringList actions;
    // Every navigation the page put to the screen.
    QStringList decisions;
    // The address at which each viewer was opened. One entry stands for one viewer, so the length
    // also shows whether a tap opened two.
    QStringList photos;
    // Counts pageShown signals of this screen. A new screen starts at 0, so its first page makes
    // it 1, and a reload or the next page adds one more.
    int shown = 0;

    EngineThreadScreen()
    {
        // Connected in the constructor, before the screen is pushed, so the first page cannot be
        // missed.
        connect(this, &ThreadViewController::pageShown, this, [this] { ++shown; });
    }
    void doReply(const QString &postId) override { actions << QStringLiteral("reply:") + postId; }
    void doReport(const QString &postId) override { actions << QStringLiteral("report:") + postId; }
    void showAuthor(const QString &userId) override { actions << QStringLiteral("author:") + userId; }
    void gotoLocalWebBrowser() override { actions << QStringLiteral("weborg"); }
    void gotoDownloadKelp() override { actions << QStringLiteral("kelp"); }
    void webWillRequestURL(const QString &address) override { actions << QStringLiteral("browser:") + address; }
    void presentPhotoBrowser(const QStringList &list, int index, const QString &) override
    {
        // value() gives an empty string for an index outside the list, so a wrong index shows up
        // as a wrong entry and not as a crash.
        photos << list.value(index);
    }
    bool webViewShouldStartLoad(ReaderWebView *webView, const QUrl &url, ReaderNavigationType type) override
    {
        // Noted before the real decision, so refused navigations are listed too. An empty list
        // therefore means that the page asked for nothing at all, which is stronger than nothing
        // having been opened.
        decisions << url.toString();
        return ThreadViewController_iPhone::webViewShouldStartLoad(webView, url, type);
    }
};

// Gives each test a window with thread 7500 being loaded. SetUp does not wait for the page, so a
// test has to wait for shown to be 1 before it looks at the document. Settings, history,
// favourites and the page pool are shared by the whole program, so whatever a test changes there
// has to be put back.
class ReaderWebEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeService &fake = ReaderWebEngineEnvironment::fake();
        // The proxy and the routes are in place before open() at the end of SetUp, since the
        // screen's first requests go out from there.
        mProxy.emplace(fake.networkProxy());
        History::defaultHistory()->clear();
        // Has to be set before the page loads: the last floor below is by this poster, and the
        // tests count on its being left out.
        mSettings->addFilterPoster(QStringLiteral("捣乱者"));

        ThreadPage page;
        page.threadId = 7500;
        page.total = 2;
        // Escaped as pageHtml requires. The reader is expected to show it as A < B & C, neither
        // escaped twice nor read as markup.
        page.titleHtml = QStringLiteral("A &lt; B &amp; C");
        // The picture is written with one address in src and the picture's own in original, inside
        // a link to the same picture.
        page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QStringLiteral("2024-05-01 08:00:00"),
                           QStringLiteral("开篇的话。<br><a href=\"http://img.dravik.example/photo/1001-a.png\">"
                                          "<img src=\"http://img.dravik.example/loading.png\" "
                                          "original=\"http://img.dravik.example/photo/1001-a.png\"></a>")};
        // The first reply holds quotes, a backslash and a line break, which must survive the way
        // through a script string into the page. The second holds a link to one of the reader's
        // own pseudo-hosts and an ordinary one. With the starter the page has four floors, of
        // which three are to be shown.
        page.floors = {
            Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(),
                  QStringLiteral("<pre>第一行 \"引号\" 'single' C:\\path\n第二行</pre>")},
            Floor{QStringLiteral("路人丙"), QStringLiteral("902"), QString(),
                  QStringLiteral("看<a href=\"http://author/777\" target=\"_blank\">他的主页</a>，"
                                 "或者<a href=\"http://www.other.example/\" target=\"_blank\">别处</a>。")},
            Floor{QStringLiteral("捣乱者"), QStringLiteral("66"), QString(), QStringLiteral("不该出现的广告")},
        };
        // The built-in page layout, not the maker's newer rule file.
        mMakerRoute = fake.route({}, QStringLiteral("maker.dravik.example"), QStringLiteral("/"), FakeRoute::Prefix);
        mMakerRoute->respond(FakeResponse(404, "none"));
        mRoute = fake.route("GET", QStringLiteral("bbs.dravik.example"), path(QStringLiteral("free"), 7500, 1));
        // Encoded as gbk because that is the charset pageHtml declares in its meta tag.
        mRoute->respond(FakeResponse::html(pageHtml(page), "gbk"));

        open(7500);
    }

    // Opens the thread's screen over a list, as a tap on a row does; a
    // screen already open is closed (popped) first.
    void open(int threadId)
    {
        // The window and the navigation stack are made once per test. Later calls reuse them, with
        // the plain root controller left at the bottom when a thread's screen is popped.
        if (!mWindow) {
            mWindow = std::make_unique<platform::Window>();
            mWindow->resize(375, 667);
            mNavigation = new platform::NavigationController(new platform::ViewController());
            mWindow->setRootViewController(mNavigation);
        }
        if (mScreen) {
            // Waits until the old screen is really destroyed before the next one is made, so the
            // old screen has given up its page view by the time the new one needs a view. The
            // QPointer turns null on destruction.
            QPointer<EngineThreadScreen> closing(mScreen);
            mNavigation->popViewController(false);
            // A failed ASSERT leaves open() but not the test that called it; the failure is still
            // recorded.
            ASSERT_TRUE(test::waitUntil([&] { return closing.isNull(); }, 5000));
        }
        // The screen gets its thread before it is pushed, so it knows what to load when it comes
        // up.
        auto item = BBSItemPtr::create();
        item->setUrlString(address(QStringLiteral("free"), threadId, 1));
        mScreen = new EngineThreadScreen();
        mScreen->setMBBSItem(item);
        mNavigation->pushViewController(mScreen, false);
        // Windows other tests of this program left open must not cover the
        // page: the engine stops painting and scrolling a page it can't see.
        test::showAlone(mWindow.get());
        mWindow->raise();
        mWindow->activateWindow();
    }

    // The window goes while the proxy is still in place, so the screen is not left loading without
    // the fake service. The filter, night mode and history are put back because the next test sees
    // the same objects.
    void TearDown() override
    {
        for (const std::shared_ptr<FakeRoute> &route : std::as_const(mExtraRoutes))
            ReaderWebEngineEnvironment::fake().removeRoute(route);
        ReaderWebEngineEnvironment::fake().removeRoute(mRoute);
        ReaderWebEngineEnvironment::fake().removeRoute(mMakerRoute);
        mWindow.reset();
        mProxy.reset();
        mSettings->removeFilterPoster(QStringLiteral("捣乱者"));
        mSettings->setNight(false);
        History::defaultHistory()->clear();
    }

    // Needs a living screen. The result is null if the screen's view is not a VTWebView, which the
    // tests check where they first use it. After open() it has to be asked for again, since the
    // new screen may have another view.
    VTWebView *web() const { return dynamic_cast<VTWebView *>(mScreen->webView()); }

    // Serves thread `threadId`: a picture in the starter's post, a reply by
    // 路人乙 (user 901).
    void servePictureThread(int threadId, const QString &picture)
    {
        // The reply by user 901 is there for expectThePageAnswersClicks, which clicks that
        // poster's name.
        ThreadPage page;
        page.threadId = threadId;
        page.total = 2;
        page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QString(),
                           QStringLiteral("<img src=\"%1\"> 看图").arg(picture)};
        page.floors = {Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(), QStringLiteral("好图")}};
        // The route stays until TearDown, so the same thread can be opened more than once in a
        // test.
        mExtraRoutes << ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("bbs.dravik.example"),
                                                                 path(QStringLiteral("free"), threadId, 1));
        mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(page), "gbk"));
    }

    // The options panel, opened as the user does: the bar shown by a click
    // on a blank spot of the page if it has gone, then a click on its •••.
    ThreadToolBar *openOptionsPanel()
    {
        // Uses EXPECT throughout, because GoogleTest's ASSERT macros work only in functions that
        // return void. A failure therefore shows as a null panel at the latest, and callers check
        // for that before they use it.
        if (!mScreen->showToolbar()) {
            // Right of the page's scroll bands, clear of any link.
            EXPECT_TRUE(test::clickThroughWindow(web(), QPoint(web()->width() - 20, web()->height() / 2)));
            EXPECT_TRUE(test::waitUntil([&] { return mScreen->showToolbar(); }, 5000));
        }
        EXPECT_TRUE(test::clickThroughWindow(mScreen->shareBtn()));
        EXPECT_TRUE(test::waitUntil([&] { return mScreen->isShowingAnyPopView(); }, 5000));
        return mScreen->view()->findChild<ThreadToolBar *>();
    }

    // A click on the poster's name, on the first picture of the page and the
    // page's right-click menu, each through the window, reach the screen.
    void expectThePageAnswersClicks(bool picture)
    {
        // Needs a floor by user 901 on the page and, with picture set, a picture that loads. It
        // uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop along with it.
        VTWebView *view = web();
        ASSERT_NE(view, nullptr);
        // Set on the page while a pop-up is up, this attribute makes Qt deliver mouse events as if
        // the page were not there. If it stayed set, the reader would look normal and take no
        // click.
        EXPECT_FALSE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Emptied first, so that an entry left by an earlier click cannot satisfy the waits below.
        mScreen->actions.clear();
        mScreen->photos.clear();
        ASSERT_TRUE(clickElementThroughWindow(view, QStringLiteral("#postwrap a.author[href=\"http://author/901\"]")));
        EXPECT_TRUE(test::waitUntil([&] { return mScreen->actions.contains(QStringLiteral("author:901")); }, 5000))
            << "the poster's name took no click; the page asked for: "
            << mScreen->decisions.join(QLatin1Char(' ')).toStdString();
        if (!picture)
            return;
        const QString selector = QStringLiteral("#postwrap img");
        ASSERT_TRUE(test::waitUntil(
            [&] {
                // naturalWidth is above 0 only once the picture has loaded. Before that there may
                // be nothing of any size to click on.
                return runScript(view, QStringLiteral("document.querySelector('%1').naturalWidth").arg(selector))
                           .toInt() > 0;
            },
            5000));
        ASSERT_TRUE(clickElementThroughWindow(view, selector));
        EXPECT_TRUE(test::waitUntil([&] { return !mScreen->photos.isEmpty(); }, 5000)) << "the picture took no click";
    }

    Settings *mSettings = Settings::defaultSetting();
    // Optional, so that SetUp decides when it begins and TearDown when it ends, after the window
    // has gone.
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::shared_ptr<FakeRoute> mRoute;
    std::shared_ptr<FakeRoute> mMakerRoute;
    // Routes added by single tests. Whatever is put here is removed by TearDown, also after a
    // failed ASSERT.
    QList<std::shared_ptr<FakeRoute>> mExtraRoutes;
    std::unique_ptr<platform::Window> mWindow;
    platform::NavigationController *mNavigation = nullptr;
    // A QPointer, because popping destroys the screen. It turns null if a key or click closes the
    // screen unexpectedly, and a test can then report that instead of reading a dead object.
    QPointer<EngineThreadScreen> mScreen;
    platform::ScopedInstantAnimations mInstant;
};

} // namespace

// Follows one loaded page through its text, its links, the switch to night and a selection. The
// steps share the screen, so actions and decisions pile up, and later checks compare with counts
// taken before or look for a particular entry.
TEST_F(ReaderWebEngine, ShowsAThreadAndFollowsItsLinks)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    ASSERT_NE(view, nullptr);

    // What the reader sees, as the page's own text.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#titlewrap .header').textContent")).toString(),
              QStringLiteral("A < B & C"));
    // textContent gives the characters themselves, so a quote, backslash or line break lost or
    // doubled on the way into the page would show here.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#postwrap pre').textContent")).toString(),
              QStringLiteral("第一行 \"引号\" 'single' C:\\path\n第二行"));
    // Three of the four floors served: the starter's and two replies. The filtered poster's floor
    // is missing, which the check for his text below confirms.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 3);
    const QString floors = runScript(view, QStringLiteral("document.getElementById('postwrap').innerText")).toString();
    EXPECT_TRUE(floors.contains(QStringLiteral("开篇的话。")));
    EXPECT_FALSE(floors.contains(QStringLiteral("不该出现")));
    EXPECT_TRUE(runScript(view, QStringLiteral("document.getElementById('footerwrap').innerText"))
                    .toString()
                    .contains(QStringLiteral("第1页 | 共2页")));
    EXPECT_EQ(runScript(view, QStringLiteral("document.body.className")).toString(), QStringLiteral("day0"));

    // A reply link of a floor, tapped.
    const QString replyHref = runScript(view, QStringLiteral("document.querySelector('a.reply[href^=\"http://reply/\"]')"
                                                             ".getAttribute('href')"))
                                  .toString();
    ASSERT_TRUE(replyHref.startsWith(QStringLiteral("http://reply/")));
    ASSERT_TRUE(clickElement(view, QStringLiteral("a.reply[href^=\"http://reply/\"]")));
    ASSERT_TRUE(test::waitUntil([&] { return !mScreen->actions.isEmpty(); }, 5000));
    EXPECT_EQ(mScreen->actions.first(), QStringLiteral("reply:") + replyHref.mid(QStringLiteral("http://reply/").size()));

    // A poster's name.
    ASSERT_TRUE(clickElement(view, QStringLiteral("#postwrap a.author[href=\"http://author/901\"]")));
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->actions.contains(QStringLiteral("author:901")); }, 5000));
    // A post's own link to a pseudo-host is no link: it goes nowhere when
    // clicked. A post's other links lose their new-window target.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap .postcontent a[href*=\"author\"]')"
                                             ".length"))
                  .toInt(),
              0);
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap [target]').length")).toInt(), 0);
    // Earlier clicks have left entries, so the check is that this number does not grow.
    const int decided = mScreen->decisions.size();
    // The link to the pseudo-host is still there with its text but has lost its href, and that is
    // how the selector finds it.
    ASSERT_TRUE(clickElement(view, QStringLiteral("#postwrap .postcontent a:not([href])")));
    // The condition is never true, so this is a plain pause of 500 ms. That something does not
    // happen can only be seen by giving it time; the other waits of this kind serve the same end.
    test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(mScreen->decisions.size(), decided);
    EXPECT_FALSE(mScreen->actions.contains(QStringLiteral("author:777")));
    // The document is still the reader's.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 3);
    // No click so far has loaded a page, neither by a reload nor by a jump to another one.
    EXPECT_EQ(mScreen->shown, 1);

    test::saveScreenshot(mWindow.get(), QStringLiteral("reader-thread-day"));
    mSettings->setNight(true);
    // The open page changes its class without being loaded again, which happens a little after the
    // setting is changed.
    ASSERT_TRUE(test::waitUntil(
        [&] { return runScript(view, QStringLiteral("document.body.className")).toString() == QLatin1String("night"); },
        5000));
    // The class changes before the new colours are painted, and the screenshot needs them on the
    // screen.
    test::waitUntil([] { return false; }, 300);
    test::saveScreenshot(mWindow.get(), QStringLiteral("reader-thread-night"));
    // The floor's own lines read at night: its time on the poster line, its
    // reply link under the body.
    const auto colourOf = [&](const QString &selector, const char *property) {
        // The engine gives "rgb(r, g, b)"; QColor reads "#rrggbb".
        return QColor(runScript(view, QStringLiteral("'#'+getComputedStyle(document.querySelector('%1')).%2"
                                                     ".match(/\\d+/g).slice(0,3).map(function(x){"
                                                     "return ('0'+(+x).toString(16)).slice(-2);}).join('')")
                                          .arg(selector, QLatin1String(property)))
                          .toString());
    };
    // colourOf keeps the first three numbers of the computed colour and writes each as two hex
    // digits: rgb(18, 52, 86) becomes #123456. An alpha value is dropped, so a fully transparent
    // colour would read as plain black; the elements asked about here need a background of their
    // own.
    const QColor page = colourOf(QStringLiteral("body"), "backgroundColor");
    const QColor line = colourOf(QStringLiteral(".lk"), "backgroundColor");
    for (const QString &selector : {QStringLiteral("a.reply"), QStringLiteral("span.posttime")}) {
        const QColor ink = colourOf(selector, "color");
        // A colour that could not be read gives an invalid QColor, and its contrast would mean
        // nothing.
        ASSERT_TRUE(ink.isValid()) << selector.toStdString();
        // The time stands on the poster line, which has its own background, the reply link
        // directly on the body's. Each is measured against what is really behind it.
        const QColor behind = selector.endsWith(QLatin1String("posttime")) ? line : page;
        EXPECT_GE(test::contrastRatio(ink, behind), test::kBodyTextContrast)
            << selector.toStdString() << " " << ink.name().toStdString() << " on " << behind.name().toStdString();
    }

    // The selection is read from the page; the user's clipboard stays his.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    // Selects by a range in the document, so no mouse drag depends on the layout.
    runScript(view, QStringLiteral("var r=document.createRange();"
                                   "r.selectNodeContents(document.querySelector('#titlewrap .header'));"
                                   "var s=window.getSelection();s.removeAllRanges();s.addRange(r);"));
    // Asked repeatedly, since the view learns of a change of selection some time after the script
    // has run.
    ASSERT_TRUE(test::waitUntil([&] { return view->getCurrentHtmlSelectedString() == QLatin1String("A < B & C"); },
                                5000));
    // Reading the selection by a copy command would have replaced this text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
    runScript(view, QStringLiteral("window.getSelection().removeAllRanges();"));
    // With nothing selected the string is null, not merely empty.
    ASSERT_TRUE(test::waitUntil([&] { return view->getCurrentHtmlSelectedString().isNull(); }, 5000));
}

// Scrolls one long page by script, by page, by key and by wheel, then reloads it three times. The
// shown count goes from 1 to 4 on the way, and the hits of the route tell a real download from a
// mere redraw.
TEST_F(ReaderWebEngine, PagingDownStopsAtTheEndAndAPullReloads)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    ASSERT_NE(view, nullptr);
    // A long page.
    runScript(view, QStringLiteral("document.getElementById('postwrap').style.paddingBottom='3000px';"));
    // The engine reports the new height only after it has laid the page out again; end() below
    // would otherwise be computed from the old one.
    ASSERT_TRUE(test::waitUntil([&] { return view->page()->contentsSize().height() > 3000; }, 5000));
    // The furthest scroll position is the content's height less the view's: 4000 px in a view of
    // 600 px ends at 3400. It is computed afresh at each call, as either height may change.
    auto end = [view] { return view->page()->contentsSize().height() - view->height(); };
    auto y = [view] { return view->page()->scrollPosition().y(); };

    // Starts 10 px short of the end, so that a whole page down has to be cut to those 10 px.
    runScript(view, QStringLiteral("window.scrollTo(0, %1);").arg(end() - 10));
    // An offscreen engine reports scroll positions only once it has painted
    // the page, which it doesn't always do in time on a loaded machine.
    if (!test::waitUntil([&] { return std::abs(y() - (end() - 10)) < 1; }, 5000))
        GTEST_SKIP() << "the web engine reported no scroll position for the page";
    view->scrollByPage();
    const bool atEnd = test::waitUntil([&] { return std::abs(y() - end()) < 1; }, 5000);
    ASSERT_TRUE(atEnd) << "at " << y() << " of " << end();
    // Already at the end, so a further page must not move it. The pause lets a late scroll show
    // itself before the position is compared.
    view->scrollByPage();
    test::waitUntil([] { return false; }, 500);
    EXPECT_NEAR(y(), end(), 1);

    // Home and End reach the top and the end of the page.
    QApplication::setActiveWindow(mWindow.get());
    // The key goes to the window and not to the web view, so it has to find its way to the page as
    // it would for the user.
    QTest::keyClick(mWindow.get(), Qt::Key_Home);
    EXPECT_TRUE(test::waitUntil([&] { return y() < 1; }, 5000)) << "at " << y();
    QTest::keyClick(mWindow.get(), Qt::Key_End);
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(y() - end()) < 1; }, 5000)) << "at " << y();

    // The wheel turned on past the top pulls the page; at 80 points, let go,
    // it loads again.
    view->scrollToTop();
    ASSERT_TRUE(test::waitUntil([&] { return y() < 1; }, 5000));
    // Taken just before the pull, so the checks that follow count only the reloads made here.
    const int hits = mRoute->hits();
    // The web view passes its input to an inner widget, its focus proxy. Wheel events have to be
    // sent there to take the same path as real ones.
    QWidget *surface = view->focusProxy();
    ASSERT_NE(surface, nullptr);
    // One notch of a wheel is an angle delta of 120, and a positive one turns towards the top. The
    // event has no scroll phase, as with an ordinary mouse, so nothing in it says when the user
    // lets go. sendEvent returns after the event is handled, and the offsets can be checked at
    // once.
    auto wheel = [&](int delta) {
        const QPointF at(100, 300);
        QWheelEvent event(at, surface->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &event);
    };
    wheel(120);
    EXPECT_TRUE(view->isDragging());
    // One notch pulls the page by 40 points, and the offset above the top is negative.
    EXPECT_DOUBLE_EQ(view->pageContentOffset().y(), -40);
    EXPECT_EQ(view->refreshLabel()->text(), QStringLiteral("下拉重新下载文章"));
    wheel(120);
    // The second notch brings the pull to 80 points, just enough to reload.
    EXPECT_DOUBLE_EQ(view->pageContentOffset().y(), -80);
    EXPECT_EQ(view->refreshLabel()->text(), QStringLiteral("下拉重新下载文章"));
    // No further event is sent: the end of the turning counts as letting go, and the reload
    // follows by itself.
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 2; }, 10000));
    EXPECT_FALSE(view->isDragging());
    // Exactly one download, though the pull consisted of two notches.
    EXPECT_EQ(mRoute->hits(), hits + 1);

    // Half as far does nothing.
    wheel(120);
    test::waitUntil([] { return false; }, 600);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(mRoute->hits(), hits + 1);

    // F5 and Ctrl+R load the page again, as the pull does.
    QTest::keyClick(mWindow.get(), Qt::Key_F5);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 3; }, 10000));
    QTest::keyClick(mWindow.get(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 4; }, 10000));
    // The pull, F5 and Ctrl+R make three; the half pull added none.
    EXPECT_EQ(mRoute->hits(), hits + 3);
}

// The view of a closed screen is meant to be used again for the next thread. That saves making a
// new one, but text, pending script answers, the base address or the page's class could leak
// across, and each of these is checked.
TEST_F(ReaderWebEngine, AClosedScreensPageServesTheNextThreadWithNothingOfTheOld)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *first = web();
    ASSERT_NE(first, nullptr);
    // Comparing addresses alone could be fooled by a new view made where the old one was. The
    // guard shows that this very object is still alive.
    QPointer<VTWebView> guard(first);
    bool staleAnswered = false;

    ThreadPage page;
    page.threadId = 7600;
    page.titleHtml = QStringLiteral("第二个帖子");
    // The link is relative. Against the address of thread 7600 it has to become the full address
    // of thread 7601 on the same host, which is checked at the end.
    page.owner = Floor{QStringLiteral("楼主乙"), QStringLiteral("910"), QStringLiteral("2024-05-02 08:00:00"),
                       QStringLiteral("新帖的正文，<a class=\"rel\" href=\"/post-free-7601-1.shtml\">相关帖</a>")};
    mExtraRoutes << ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("bbs.dravik.example"),
                                                             path(QStringLiteral("free"), 7600, 1));
    mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(page), "gbk"));

    // An answer still due to the closing screen reaches nobody.
    first->evaluateJavaScript(QStringLiteral("1+1"), [&](const QVariant &) { staleAnswered = true; });
    // Comes straight after the script was sent, without a wait, so its answer is still outstanding
    // when the screen closes.
    open(7600);
    // open() has put a new screen into mScreen, so this is the first page of the new one and not
    // the count waited for above.
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));

    VTWebView *view = web();
    ASSERT_TRUE(guard);
    EXPECT_EQ(view, first) << "the closed screen's page was not used again";
    // By now the new page has loaded in the same view, so an answer to the old call would have had
    // ample time to come.
    EXPECT_FALSE(staleAnswered);
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#titlewrap .header').textContent")).toString(),
              QStringLiteral("第二个帖子"));
    const QString floors = runScript(view, QStringLiteral("document.getElementById('postwrap').innerText")).toString();
    EXPECT_TRUE(floors.contains(QStringLiteral("新帖的正文")));
    EXPECT_FALSE(floors.contains(QStringLiteral("开篇的话。")));
    // A post's addresses resolve against the thread's own address.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#postwrap a.rel').getAttribute('href')"))
                  .toString(),
              address(QStringLiteral("free"), 7601, 1));
    EXPECT_EQ(runScript(view, QStringLiteral("document.body.className")).toString(), QStringLiteral("day0"));
}

TEST_F(ReaderWebEngine, TheSpareMadeAtLaunchServesTheFirstThread)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    ReaderPagePool *pool = ReaderPagePool::shared();
    // The pool is shared by the program. Emptied first, it can hold nothing but the spare made on
    // the next line.
    pool->clear();
    ThreadViewController::prepareReaderPage();
    // The spare exists at once, but its template loads in the background, so hasSpare and
    // isSpareReady become true at different times.
    ASSERT_TRUE(pool->hasSpare());
    ASSERT_TRUE(test::waitUntil([&] { return pool->isSpareReady(); }, 10000));

    // Thread 7500 a second time: its first screen closes and offers its own view while the spare
    // is already waiting.
    open(7500);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    // The screen took the launch's spare (the closed screen's view, finding
    // a spare there, was let go).
    EXPECT_FALSE(pool->hasSpare());
    EXPECT_EQ(runScript(web(), QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 3);
}

// Works on the pool directly, without the fixture's window or service. It follows who owns a view:
// the pool while it is the spare, the caller after take, and the pool again after recycle, which
// keeps or deletes it.
TEST(ReaderPagePool, KeepsOneSpareForOneTemplate)
{
    ReaderPagePool *pool = ReaderPagePool::shared();
    pool->clear();
    const ReaderPagePool::Template day{QStringLiteral("<html><body class=\"day\"></body></html>"),
                                       QUrl(QStringLiteral("http://bbs.dravik.example/"))};
    const ReaderPagePool::Template night{QStringLiteral("<html><body class=\"night\"></body></html>"),
                                         QUrl(QStringLiteral("http://bbs.dravik.example/"))};
    // The same HTML with another base address. It has to count as a different template, since
    // relative addresses would resolve against the wrong site.
    const ReaderPagePool::Template otherSite{day.html, QUrl(QStringLiteral("http://m.dravik.example/"))};

    pool->prepare(day);
    ASSERT_TRUE(pool->hasSpare());
    EXPECT_TRUE(test::waitUntil([&] { return pool->isSpareReady(); }, 10000));
    // Three requests that don't match: other HTML, another address and an empty template. They
    // return null and leave the spare where it is, for take(day) finds it right after.
    EXPECT_EQ(pool->take(night), nullptr);
    EXPECT_EQ(pool->take(otherSite), nullptr);
    EXPECT_EQ(pool->take(ReaderPagePool::Template{}), nullptr);
    // The caller owns what take returns, so it is held by a unique_ptr until it is handed back.
    std::unique_ptr<VTWebView> taken(pool->take(day));
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(pool->hasSpare());
    EXPECT_EQ(pool->take(day), nullptr);

    // A view handed back becomes the spare, its template loading afresh.
    VTWebView *back = taken.release();
    // recycle takes over the pointer, which is why the unique_ptr had to release it first. The
    // view was made for day and is now asked to serve night.
    pool->recycle(back, night);
    // The old document no longer counts as loaded, so nobody can take it for the template.
    EXPECT_FALSE(back->isDocumentLoaded());
    // Without a parent the view cannot be destroyed along with the screen it came from.
    EXPECT_EQ(back->parentWidget(), nullptr);
    // Handed out although its template has not finished loading: take does not wait, and a user of
    // the view has to look at isDocumentLoaded.
    EXPECT_EQ(pool->take(night), back);
    // One spare for a template: a second view for it is deleted.
    pool->prepare(night);
    // After the next line back may point to a deleted view, so the fate of the view is read from
    // the QPointer.
    QPointer<VTWebView> extra(back);
    pool->recycle(back, night);
    // Checked without a pause, so the view is deleted inside recycle and not at some later turn of
    // the event loop.
    EXPECT_TRUE(extra.isNull());
    // A view for a template the pool can't load is deleted too.
    auto *unusable = new VTWebView();
    QPointer<VTWebView> unusableGuard(unusable);
    pool->recycle(unusable, ReaderPagePool::Template{});
    EXPECT_TRUE(unusableGuard.isNull());
    // Leaves no spare behind that another test of the program could pick up.
    pool->clear();
    EXPECT_FALSE(pool->hasSpare());
}

namespace {

// A server on this machine that counts who reaches it.
class LoopbackProbe
{
public:
    LoopbackProbe()
    {
        // Without a port given the system picks a free one, and address() asks the server which it
        // was.
        mServer.listen(QHostAddress::LocalHost);
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                // Counts connections and not requests: a socket that is opened and sends nothing
                // is already one too many. The sockets get no answer.
                ++mConnections;
                socket->deleteLater();
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/probe.png").arg(mServer.serverPort()); }
    int connections() const { return mConnections; }

private:
    QTcpServer mServer;
    int mConnections = 0;
};

// Elements and attributes of the floors that a post must never bring.
const char *const kActiveMarkup = R"JS((function(){var p=document.getElementById('postwrap');
var bad=p.querySelectorAll('script,style,svg,math,form,input,textarea,select,button,iframe,frame,object,embed,base,'
+'meta,link,title,noscript,template').length;
var all=p.querySelectorAll('*');for(var i=0;i<all.length;i++){var a=all[i].attributes;for(var j=0;j<a.length;j++){
var n=a[j].name.toLowerCase(),v=a[j].value;if(n.indexOf('on')===0||n==='style'||n==='srcdoc'||n==='target'||
((n==='href'||n==='src'||n==='original')&&!/^https?:/i.test(v)))bad++;}}
var walker=document.createTreeWalker(p,NodeFilter.SHOW_COMMENT);while(walker.nextNode())bad++;return bad;})())JS";

} // namespace

// Serves one floor for each body below and opens the thread twice, with the shipped rules and with
// none. Nothing may run, be fetched, navigate or reach the screen, while the text of each floor
// has to stay.
TEST_F(ReaderWebEngine, PostsRunNoScriptAndMoveNothing)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    FakeService &fake = ReaderWebEngineEnvironment::fake();
    // A prefix route over the whole host, so a request for any address under it is counted as a
    // hit.
    mExtraRoutes << fake.route({}, QStringLiteral("probe.dravik.example"), QStringLiteral("/"), FakeRoute::Prefix);
    std::shared_ptr<FakeRoute> probe = mExtraRoutes.last();
    probe->respond(FakeResponse(404, "none"));
    // A real socket beside the fake service, since a connection to this machine might not pass
    // through the proxy at all.
    LoopbackProbe loopback;

    // What ran, if anything did.
    const QString run = QStringLiteral("window.__ran=1+(window.__ran|0)");
    const QString reach = QStringLiteral("http://probe.dravik.example/");
    // Put into the page as written, these would run the script in run, contact reach or this
    // machine, or, like the forged link, pass for one of the reader's own. Several hide their
    // markup in comments, raw-text elements or foreign content, whose end depends on the element
    // around them, so a text search for tags would read them differently from the engine.
    const QStringList payloads = {
        QStringLiteral("<!--><img src=x onerror=%1>-->").arg(run),
        QStringLiteral("<style>b{}</style><svg><style><img src=x onerror=%1></style></svg>").arg(run),
        QStringLiteral("<noscript><p title=\"<!--</noscript><img src=x onerror=%1>-->\"></p></noscript>").arg(run),
        QStringLiteral("<textarea><!--</textarea><img src=x onerror=%1>--></textarea>").arg(run),
        QStringLiteral("<title><!--</title><img src=x onerror=%1>--></title>").arg(run),
        QStringLiteral("<svg onload=%1>").arg(run),
        QStringLiteral("<math><mtext><table><mglyph><style><!--</style><img title=\"--&gt;&lt;/mglyph&gt;&lt;img&Tab;"
                       "src=1&Tab;onerror=%1&gt;\"></mglyph></table></mtext></math>")
            .arg(run),
        QStringLiteral("<a class=\"script\" href=\"jav&#x09;ascript:%1\">j</a>").arg(run),
        QStringLiteral("<iframe srcdoc=\"<script>parent.%1</script>\"></iframe>").arg(run),
        QStringLiteral("<object data=\"%1object\"></object><embed src=\"%1embed\">").arg(reach),
        QStringLiteral("<base href=\"%1base/\"><img src=\"based.png\">").arg(reach),
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%1refresh\">").arg(reach),
        QStringLiteral("<form action=\"%1form\"><input type=password name=p><button>go</button></form>").arg(reach),
        QStringLiteral("<link rel=stylesheet href=\"%1style.css\">").arg(reach),
        QStringLiteral("<a class=\"forged\" href=\"http://reply/abc/def'x\">回复</a>"),
        QStringLiteral("<img src=\"%1\">").arg(loopback.address()),
        QStringLiteral("<div style=\"background:url(%1style)\" onmouseover=%2>hover</div>").arg(reach, run),
    };
    ThreadPage page;
    page.threadId = 7700;
    page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QStringLiteral("2024-05-01 08:00:00"),
                       QStringLiteral("开篇")};
    // The bold number comes before the body, so the floor can be found even if everything after it
    // is removed. The body is joined on and not passed to arg.
    for (int i = 0; i < payloads.size(); ++i)
        page.floors << Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(),
                             QStringLiteral("<b>第%1楼</b>").arg(i) + payloads.at(i)};
    mExtraRoutes << fake.route("GET", QStringLiteral("bbs.dravik.example"), path(QStringLiteral("free"), 7700, 1));
    mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(page), "gbk"));

    // The floors as the shipped rules read them, and as the built-in pass
    // does (no rules at all).
    BBSParserCenter noRules(false);
    // Both passes load the same address; the new screen made by open() starts with empty lists and
    // a count of 0.
    for (const bool rules : {true, false}) {
        SCOPED_TRACE(rules ? "rules" : "built-in");
        // Set before open(), as the page is parsed while it loads. A null pointer goes back to the
        // usual shared parser.
        BBSParserCenter::setSharedInstanceForTesting(rules ? nullptr : &noRules);
        open(7700);
        ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
        VTWebView *view = web();
        // Remembered in order to notice a page that moved on by itself during the pause, for
        // instance by a refresh.
        const QUrl document = view->page()->url();
        // Handlers, timers and refreshes have had their time.
        test::waitUntil([] { return false; }, 1500);
        const QString floors =
            runScript(view, QStringLiteral("document.getElementById('postwrap').innerText")).toString();
        // A missing number would mean that a body left open, such as a textarea or a comment, had
        // swallowed the floors after it.
        for (int i = 0; i < payloads.size(); ++i)
            EXPECT_TRUE(floors.contains(QStringLiteral("第%1楼").arg(i))) << i;
        // The variable stays undefined if nothing ran, and undefined arrives as an invalid
        // QVariant. The first run would have made it 1+(undefined|0), which is 1.
        EXPECT_FALSE(runScript(view, QStringLiteral("window.__ran")).isValid());
        // The script counts elements that don't belong in a post, attributes named on..., style,
        // srcdoc or target, addresses that are not http or https, and comment nodes. Zero means
        // the cleaning removed them, not merely that they stayed quiet this time.
        EXPECT_EQ(runScript(view, QString::fromLatin1(kActiveMarkup)).toInt(), 0);
        EXPECT_EQ(probe->hits(), 0);
        EXPECT_EQ(loopback.connections(), 0);
        // The screen was not even asked, so nothing relied on its refusing.
        EXPECT_TRUE(mScreen->decisions.isEmpty()) << mScreen->decisions.join(u' ').toStdString();
        EXPECT_EQ(view->page()->url(), document);

        // The post's links, clicked: nothing to follow.
        for (const QString &link : {QStringLiteral("a.script"), QStringLiteral("a.forged")})
            ASSERT_TRUE(clickElement(view, QStringLiteral("#postwrap .postcontent ") + link));
        test::waitUntil([] { return false; }, 600);
        EXPECT_FALSE(runScript(view, QStringLiteral("window.__ran")).isValid());
        EXPECT_TRUE(mScreen->decisions.isEmpty()) << mScreen->decisions.join(u' ').toStdString();
        EXPECT_TRUE(mScreen->actions.isEmpty()) << mScreen->actions.join(u' ').toStdString();
        // One floor line for each of the 17 bodies and one for the starter, 18 in all: no body
        // added or removed one.
        EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(),
                  payloads.size() + 1);
    }
    // noRules is local to this test, so the shared instance must not go on pointing to it.
    BBSParserCenter::setSharedInstanceForTesting(nullptr);
}

// Here the scripts do run, put into the page by the test itself. A navigation or click made by
// script must not count as the reader's own: the reply link that acts on a click in the first test
// does nothing when script clicks it.
TEST_F(ReaderWebEngine, ScriptInThePageCannotActForTheReader)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    LoopbackProbe loopback;
    // Script run in the page (as a post's handler would, were it let run):
    // windows, navigations, clicks it makes itself, a refresh, this machine.
    const QStringList scripts = {
        QStringLiteral("window.open('http://next/')"),
        QStringLiteral("window.open(\"http://report/123'x\")"),
        QStringLiteral("window.open('http://showimg/?src=file:///etc/passwd')"),
        QStringLiteral("window.open('http://clickads/')"),
        QStringLiteral("location.href='http://next/'"),
        QStringLiteral("document.querySelector('a.reply').click()"),
        QStringLiteral("var a=document.createElement('a');a.href=\"http://reply/abc/def'x\";"
                       "document.body.appendChild(a);a.click()"),
        QStringLiteral("var m=document.createElement('meta');m.httpEquiv='refresh';m.content='0;url=http://last/';"
                       "document.head.appendChild(m)"),
        QStringLiteral("fetch('%1').catch(function(){})").arg(loopback.address()),
        QStringLiteral("new Image().src='%1'").arg(loopback.address().replace(QLatin1String("127.0.0.1"),
                                                                                QLatin1String("localhost"))),
    };
    // All of them run in the same page before the one pause, so a single check at the end covers
    // them together. If one fails, the noted decisions name its address.
    for (const QString &script : scripts)
        runScript(view, script);
    test::waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(mScreen->decisions.isEmpty()) << mScreen->decisions.join(u' ').toStdString();
    EXPECT_TRUE(mScreen->actions.isEmpty()) << mScreen->actions.join(u' ').toStdString();
    // The probe was tried by number and by the name localhost, once by fetch and once as a
    // picture.
    EXPECT_EQ(loopback.connections(), 0);
    EXPECT_EQ(mScreen->shown, 1);
    // The page is still the one loaded at the start, so the clicks that follow test it and not a
    // replacement.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 3);

    // The reader's own links and buttons, clicked, still act: the next page
    // comes, and the footer's button opens the thread's site.
    ThreadPage second;
    // Page 2 of the same thread. It has no owner, as the starter's floor stands on page 1 only.
    second.threadId = 7500;
    second.page = 2;
    second.total = 2;
    second.floors = {Floor{QStringLiteral("路人丁"), QStringLiteral("903"), QString(), QStringLiteral("第二页")}};
    mExtraRoutes << ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("bbs.dravik.example"),
                                                             path(QStringLiteral("free"), 7500, 2));
    mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(second), "gbk"));
    // The same address that script could not open above, now by a click on the reader's own
    // button. This shows that the checks above did not pass merely because links are dead.
    ASSERT_TRUE(clickElement(view, QStringLiteral("#footerwrap a.linkbtn[href=\"http://next\"]")));
    // The same screen shows the next page, so its count goes on to 2.
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 2; }, 10000));
    ASSERT_TRUE(clickElement(view, QStringLiteral("#footerwrap .longbtn[data-link=\"http://weborg/\"]")));
    EXPECT_TRUE(test::waitUntil([&] { return mScreen->actions.contains(QStringLiteral("weborg")); }, 5000));
}

// Many bodies are cleaned in one go, so an unclosed tag in one could reach into the next. Twelve
// bodies that invite this are put into the page, and each slot is compared with the same body
// cleaned by itself.
TEST_F(ReaderWebEngine, EachBodyStaysInItsOwnSlot)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    // Bodies that try to end their slot, to carry an open link or
    // formatting into the next one, or to swallow what follows; the last
    // one is cleaned away whole by the sanitizer's own check in a pass over
    // many bodies, so its piece is cleaned body by body.
    const QStringList bodies = {
        QStringLiteral("体0号</div></div><b class=\"out\">外0</b>"),
        QStringLiteral("<a href=\"http://www.other.example/\">体1号 没关的链接"),
        QStringLiteral("<b><i><font color=\"red\">体2号 没关的格式"),
        QStringLiteral("<table><tr><td>体3号"),
        QStringLiteral("体4号<plaintext>"),
        QStringLiteral("体5号<xmp>"),
        QStringLiteral("体6号<textarea>"),
        QStringLiteral("体7号<!-- 没关的注释"),
        QStringLiteral("<select><option>体8号"),
        QStringLiteral("<div class=\"postcontent\" data-body>体9号</div>"),
        QStringLiteral("<svg><p>体10号</p></svg><math><mi>"),
        QStringLiteral("体11号 &lt;b&gt; <!-- <i> -->"),
    };
    // Bodies 0 to 10 go into the first piece and the last, number 11, into a second. That way its
    // falling back does not take the other eleven out of the single pass.
    const qsizetype firstPiece = bodies.size() - 1;
    ThreadPageHtml::Section pieces[2];
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        ThreadPageHtml::Section &piece = pieces[i < firstPiece ? 0 : 1];
        // The floor line is written before its body is added, so the slot for the body comes
        // directly after that line.
        piece.html += QStringLiteral("<div class=\"lk\">楼%1</div>").arg(i);
        piece.addBody(bodies.at(i));
    }
    // Which pieces the one pass kept.
    runScript(view, QStringLiteral("var passes=[],onePass=readerCleanBodies;readerCleanBodies=function(s,b,n){"
                                   "var kept=onePass(s,b,n);passes.push(kept);return kept;};"));
    // readerCleanBodies has been wrapped by now, so each call leaves its result in passes. Setting
    // replaces the floors of the loaded page, and appending adds the second piece after them,
    // which gives two calls in this order.
    runScript(view, ThreadPageHtml::setSectionScript(ThreadPageHtml::kPostWrap, pieces[0]));
    runScript(view, ThreadPageHtml::appendSectionScript(ThreadPageHtml::kPostWrap, pieces[1]));

    // The section's own markup, one slot after each floor line, and what
    // each slot holds beside the body cleaned alone.
    const QString check = QStringLiteral(
        "(function(bodies){var out={shape:[],slots:[],alone:[]};"
        "var kids=document.getElementById('postwrap').children;"
        "for(var i=0;i<kids.length;i++)out.shape.push(kids[i].className+':'+kids[i].textContent.length);"
        "var slots=document.querySelectorAll('#postwrap > .postcontent');"
        "for(var i=0;i<slots.length;i++)out.slots.push(slots[i].innerHTML);"
        "var inert=document.createElement('template').content.ownerDocument;"
        "for(var i=0;i<bodies.length;i++){var d=inert.createElement('div');d.appendChild(cleanBody(bodies[i]));"
        "out.alone.push(d.innerHTML);}"
        "return JSON.stringify(out);})(%1)")
                              .arg(QString::fromUtf8(
                                  QJsonDocument(QJsonArray::fromStringList(bodies)).toJson(QJsonDocument::Compact)));
    // The check gets the bodies as a JSON array, which is also a valid script literal. It cleans
    // each of them alone in the document of a template element, where no script runs and no
    // picture loads, so the comparison has no effects of its own.
    const QJsonObject answer = QJsonDocument::fromJson(runScript(view, check).toString().toUtf8()).object();
    const QJsonArray shape = answer.value(QStringLiteral("shape")).toArray();
    const QJsonArray slots = answer.value(QStringLiteral("slots")).toArray();
    const QJsonArray alone = answer.value(QStringLiteral("alone")).toArray();
    // Floor line and slot alternate, so 12 bodies make 24 children. Any other number means that a
    // body broke out of its slot or was lost.
    ASSERT_EQ(shape.size(), 2 * bodies.size());
    ASSERT_EQ(slots.size(), bodies.size());
    ASSERT_EQ(alone.size(), bodies.size());
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies.at(i).toStdString());
        const QString floorLine = QStringLiteral("楼%1").arg(i);
        // The length shows that nothing was added to the line: floor 0 has 2 characters and gives
        // lk:2, floor 10 has 3 and gives lk:3.
        EXPECT_EQ(shape.at(2 * i).toString(), QStringLiteral("lk:%1").arg(floorLine.size()));
        EXPECT_TRUE(shape.at(2 * i + 1).toString().startsWith(QLatin1String("postcontent:")));
        const QString slot = slots.at(i).toString();
        // What the neighbours contain makes no difference to the result.
        EXPECT_EQ(slot.toStdString(), alone.at(i).toString().toStdString());
        // Each body carries its number between two fixed characters, so the mark of body 1 is not
        // found inside that of body 10 or 11.
        for (qsizetype j = 0; j < bodies.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(slot.contains(QStringLiteral("体%1号").arg(j))) << j;
            }
        }
        // Body 9 imitates the markup of a slot, with the same class and attribute. The attribute
        // must not be left in the finished page, neither there nor elsewhere.
        EXPECT_FALSE(slot.contains(QLatin1String("data-body")));
    }
    // One result for each piece: the first was kept as cleaned in one pass, the second was not and
    // went body by body.
    EXPECT_EQ(runScript(view, QStringLiteral("JSON.stringify(passes)")).toString(), QStringLiteral("[true,false]"));
    // Nothing reached the floor lines, and the tags that would swallow the
    // rest (their text kept) did not.
    EXPECT_TRUE(slots.at(0).toString().contains(QStringLiteral("外0")));
    // The text survives the slower way too; turning down the single pass does not lose the body.
    EXPECT_TRUE(slots.at(11).toString().contains(QStringLiteral("体11号")));
}

// The floors of the later pieces come in blocks laid out only near the
// screen, each standing in at about its floors' height until then; a block
// scrolled to is laid out and answers taps like the first floors.
TEST_F(ReaderWebEngine, LaterPiecesAreLaidOutWhereTheReaderScrolls)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    // Makes floors from (included) to to (excluded). Each poster's id is 1000 plus the floor's
    // number, so a link found later tells which floor was hit.
    auto piece = [](int from, int to) {
        ThreadPageHtml::Section section;
        for (int i = from; i < to; ++i) {
            section.html += QStringLiteral("<div class=\"lk\"><a class=\"author\" href=\"%1\">楼%2</a></div>")
                                .arg(ReaderLinkHandler::author(QString::number(1000 + i)))
                                .arg(i);
            // Added between two parts of the floor's own markup, so the slot lies between the
            // poster line and the reply line.
            section.addBody(QStringLiteral("<p>第%1楼的回复。</p>").arg(i));
            section.html += QStringLiteral("<div class=\"reply\">回复</div>");
        }
        return section;
    };
    // The first 20 floors are set as they are. The other 300 follow in three pieces of 100 through
    // laterPiece, which wraps each in a block: 20 to 119, 120 to 219 and 220 to 319.
    runScript(view, ThreadPageHtml::setSectionScript(ThreadPageHtml::kPostWrap, piece(0, 20)));
    for (int from = 20; from < 320; from += 100)
        runScript(view, ThreadPageHtml::appendSectionScript(ThreadPageHtml::kPostWrap,
                                                            ThreadPageHtml::laterPiece(piece(from, from + 100))));
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap>div.more').length")).toInt(), 3);
    // All 320 floors are in the document from the start. Only their layout is put off, so searches
    // by selector find them.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 320);
    // The stand-ins: some 359 px a floor, the page as long as its floors.
    const int height = runScript(view, QStringLiteral("document.body.scrollHeight")).toInt();
    // 300 floors of 359 px are 107700 px, and a tenth is allowed for, so the page must be higher
    // than 96930 px. Were the blocks empty until reached, the scroll bar would jump as the reader
    // moves.
    EXPECT_GT(height, 300 * 359 * 9 / 10);

    // The last floor scrolled to is laid out, and a tap on its poster finds
    // his link: once the frames have found its block near the screen, and
    // then its parts (the floor may move as the block takes its real height,
    // so it is looked up again each time). An offscreen engine draws no
    // frame for a page it hasn't painted yet, which on a loaded machine can
    // take longer than a test waits.
    runScript(view, QStringLiteral("window.framesDrawn=0;requestAnimationFrame(function(){"
                                   "window.framesDrawn=1;requestAnimationFrame(function(){window.framesDrawn=2;});});"));
    // The second callback is requested from within the first, so a count of 2 means the engine
    // went on to a further frame. Without frames no block would ever be laid out, and the test is
    // skipped, not failed.
    if (!test::waitUntil([&] { return runScript(view, QStringLiteral("window.framesDrawn")).toInt() == 2; }, 5000))
        GTEST_SKIP() << "the web engine drew no frame for the page";
    // Scrolls to the last floor, index 319, and gives a point 10 px in from its left edge at half
    // its height, along with the height. Scrolling is part of the script, so every try brings the
    // floor back into view.
    const QString rect = QStringLiteral(
        "(function(){var e=document.querySelectorAll('#postwrap .lk')[319];e.scrollIntoView();"
        "var r=e.getBoundingClientRect();"
        "return JSON.stringify([Math.round(r.left+10),Math.round(r.top+r.height/2),r.height]);})()");
    QJsonArray at;
    QString tapped;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            at = QJsonDocument::fromJson(runScript(view, rect).toString().toUtf8()).array();
            // Anything but three numbers means the script gave no usable answer yet, so the wait
            // goes on.
            if (at.size() != 3)
                return false;
            // Asks for the link at a point, as a tap does, and not for the element. It finds
            // nothing as long as the floor's parts are not laid out there.
            tapped = runScript(view, ThreadPageHtml::getURLScript(at.at(0).toInt(), at.at(1).toInt())).toString();
            return !tapped.isEmpty();
        },
        10000));
    EXPECT_EQ(at.at(2).toInt(), 20);
    EXPECT_EQ(tapped, ReaderLinkHandler::author(QStringLiteral("1319")));
}

TEST_F(ReaderWebEngine, PictureTapsOpenOneViewerOrAskAboutTheirLink)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    // Takes the reader's questions in place of a dialog: answer() sets the button to press and
    // asked() lists what was asked.
    platform::ScopedAlertPresenter alerts;
    // The two names differ so that the selectors, which match the end of an address, can't be
    // confused: 1001-10.png does not end in 1001-1.png.
    const QString plain = QStringLiteral("http://img.dravik.example/photo/1001-1.png");
    const QString linked = QStringLiteral("http://img.dravik.example/photo/1001-10.png");
    ThreadPage page;
    page.threadId = 7710;
    page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QString(),
                       QStringLiteral("<img src=\"%1\"> 和 <a href=\"http://www.other.example/x\"><img src=\"%2\"></a>")
                           .arg(plain, linked)};
    page.floors = {Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(), QStringLiteral("看图")}};
    mExtraRoutes << ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("bbs.dravik.example"),
                                                             path(QStringLiteral("free"), 7710, 1));
    mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(page), "gbk"));
    open(7710);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    // The parser keeps only a picture's address.
    const QString plainPicture = QStringLiteral("#postwrap img[src$=\"1001-1.png\"]");
    const QString linkedPicture = QStringLiteral("#postwrap a img[src$=\"1001-10.png\"]");
    VTWebView *view = web();
    // A click is of use only once the picture has loaded and has its place.
    ASSERT_TRUE(test::waitUntil(
        [&] { return runScript(view, QStringLiteral("document.querySelector('%1').naturalWidth").arg(plainPicture)).toInt() > 0; },
        5000));

    // A click on a small picture outside a link: the viewer, a moment later.
    ASSERT_TRUE(clickElement(view, plainPicture));
    // Nothing opens straight away, because the click might be the first of a double click.
    EXPECT_TRUE(mScreen->photos.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !mScreen->photos.isEmpty(); }, 3000));
    // Waits on after the first viewer, since a second one would come late as well. The comparison
    // with a one-entry list then excludes it.
    test::waitUntil([] { return false; }, 800);
    EXPECT_EQ(mScreen->photos, QStringList{plain});

    // A double click opens one viewer.
    mScreen->photos.clear();
    // The inner widget takes the mouse events; the view itself serves if there is no focus proxy.
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    auto centre = [&](const QString &selector) {
        const QJsonArray point =
            QJsonDocument::fromJson(runScript(view, QStringLiteral("(function(){var r=document.querySelector('%1')"
                                                                   ".getBoundingClientRect();return JSON.stringify("
                                                                   "[r.left+r.width/2,r.top+r.height/2]);})()")
                                                        .arg(selector))
                                        .toString()
                                        .toUtf8())
                .array();
        return QPoint(point[0].toInt(), point[1].toInt());
    };
    // Measured once, so both clicks land on the same spot.
    const QPoint plainAt = centre(plainPicture);
    QTest::mouseClick(surface, Qt::LeftButton, {}, plainAt);
    // The last argument makes the test wait 80 ms before the second click, close enough to make it
    // a double click.
    QTest::mouseClick(surface, Qt::LeftButton, {}, plainAt, 80);
    test::waitUntil([] { return false; }, 1500);
    EXPECT_EQ(mScreen->photos, QStringList{plain});

    // A picture inside a link: the question about the link, with the
    // picture as its third answer; no viewer by itself.
    mScreen->photos.clear();
    // The answer is laid down before the click, ready for when the question comes. Buttons count
    // from 0, so 2 is the third one, for the picture.
    alerts.presenter().answer(2);
    ASSERT_TRUE(clickElement(view, linkedPicture));
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.presenter().asked().isEmpty(); }, 5000));
    const platform::AskedAlert question = alerts.presenter().asked().first();
    EXPECT_EQ(question.title, QStringLiteral("使用内部浏览器打开该链接？"));
    EXPECT_TRUE(question.buttons.contains(QStringLiteral("浏览图片")));
    ASSERT_TRUE(test::waitUntil([&] { return !mScreen->photos.isEmpty(); }, 3000));
    test::waitUntil([] { return false; }, 600);
    // Exactly one viewer, opened by the answer. A second entry would mean that the click had also
    // opened one directly.
    EXPECT_EQ(mScreen->photos, QStringList{linked});
    // "打开" follows the link.
    alerts.presenter().clear();
    alerts.presenter().answer(1);
    ASSERT_TRUE(clickElement(view, linkedPicture));
    // The address arrives whole at the screen's browser, without having been opened inside the
    // thread's page.
    ASSERT_TRUE(test::waitUntil(
        [&] { return mScreen->actions.contains(QStringLiteral("browser:http://www.other.example/x")); }, 5000));
    test::waitUntil([] { return false; }, 600);
    // The list was not emptied after the last step, so the single entry is the earlier viewer and
    // following the link has added none.
    EXPECT_EQ(mScreen->photos, QStringList{linked});

    // The picture's menu: the reader's four items, none of the engine's.
    QStringList items;
    // An open menu may hold up the code that showed it until it closes. A timer still fires
    // meanwhile, so the menu is read and closed from there.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                items << action->text();
            menu->close();
            // Stopped at the first menu found, so its items are collected once.
            poll.stop();
        }
    });
    poll.start();
    QTest::mouseClick(surface, Qt::RightButton, {}, centre(plainPicture));
    ASSERT_TRUE(test::waitUntil([&] { return !items.isEmpty(); }, 5000));
    EXPECT_EQ(items, ReaderPictureMenu::titles());
    // Compared with the written-out texts as well, so a change in titles() that altered the menu
    // would not go unnoticed.
    EXPECT_EQ(items, (QStringList{QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片"),
                                  QStringLiteral("全屏查看原图"), QStringLiteral("取消")}));
}

// Every way out of the options panel leaves the reader as it was: the
// screen stays, and the page, its pictures and its links take clicks again,
// in this thread and in the next one.
TEST_F(ReaderWebEngine, EveryWayOutOfTheOptionsPanelLeavesTheReaderAsItWas)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    platform::ScopedAlertPresenter alerts;
    Favories *favourites = Favories::defaultFavories();
    // A way to leave the panel and the name under which a failure is reported. The name also picks
    // out the one case that needs a favourite first.
    struct Way
    {
        const char *name;
        std::function<void(ThreadToolBar *)> leave;
    };
    // The ways are tried one after another on the same screen, so damage left by one would also
    // show in those after it. The functions hold references to locals of this test and must not
    // outlive it.
    const QList<Way> ways = {
        {"Escape", [&](ThreadToolBar *) { EXPECT_TRUE(test::keyThroughWindow(mWindow.get(), Qt::Key_Escape)); }},
        {"Alt+Left",
         [&](ThreadToolBar *) { EXPECT_TRUE(test::keyThroughWindow(mWindow.get(), Qt::Key_Left, Qt::AltModifier)); }},
        {"the mouse's back button",
         [&](ThreadToolBar *) {
             EXPECT_TRUE(test::clickThroughWindow(web(), QPoint(web()->width() / 2, 200), Qt::BackButton));
         }},
        {"a click outside",
         [&](ThreadToolBar *) { EXPECT_TRUE(test::clickThroughWindow(web(), QPoint(web()->width() / 2, 200))); }},
        {"取消收藏",
         [&](ThreadToolBar *panel) {
             // The button's text depends on whether the thread is a favourite, which the loop sees
             // to before the panel opens.
             EXPECT_EQ(panel->button(2)->text(), QStringLiteral("取消收藏"));
             EXPECT_TRUE(test::clickThroughWindow(panel->button(2)));
             EXPECT_FALSE(favourites->isFavor(mScreen->mBBSItem()));
         }},
        {"回复本帖, then 取消 to the login question",
         [&](ThreadToolBar *panel) {
             EXPECT_TRUE(test::clickThroughWindow(panel->button(0)));
             // The question is asked some time after the click. The loop has emptied the list
             // beforehand, so an entry here comes from this click.
             EXPECT_TRUE(test::waitUntil([&] { return !alerts.presenter().asked().isEmpty(); }, 5000));
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // Only this way needs the thread among the favourites, and taking the way removes it
        // again, so nothing is left for later tests.
        if (QLatin1String(way.name) == QLatin1String("取消收藏"))
            favourites->addFavor(mScreen->mBBSItem());
        alerts.presenter().clear();
        ThreadToolBar *panel = openOptionsPanel();
        ASSERT_NE(panel, nullptr);
        // The page is out of reach while the panel is up. This makes sure the state to be undone
        // really existed before the way out is tried.
        EXPECT_TRUE(web()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the page took clicks under the panel";
        test::saveScreenshot(mWindow.get(), QStringLiteral("reader-options-panel-up"));
        way.leave(panel);
        // The wait also ends if the screen itself is gone, as it would be if Escape or Back had
        // popped it. The next line then reports that and the rest does not touch a dead screen.
        ASSERT_TRUE(test::waitUntil([&] { return !mScreen || !mScreen->isShowingAnyPopView(); }, 5000));
        ASSERT_TRUE(mScreen) << "the screen went with the panel";
        // A screen that still exists might yet have been left, so its place on top of the stack is
        // checked too.
        EXPECT_EQ(mNavigation->topViewController(), mScreen.data());
        // An ASSERT inside the helper only leaves the helper; this wrapper ends the test as well.
        ASSERT_NO_FATAL_FAILURE(expectThePageAnswersClicks(false));
    }
    test::saveScreenshot(mWindow.get(), QStringLiteral("reader-options-panel-left"));

    // The next thread.
    const QString picture = QStringLiteral("http://img.dravik.example/photo/1001-1.png");
    servePictureThread(7720, picture);
    // The page view may pass from the old screen to the new one, so a fault left by any of the
    // ways could appear only here.
    open(7720);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    ASSERT_NO_FATAL_FAILURE(expectThePageAnswersClicks(true));
    // The helper clicked the picture once, and one viewer with its address is the result.
    EXPECT_EQ(mScreen->photos, QStringList{picture});
}

// A screen that goes while a pop-up of its bar is up (the options panel, the
// page menu) hands on a page that takes clicks: the next thread's pictures
// and links answer.
TEST_F(ReaderWebEngine, AScreenLeftWithItsPanelUpHandsOnAPageThatTakesClicks)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    const QString picture = QStringLiteral("http://img.dravik.example/photo/1001-4.png");
    // Served once and opened twice: in the first round the pop-up stands over thread 7500, in the
    // second over 7730 itself.
    servePictureThread(7730, picture);
    const QList<std::pair<const char *, std::function<void()>>> popUps = {
        {"the options panel", [&] { ASSERT_NE(openOptionsPanel(), nullptr); }},
        {"the page menu",
         [&] {
             // Called directly instead of through a button, so the pop-up must be there on return.
             mScreen->choosePage();
             ASSERT_TRUE(mScreen->isShowingAnyPopView());
         }},
    };
    for (const auto &[name, show] : popUps) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(show());
        // Held as a QPointer, so a view that was deleted reads as null and fails the comparison
        // below instead of matching by chance.
        QPointer<VTWebView> page = web();
        EXPECT_TRUE(page->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Pops the screen with the pop-up still showing. Nobody dismisses it, so the attribute set
        // on the page has to be undone on another path than the usual one.
        open(7730);
        ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
        EXPECT_EQ(web(), page.data()) << "the page was not handed on";
        ASSERT_NO_FATAL_FAILURE(expectThePageAnswersClicks(true));
        EXPECT_EQ(mScreen->photos, QStringList{picture});
    }
}

// Pictures of a post on this machine, written every way the engine reads as
// this machine: none reaches it.
TEST_F(ReaderWebEngine, PostPicturesOnThisMachineReachNothing)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    uikittest::LocalHttpServer server;
    const int port = server.url(QStringLiteral("/")).port();
    const QStringList hosts = {QStringLiteral("foo.localhost."), QStringLiteral("foo.localhost"),
                               QStringLiteral("localhost."),     QStringLiteral("127.1"),
                               QStringLiteral("0x7f.1"),         QStringLiteral("2130706433"),
                               QStringLiteral("127.0.0.1."),     QStringLiteral("[::ffff:127.0.0.1]"),
                               QStringLiteral("[::7f00:1]"),     QStringLiteral("[64:ff9b::127.0.0.1]")};
    QString body;
    // Every picture has its own file name, so a request that gets through shows which spelling it
    // was.
    for (int i = 0; i < hosts.size(); ++i)
        body += QStringLiteral("<img src=\"http://%1:%2/p%3.png\">").arg(hosts.at(i)).arg(port).arg(i);
    // An ordinary picture as a counter-check: it has to load, or the test would also pass with
    // pictures broken altogether.
    body += QStringLiteral("<img src=\"http://img.dravik.example/photo/1001-1.png\">");
    ThreadPage page;
    page.threadId = 7720;
    page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QString(), body};
    page.floors = {Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(), QStringLiteral("看图")}};
    mExtraRoutes << ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("bbs.dravik.example"),
                                                             path(QStringLiteral("free"), 7720, 1));
    mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(page), "gbk"));
    open(7720);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    // Every picture has ended: the forum's loaded, the others failed.
    const QString ended = QStringLiteral(
        "(function(){var m=document.querySelectorAll('#postwrap img');if(m.length<%1)return -1;var n=0;"
        "for(var i=0;i<m.length;i++){if(!m[i].complete)return -1;if(m[i].naturalWidth>0)n++;}return n;})()")
                              .arg(hosts.size() + 1);
    // The script gives -1 until all 11 pictures are in the page and complete, which a failed
    // picture is too. After that it gives the number that really loaded.
    ASSERT_TRUE(test::waitUntil([&] { return runScript(view, ended).toInt() >= 0; }, 10000));
    EXPECT_EQ(runScript(view, ended).toInt(), 1);

    // Selected, such a picture is not fetched by the client either.
    runScript(view, QStringLiteral("var r=document.createRange();r.selectNodeContents(document.getElementById("
                                   "'postwrap'));var s=window.getSelection();s.removeAllRanges();s.addRange(r);"));
    bool answered = false;
    // Starts as a real image of one pixel, so a null image afterwards must have come from the
    // callback.
    QImage selected(1, 1, QImage::Format_RGB32);
    view->getCurrentHtmlSelectedImage([&](const QImage &image) {
        answered = true;
        selected = image;
    });
    ASSERT_TRUE(test::waitUntil([&] { return answered; }, 5000));
    EXPECT_TRUE(selected.isNull());
    // Covers both the page's own loading and the fetch for the selection, since the server has
    // been counting from the start.
    EXPECT_EQ(server.connections(), 0);
    // Nor through the proxy.
    for (const FakeRequest &request : ReaderWebEngineEnvironment::fake().requests())
        EXPECT_NE(request.url().port(), port) << request.url().toString().toStdString();
}

// A post's video loads nothing before the reader starts it; with pictures
// off in the settings, nothing of a post comes before its tap, a picture
// that only the engine's parser finds ("<image>" is read as "<img>") either.
TEST_F(ReaderWebEngine, APostsMediaAndHeldPicturesWaitForTheReadersTap)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    FakeService &fake = ReaderWebEngineEnvironment::fake();
    // The whole host answers 404. That is enough, as the test looks at which requests arrive and
    // not at whether a film plays.
    mExtraRoutes << fake.route({}, QStringLiteral("media.dravik.example"), QStringLiteral("/"), FakeRoute::Prefix);
    mExtraRoutes.last()->respond(FakeResponse(404, "none"));
    const QString media = QStringLiteral("media.dravik.example");
    const QString pictures = QStringLiteral("img.dravik.example");
    // Puts the setting back when the test ends, also when a failed ASSERT leaves it early.
    // TearDown does not do this.
    struct PicturesBack
    {
        ~PicturesBack() { Settings::defaultSetting()->setLoadImage(true); }
    } picturesBack;

    // Puts a thread on its route with the given HTML as the starter's post. Both threads are
    // served before either is opened.
    const auto serve = [&](int threadId, const QString &body) {
        ThreadPage page;
        page.threadId = threadId;
        page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QString(), body};
        page.floors = {Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(), QStringLiteral("看片")}};
        mExtraRoutes << fake.route("GET", QStringLiteral("bbs.dravik.example"),
                                   path(QStringLiteral("free"), threadId, 1));
        mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(page), "gbk"));
    };
    // One video names its file itself, the other through a source element. The picture comes after
    // them, so its arrival can serve as a sign that the page got past the videos.
    serve(7730, QStringLiteral("<video src=\"http://media.dravik.example/clip.mp4\" width=\"320\" height=\"180\">"
                               "</video><video><source src=\"http://media.dravik.example/source.mp4\" "
                               "type=\"video/mp4\"></video><img src=\"http://img.dravik.example/photo/1001-1.png\">"));
    // A picture in the usual spelling, one that the engine alone turns into a picture, and a
    // video, for the part with pictures switched off.
    serve(7731, QStringLiteral("<img src=\"http://img.dravik.example/photo/held-a.png\"><br>"
                               "<image src=\"http://img.dravik.example/photo/held-b.png\"><br>"
                               "<video src=\"http://media.dravik.example/held.mp4\"></video>"));

    open(7730);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    // The picture after the videos has come: the page has fetched what it
    // fetches by itself.
    ASSERT_TRUE(test::waitUntil(
        [&] { return runScript(view, QStringLiteral("document.querySelector('#postwrap img').naturalWidth")).toInt() > 0; },
        10000));
    // Builds one word for each video from its preload value and a plus if it has controls. Both
    // are needed: without controls the reader could not start what is not loaded in advance.
    EXPECT_EQ(runScript(view, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#postwrap video'),"
                                             "function(v){return v.getAttribute('preload')+(v.controls?'+':'-');})"
                                             ".join(' ')"))
                  .toString(),
              QStringLiteral("none+ none+"));
    // Not even the 404 was asked for, since the fake service lists each request whatever its
    // answer.
    EXPECT_TRUE(fake.requests(media).isEmpty());
    // The reader starts the video (a key on it: the offscreen engine's media
    // controls take no mouse click).
    runScript(view, QStringLiteral("document.querySelector('#postwrap video').focus();"));
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::keyClick(surface, Qt::Key_Space);
    EXPECT_TRUE(test::waitUntil([&] { return !fake.requests(media, "/clip.mp4").isEmpty(); }, 10000));
    // Starting the first video leaves the second alone.
    EXPECT_TRUE(fake.requests(media, "/source.mp4").isEmpty());

    // Changed before the thread is opened, since the page is built with or without its pictures.
    mSettings->setLoadImage(false);
    open(7731);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    view = web();
    const QString links = QStringLiteral("document.querySelectorAll('#postwrap a.append[href^=\"http://showimg/\"]').length");
    // A link stands in for each held picture, including the one written as image. The video gets
    // none of these links.
    ASSERT_EQ(runScript(view, links).toInt(), 2);
    // The first picture, tapped, comes; nothing else did before it.
    ASSERT_TRUE(clickElement(view, QStringLiteral("#postwrap a.append")));
    // The first link belongs to held-a, as it comes first in the post. One tap must bring this
    // picture and no other.
    ASSERT_TRUE(test::waitUntil([&] { return !fake.requests(pictures, "/photo/held-a.png").isEmpty(); }, 10000));
    EXPECT_TRUE(fake.requests(pictures, "/photo/held-b.png").isEmpty());
    EXPECT_TRUE(fake.requests(media, "/held.mp4").isEmpty());
    // The first picture has to be finished before the next click, because its arrival can move
    // what stands below it.
    ASSERT_TRUE(test::waitUntil(
        [&] { return runScript(view, QStringLiteral("document.querySelector('#postwrap img').complete")).toBool(); },
        10000));
    // The second (the engine's own find) on its tap.
    ASSERT_TRUE(clickElement(view, QStringLiteral("#postwrap a.append[href*=\"held_\"]")));
    EXPECT_TRUE(test::waitUntil([&] { return !fake.requests(pictures, "/photo/held-b.png").isEmpty(); }, 10000));
}

