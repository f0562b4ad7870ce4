/*
 * Drives the thread screen against a faked forum and reads back what it wrote, requested and
 * remembered. Pages are built as ThreadPage values, encoded as GBK and stored by path in mPages,
 * from which one route answers; the recording screen and its web view keep every script and load
 * for the checks. A test usually fills the pages, opens the screen, waits for a number of shown
 * pages and then inspects the sections. That number is a running total for one screen, so each
 * further page needs a higher count.
 */
#include "FakeCharset.h"
#include "ReaderServedThread.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "foundation/net/DownloadObject.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Animations.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "screens/thread/PageTransition.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "screens/thread/VTWebView.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "platform/ui/AdMediationClient.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/LocalAdMediationClient.h"

using namespace readertest;

namespace {

// Replaces the actions that would lead to other screens with lines in a list, such as
// "author:900", so a test can check which action ran, with what argument and how often.
class TestThreadScreen : public RecordingScreen<ThreadViewController_iPhone>
{
public:
    QStringList actions;
    int failed = 0;

    TestThreadScreen()
    {
        // Connected in the constructor, ahead of open(), so a failure of the very first load is
        // counted as well.
        connect(this, &ThreadViewController::pageFailed, this, [this] { ++failed; });
    }

    void doReply(const QString &postId) override { actions << QStringLiteral("reply:") + postId; }
    void doReport(const QString &postId) override { actions << QStringLiteral("report:") + postId; }
    void showAuthor(const QString &userId) override { actions << QStringLiteral("author:") + userId; }
    void gotoLocalWebBrowser() override { actions << QStringLiteral("weborg"); }
    void presentPhotoBrowser(const QStringList &photos, int index, const QString &) override
    {
        actions << QStringLiteral("photos:%1@%2").arg(photos.join(QLatin1Char('|'))).arg(index);
    }

    // The HTML last written into a section.
    QString lastSection(const QString &id) const
    {
        // The header and the floors can be written several times, first while loading and again
        // when the page is in, so only the latest counts. Pieces added with appendSection are not
        // part of it, and a section not yet written gives an empty string.
        const QStringList found = web->scriptsStartingWith(QStringLiteral("setSection(\"%1\",").arg(id));
        return found.isEmpty() ? QString() : found.last();
    }
};

// Leaves out the floors of one poster while it lives, and keeps the tips the
// screen shows.
class BlacklistedPoster
{
public:
    // Must be made before the screen opens, so that the filter is on when the page's floors are
    // read. The switch's former state is kept first, because the next line overwrites it.
    explicit BlacklistedPoster(const QString &name) : mName(name)
    {
        Settings *settings = Settings::defaultSetting();
        mFilter = settings->enableFilter();
        settings->setEnableFilter(true);
        settings->addFilterPoster(mName);
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mOwner, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
            [this](const platform::Notification &n) { tips << n.object.toString(); });
    }
    ~BlacklistedPoster()
    {
        Settings *settings = Settings::defaultSetting();
        // Takes out just the one name it added and then restores the switch, as the settings
        // object is shared with the tests that follow.
        settings->removeFilterPoster(mName);
        settings->setEnableFilter(mFilter);
    }

    QStringList tips;

private:
    QString mName;
    bool mFilter = false;
    QObject mOwner;
};

// Holds the served pages and the one open screen. The route looks pages up at request time, so a
// test can change or replace them while a screen is open.
class ThreadPageLoading : public ServedThreadFixture
{
protected:
    // A fatal failure in the base set-up returns from here, before mFake is used.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ServedThreadFixture::SetUp());
        mRoute = mFake.route("GET", QStringLiteral("bbs.dravik.example"), QStringLiteral("/post-.*"),
                             FakeRoute::Regex);
        mRoute->handle([this](const FakeRequest &request) {
            // The route's handler and the helpers that change mPages and mDelayMs all take this
            // lock, so a request finds a consistent set of pages.
            QMutexLocker locker(&mLock);
            const QString path = QString::fromLatin1(request.path());
            if (!mPages.contains(path))
                return FakeResponse(404, "no such page");
            FakeResponse response = mPages.value(path);
            // The delay goes on a copy made for this request. The stored response stays as it was,
            // and one that brings its own delay keeps it while mDelayMs is 0.
            if (mDelayMs > 0)
                response = response.withDelay(mDelayMs);
            return response;
        });
    }

    void TearDown() override
    {
        // The screen goes first, while the faked forum it may still be loading from is up. Then
        // the time-out a test may have shortened is put back.
        mScreen.reset();
        DownloadObject::setDefaultRequestTimeout(mTimeout);
        ServedThreadFixture::TearDown();
    }

    // Serves every page of a thread.
    void serveThread(ThreadPage page, int pages, const std::function<void(ThreadPage &)> &edit = {})
    {
        // Held over the whole loop, so no request sees half a thread. The edit callback runs under
        // it too and must not call serve() or setDelay(): the mutex is not recursive and would
        // deadlock.
        QMutexLocker locker(&mLock);
        page.total = pages;
        for (int i = 1; i <= pages; ++i) {
            ThreadPage p = page;
            p.page = i;
            // Only page 1 carries the starter's floor.
            if (i > 1)
                p.owner.reset();
            // Floor numbers tell the pages apart: page 1 gets 11 and 12, page 7 gets 71 and 72.
            // Floors given by the caller are repeated on every page instead.
            if (p.floors.isEmpty())
                p.floors = {floor(i * 10 + 1), floor(i * 10 + 2)};
            if (edit)
                edit(p);
            mPages.insert(path(p.board, p.threadId, i), FakeResponse::html(pageHtml(p), "gbk"));
        }
    }

    // Replaces what is stored for the path. To make one page of a thread answer differently, call
    // this after serveThread(), which would otherwise overwrite it.
    void serve(const QString &pagePath, const FakeResponse &response)
    {
        QMutexLocker locker(&mLock);
        mPages.insert(pagePath, response);
    }

    // Counts for requests answered from now on, so it can be set between opening a thread and
    // moving to its next page.
    void setDelay(int ms)
    {
        QMutexLocker locker(&mLock);
        mDelayMs = ms;
    }

    static ThreadPage thread(int id)
    {
        ThreadPage p;
        p.threadId = id;
        p.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QStringLiteral("2024-05-01 08:00:00"),
                        QStringLiteral("楼主的正文。")};
        return p;
    }

    static BBSItemPtr item(int id, int page = 1)
    {
        auto it = BBSItemPtr::create();
        it->setUrlString(address(QStringLiteral("free"), id, page));
        return it;
    }

    // Puts the thread in the history at `page` of `total`.
    static void remember(const BBSItemPtr &thread, int page, int total)
    {
        // A separate entry, not the item the test opens, so the screen has to find the stored
        // position by the thread's address.
        auto entry = BBSItemPtr::create();
        entry->setUrlString(thread->urlString());
        entry->setMLastPageIndex(page);
        entry->setMTotalPages(total);
        // Turns the address of page 1 into that of the page last read, for example "-1.shtml" into
        // "-7.shtml". An item made for another page would keep its address unchanged.
        entry->setMLastAccessURL(thread->urlString().replace(QLatin1String("-1.shtml"),
                                                             QStringLiteral("-%1.shtml").arg(page)));
        History::defaultHistory()->addHistory(entry);
    }

    TestThreadScreen *open(const BBSItemPtr &thread)
    {
        // The new screen is built before the previous one is destroyed, and opened after that.
        // Pointers from an earlier open() are dead from here on.
        mScreen = std::make_unique<TestThreadScreen>();
        mScreen->open(thread, {375, 667});
        return mScreen.get();
    }

    bool waitShown(int count = 1) { return mScreen->waitShown(count); }

    // Counts what the fake recorded for this exact path since the last clearRequests().
    int hits(const QString &pagePath) const { return mFake.requests(QStringLiteral("bbs.dravik.example"), pagePath.toLatin1()).size(); }

    // Read when the fixture is built, before any test can change it, and given back in TearDown().
    double mTimeout = DownloadObject::defaultRequestTimeout();
    std::shared_ptr<FakeRoute> mRoute;
    QMutex mLock;
    QHash<QString, FakeResponse> mPages;
    int mDelayMs = 0;
    std::unique_ptr<TestThreadScreen> mScreen;
};

} // namespace

