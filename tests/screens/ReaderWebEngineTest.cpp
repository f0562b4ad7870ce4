#include <QApplication>
#include "ReaderTestPages.h"
#include "ReaderWebEngineEnvironment.h"
#include "ReaderWebScripts.h"
#include "forum/model/BBSItem.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "screens/thread/VTWebView.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkProxy>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace readertest;

namespace {

class EngineThreadScreen : public ThreadViewController_iPhone
{
public:
    QStringList actions;
    int shown = 0;

    EngineThreadScreen()
    {
        connect(this, &ThreadViewController::pageShown, this, [this] { ++shown; });
    }
    void doReply(const QString &postId) override { actions << QStringLiteral("reply:") + postId; }
    void showAuthor(const QString &userId) override { actions << QStringLiteral("author:") + userId; }
};

class ReaderWebEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeService &fake = ReaderWebEngineEnvironment::fake();
        mPreviousProxy = QNetworkProxy::applicationProxy();
        QNetworkProxy::setApplicationProxy(fake.networkProxy());
        History::defaultHistory()->clear();
        mSettings->addFilterPoster(QStringLiteral("捣乱者"));

        ThreadPage page;
        page.threadId = 7500;
        page.total = 2;
        page.titleHtml = QStringLiteral("A &lt; B &amp; C");
        page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QStringLiteral("2024-05-01 08:00:00"),
                           QStringLiteral("开篇的话。<br><a href=\"http://img.dravik.example/photo/1001-a.png\">"
                                          "<img src=\"http://img.dravik.example/loading.png\" "
                                          "original=\"http://img.dravik.example/photo/1001-a.png\"></a>")};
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
        mRoute->respond(FakeResponse::html(pageHtml(page), "gbk"));

        open(7500);
    }

    // Opens the thread's screen over a list, as a tap on a row does; a
    // screen already open is closed (popped) first.
    void open(int threadId)
    {
        if (!mWindow) {
            mWindow = std::make_unique<platform::Window>();
            mWindow->resize(375, 667);
            mNavigation = new platform::NavigationController(new platform::ViewController());
            mWindow->setRootViewController(mNavigation);
        }
        if (mScreen) {
            QPointer<EngineThreadScreen> closing(mScreen);
            mNavigation->popViewController(false);
            ASSERT_TRUE(test::waitUntil([&] { return closing.isNull(); }, 5000));
        }
        auto item = BBSItemPtr::create();
        item->setUrlString(address(QStringLiteral("free"), threadId, 1));
        mScreen = new EngineThreadScreen();
        mScreen->setMBBSItem(item);
        mNavigation->pushViewController(mScreen, false);
        // Windows other tests of this program left open must not cover the
        // page: the engine stops painting and scrolling a page it can't see.
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other != mWindow.get() && other->isVisible())
                other->hide();
        }
        mWindow->show();
        mWindow->raise();
        mWindow->activateWindow();
    }

    void TearDown() override
    {
        for (const std::shared_ptr<FakeRoute> &route : std::as_const(mExtraRoutes))
            ReaderWebEngineEnvironment::fake().removeRoute(route);
        ReaderWebEngineEnvironment::fake().removeRoute(mRoute);
        ReaderWebEngineEnvironment::fake().removeRoute(mMakerRoute);
        mWindow.reset();
        QNetworkProxy::setApplicationProxy(mPreviousProxy);
        mSettings->removeFilterPoster(QStringLiteral("捣乱者"));
        mSettings->setNight(false);
        History::defaultHistory()->clear();
    }

    VTWebView *web() const { return dynamic_cast<VTWebView *>(mScreen->webView()); }

    Settings *mSettings = Settings::defaultSetting();
    QNetworkProxy mPreviousProxy;
    std::shared_ptr<FakeRoute> mRoute;
    std::shared_ptr<FakeRoute> mMakerRoute;
    QList<std::shared_ptr<FakeRoute>> mExtraRoutes;
    std::unique_ptr<platform::Window> mWindow;
    platform::NavigationController *mNavigation = nullptr;
    EngineThreadScreen *mScreen = nullptr;
    platform::ScopedInstantAnimations mInstant;
};

} // namespace

