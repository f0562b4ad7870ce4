// Going into a thread and back, and across the tabs, as a reader does: the
// navigation bar shows the screen's own items after a thread screen closes
// (whichever way it closes), each tab's bar shows only that tab's items, and
// the desktop's back inputs close a thread like the back swipe.
#include "app/MainInterface.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/NetworkProxy.h"
#include "platform/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/NightPicture.h"
#include "screens/ReaderWebScripts.h"
#include "screens/account/UserAccountViewController.h"
#include "screens/account/UserThreadTopicViewController.h"
#include "screens/browse/BrowseScreens.h"
#include "screens/browse/CategoryViewController_iPhone.h"
#include "screens/browse/ListViewController_iPhone.h"
#include "screens/browse/TopicViewController.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ThreadViewController.h"
#include "screens/thread/VTWebView.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationLifecycle.h"
#include "shell/EditionConfig.h"
#include "support/TableTaps.h"
#include "support/TestSupport.h"

#include "FakeSampleSite.h"
#include "FakeService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The sample forum for the whole program: the web engine reads its proxy
// once, when it starts.
FakeService *gFake = nullptr;

// Runs once around all the tests of the program, while the fixture below builds a new application
// for each test. The service has to be listening before the web engine starts, because its address
// goes into the engine's command-line flags.
class SampleForumEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gFake = new FakeService;
        FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(*gFake);
        ASSERT_TRUE(gFake->start());
        // A value already set by the caller is kept; only an unset or empty variable is filled in.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // The flags from the caller's environment are passed in and the result is extended, so
        // options given from outside are not simply overwritten.
        QByteArray flags =
            platform::NetworkProxy::chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), gFake->networkProxy());
        // A flag is appended only when its text is not there yet. If the caller already passed
        // `--no-sandbox`, only `--disable-gpu` is added. Each addition starts with a space, which
        // is why the result is trimmed when it was empty before.
        for (const QByteArray &flag : {QByteArray("--no-sandbox"), QByteArray("--disable-gpu")}) {
            if (!flags.contains(flag))
                flags += ' ' + flag;
        }
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }

    void TearDown() override
    {
        // The pool is shared and outlives the single tests, so its pages are dropped while the
        // service they load from is still running.
        ReaderPagePool::shared()->clear();
        gFake->stop();
        delete gFake;
        gFake = nullptr;
    }
};

// GoogleTest takes ownership of the environment and deletes it. The registration happens during
// static initialisation, so it is in place before the tests run; the variable exists only to make
// that call.
[[maybe_unused]] ::testing::Environment *const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new SampleForumEnvironment);

using test::settle;
using test::tapRow;

// What the bar shows beside the title, by the names of the views, for
// messages that read like the screen.
QStringList shownItems(platform::NavigationBar *bar)
{
    // Entries look like `right:writeButton`, or `left:item(hidden)` for an unnamed view that is
    // not visible. The order is fixed: left items, right items, `titleView`, `back`. Two lists can
    // therefore be compared as a whole, and a difference in order or visibility counts as much as
    // a missing button.
    QStringList names;
    platform::NavigationItem *top = bar->topItem();
    // With no top item the list is empty, which a comparison cannot tell from a bar that shows
    // nothing beside its title.
    if (!top)
        return names;
    auto add = [&](const QString &side, const QList<platform::BarButtonItem *> &items) {
        for (platform::BarButtonItem *item : items) {
            QWidget *view = bar->viewForItem(item);
            // A missing view and a view without an object name both become `item`, so the tests
            // that look for a certain button depend on that button's object name.
            const QString name = view && !view->objectName().isEmpty() ? view->objectName() : u"item"_s;
            names << side + u":"_s + name + (view && view->isVisible() ? QString() : u"(hidden)"_s);
        }
    };
    add(u"left"_s, top->leftBarButtonItems());
    add(u"right"_s, top->rightBarButtonItems());
    if (top->titleView())
        names << u"titleView"_s;
    // The bar's own back button is not one of the item's buttons, so it is read from the bar, and
    // listed only while visible.
    if (bar->backButton()->isVisible())
        names << u"back"_s;
    return names;
}