TEST_F(ThreadPageLoading, ANewThreadOpensAtPageOneAndIsRemembered)
{
    ThreadPage page = thread(7001);
    // Given as markup. The header must keep the escapes so that the title is not taken for tags,
    // while the thread item gets the plain text "A <b> & C".
    page.titleHtml = QStringLiteral("A &lt;b&gt; &amp; C");
    serveThread(page, 3);
    const BBSItemPtr thread = item(7001);
    TestThreadScreen *screen = open(thread);
    ASSERT_TRUE(waitShown());

    // The template is loaded a single time; the floors and the header then arrive through
    // setSection scripts.
    ASSERT_EQ(screen->web->loads.size(), 1);
    EXPECT_EQ(screen->web->bases.first(), QUrl(thread->urlString()));
    EXPECT_TRUE(screen->web->loads.first().contains(QStringLiteral(".fromwap {display:none;}")));
    EXPECT_EQ(hits(path(QStringLiteral("free"), 7001, 1)), 1);
    EXPECT_EQ(screen->loadStatus(), ThreadViewController::LoadShown);
    EXPECT_EQ(screen->htmlType(), ThreadViewController::HtmlThread);
    EXPECT_FALSE(screen->isLoadingPanelShown());

    const QString posts = screen->lastSection(QStringLiteral("postwrap"));
    EXPECT_TRUE(posts.contains(QStringLiteral("楼主的正文。")));
    EXPECT_TRUE(posts.contains(QStringLiteral("第11楼的回复。")));
    const QString header = screen->lastSection(QStringLiteral("titlewrap"));
    EXPECT_TRUE(header.contains(QStringLiteral("A &lt;b&gt; &amp; C")));
    EXPECT_TRUE(header.contains(QStringLiteral("第1页 | 共3页")));

    EXPECT_EQ(thread->title(), QStringLiteral("A <b> & C"));
    ASSERT_FALSE(History::defaultHistory()->list().isEmpty());
    const BBSItemPtr top = History::defaultHistory()->list().first();
    EXPECT_EQ(top->urlString(), thread->urlString());
    EXPECT_EQ(top->mLastPageIndex(), 1);
    EXPECT_EQ(top->mTotalPages(), 3);
}

TEST_F(ThreadPageLoading, AThreadReadBeforeResumesAtItsPage)
{
    serveThread(thread(7002), 10);
    const BBSItemPtr thread = item(7002);
    remember(thread, 7, 10);
    // Put in after the thread, so another entry is on top of the history. The check at the end
    // then shows that reading moved the thread back to the front.
    History::defaultHistory()->addHistory(item(9999));
    // Keeps the answer away long enough to look at the loading panel and the provisional header.
    setDelay(300);
    TestThreadScreen *screen = open(thread);

    ASSERT_TRUE(mFake.waitForRequest([](const FakeRequest &r) { return r.path().startsWith("/post-free-7002"); }));
    // The first request already asks for page 7; page 1 is not fetched on the way.
    EXPECT_EQ(mFake.requests(QStringLiteral("bbs.dravik.example")).first().path(),
              path(QStringLiteral("free"), 7002, 7).toLatin1());
    EXPECT_TRUE(screen->isLoadingPanelShown());
    EXPECT_EQ(screen->indicatorText(), QStringLiteral("下载第7页..."));
    EXPECT_TRUE(screen->lastSection(QStringLiteral("titlewrap")).contains(QStringLiteral("第7页 | 共7页")));

    ASSERT_TRUE(waitShown());
    EXPECT_EQ(hits(path(QStringLiteral("free"), 7002, 1)), 0);
    const BBSItemPtr top = History::defaultHistory()->list().first();
    EXPECT_EQ(top->urlString(), thread->urlString());
    EXPECT_EQ(top->mLastPageIndex(), 7);
    EXPECT_EQ(top->mLastAccessURL(), address(QStringLiteral("free"), 7002, 7));
}

