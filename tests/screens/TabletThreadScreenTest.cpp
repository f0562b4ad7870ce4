// The tablet thread screen's hooks: the load path, the top bar, the list
// popover, the status bar and the screens it presents.

#include "ReaderServedThread.h"
#include "forum/model/Settings.h"
#include "foundation/ScreenTracker.h"
#include "foundation/Utility.h"
#include "platform/Animations.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "screens/thread/ChoosePageViewController.h"
#include "screens/thread/ClearPopView.h"
#include "screens/thread/HDThreadViewController.h"
#include "shell/BBSDelegate.h"
#include "shell/ShellImages.h"
#include "shell/VTSheetNavigationController.h"
#include "shell/ads/AdCenter.h"
#include "support/RecordingAdMediationClient.h"
#include "support/TestSupport.h"
#include "uikit/PopoverView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace readertest;

namespace {

using TabletScreen = RecordingScreen<HDThreadViewController>;

// Every test here starts with thread 8101 on the fake server, three pages long with one floor on
// its first page. The application delegate, the tracker's handler, the ad centre, the device
// profile, the night setting and the status bar live outside the fixture, so what a test changes
// in them outlasts it unless it is put back.
class TabletThreadScreenHooks : public ServedThreadFixture
{
protected:
    void SetUp() override
    {
        // Returns at once when the base set-up failed, so that nothing is served through a
        // half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServedThreadFixture::SetUp());
        ThreadPage page;
        page.threadId = 8101;
        page.total = 3;
        page.floors = {floor(1)};
        mItem = serve(page);
        // The delegate and the handler below point into this fixture, so TearDown has to unset
        // both before its members are destroyed.
        BBSDelegate::setApplicationDelegate(&mApplication);
        ScreenTracker::setHandler([this](const QString &name) { tracked << name; });
        // Released before and after each test, because the centre is shared and one test gives it
        // a licence key.
        AdCenter::releaseCenter();
        platform::StatusBar::shared().setHidden(false);
    }

    void TearDown() override
    {
        AdCenter::releaseCenter();
        ScreenTracker::setHandler({});
        BBSDelegate::setApplicationDelegate(nullptr);
        Utility::setDeviceProfile(mProfile);
        Settings::defaultSetting()->setNight(false);
        ServedThreadFixture::TearDown();
    }