// Every test starts the application anew in SetUp and ends it in TearDown. The helpers act through
// clicks and then wait for the resulting state, so a test can read the bar or the controller stack
// right after a helper returns success.
class NavigationEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mProxy.emplace(gFake->networkProxy());
        Settings::defaultSetting()->setFilterOption(0);
        // Cleared before the launch, so that a test waiting for `bbsArray()` to have a value waits
        // for this application's own loading of the directory.
        Settings::defaultSetting()->setBbsArray(std::nullopt);
        mInterface = std::make_unique<MainInterface>(EditionConfig());
        mDelegate = mInterface->delegate();
        mLifecycle = std::make_unique<ApplicationLifecycle>(mDelegate);
        // The window and the controllers are fetched from the delegate only after the launch, and
        // checked before a test uses them.
        mLifecycle->launch();
        ASSERT_TRUE(mDelegate->window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mDelegate->window()));
        mTabs = mDelegate->tabBarController();
        mNavigation = mDelegate->navigationController();
        ASSERT_TRUE(mTabs && mNavigation);
        mBar = mNavigation->navigationBar();
    }

    void TearDown() override
    {
        // The lifecycle was built on the delegate that came from the interface, so it is
        // terminated and released first and the interface after it. The proxy goes last, once
        // `settle()` has let pending events run.
        mLifecycle->terminate();
        mLifecycle.reset();
        mInterface.reset();
        settle();
        mProxy.reset();
    }

    void selectTab(MainInterface::Tab tab)
    {
        platform::TabBar *tabBar = mTabs->tabBar();
        const int index = int(MainInterface::tabOrder().indexOf(tab));
        QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(index).center());
        settle();
    }

    static bool waitRows(TopicViewController *list)
    {
        // Null items, an empty list and a list still loading all count as not ready. After 8
        // seconds the result is false, and the caller's ASSERT ends the test.
        const bool loaded = test::waitUntil(
            [&] { return list->items() && !list->items()->isEmpty() && !list->isLoading(); }, 8000);
        settle();
        return loaded;
    }

    // Opens the list's first thread and waits for its first page.
    ThreadViewController *openThread(TopicViewController *list)
    {
        // The depth is taken before the tap because the list may sit at different levels. From the
        // hot list the stack grows from 1 to 2, from a board from 2 to 3. Null comes back if the
        // stack does not grow or if the new top is not a thread.
        const qsizetype depth = mNavigation->viewControllers().size();
        tapRow(list->tableView(), {0, 0});
        if (!test::waitUntil([&] { return mNavigation->viewControllers().size() == depth + 1; }, 5000))
            return nullptr;
        auto *thread = qobject_cast<ThreadViewController *>(mNavigation->topViewController());
        if (!thread)
            return nullptr;
        bool shown = false;
        QObject::connect(thread, &ThreadViewController::pageShown, thread, [&shown] { shown = true; });
        test::waitUntil([&] { return shown; }, 15000);
        settle();
        return thread;
    }

    bool waitDepth(qsizetype depth)
    {
        // Compares for equality, so it serves both for going deeper and for coming back. Called
        // while the stack already has this depth, it succeeds at once; call it after the step that
        // changes the stack.
        const bool done = test::waitUntil([&] { return mNavigation->viewControllers().size() == depth; }, 5000);
        settle();
        return done;
    }

    // These three are built with the fixture object, before SetUp launches the application, and
    // are destroyed after TearDown has ended it.
    platform::ScopedInstantAnimations mInstant;
    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    // Optional so that TearDown can release it at a chosen point, after the interface, and not
    // only when the fixture is destroyed.
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::unique_ptr<MainInterface> mInterface;
    std::unique_ptr<ApplicationLifecycle> mLifecycle;
    // These four are plain pointers into the running application, filled in by SetUp. They are not
    // to be used once TearDown has reset the interface.
    AppDelegate *mDelegate = nullptr;
    platform::TabBarController *mTabs = nullptr;
    platform::NavigationController *mNavigation = nullptr;
    platform::NavigationBar *mBar = nullptr;
};