TEST_F(ThreadPageLoading, NextTappedTwiceLoadsOnePage)
{
    // From page 9 a second step would pass the end, so the page limit alone could stop it. From
    // page 3 there is room for page 5, and only the load already under way can hold the second tap
    // back.
    for (const int start : {9, 3}) {
        SCOPED_TRACE(start);
        // Both rounds share the fake and the history, so the counts start afresh. The ids differ
        // too, 7019 and 7013.
        mFake.clearRequests();
        History::defaultHistory()->clear();
        const int id = 7010 + start;
        serveThread(thread(id), 10);
        const BBSItemPtr thread = item(id);
        remember(thread, start, 10);
        TestThreadScreen *screen = open(thread);
        ASSERT_TRUE(waitShown());
        // Holds the first tap's request open while the second tap comes.
        setDelay(200);
        screen->nextPage();
        screen->nextPage();
        ASSERT_TRUE(waitShown(2));
        setDelay(0);
        EXPECT_EQ(hits(path(QStringLiteral("free"), id, start + 1)), 1);
        EXPECT_EQ(hits(path(QStringLiteral("free"), id, start + 2)), 0);
        EXPECT_EQ(screen->loadingPage(), start + 1);
        // Never past the end.
        if (start + 1 == 10) {
            screen->nextPage();
            screen->endPage();
            // A condition that stays false just lets events run for 100 ms, time for an unwanted
            // request to show itself.
            test::waitUntil([] { return false; }, 100);
            // The two are page 9, opened from the history, and page 10.
            EXPECT_EQ(mFake.requests(QStringLiteral("bbs.dravik.example")).size(), 2);
        }
    }
}

TEST_F(ThreadPageLoading, AnAnswerToAnotherRequestChangesNothing)
{
    serveThread(thread(7020), 2);
    TestThreadScreen *screen = open(item(7020));
    ASSERT_TRUE(waitShown());
    const int scripts = screen->web->scripts.size();
    const QString current = screen->currentURL();

    // It asks for a page that exists in this very thread but is not a request the screen made, so
    // neither its success nor its failure may touch the state, the address or the page on view.
    HttpRequest stale(QUrl(address(QStringLiteral("free"), 7020, 2)));
    screen->requestFinished(&stale);
    screen->requestFailed(&stale);

    EXPECT_EQ(screen->loadStatus(), ThreadViewController::LoadShown);
    EXPECT_EQ(screen->htmlType(), ThreadViewController::HtmlThread);
    EXPECT_EQ(screen->currentURL(), current);
    EXPECT_EQ(screen->web->scripts.size(), scripts);
    EXPECT_EQ(screen->shown, 1);
    EXPECT_EQ(screen->failed, 0);
}

TEST_F(ThreadPageLoading, AuthorOnlySwitchFiltersThePageWithoutARequest)
{
    ThreadPage page = thread(7030);
    // The first reply has the starter's name and id and has to survive the filter; the second
    // comes from someone else and has to go.
    page.floors = {Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QString(), QStringLiteral("楼主补充说明。")},
                   Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(), QStringLiteral("路人的看法。")}};
    serveThread(page, 1);
    // As a list gives it: the starter's name comes with the thread.
    const BBSItemPtr thread = item(7030);
    thread->setAuthor(QStringLiteral("楼主甲"));
    TestThreadScreen *screen = open(thread);
    ASSERT_TRUE(waitShown());
    // Taken once the page is shown. Both switches below must work from the floors already read, so
    // the number has to be the same at the end.
    const int requests = mFake.requestCount();
    const int posts = screen->web->scriptsStartingWith(QStringLiteral("setSection(\"postwrap\"")).size();

    screen->swithAuthor();
    // Waits for another write of the floors; until it comes, lastSection() would still return the
    // unfiltered ones.
    ASSERT_TRUE(test::waitUntil([&] {
        return screen->web->scriptsStartingWith(QStringLiteral("setSection(\"postwrap\"")).size() > posts;
    }));
    EXPECT_EQ(screen->viewType(), ThreadViewController::ViewAuthorFiltered);
    QString section = screen->lastSection(QStringLiteral("postwrap"));
    EXPECT_TRUE(section.contains(QStringLiteral("楼主补充说明。")));
    EXPECT_FALSE(section.contains(QStringLiteral("路人的看法。")));
    EXPECT_TRUE(screen->lastSection(QStringLiteral("titlewrap")).contains(QStringLiteral("全文模式")));

    screen->swithAuthor();
    ASSERT_TRUE(test::waitUntil([&] { return screen->viewType() == ThreadViewController::ViewAll; }));
    // The view type alone is not enough to wait for, because the floors are written by a script
    // that may follow it.
    ASSERT_TRUE(test::waitUntil(
        [&] { return screen->lastSection(QStringLiteral("postwrap")).contains(QStringLiteral("路人的看法。")); }));
    EXPECT_EQ(mFake.requestCount(), requests);
}

TEST_F(ThreadPageLoading, BlacklistedPostersAreLeftOutWithATip)
{
    // Has to live until the end of the test: its destructor takes the poster off the list again,
    // and it collects the tips checked below.
    const BlacklistedPoster blacklisted(QStringLiteral("捣乱者"));

    ThreadPage page = thread(7040);
    page.floors = {Floor{QStringLiteral("捣乱者"), QStringLiteral("66"), QString(), QStringLiteral("广告一")},
                   floor(1),
                   Floor{QStringLiteral("捣乱者"), QStringLiteral("66"), QString(), QStringLiteral("广告二")}};
    serveThread(page, 1);
    TestThreadScreen *screen = open(item(7040));
    ASSERT_TRUE(waitShown());

    EXPECT_EQ(screen->filterCounts(), 2);
    const QString section = screen->lastSection(QStringLiteral("postwrap"));
    // Both unwanted texts begin with these two characters, so one check covers the two floors.
    EXPECT_FALSE(section.contains(QStringLiteral("广告")));
    EXPECT_TRUE(section.contains(QStringLiteral("第1楼的回复。")));
    EXPECT_TRUE(blacklisted.tips.contains(QStringLiteral("过滤2楼消息！")));
}