    BBSItemPtr mItem;
    BBSDelegate mApplication;
    QStringList tracked;
    // Read while the fixture is constructed, before a test can set another profile. Tests change a
    // copy and TearDown sets this one again.
    const DeviceProfile mProfile = Utility::deviceProfile();
    ScopedRecordingAdClient mAds;
};

// A bar button shows the shell's picture of that name.
bool showsImage(const QToolButton *button, const QString &name)
{
    // A picture that can't be loaded counts as a mismatch. Otherwise a missing picture and a
    // button without an icon could pass as equal.
    const QPixmap expected = ShellImages::imageNamed(name);
    if (!button || expected.isNull())
        return false;
    // The icon is asked for the picture's logical size at its own pixel ratio, so no scaling
    // alters the pixels. Both sides become ARGB32 because images are compared pixel by pixel and a
    // difference in format alone must not count.
    const QImage shown = button->icon()
                             .pixmap(expected.deviceIndependentSize().toSize(), expected.devicePixelRatio())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    return shown == expected.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Sums the differences of the three channels, from 0 to 765, and ignores alpha. Colours four steps
// apart in each of red, green and blue give 12, the most the callers accept.
int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(TabletThreadScreenHooks, TheTemplatesLoadStartsTheThreadWithItsBannerItemAndAnalytics)
{
    // Set before the screen opens, since the banner request checked further down must carry this
    // key.
    AdCenter::defaultCenter()->setMGLicense(QStringLiteral("ad-key"));
    TabletScreen screen;
    screen.open(mItem, {768, 1024});
    // Checked between open() and waitShown(): the load has not finished yet, and the ad request
    // must not have gone out before it.
    EXPECT_FALSE(screen.pageLoad());
    EXPECT_TRUE(mAds->banners.isEmpty());
    ASSERT_TRUE(screen.waitShown());
    ASSERT_EQ(screen.shown, 1);
    EXPECT_TRUE(screen.pageLoad());
    EXPECT_EQ(mApplication.bbsObject(), mItem);
    // Once when the view loaded, once when the load started.
    EXPECT_EQ(tracked.count(QStringLiteral("看帖")), 2);
    // No banner was on show: the ad network was asked for one, with the
    // application's key, in the banner size of this device.
    ASSERT_EQ(mAds->banners.size(), 1);
    // Read from the same centre as the request, so the expected size and kind follow the device
    // instead of being written out here.
    const QSize bannerSize = AdCenter::defaultCenter()->MGSize();
    EXPECT_EQ(mAds->banners[0].appKey, QStringLiteral("ad-key"));
    EXPECT_EQ(mAds->banners[0].size, bannerSize);
    EXPECT_EQ(mAds->banners[0].kind, AdCenter::MGRequestViewType(bannerSize));
    // The top bar shows the screen's title.
    EXPECT_EQ(screen.topToolbar()->findChild<QLabel *>()->text(), screen.title());
    // Without this an empty label and an empty title would satisfy the comparison above.
    EXPECT_FALSE(screen.title().isEmpty());
    // The page lies below the top bar.
    EXPECT_EQ(screen.topToolbar()->geometry(), QRect(0, 0, 768, HDThreadViewController::kTopBarHeight));
    EXPECT_EQ(screen.webView()->view()->geometry(),
              QRect(0, HDThreadViewController::kTopBarHeight, 768, 1024 - HDThreadViewController::kTopBarHeight));
}

TEST_F(TabletThreadScreenHooks, TopBarStatusBarAndTheTopViewsPlace)
{
    // No thread is opened here. The view is sized and shown directly, as only the bars and the
    // layout matter.
    TabletScreen screen;
    screen.view()->resize(768, 1024);
    screen.view()->show();
    // The status bar stays whatever the bottom bar does.
    screen.hideNav();
    EXPECT_FALSE(platform::StatusBar::shared().isHidden());
    screen.setStatusBarHidden(true, false);
    EXPECT_FALSE(platform::StatusBar::shared().isHidden());

    // The top bar takes the look after the page.
    for (const bool night : {true, false}) {
        // TearDown leaves the setting at day, so taking night first makes both passes a change of
        // look.
        Settings::defaultSetting()->setNight(night);
        ASSERT_TRUE(test::waitUntil([&] {
            return platform::View::backgroundColor(screen.topToolbar()) == Settings::defaultSetting()->backgroundColor();
        }));
        test::saveScreenshot(screen.view(), night ? QStringLiteral("reader-tablet-night")
                                                  : QStringLiteral("reader-tablet-day"));
    }

    // Presented full screen: the bar and the page go below the status bar,
    // once.
    screen.handleCustomTopViewAtViewDidLoad();
    // The second call must change nothing: an offset added again would put the top bar at twice
    // the status bar's height.
    screen.handleCustomTopViewAtViewDidLoad();
    EXPECT_EQ(screen.topBarOffset(), BaseModalViewController::kStatusBarHeight);
    EXPECT_EQ(screen.topToolbar()->y(), BaseModalViewController::kStatusBarHeight);
    const int top = BaseModalViewController::kStatusBarHeight + HDThreadViewController::kTopBarHeight;
    EXPECT_EQ(screen.webView()->view()->geometry(), QRect(0, top, 768, 1024 - top));
    // Turning to landscape keeps the page's top edge and changes only its width and height. The
    // geometry is read with no wait, so the layout has to be done by the time resize() returns.
    screen.view()->resize(1024, 768);
    EXPECT_EQ(screen.webView()->view()->geometry(), QRect(0, top, 1024, 768 - top));
    EXPECT_EQ(screen.topToolbar()->width(), 1024);
}

// The hidden list opens in a flat box from system 7 on: the popover shown
// lies on a ClearPopView (the border in the theme's colour, no arrow, no
// shadow), the list inside it but for the border's column on the right.
// Older systems keep the drawn bubble. The bar buttons show the shell's
// pictures of the theme.
TEST_F(TabletThreadScreenHooks, TheHiddenListOpensInAFlatBoxInEitherTheme)
{
    platform::ScopedInstantAnimations instant;
    // The flag is kept by the class and not by a screen, so it has to be cleared for a new screen
    // to start afresh.
    HDThreadViewController::resetListPresentedOnceForTesting();
    platform::Window window;
    auto *screen = new TabletScreen;
    window.setRootViewController(screen);
    window.resize(768, 1024);
    window.show();
    // The visibility checks below need a shown window: Qt calls a child visible only when all its
    // ancestors up to the window are.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The split view's master: a list in the theme's colours.
    QWidget splitView;
    // Opening the list moves this widget out of the split view and into the popover. The guarded
    // pointer turns null if it is deleted there, which is checked after the popover closes.
    QPointer<QWidget> master = new QWidget(&splitView);
    master->resize(320, 400);
    // A plain child widget paints no background of its own. Without this the pixel read at the
    // box's centre would show what lies behind the list.
    master->setAutoFillBackground(true);
    auto *rows = new QVBoxLayout(master);
    for (const char *name : {"数码广场", "摄影天地", "二手交易"})
        rows->addWidget(new QLabel(QString::fromUtf8(name)));
    rows->addStretch();
    const auto themeList = [&] {
        QPalette palette = master->palette();
        palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor());
        palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontColor());
        master->setPalette(palette);
    };