TEST_F(NavigationEndToEnd, EachTabsBarShowsOnlyItsOwnItems)
{
    auto *hot = qobject_cast<TopicViewController *>(mTabs->selectedViewController());
    ASSERT_TRUE(hot);
    ASSERT_TRUE(waitRows(hot));
    // Taken before any other tab has been opened, so this list cannot hold items left behind by
    // another tab. It is the reference for each later visit to the hot tab.
    const QStringList hotItems = shownItems(mBar);
    EXPECT_TRUE(hotItems.contains(u"right:writeButton"_s)) << hotItems.join(u", "_s).toStdString();

    selectTab(MainInterface::Tab::Boards);
    // The directory's items are recorded only after its boards have loaded, so that the reference
    // shows the finished screen and not one still filling.
    ASSERT_TRUE(test::waitUntil([] { return Settings::defaultSetting()->bbsArray().has_value(); }, 8000));
    settle();
    const QStringList boardItems = shownItems(mBar);
    test::saveScreenshot(mDelegate->window(), u"navigation-tab-boards"_s);

    // The tabs in an order that went wrong: the write button and the
    // directory's strip stayed on the bookmarks and settings tabs, and the
    // strip on the hot tab.
    const MainInterface::Tab order[] = {MainInterface::Tab::Bookmarks, MainInterface::Tab::Hot,
                                        MainInterface::Tab::Settings,  MainInterface::Tab::Boards,
                                        MainInterface::Tab::Hot,       MainInterface::Tab::Focus,
                                        MainInterface::Tab::Boards,    MainInterface::Tab::Settings};
    // The same bar is read after every switch. Hot, Boards and Settings each come up twice with
    // different tabs before them, so an item left over from one particular neighbour shows up as a
    // difference.
    for (const MainInterface::Tab tab : order) {
        selectTab(tab);
        const QString title = MainInterface::tabTitle(tab);
        SCOPED_TRACE(title.toStdString());
        const QStringList shown = shownItems(mBar);
        switch (tab) {
        case MainInterface::Tab::Bookmarks:
        case MainInterface::Tab::Settings:
            // The bookmarks show their two lists' strip as the title; the
            // settings title their bar "偏好设置". Neither keeps another
            // tab's buttons.
            EXPECT_EQ(shown, tab == MainInterface::Tab::Bookmarks ? QStringList{u"titleView"_s} : QStringList())
                << shown.join(u", "_s).toStdString();
            EXPECT_EQ(mBar->topItem()->title(),
                      tab == MainInterface::Tab::Bookmarks ? title : u"偏好设置"_s);
            test::saveScreenshot(mDelegate->window(), tab == MainInterface::Tab::Bookmarks
                                                           ? u"navigation-tab-bookmarks"_s
                                                           : u"navigation-tab-settings"_s);
            break;
        case MainInterface::Tab::Hot:
            EXPECT_EQ(shown, hotItems);
            break;
        case MainInterface::Tab::Boards:
            EXPECT_EQ(shown, boardItems);
            break;
        case MainInterface::Tab::Focus:
            // This tab has no recorded reference; the check is only that no title view is showing
            // here.
            EXPECT_FALSE(shown.contains(u"titleView"_s)) << shown.join(u", "_s).toStdString();
            break;
        }
    }
}