TEST_F(ThreadPageLoading, BadAnswersShowTheErrorPageAndKeepThePageCount)
{
    // Page 2 of a 3-page thread answers badly; page 1 was read. Pages that
    // still hold floors (cut short, deeply nested) are read; bytes read as a
    // page without a floor say the page is not there; the others show the
    // error page with its 刷新 link, and the header keeps "共3页".
    DownloadObject::setDefaultRequestTimeout(1);
    // The sound page 2, without a starter's floor and with replies 21 and 22. The reset, the
    // stall, the cut and the nesting cases are all made from these bytes.
    const QByteArray good = FakeCharset::encode(pageHtml([] {
                                                     ThreadPage p = thread(7050);
                                                     p.owner.reset();
                                                     p.page = 2;
                                                     p.total = 3;
                                                     p.floors = {floor(21), floor(22)};
                                                     return p;
                                                 }()),
                                                "gbk");
    // Where floor 22's text starts in the GBK bytes. Each of these Chinese characters takes two
    // bytes, so cutting at second + 1 leaves half of one, with floor 21 whole before it.
    const qsizetype second = good.indexOf(FakeCharset::encode(QStringLiteral("第22楼"), "gbk"));
    ASSERT_GT(second, 0);
    QByteArray deep = good;
    // 100000 opening tags with no closing ones go in ahead of the floors. Both floors must still
    // be found beneath them.
    deep.insert(deep.indexOf("<div class=\"atl-main\">"), QByteArray("<div>").repeated(100000));
    // Filled by a formula instead of a random source, so every run gets the same bytes: 13, then
    // 151, and so on, all from 0 to 250.
    QByteArray noise(2048, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const QString errorPage = QStringLiteral("<html><body><h1>服务器错误</h1></body></html>");
    struct Case
    {
        const char *name;
        FakeResponse response;
        QStringList floors; // empty: the error page, or the "not there" message
        bool missing = false; // read as a page, without a floor
    };
    const Case cases[] = {
        {"500 page", FakeResponse::html(errorPage, "gbk").withStatus(500), {}},
        {"404 page", FakeResponse::html(errorPage, "gbk").withStatus(404), {}},
        {"empty 200", FakeResponse::bytes(QByteArray(), "text/html"), {}},
        {"random bytes", FakeResponse::bytes(noise, "text/html"), {}, true},
        {"reset", FakeResponse::bytes(good, "text/html").withResetAfter(200), {}},
        {"stall past the time-out", FakeResponse::bytes(good, "text/html").withDelay(3000), {}},
        {"cut inside a character", FakeResponse::bytes(good.left(second + 1), "text/html"),
         {QStringLiteral("第21楼的回复。")}},
        {"deep nesting", FakeResponse::bytes(deep, "text/html"),
         {QStringLiteral("第21楼的回复。"), QStringLiteral("第22楼的回复。")}},
    };
    int id = 7050;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh thread for each case, from 7051 on, so the history and the pages of one case do
        // not reach the next.
        ++id;
        serveThread(thread(id), 3);
        serve(path(QStringLiteral("free"), id, 2), c.response);
        TestThreadScreen *screen = open(item(id));
        ASSERT_TRUE(waitShown());
        // The page count known from page 1. It is compared again after the bad answer, which must
        // not reset it to 1.
        ASSERT_TRUE(screen->nextLinks());
        EXPECT_EQ(screen->nextLinks()->totalPage(), 3);
        screen->nextPage();
        // Page 1 has already added one to shown, so the sum reaches 2 whichever way page 2 ends,
        // and the wait need not know the outcome.
        ASSERT_TRUE(test::waitUntil([&] { return screen->failed + screen->shown >= 2; }, 10000));
        EXPECT_FALSE(screen->isLoadingPanelShown());
        const QString posts = screen->lastSection(QStringLiteral("postwrap"));
        if (c.missing) {
            // The load counts as failed, yet the document remains the thread's own: the message
            // stands where the floors would be and no error document is loaded.
            EXPECT_EQ(screen->failed, 1);
            EXPECT_EQ(screen->loadStatus(), ThreadViewController::LoadFailed);
            EXPECT_EQ(screen->htmlType(), ThreadViewController::HtmlThread);
            EXPECT_TRUE(posts.contains(QStringLiteral("抱歉，您所访问的页面不存在")));
            EXPECT_TRUE(screen->lastSection(QStringLiteral("footerwrap")).contains(QStringLiteral("http://refresh")));
        } else if (c.floors.isEmpty()) {
            EXPECT_EQ(screen->failed, 1);
            EXPECT_EQ(screen->loadStatus(), ThreadViewController::LoadFailed);
            EXPECT_EQ(screen->htmlType(), ThreadViewController::HtmlError);
            // A fresh document: the template with the error in place of the
            // floors, nothing of the page before it.
            ASSERT_EQ(screen->web->loads.size(), 2);
            const QString errorDocument = screen->web->loads.last();
            EXPECT_TRUE(errorDocument.contains(QStringLiteral("页面下载失败")));
            EXPECT_TRUE(errorDocument.contains(QStringLiteral("http://refresh")));
            EXPECT_TRUE(errorDocument.contains(QStringLiteral("Content-Security-Policy")));
            EXPECT_FALSE(errorDocument.contains(QStringLiteral("第11楼的回复。")));
            // The base remains the thread's page 1 address, although it was page 2 that failed.
            EXPECT_EQ(screen->web->bases.last(), QUrl(item(id)->urlString()));
        } else {
            EXPECT_EQ(screen->shown, 2);
            for (const QString &text : c.floors)
                EXPECT_TRUE(posts.contains(text)) << text.toStdString();
        }
        EXPECT_TRUE(screen->lastSection(QStringLiteral("titlewrap")).contains(QStringLiteral("共3页")));
        EXPECT_FALSE(screen->lastSection(QStringLiteral("titlewrap")).contains(QStringLiteral("共1页")));
        ASSERT_TRUE(screen->nextLinks());
        EXPECT_EQ(screen->nextLinks()->totalPage(), 3);
    }

    // A refresh from the error page works once the forum answers again.
    ++id;
    serveThread(thread(id), 1);
    // The connection is dropped before the first byte of page 1, so this screen has no good page
    // to fall back on.
    serve(path(QStringLiteral("free"), id, 1), FakeResponse::html(QStringLiteral("<p>x</p>"), "gbk").withResetAfter(0));
    TestThreadScreen *screen = open(item(id));
    ASSERT_TRUE(test::waitUntil([&] { return screen->failed == 1; }, 10000));
    EXPECT_EQ(screen->htmlType(), ThreadViewController::HtmlError);
    // Stores a good page over the failing one, so the same address now answers.
    serveThread(thread(id), 1);
    // False means the web view must not follow the link itself; the screen takes it as a call to
    // load the page again.
    EXPECT_FALSE(screen->webViewShouldStartLoad(screen->web, QUrl(QStringLiteral("http://refresh/")),
                                                ReaderNavigationType::LinkClicked));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(screen->htmlType(), ThreadViewController::HtmlThread);
}