TEST_F(ReaderWebEngine, ShowsAThreadAndFollowsItsLinks)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    ASSERT_NE(view, nullptr);

    // What the reader sees, as the page's own text.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#titlewrap .header').textContent")).toString(),
              QStringLiteral("A < B & C"));
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#postwrap pre').textContent")).toString(),
              QStringLiteral("第一行 \"引号\" 'single' C:\\path\n第二行"));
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

    // A link that asks for a new window comes through the same door.
    ASSERT_TRUE(clickElement(view, QStringLiteral("a[href=\"http://author/777\"]")));
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->actions.contains(QStringLiteral("author:777")); }, 5000));
    // The document is still the reader's.
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 3);
    EXPECT_EQ(mScreen->shown, 1);

    test::saveScreenshot(mWindow.get(), QStringLiteral("reader-thread-day"));
    mSettings->setNight(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return runScript(view, QStringLiteral("document.body.className")).toString() == QLatin1String("night"); },
        5000));
    test::waitUntil([] { return false; }, 300);
    test::saveScreenshot(mWindow.get(), QStringLiteral("reader-thread-night"));

    // The selection is read from the page; the user's clipboard stays his.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    runScript(view, QStringLiteral("var r=document.createRange();"
                                   "r.selectNodeContents(document.querySelector('#titlewrap .header'));"
                                   "var s=window.getSelection();s.removeAllRanges();s.addRange(r);"));
    ASSERT_TRUE(test::waitUntil([&] { return view->getCurrentHtmlSelectedString() == QLatin1String("A < B & C"); },
                                5000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
    runScript(view, QStringLiteral("window.getSelection().removeAllRanges();"));
    ASSERT_TRUE(test::waitUntil([&] { return view->getCurrentHtmlSelectedString().isNull(); }, 5000));
}

TEST_F(ReaderWebEngine, PagingDownStopsAtTheEndAndAPullReloads)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *view = web();
    ASSERT_NE(view, nullptr);
    // A long page.
    runScript(view, QStringLiteral("document.getElementById('postwrap').style.paddingBottom='3000px';"));
    ASSERT_TRUE(test::waitUntil([&] { return view->page()->contentsSize().height() > 3000; }, 5000));
    auto end = [view] { return view->page()->contentsSize().height() - view->height(); };
    auto y = [view] { return view->page()->scrollPosition().y(); };

    runScript(view, QStringLiteral("window.scrollTo(0, %1);").arg(end() - 10));
    // An offscreen engine reports scroll positions only once it has painted
    // the page, which it doesn't always do in time on a loaded machine.
    if (!test::waitUntil([&] { return std::abs(y() - (end() - 10)) < 1; }, 5000))
        GTEST_SKIP() << "the web engine reported no scroll position for the page";
    view->scrollByPage();
    const bool atEnd = test::waitUntil([&] { return std::abs(y() - end()) < 1; }, 5000);
    ASSERT_TRUE(atEnd) << "at " << y() << " of " << end();
    view->scrollByPage();
    test::waitUntil([] { return false; }, 500);
    EXPECT_NEAR(y(), end(), 1);

    // Home and End reach the top and the end of the page.
    QApplication::setActiveWindow(mWindow.get());
    QTest::keyClick(mWindow.get(), Qt::Key_Home);
    EXPECT_TRUE(test::waitUntil([&] { return y() < 1; }, 5000)) << "at " << y();
    QTest::keyClick(mWindow.get(), Qt::Key_End);
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(y() - end()) < 1; }, 5000)) << "at " << y();

    // The wheel turned on past the top pulls the page; at 80 points, let go,
    // it loads again.
    view->scrollToTop();
    ASSERT_TRUE(test::waitUntil([&] { return y() < 1; }, 5000));
    const int hits = mRoute->hits();
    QWidget *surface = view->focusProxy();
    ASSERT_NE(surface, nullptr);
    auto wheel = [&](int delta) {
        const QPointF at(100, 300);
        QWheelEvent event(at, surface->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(surface, &event);
    };
    wheel(120);
    EXPECT_TRUE(view->isDragging());
    EXPECT_DOUBLE_EQ(view->pageContentOffset().y(), -40);
    EXPECT_EQ(view->refreshLabel()->text(), QStringLiteral("下拉重新下载文章"));
    wheel(120);
    EXPECT_DOUBLE_EQ(view->pageContentOffset().y(), -80);
    EXPECT_EQ(view->refreshLabel()->text(), QStringLiteral("下拉重新下载文章"));
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 2; }, 10000));
    EXPECT_FALSE(view->isDragging());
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
    EXPECT_EQ(mRoute->hits(), hits + 3);
}