TEST_F(NavigationEndToEnd, ABoardsItemsComeBackWhicheverWayItsThreadCloses)
{
    selectTab(MainInterface::Tab::Boards);
    auto *directory = qobject_cast<ListViewController_iPhone *>(mTabs->selectedViewController());
    ASSERT_TRUE(directory);
    ASSERT_TRUE(test::waitUntil([] { return Settings::defaultSetting()->bbsArray().has_value(); }, 8000));
    settle();
    platform::TableView *table = directory->tableView();
    // The groups start folded, so the header is clicked first to give section 0 the rows that
    // `tapRow` needs.
    QWidget *header = table->headerView(0);
    ASSERT_TRUE(header);
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    settle();
    tapRow(table, {0, 0});
    ASSERT_TRUE(waitDepth(2));
    auto *board = qobject_cast<CategoryViewController_iPhone *>(mNavigation->topViewController());
    ASSERT_TRUE(board);
    ASSERT_TRUE(waitRows(board));
    const QStringList boardItems = shownItems(mBar);
    ASSERT_TRUE(boardItems.contains(u"left:imageBackButton"_s)) << boardItems.join(u", "_s).toStdString();
    // The group's boards are a switcher in the title.
    ASSERT_TRUE(boardItems.contains(u"titleView"_s)) << boardItems.join(u", "_s).toStdString();
    // The exact count makes the reference strict: beside the back button and the title view there
    // is one more entry, and a duplicate would fail here before it could become the expected
    // value.
    ASSERT_EQ(boardItems.size(), 3) << boardItems.join(u", "_s).toStdString();

    // Each way pairs a name, used in failure messages, with the action that closes the thread. The
    // loop below does the opening and the checks, so a new way needs only a new entry.
    struct Way
    {
        const char *name;
        std::function<void(ThreadViewController *)> close;
    };
    const Way ways[] = {
        {"toolbar close",
         [](ThreadViewController *thread) {
             // The button is found by its `imageName` property. The early return matters: reaching
             // the end of the loop means no such button exists, and that is reported as a failure.
             for (QToolButton *button : thread->view()->findChildren<QToolButton *>()) {
                 if (button->property("imageName").toString() == u"page_btn_exit.png"_s) {
                     button->click();
                     return;
                 }
             }
             ADD_FAILURE() << "no close button";
         }},
        {"Escape", [](ThreadViewController *thread) { QTest::keyClick(thread->view(), Qt::Key_Escape); }},
        {"Alt+Left", [](ThreadViewController *thread) { QTest::keyClick(thread->view(), Qt::Key_Left, Qt::AltModifier); }},
        {"mouse back button",
         [](ThreadViewController *thread) {
             QWidget *view = thread->view();
             QTest::mousePress(view, Qt::BackButton, {}, view->rect().center());
             QTest::mouseRelease(view, Qt::BackButton, {}, view->rect().center());
         }},
        {"edge swipe",
         [](ThreadViewController *thread) {
             QWidget *view = thread->view();
             const int y = view->height() / 2;
             // The press starts 10 pixels from the left edge. Seven moves follow, at x = 30, 50
             // and so on to 150, each after a 10 ms delay, so the view sees a gradual drag and not
             // a single jump.
             QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, y));
             for (int x = 30; x <= 150; x += 20)
                 QTest::mouseMove(view, QPoint(x, y), 10);
             QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(150, y), 10);
         }},
    };
    // Every pass opens a thread from the same board and must end on that board again, so the
    // passes also show that closing one way leaves the board fit for the next.
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ThreadViewController *thread = openThread(board);
        ASSERT_TRUE(thread);
        EXPECT_TRUE(mNavigation->isNavigationBarHidden());
        way.close(thread);
        // The stack is directory, board, thread, so closing the thread takes it from 3 to 2. A
        // close that went too far would leave 1 and fail here.
        ASSERT_TRUE(waitDepth(2));
        EXPECT_EQ(mNavigation->topViewController(), board);
        EXPECT_FALSE(mNavigation->isNavigationBarHidden());
        EXPECT_TRUE(mBar->isVisible());
        // Compares the whole list, so a lost button, an extra one and one that came back hidden
        // all fail.
        EXPECT_EQ(shownItems(mBar), boardItems);
        EXPECT_EQ(mBar->topItem()->title(), board->navigationItem()->title());
    }
    test::saveScreenshot(mDelegate->window(), u"navigation-board-after-thread"_s);

    // The back button still works.
    platform::BarButtonItem *back = mBar->topItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    // Here the button is the view the bar made or holds for the item, so the click goes through
    // what is on screen.
    auto *button = qobject_cast<QAbstractButton *>(mBar->viewForItem(back));
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(waitDepth(1));
    EXPECT_EQ(mTabs->selectedViewController(), directory);
}