TEST_F(ThreadPageLoading, AddressesKeepTheirEscapes)
{
    serveThread(thread(7060), 2);
    const BBSItemPtr thread = item(7060);
    // %26 is an escaped "&": decoded, it would split the query in two. %D6%D0 is GBK text and no
    // valid UTF-8, so decoding the address and encoding it again would lose it.
    const QString escaped = thread->urlString() + QStringLiteral("?from=a%26b%D6%D0");
    thread->setUrlString(escaped);
    TestThreadScreen *screen = open(thread);
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(screen->currentURL(), escaped);
    EXPECT_EQ(History::defaultHistory()->list().first()->mLastAccessURL(), escaped);
    EXPECT_EQ(mFake.requests().last().rawQuery(), QByteArray("from=a%26b%D6%D0"));

    // The refresh must send the query as it stood, not an address rebuilt from the thread id and
    // the page.
    screen->refreshCurrentPage();
    ASSERT_TRUE(waitShown(2));
    EXPECT_EQ(mFake.requests().last().rawQuery(), QByteArray("from=a%26b%D6%D0"));
}

TEST_F(ThreadPageLoading, MovesPastEitherEndAreRefused)
{
    QStringList messages;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
        [&](const platform::Notification &n) { messages << n.object.toString(); });
    // With a single page, the first and the last are the same, so both ends can be tried without a
    // move.
    serveThread(thread(7070), 1);
    TestThreadScreen *screen = open(item(7070));
    ASSERT_TRUE(waitShown());
    const int requests = mFake.requestCount();

    // The order matters for the comparison: a right swipe asks for the page before, a left swipe
    // for the one after.
    screen->rightSwipeOnWeb(screen->web);
    screen->leftSwipeOnWeb(screen->web);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("亲，这是第一页了,从最左开始滑可以快速返回哦。"),
                                     QStringLiteral("亲，这是最后一页了。")}));
    // The page asked for is the one on view, so the move is turned down. This call and the three
    // after it add no message either, as the unchanged size below shows.
    EXPECT_FALSE(screen->goToPage(1));
    screen->nextPage();
    screen->prevPage();
    screen->firstPage();

    // With text selected a swipe does nothing at all.
    screen->web->selection = QStringLiteral("选中的字");
    screen->leftSwipeOnWeb(screen->web);
    EXPECT_EQ(messages.size(), 2);
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(mFake.requestCount(), requests);
}

TEST_F(ThreadPageLoading, APageOfManyFloorsGoesInPiecesAndIsShownOnceAllAreIn)
{
    // About 400 KB of floors: more than one piece.
    ThreadPage page = thread(7075);
    // Nine characters repeated 300 times make 2700 a floor and 216000 for the 80 floors, which is
    // 432000 bytes at two bytes each.
    for (int i = 1; i <= 80; ++i)
        page.floors.append(Floor{QStringLiteral("路人乙"), QStringLiteral("901"), QString(),
                                 QStringLiteral("第%1楼。").arg(i) + QStringLiteral("雨后的山色最好看。").repeated(300)});
    serveThread(page, 2);
    TestThreadScreen *screen = open(item(7075));
    ASSERT_TRUE(waitShown());

    // Several scripts fill the page, but it is reported as shown once, not for each piece.
    EXPECT_EQ(screen->shown, 1);
    EXPECT_EQ(screen->loadStatus(), ThreadViewController::LoadShown);
    const QStringList set = screen->web->scriptsStartingWith(QStringLiteral("setSection(\"postwrap\","));
    const QStringList appended = screen->web->scriptsStartingWith(QStringLiteral("appendSection(\"postwrap\","));
    ASSERT_FALSE(appended.isEmpty());
    EXPECT_TRUE(set.last().contains(QStringLiteral("楼主的正文。")));
    EXPECT_TRUE(appended.last().contains(QStringLiteral("第80楼。")));
    // The starter's piece goes first, the others after it in turns.
    const QStringList &scripts = screen->web->scripts;
    EXPECT_LT(scripts.indexOf(set.last()), scripts.indexOf(appended.first()));
}

// A long page shows its first floors while the rest are read: they go in
// first, the later ones after them, each once, and the page counts as shown,
// and tips the floors left out, once all are in.
TEST_F(ThreadPageLoading, ALongPageShowsItsFirstFloorsWhileTheRestAreRead)
{
    const BlacklistedPoster blacklisted(QStringLiteral("捣乱者"));

    ThreadPage page = thread(7076);
    // One blacklisted floor is near the start and one near the end, so they are left out at
    // different stages of the reading. The tip must still give the sum, 2, in one message.
    for (int i = 1; i <= 260; ++i)
        page.floors.append(i == 5 || i == 250 ? floor(i, QStringLiteral("捣乱者")) : floor(i));
    serveThread(page, 2);
    TestThreadScreen *screen = open(item(7076));
    ASSERT_TRUE(waitShown());

    EXPECT_EQ(screen->shown, 1);
    EXPECT_EQ(screen->loadStatus(), ThreadViewController::LoadShown);
    const QString set = screen->web->scriptsStartingWith(QStringLiteral("setSection(\"postwrap\",")).last();
    const QString appended =
        screen->web->scriptsStartingWith(QStringLiteral("appendSection(\"postwrap\",")).join(QString());
    EXPECT_TRUE(set.contains(QStringLiteral("第1楼的回复。")));
    EXPECT_FALSE(set.contains(QStringLiteral("第200楼的回复。")));
    // Counts each floor over both kinds of script, so a floor lost or written twice shows up. The
    // text begins with the character before the number, so floor 1 does not match inside floor 11.
    for (int i = 1; i <= 260; ++i) {
        const QString text = QStringLiteral("第%1楼的回复。").arg(i);
        EXPECT_EQ(set.count(text) + appended.count(text), i == 5 || i == 250 ? 0 : 1) << i;
    }
    ASSERT_TRUE(screen->postList());
    // The starter and 260 replies. The list keeps the blacklisted floors too; they are left out
    // only of what is written to the page.
    EXPECT_EQ(screen->postList()->size(), 261);
    EXPECT_EQ(blacklisted.tips.count(QStringLiteral("过滤2楼消息！")), 1);
}