    // What the shown popover draws, without the window beneath it.
    const auto drawn = [](PopoverView *pop) {
        // Starts fully transparent and leaves out the popover's own window background, so an alpha
        // of 0 means that no child painted there.
        QImage image(pop->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        pop->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Clicks only while no popover is up, then waits until the one shown holds this very list and
    // the list is visible. The same steps serve both themes and the older system.
    const auto openList = [&] {
        if (!screen->pop())
            screen->listButton()->click();
        return test::waitUntil([&] {
            PopoverView *pop = screen->pop();
            return pop && pop->contentView() == master && master->isVisible();
        });
    };

    // Hands the list to the screen; the popover opened from the list button shows this widget.
    screen->willHideViewController(master);
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        Settings::defaultSetting()->setNight(night);
        themeList();
        EXPECT_TRUE(test::waitUntil([&] {
            return showsImage(screen->settingsButton(), night ? QStringLiteral("tab_bbs_setting_nt_s.png")
                                                               : QStringLiteral("tab_bbs_setting_s.png"));
        }));
        ASSERT_TRUE(openList());
        EXPECT_TRUE(showsImage(screen->listButton(), night ? QStringLiteral("tab_site_topic_nt_s.png")
                                                              : QStringLiteral("tab_site_topic_s.png")));
        PopoverView *pop = screen->pop();
        auto *background = qobject_cast<ClearPopView *>(pop->backgroundView());
        ASSERT_TRUE(background);
        // The frame has fractional coordinates, so it is rounded once and all the checks below use
        // the same whole pixels.
        const QRect box = pop->boxFrame().toRect();
        EXPECT_EQ(background->geometry(), box);
        EXPECT_TRUE(background->isVisible());
        EXPECT_EQ(master->geometry(), box.marginsRemoved(ClearPopView::contentViewInsets()));
        // The list's 320 columns and one more for the border give 321; the height stays the list's
        // 400.
        EXPECT_EQ(box.size(), QSize(321, 400));
        // No arrow: the box starts at the point under the list button.
        EXPECT_EQ(box.top(), HDThreadViewController::kTopBarHeight);
        EXPECT_EQ(pop->arrowPoint().y(), box.top());

        const QImage image = drawn(pop);
        const QColor border = Settings::defaultSetting()->borderColor();
        // QRect's right() is the last column inside: for a box at 0 that is 321 wide it is 320,
        // the border itself. The shadow checks go two pixels beyond right() and bottom(), clear of
        // the box.
        const QColor edge = image.pixelColor(box.right(), box.center().y());
        EXPECT_GT(edge.alpha(), 0);
        EXPECT_LE(colourDistance(edge, border), 12) << edge.name().toStdString() << " is not "
                                                    << border.name().toStdString();
        EXPECT_LE(colourDistance(image.pixelColor(box.center()), Settings::defaultSetting()->backgroundColor()), 12)
            << "the list shows inside the box";
        // No shadow around the box.
        EXPECT_EQ(image.pixelColor(box.center().x(), box.bottom() + 2).alpha(), 0);
        EXPECT_EQ(image.pixelColor(box.right() + 2, box.center().y()).alpha(), 0);
        test::saveScreenshot(&window, night ? QStringLiteral("reader-tablet-list-night")
                                            : QStringLiteral("reader-tablet-list-day"));

        // `pop` is not used after this. The next round must wait until the screen has let go of
        // it, or openList() would take the old popover for a new one.
        pop->dismiss(false);
        ASSERT_TRUE(test::waitUntil([&] { return screen->pop() == nullptr; }));
        ASSERT_TRUE(master);
        // The list has to return to its first parent, or the next round and the split view would
        // lose it.
        EXPECT_EQ(master->parentWidget(), &splitView);
    }

    // Before system 7: the bubble, with its shadow below the box.
    DeviceProfile older = mProfile;
    // Only the version differs from the real profile. The theme is still night, from the loop's
    // last round.
    older.systemVersion = QStringLiteral("6.1");
    Utility::setDeviceProfile(older);
    ASSERT_TRUE(openList());
    PopoverView *pop = screen->pop();
    EXPECT_EQ(pop->backgroundView(), nullptr);
    EXPECT_FALSE(pop->findChild<ClearPopView *>());
    const QRect box = pop->boxFrame().toRect();
    // The same point, two pixels below the box, that had to be transparent for the flat box.
    EXPECT_GT(drawn(pop).pixelColor(box.center().x(), box.bottom() + 2).alpha(), 0);
    pop->dismiss(false);
    ASSERT_TRUE(test::waitUntil([&] { return screen->pop() == nullptr; }));
}

TEST_F(TabletThreadScreenHooks, TheOlderPageChooserLoadsThePageItNames)
{
    TabletScreen screen;
    screen.open(mItem, {768, 1024});
    ASSERT_TRUE(screen.waitShown());
    ASSERT_EQ(screen.shown, 1);
    ChoosePageViewController chooser;
    // Called for its effect, before the links are set and the page field is used.
    chooser.view();
    chooser.setLinks(screen.nextLinks());
    chooser.setLinkDelegate(&screen);
    EXPECT_EQ(chooser.rowCount(), 3);
    // A number that is no page loads nothing.
    chooser.pageField()->setText(QStringLiteral("9"));
    // The thread has three pages, so 9 is out of range and the screen stays at page 1.
    chooser.goToPage();
    EXPECT_EQ(screen.loadingPage(), 1);
    // Rows count from zero: row 2 is page 3.
    chooser.selectRow(2);
    EXPECT_EQ(screen.loadingPage(), 3);
    EXPECT_TRUE(test::waitUntil([&] {
        return mFake.requests(QStringLiteral("bbs.dravik.example"), path(QStringLiteral("free"), 8101, 3).toLatin1())
                   .size() == 1;
    }));
}

TEST_F(TabletThreadScreenHooks, PresentedScreensComeInASheetThatOnlyATabletDismisses)
{
    platform::Window window;
    auto *screen = new TabletScreen;
    window.setRootViewController(screen);
    window.show();
    for (const bool tablet : {true, false}) {
        SCOPED_TRACE(tablet);
        DeviceProfile profile = mProfile;
        profile.idiom = tablet ? DeviceProfile::Idiom::Pad : DeviceProfile::Idiom::Phone;
        Utility::setDeviceProfile(profile);
        auto *settings = new platform::ViewController;
        screen->presentSetViewController(settings, false);
        ASSERT_TRUE(test::waitUntil([&] { return screen->presentedViewController() != nullptr; }));
        auto *sheet = qobject_cast<VTSheetNavigationController *>(screen->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->topViewController(), settings);
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::PresentationStyle::FormSheet);
        screen->dismissCurrentModalViewController();
        if (tablet) {
            EXPECT_TRUE(test::waitUntil([&] { return screen->presentedViewController() == nullptr; }));
        } else {
            // The condition never holds, so this lets events run for the full 50 ms. A dismissal
            // wrongly begun on a phone would show by then.
            test::waitUntil([] { return false; }, 50);
            EXPECT_EQ(screen->presentedViewController(), sheet);
            // The phone's sheet is still up and is closed directly, so that the screen is left
            // presenting nothing.
            screen->dismissViewController(false);
            ASSERT_TRUE(test::waitUntil([&] { return screen->presentedViewController() == nullptr; }));
        }
    }
}

} // namespace