TEST_F(NavigationEndToEnd, TheHotListKeepsItsWriteButtonAfterAThread)
{
    auto *hot = qobject_cast<TopicViewController *>(mTabs->selectedViewController());
    ASSERT_TRUE(hot);
    ASSERT_TRUE(waitRows(hot));
    const QStringList hotItems = shownItems(mBar);
    ASSERT_TRUE(hotItems.contains(u"right:writeButton"_s)) << hotItems.join(u", "_s).toStdString();
    ThreadViewController *thread = openThread(hot);
    ASSERT_TRUE(thread);
    // Escape goes to the thread's view. The hot list is the root of the stack, so a closed thread
    // means a depth of 1.
    QTest::keyClick(thread->view(), Qt::Key_Escape);
    ASSERT_TRUE(waitDepth(1));
    EXPECT_EQ(shownItems(mBar), hotItems);
    test::saveScreenshot(mDelegate->window(), u"navigation-hot-after-thread"_s);
}

TEST_F(NavigationEndToEnd, APostersNameOpensThatPostersCentre)
{
    auto *hot = qobject_cast<TopicViewController *>(mTabs->selectedViewController());
    ASSERT_TRUE(hot);
    ASSERT_TRUE(waitRows(hot));
    ThreadViewController *thread = openThread(hot);
    ASSERT_TRUE(thread);
    auto *web = dynamic_cast<VTWebView *>(thread->webView());
    ASSERT_TRUE(web);
    // The name is read from the first author link of the loaded page, so the test does not depend
    // on a certain poster in the sample data. Without such a link the script gives an empty
    // string, and the next assertion stops the test.
    const QString poster =
        readertest::runScript(web, u"(function(){var a=document.querySelector('a.author');"
                                   "return a?a.textContent.trim():'';})()"_s)
            .toString();
    ASSERT_FALSE(poster.isEmpty());
    // The id is what follows the last slash of the link. The pattern is greedy, so a target such
    // as `a/b/42` gives `42`.
    const QString userId =
        readertest::runScript(web, u"(function(){var a=document.querySelector('a.author');"
                                   "return a?a.getAttribute('href').replace(/^.*\\//,''):'';})()"_s)
            .toString();
    ASSERT_FALSE(userId.isEmpty());
    // The number of requests so far. The thread itself may have used the same path, so only a
    // request beyond this count can belong to the poster's page.
    const qsizetype asked = gFake->requests(u"bbs.dravik.example"_s, "/api").size();

    // The name in the page, clicked as a reader does.
    ASSERT_TRUE(readertest::clickElement(web, u"a.author"_s));
    // The third level is the poster's page, on top of the hot list and the thread.
    ASSERT_TRUE(waitDepth(3));
    auto *centre = qobject_cast<UserAccountViewController *>(mNavigation->topViewController());
    ASSERT_TRUE(centre) << "the poster's name opened " << mNavigation->topViewController()->metaObject()->className();
    EXPECT_EQ(centre->titleLable()->text(), poster);
    EXPECT_EQ(centre->taLabel()->text(), u"  TA的帖子"_s);
    EXPECT_FALSE(centre->segView()) << "someone else's page has only the thread pane";
    ASSERT_TRUE(centre->threadViewController());

    // The poster's thread list is asked for, with the poster's id.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const QList<FakeRequest> lists = gFake->requests(u"bbs.dravik.example"_s, "/api");
            return lists.size() > asked
                   && lists.last().url().toString().contains(u"getUserArticleList"_s);
        },
        8000));
    // The id read from the page must reach the service. This ties the link that was clicked to the
    // list that was asked for.
    const FakeRequest list = gFake->requests(u"bbs.dravik.example"_s, "/api").last();
    EXPECT_TRUE(list.url().toString().contains(u"params[userId]="_s + userId))
        << list.url().toString().toStdString();
    test::waitUntil([&] { return !centre->threadViewController()->isLoading(); }, 8000);
    settle();
    test::saveScreenshot(mDelegate->window(), u"navigation-poster-centre-day"_s);
    // Night mode is switched while the page is open, so the check covers a screen that has to
    // recolour itself, not one built dark from the start.
    Settings::defaultSetting()->setNight(true);
    settle();
    test::expectReadable(mDelegate->window(), u"navigation-poster-centre-night"_s);
    Settings::defaultSetting()->setNight(false);
    settle();

    // Its "返回" comes back to the thread, which keeps its bar hidden.
    QPushButton *back = nullptr;
    // The button is found by its text, which makes that label part of what the test relies on.
    for (QPushButton *button : centre->view()->findChildren<QPushButton *>()) {
        if (button->text() == u"返回"_s)
            back = button;
    }
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(waitDepth(2));
    // Comparing pointers shows that the reader returns to the same thread object, not to a newly
    // opened copy.
    EXPECT_EQ(mNavigation->topViewController(), thread);
    EXPECT_TRUE(mNavigation->isNavigationBarHidden());
}