TEST_F(ThreadPageLoading, PseudoLinksBecomeActions)
{
    serveThread(thread(7080), 3);
    TestThreadScreen *screen = open(item(7080));
    ASSERT_TRUE(waitShown());
    // The starter's post where the screen has one, otherwise the first in the list; a null post
    // stops the test at the next line.
    const BBSPostPtr first = screen->poster() ? screen->poster() : screen->postList().value_or(QList<BBSPostPtr>()).value(0);
    ASSERT_TRUE(first);
    const QString postId = first->postID();

    // Plays the web view asking whether it may open an address. The type says whether a click, a
    // script or a new window is behind the request.
    auto follow = [&](const QString &url, ReaderNavigationType type) {
        return screen->webViewShouldStartLoad(screen->web, QUrl(url), type);
    };
    // A script that opens "next" is refused and does nothing.
    EXPECT_FALSE(follow(QStringLiteral("http://next/"), ReaderNavigationType::Other));
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(screen->shown, 1);

    EXPECT_FALSE(follow(QStringLiteral("http://next/"), ReaderNavigationType::LinkClicked));
    ASSERT_TRUE(waitShown(2));
    EXPECT_EQ(screen->loadingPage(), 2);

    EXPECT_FALSE(follow(QStringLiteral("http://reply/") + postId, ReaderNavigationType::LinkClicked));
    EXPECT_FALSE(follow(QStringLiteral("http://author/900"), ReaderNavigationType::LinkClicked));
    EXPECT_FALSE(follow(QStringLiteral("http://weborg/"), ReaderNavigationType::LinkClicked));
    // Nothing acts from a window a script asked for.
    EXPECT_FALSE(follow(QStringLiteral("http://reply/") + postId, ReaderNavigationType::NewWindow));
    EXPECT_FALSE(follow(QStringLiteral("http://next/"), ReaderNavigationType::NewWindow));
    // An argument that is no id does nothing.
    EXPECT_FALSE(follow(QStringLiteral("http://reply/abc/def'x"), ReaderNavigationType::LinkClicked));
    EXPECT_FALSE(follow(QStringLiteral("http://report/123'x"), ReaderNavigationType::LinkClicked));
    // The actions do not have to run inside the call that was refused, so the test waits for the
    // three expected ones, then 400 ms more in case a fourth turns up.
    ASSERT_TRUE(test::waitUntil([&] { return screen->actions.size() == 3; }));
    test::waitUntil([] { return false; }, 400);
    EXPECT_EQ(screen->actions.size(), 3);
    // Still 2: the "next" asked for from a new window moved nothing.
    EXPECT_EQ(screen->loadingPage(), 2);
    EXPECT_TRUE(screen->actions.contains(QStringLiteral("reply:") + postId));
    EXPECT_TRUE(screen->actions.contains(QStringLiteral("author:900")));
    EXPECT_TRUE(screen->actions.contains(QStringLiteral("weborg")));

    // The template's own load goes through only while it is being set up.
    EXPECT_FALSE(follow(QStringLiteral("data:text/html,x"), ReaderNavigationType::Other));
}

TEST_F(ThreadPageLoading, ARefusedPresentationDeletesWhatItMade)
{
    serveThread(thread(7085), 1);
    TestThreadScreen *screen = open(item(7085));
    ASSERT_TRUE(waitShown());
    // A second viewer (a double click's) or browser while one is up.
    QPointer<platform::ViewController> first = new platform::ViewController();
    QPointer<platform::ViewController> second = new platform::ViewController();
    // Hands the controller over to the screen. The first is presented and stays alive; the second
    // cannot be while the first is up, so it is deleted before the call returns.
    screen->presentOwnedScreen(first);
    ASSERT_FALSE(first.isNull());
    EXPECT_NE(first->presentingViewController(), nullptr);
    screen->presentOwnedScreen(second);
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(screen->isPushOtherViewController());
}

TEST_F(ThreadPageLoading, TapsScrollOrToggleTheBar)
{
    serveThread(thread(7090), 1);
    TestThreadScreen *screen = open(item(7090));
    ASSERT_TRUE(waitShown());
    // Fixes the geometry the taps depend on: at 800 by 667 the point (100, 617) is near the lower
    // left corner, (100, 30) near the upper left, and x = 400 is the middle.
    screen->view()->resize(800, 667);
    RecordingWebView *web = screen->web;

    // Plays the page's answer to what lies under a tap. Only the point (200, 300) is on a link;
    // everywhere else the address is empty.
    web->answers = [](const QString &script) {
        return script == QStringLiteral("getURL(200,300);") ? QVariant(QStringLiteral("http://www.other.example/"))
                                                           : QVariant(QString());
    };
    screen->singleTapOnWeb(web, QPointF(100, 617));
    screen->singleTapOnWeb(web, QPointF(100, 30));
    ASSERT_TRUE(test::waitUntil([&] { return web->pageDowns == 1 && web->toTops == 1; }));

    // Elsewhere the bar toggles; on a link nothing happens.
    const bool before = screen->showToolbar();
    // The same height as the tap that paged down, but in the middle, so it is the distance from
    // the side that decides between scrolling and the bar.
    screen->singleTapOnWeb(web, QPointF(400, 617));
    ASSERT_TRUE(test::waitUntil([&] { return screen->showToolbar() != before; }));
    screen->singleTapOnWeb(web, QPointF(200, 300));
    test::waitUntil([] { return false; }, 100);
    // Compared with the state before the first toggle: the bar toggled once and the tap on the
    // link did not toggle it back.
    EXPECT_NE(screen->showToolbar(), before);
    EXPECT_EQ(web->pageDowns, 1);
}