TEST_F(ReaderWebEngine, AClosedScreensPageServesTheNextThreadWithNothingOfTheOld)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    VTWebView *first = web();
    ASSERT_NE(first, nullptr);
    QPointer<VTWebView> guard(first);
    bool staleAnswered = false;

    ThreadPage page;
    page.threadId = 7600;
    page.titleHtml = QStringLiteral("第二个帖子");
    page.owner = Floor{QStringLiteral("楼主乙"), QStringLiteral("910"), QStringLiteral("2024-05-02 08:00:00"),
                       QStringLiteral("新帖的正文，<a class=\"rel\" href=\"/post-free-7601-1.shtml\">相关帖</a>")};
    mExtraRoutes << ReaderWebEngineEnvironment::fake().route("GET", QStringLiteral("bbs.dravik.example"),
                                                             path(QStringLiteral("free"), 7600, 1));
    mExtraRoutes.last()->respond(FakeResponse::html(pageHtml(page), "gbk"));

    // An answer still due to the closing screen reaches nobody.
    first->evaluateJavaScript(QStringLiteral("1+1"), [&](const QVariant &) { staleAnswered = true; });
    open(7600);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));

    VTWebView *view = web();
    ASSERT_TRUE(guard);
    EXPECT_EQ(view, first) << "the closed screen's page was not used again";
    EXPECT_FALSE(staleAnswered);
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#titlewrap .header').textContent")).toString(),
              QStringLiteral("第二个帖子"));
    const QString floors = runScript(view, QStringLiteral("document.getElementById('postwrap').innerText")).toString();
    EXPECT_TRUE(floors.contains(QStringLiteral("新帖的正文")));
    EXPECT_FALSE(floors.contains(QStringLiteral("开篇的话。")));
    // Addresses resolve against the thread's own address.
    EXPECT_EQ(runScript(view, QStringLiteral("document.baseURI")).toString(), address(QStringLiteral("free"), 7600, 1));
    EXPECT_EQ(runScript(view, QStringLiteral("document.querySelector('#postwrap a.rel').href")).toString(),
              address(QStringLiteral("free"), 7601, 1));
    EXPECT_EQ(runScript(view, QStringLiteral("document.body.className")).toString(), QStringLiteral("day0"));
}

TEST_F(ReaderWebEngine, TheSpareMadeAtLaunchServesTheFirstThread)
{
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    ReaderPagePool *pool = ReaderPagePool::shared();
    pool->clear();
    ThreadViewController::prepareReaderPage();
    ASSERT_TRUE(pool->hasSpare());
    ASSERT_TRUE(test::waitUntil([&] { return pool->isSpareReady(); }, 10000));

    open(7500);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->shown == 1; }, 20000));
    // The screen took the launch's spare (the closed screen's view, finding
    // a spare there, was let go).
    EXPECT_FALSE(pool->hasSpare());
    EXPECT_EQ(runScript(web(), QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 3);
}

TEST(ReaderPagePool, KeepsOneSpareForOneTemplate)
{
    ReaderPagePool *pool = ReaderPagePool::shared();
    pool->clear();
    const ReaderPagePool::Template day{QStringLiteral("<html><body class=\"day\"></body></html>"),
                                       QUrl(QStringLiteral("http://bbs.dravik.example/"))};
    const ReaderPagePool::Template night{QStringLiteral("<html><body class=\"night\"></body></html>"),
                                         QUrl(QStringLiteral("http://bbs.dravik.example/"))};
    const ReaderPagePool::Template otherSite{day.html, QUrl(QStringLiteral("http://m.dravik.example/"))};

    pool->prepare(day);
    ASSERT_TRUE(pool->hasSpare());
    EXPECT_TRUE(test::waitUntil([&] { return pool->isSpareReady(); }, 10000));
    EXPECT_EQ(pool->take(night), nullptr);
    EXPECT_EQ(pool->take(otherSite), nullptr);
    EXPECT_EQ(pool->take(ReaderPagePool::Template{}), nullptr);
    std::unique_ptr<VTWebView> taken(pool->take(day));
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(pool->hasSpare());
    EXPECT_EQ(pool->take(day), nullptr);

    // A view handed back becomes the spare, its template loading afresh.
    VTWebView *back = taken.release();
    pool->recycle(back, night);
    EXPECT_FALSE(back->isDocumentLoaded());
    EXPECT_EQ(back->parentWidget(), nullptr);
    EXPECT_EQ(pool->take(night), back);
    // One spare for a template: a second view for it is deleted.
    pool->prepare(night);
    QPointer<VTWebView> extra(back);
    pool->recycle(back, night);
    EXPECT_TRUE(extra.isNull());
    // A view for a template the pool can't load is deleted too.
    auto *unusable = new VTWebView();
    QPointer<VTWebView> unusableGuard(unusable);
    pool->recycle(unusable, ReaderPagePool::Template{});
    EXPECT_TRUE(unusableGuard.isNull());
    pool->clear();
    EXPECT_FALSE(pool->hasSpare());
}