// A thread opened at night comes in dark: the window is not made anew for
// its web view (a new native window shows blank, white on most desktops,
// until it is painted), and the page's ground is the night's before the
// page paints, whether the view is a fresh one or the ready spare.
TEST_F(NavigationEndToEnd, AThreadOpenedAtNightComesInWithoutALightFrame)
{
    Settings *settings = Settings::defaultSetting();
    // Set after the launch but before a thread is opened, because the test is about the colours a
    // thread has when it first appears.
    settings->setNight(true);
    auto *hot = qobject_cast<TopicViewController *>(mTabs->selectedViewController());
    ASSERT_TRUE(hot);
    ASSERT_TRUE(waitRows(hot));
    QWidget *window = mDelegate->window();
    // The native window exists by now because SetUp waited for exposure. Its address is kept only
    // to be compared after each thread has opened.
    const QWindow *native = window->windowHandle();
    ASSERT_TRUE(native);

    // The ground of each reader page as its view first shows.
    struct ShownGround : QObject
    {
        QList<QColor> grounds;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The colour has to be read at the moment of the show event. Read after the page has
            // loaded, it could already be dark although the first frame was light.
            if (event->type() == QEvent::Show) {
                if (auto *web = qobject_cast<VTWebView *>(watched))
                    grounds << web->page()->backgroundColor();
            }
            // Returning false lets each event go on to its receiver, so watching does not change
            // what the application does.
            return false;
        }
    } shown;
    // A filter on the application object sees the events of other objects too, so web views that
    // do not exist yet are covered. The cast in the filter picks out the reader's views.
    qApp->installEventFilter(&shown);
    for (const bool spare : {false, true}) {
        SCOPED_TRACE(spare ? "the spare view" : "a fresh view");
        if (spare) {
            // The spare gets ready in the background. Without the wait, the thread could open
            // before it is ready and this pass would not test the spare.
            ThreadViewController::prepareReaderPage();
            ASSERT_TRUE(test::waitUntil([] { return ReaderPagePool::shared()->isSpareReady(); }, 15000));
        }
        // Emptied so that each pass judges only the views shown in it; the later check that the
        // list is not empty then proves that this pass saw one.
        shown.grounds.clear();
        ThreadViewController *thread = openThread(hot);
        ASSERT_TRUE(thread);
        EXPECT_EQ(window->windowHandle(), native) << "the window was made anew";
        ASSERT_FALSE(shown.grounds.isEmpty());
        // A view may be shown more than once while a thread opens, so every recorded colour is
        // checked and not just the first.
        for (const QColor &ground : std::as_const(shown.grounds))
            EXPECT_EQ(ground, settings->backgroundColor2()) << ground.name().toStdString();
        mNavigation->popViewController(false);
        ASSERT_TRUE(waitDepth(1));
    }
    qApp->removeEventFilter(&shown);
    settings->setNight(false);
}

} // namespace