TEST_F(ThreadPageLoading, ABurstOfSettingChangesRunsOneUpdate)
{
    serveThread(thread(7100), 1);
    TestThreadScreen *screen = open(item(7100));
    ASSERT_TRUE(waitShown());
    Settings *settings = Settings::defaultSetting();
    const int font = settings->fontType();
    // Counted beforehand, as the size may have been set already while the page was opening.
    const int fonts = screen->web->scriptsStartingWith(QStringLiteral("document.body.style.fontSize")).size();
    // All three changes come before events run again. One script may follow, and it has to carry
    // the last value, 1, which gives 17px.
    settings->setFontType(0);
    settings->setFontType(2);
    settings->setFontType(1);
    test::waitUntil([] { return false; }, 100);
    const QStringList sizes = screen->web->scriptsStartingWith(QStringLiteral("document.body.style.fontSize"));
    EXPECT_EQ(sizes.size(), fonts + 1);
    EXPECT_EQ(sizes.last(), QStringLiteral("document.body.style.fontSize = \"17px\";"));
    settings->setFontType(font);
}

TEST_F(ThreadPageLoading, RedirectAndCacheServerPagesAreFetchedAgain)
{
    ThreadPage page = thread(7110);
    const QString pagePath = path(page.board, page.threadId, 1);
    const QString cacheError = QStringLiteral("<html><body><h1>Error 503 Service Unavailable</h1>"
                                              "<p>503 Service Unavailable</p><p>Dravik Cache Meditation: 1</p>"
                                              "<p>Dravik cache server</p></body></html>");
    const QString redirect = QStringLiteral("<html><script>") + DownloadObject::kScriptRedirectMark +
                             QStringLiteral(",50);</script></html>");
    // The two kinds differ in status: the cache server's page comes with 503, the script redirect
    // with 200, so that one can be told only by its content.
    for (const QString &first : {cacheError, redirect}) {
        auto route = mFake.route("GET", QStringLiteral("bbs.dravik.example"), pagePath);
        // The bad page answers first and the good one second. Two hits therefore mean exactly one
        // repeated request, made without any action on the screen.
        route->respondSequence({FakeResponse::html(first, "gbk").withStatus(first == cacheError ? 503 : 200),
                                FakeResponse::html(pageHtml(page), "gbk")});
        TestThreadScreen *screen = open(item(7110));
        ASSERT_TRUE(waitShown());
        EXPECT_EQ(route->hits(), 2);
        EXPECT_TRUE(screen->lastSection(QStringLiteral("postwrap")).contains(QStringLiteral("楼主的正文。")));
        // The next round adds a route for the same path; without this the used-up sequence would
        // still be registered beside it.
        mFake.removeRoute(route);
    }
}

TEST_F(ThreadPageLoading, APageWithoutFloorsSaysItIsNotThereAndKeepsTheReadingPosition)
{
    serveThread(thread(7120), 3);
    ThreadPage empty = thread(7120);
    empty.owner.reset();
    empty.floors.clear();
    empty.page = 2;
    empty.total = 3;
    serve(path(empty.board, empty.threadId, 2), FakeResponse::html(pageHtml(empty), "gbk"));
    const BBSItemPtr read = item(7120);
    remember(read, 2, 3);
    // A total that neither the thread nor the empty page gives, both saying 3. If the failed load
    // wrote the entry again, the 5 would be lost.
    History::defaultHistory()->list().first()->setMTotalPages(5);

    TestThreadScreen *screen = open(read);
    // The history leads straight to page 2, so the first load of this screen is the one that
    // fails.
    ASSERT_TRUE(test::waitUntil([&] { return screen->failed == 1; }, 10000));
    // The page is not there: its message, not the download failure; the
    // header and the footer keep the page asked for and its 刷新 link.
    EXPECT_EQ(screen->htmlType(), ThreadViewController::HtmlThread);
    EXPECT_EQ(screen->loadStatus(), ThreadViewController::LoadFailed);
    EXPECT_FALSE(screen->isLoadingPanelShown());
    const QString posts = screen->lastSection(QStringLiteral("postwrap"));
    EXPECT_TRUE(posts.contains(QStringLiteral("抱歉，您所访问的页面不存在，该页面可能已被删除、更名或暂时不可用。")));
    EXPECT_FALSE(posts.contains(QStringLiteral("页面下载失败")));
    EXPECT_TRUE(screen->lastSection(QStringLiteral("titlewrap")).contains(QStringLiteral("第2页")));
    EXPECT_TRUE(screen->lastSection(QStringLiteral("footerwrap")).contains(QStringLiteral("http://refresh")));
    // The stored entry was not written again: it keeps what it had.
    const BBSItemPtr top = History::defaultHistory()->list().first();
    EXPECT_EQ(top->mLastPageIndex(), 2);
    EXPECT_EQ(top->mTotalPages(), 5);
}

TEST_F(ThreadPageLoading, TheFloorsPosterLinesLeaveRoomForASliderAtTheLeftEdge)
{
    Settings *settings = Settings::defaultSetting();
    const int side = settings->webSliderLeft();
    // With the slider set to side 0 the poster lines must give up the width of its strip; with
    // side 1, set further down, the room goes back to 0.
    settings->setWebSliderLeft(0);
    serveThread(thread(7130), 1);
    TestThreadScreen *screen = open(item(7130));
    ASSERT_TRUE(waitShown());
    const QString room = ThreadPageHtml::sliderRoomScript(int(VTWebView::kSliderStripWidth));
    EXPECT_TRUE(screen->web->scripts.contains(room));
    // The rule that takes the room is the poster line's.
    EXPECT_TRUE(screen->web->loads.value(0).contains(QStringLiteral("margin-left:calc(4px + var(--slider-room,0px))")));
    settings->setWebSliderLeft(1);
    // The change has to reach a page that is already open, through a script and without loading it
    // again.
    EXPECT_TRUE(test::waitUntil([&] { return screen->web->scripts.last() == ThreadPageHtml::sliderRoomScript(0); }));
    settings->setWebSliderLeft(side);
}

TEST_F(ThreadPageLoading, SessionCookiesGoOnlyToForumHosts)
{
    BBSUser *user = BBSLoginCenter::loginCenter()->currentUser();
    QNetworkCookie sid("sid", "secret");
    // The leading dot makes the cookie valid for every host under the domain,
    // weather.dravik.example among them. Domain matching alone would send it there, so the second
    // half tests the limit to forum hosts.
    sid.setDomain(QStringLiteral(".dravik.example"));
    sid.setPath(QStringLiteral("/"));
    user->cookies()->addSessionCookie(sid);
    user->setLogined(true);

    serveThread(thread(7130), 1);
    open(item(7130));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(mFake.requests(QStringLiteral("bbs.dravik.example")).last().cookie("sid"), QByteArray("secret"));

    // The same thread layout on a host that is not the forum's.
    auto other = mFake.route("GET", QStringLiteral("weather.dravik.example"), QStringLiteral("/post-free-7131-1.shtml"));
    ThreadPage elsewhere = thread(7131);
    other->respond(FakeResponse::html(pageHtml(elsewhere), "gbk"));
    auto stranger = BBSItemPtr::create();
    stranger->setUrlString(QStringLiteral("http://weather.dravik.example/post-free-7131-1.shtml"));
    open(stranger);
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(other->hits(), 1);
    EXPECT_TRUE(mFake.requests(QStringLiteral("weather.dravik.example")).last().cookie("sid").isEmpty());

    // The login centre and its user are shared, so the login and the cookie are taken back for the
    // tests that follow.
    user->setLogined(false);
    user->cookies()->removeAllObjects();
}

TEST_F(ThreadPageLoading, TheBannerTakesTheHiddenBarsPlaceAndLeavesWithTheScreen)
{
    mFake.route("GET", QStringLiteral("ads.dravik.example"), QStringLiteral("/banner"))
        ->respond(FakeResponse::json(R"({"text":"样例横幅","landing_url":"http://www.dravik.example/"})"));
    // Keeps the client that was shared before, to be put back in the last line.
    const auto previous =
        platform::AdMediationClient::setShared(std::make_shared<LocalAdMediationClient>(QStringLiteral("ads.dravik.example")));
    AdCenter *center = AdCenter::defaultCenter();
    center->setMGLicense(QStringLiteral("ad-key"));
    center->startAdRequest();
    // The banner has to be there before the bar is hidden, because this first part tests a banner
    // that is ready; one that comes later follows below.
    ASSERT_TRUE(test::waitUntil([&] { return center->isHaveAdOk(); }));

    serveThread(thread(7095), 1);
    TestThreadScreen *screen = open(item(7095));
    ASSERT_TRUE(waitShown());
    QWidget *banner = center->getContainerView();
    const QWidget *view = screen->view();

    screen->showNav();
    EXPECT_NE(banner->parentWidget(), view);
    screen->hideNav();
    ASSERT_EQ(banner->parentWidget(), view);
    // QRect::bottom() is y + height - 1, so this equality means that the banner sits flush with
    // the view's lower edge.
    EXPECT_EQ(banner->geometry().bottom(), view->height() - 1);
    EXPECT_EQ(banner->x(), (view->width() - banner->width()) / 2);
    screen->showNav();
    EXPECT_NE(banner->parentWidget(), view);

    // A banner that arrives while the bar is hidden comes at once.
    screen->hideNav();
    // Takes the banner out by hand while the bar stays hidden, then posts the notice of a finished
    // ad. The screen must put it back at once, without another hideNav().
    banner->setParent(nullptr);
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(AdCenter::kFinishNotification), 1);
    EXPECT_EQ(banner->parentWidget(), view);

    // The screen goes: the container stays the ad centre's.
    mScreen.reset();
    ASSERT_NE(center->getContainerView(), nullptr);
    EXPECT_EQ(center->getContainerView()->parentWidget(), nullptr);
    AdCenter::releaseCenter();
    platform::AdMediationClient::setShared(previous);
}

TEST_F(ThreadPageLoading, PageMovesAnimateOverTheLoadWithoutHoldingItUp)
{
    serveThread(thread(7140), 10);
    const BBSItemPtr thread = item(7140);
    // Starting at page 3 leaves room to move both ways.
    remember(thread, 3, 10);
    TestThreadScreen *screen = open(thread);
    screen->view()->show();
    ASSERT_TRUE(waitShown());
    using Kind = PageTransition::Kind;
    struct Case
    {
        const char *what;
        std::function<void()> move;
        Kind kind;
        int page;
    };
    // The moves form a chain, each starting where the one before ended: 3 to 4, back to 3, 4, 3,
    // then 10 and 1. Changing the order changes the pages expected.
    const Case cases[] = {
        {"next", [&] { screen->nextPage(); }, Kind::TurnUp, 4},
        {"previous", [&] { screen->prevPage(); }, Kind::TurnDown, 3},
        {"swipe left", [&] { screen->leftSwipeOnWeb(screen->web); }, Kind::PushFromRight, 4},
        {"swipe right", [&] { screen->rightSwipeOnWeb(screen->web); }, Kind::PushFromLeft, 3},
        {"last", [&] { screen->endPage(); }, Kind::TurnUp, 10},
        {"first", [&] { screen->firstPage(); }, Kind::TurnDown, 1},
    };
    // Turned on only once the first page is shown, so that the moves below really animate.
    platform::Animations::setInstant(false);
    int shown = 1;
    for (const Case &c : cases) {
        c.move();
        // The request is under way at once, the transition over it.
        EXPECT_EQ(screen->loadingPage(), c.page) << c.what;
        EXPECT_TRUE(screen->isDownloading()) << c.what;
        // Looked up straight after the move, with no events run in between: the transition and the
        // download must both have begun within the call.
        PageTransition *transition = PageTransition::running(screen->web->view());
        ASSERT_TRUE(transition) << c.what;
        EXPECT_EQ(transition->kind(), c.kind) << c.what;
        // The page has to be shown without the transition being finished by the test first; the
        // animation may not delay the load.
        ASSERT_TRUE(waitShown(++shown)) << c.what;
        // Ends the transition at once, so the next case does not meet one left over from this
        // move.
        platform::ViewAnimation::finishAll(transition);
    }
    // Under the animation switch a move shows none.
    platform::Animations::setInstant(true);
    // The last transition has to be gone first, or the check after nextPage() could find it and
    // take it for a new one.
    ASSERT_TRUE(test::waitUntil([&] { return !PageTransition::running(screen->web->view()); }, 2000));
    screen->nextPage();
    EXPECT_FALSE(PageTransition::running(screen->web->view()));
    ASSERT_TRUE(waitShown(++shown));
}
