/*
 * Shows the weather screens in a window, with the fake service behind them, and checks texts,
 * pages, taps and painted pixels. The fixture starts the service before the weather controller, so
 * requests go to the fake. Most screen tests then make 长沙 the current city, wait for its two
 * downloads and put a view controller in the window. The clock stands at 14 December 2014, which
 * is why exact dates can be expected. Night mode and the device profile are shared by the whole
 * process, so what a test changes there has to be put back.
 */
#include "WeatherFixture.h"
#include "forum/model/Settings.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "screens/NightPicture.h"
#include "uikit/NLPageControl.h"
#include "weather/AddSearchViewController.h"
#include "weather/AddSearchViewControllerResultDelegate.h"
#include "foundation/Utility.h"
#include "weather/CellPage.h"
#include "weather/CellPage_iPad.h"
#include "weather/VTCustomScrollView.h"
#include "weather/VTWeatherViewController.h"
#include "weather/WDSetting.h"
#include "weather/WeatherBarBtn.h"
#include "weather/WeatherTitleView.h"
#include "weather/WeatherView.h"
#include "weather/WeatherView_iPad.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include "support/MarkupCases.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

class WeatherScreensTest : public WeatherFixture
{
protected:
    void SetUp() override
    {
        WeatherFixture::SetUp();
        mRoutes = startService();
        // Lasts until the end of SetUp() only; a test that wants scaled times makes its own.
        platform::ScopedTimeScale scale(0.1);
        CalWeather *weather = CalWeather::sharedCalWeather();
        weather->InitWeatherData();
        weather->setIsOpenGPS(false);
        weather->willStart();
        WDUtility::setChinaDay(true);
        mWindow = std::make_unique<platform::Window>();
    }

    void TearDown() override
    {
        // The window goes first, while the store and the weather controller its screens use are
        // still running. The events left over are then handled before the fixture closes the
        // store.
        mWindow.reset();
        settle();
        // A test that stops early at a failed ASSERT may leave night mode on, so it is switched
        // off here in any case.
        Settings::defaultSetting()->setNight(false);
        CalWeather::sharedCalWeather()->willExit();
        WeatherFixture::TearDown();
    }

    // Makes 长沙 the weather city and waits for its weather.
    void chooseChangsha()
    {
        CalWeather *weather = CalWeather::sharedCalWeather();
        ASSERT_EQ(weather->changeCurrentCityToItem(WeatherCityListDB::defaultDB()->queryCityInfo(u"长沙"_s)), 0);
        // The record is fetched anew on each try, since there may be no current city yet.
        // Conditions and page end separately, so both have to be Done.
        ASSERT_TRUE(test::waitUntil([&] {
            const UCityInfoPtr city = weather->defaultCityInfo();
            return city && city->bUpdataSK == UCityInfo::Done && city->bUpdataCM == UCityInfo::Done;
        }));
    }

    static void settle()
    {
        // Handling an event can post another, such as a layout that asks for a repaint, so one
        // pass isn't enough.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    void show(platform::ViewController *root)
    {
        mWindow->setRootViewController(root);
        mWindow->show();
        // Pictures and mouse events need a window that is really on the screen. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        settle();
    }

    // With `readable`, the night picture's texts must read on their ground
    // (the screens of the settings; the weather screen keeps its sky).
    void screenshots(QWidget *widget, const QString &name, bool readable = false)
    {
        settle();
        test::saveScreenshot(widget, name + u"-day"_s);
        Settings::defaultSetting()->setNight(true);
        settle();
        if (readable)
            test::expectReadable(widget, name + u"-night"_s);
        else
            test::saveScreenshot(widget, name + u"-night"_s);
        // Leaves day mode on whatever was set before, so a test can go on comparing day colours.
        Settings::defaultSetting()->setNight(false);
        settle();
    }

    // The routes of the fake service, kept so that tests can count requests or replace an answer.
    FakeWeatherSite::Routes mRoutes;
    std::unique_ptr<platform::Window> mWindow;
};

TEST_F(WeatherScreensTest, WeatherItemShowsTheCity)
{
    int taps = 0;
    // The callback stands for opening the weather screen; the test counts how often it is called.
    WeatherBarBtn item([&taps](WeatherBarBtn *) { ++taps; });
    WeatherTitleView *view = item.weatheItemView();
    ASSERT_TRUE(view);
    item.update();
    EXPECT_EQ(view->mCityName->text(), u""_s); // no city yet
    chooseChangsha();
    ASSERT_TRUE(test::waitUntil([&] { return view->mCityName->text() == u"长沙"_s; })); // on update_weather_data
    EXPECT_EQ(view->mCityWeather->text(), CalWeather::sharedCalWeather()->defaultCityInfo()->weatherTempH2LOfIndex(0, true));
    EXPECT_TRUE(view->mCityWeather->text().endsWith(u"℃"_s));
    EXPECT_FALSE(view->mImageView->pixmap().isNull());

    // Fahrenheit follows the module's text.
    WDSetting::setTempUnitFlag(false);
    // The test asks for the new text itself after changing the setting, and expects only the unit
    // sign to follow it.
    item.update();
    EXPECT_TRUE(view->mCityWeather->text().endsWith(u"℉"_s));
    WDSetting::setTempUnitFlag(true);
    item.update();

    // Night mode recolours the labels at once.
    const QColor day = view->mCityName->palette().color(QPalette::WindowText);
    Settings::defaultSetting()->setNight(true);
    // There is no settle() in between: the colour has to be changed by the time setNight()
    // returns.
    EXPECT_NE(view->mCityName->palette().color(QPalette::WindowText), day);
    Settings::defaultSetting()->setNight(false);

    QWidget holder;
    holder.resize(140, 44);
    // The view is only lent to this holder, which gives it a ground and a window for pictures and
    // clicks.
    view->setParent(&holder);
    view->move(8, 2);
    holder.show();
    screenshots(&holder, u"weather-item"_s);

    // A tap opens the weather screen; a double tap opens it once.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    {
        platform::ScopedTimeScale scale(0.1);
        QTest::mouseClick(view, Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return taps == 1; }, 1000));
        // A double click as a window system delivers it: a click, then the
        // second press as a double-click event, then its release.
        QTest::mouseClick(view, Qt::LeftButton);
        const QPointF at = view->rect().center();
        QMouseEvent second(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &second);
        // On a release the button is named as the cause but no longer counts among the buttons
        // held, hence NoButton in the second place.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(view, &release);
        // The count goes from 1 to 2: the click and the double-click event after it make one call
        // together.
        ASSERT_TRUE(test::waitUntil([&] { return taps == 2; }, 5000));
        // And no third one after it.
        QTest::qWait(100);
    }
    EXPECT_EQ(taps, 2);

    // Removing the last city empties the labels.
    ASSERT_EQ(UserCityManager::defaultCenter()->removeAtIndex(0), 0);
    // The labels are read right after this, so the item has to handle the notification before
    // post() returns.
    platform::NotificationCenter::defaultCenter()->post(u"update_weather_data"_s);
    EXPECT_EQ(view->mCityName->text(), u""_s);
    EXPECT_EQ(view->mCityWeather->text(), u""_s);
    // The holder is destroyed before the item, and a widget deletes its children. Taking the view
    // out keeps it from being deleted while the item still refers to it.
    view->setParent(nullptr);
}

TEST_F(WeatherScreensTest, WeatherScreenShowsTodayAndTheForecastPages)
{
    chooseChangsha();
    auto *screen = new VTWeatherViewController;
    show(screen);
    WeatherView *content = screen->mWeatherView();
    ASSERT_TRUE(content);
    ASSERT_TRUE(test::waitUntil([&] { return content->mCity->text() == u"长沙"_s; }));
    EXPECT_EQ(screen->titleLable()->text(), u"长沙"_s);
    // Both the weekday and the lunar date come from the fixed clock: 14 December 2014 was a Sunday
    // and the 23rd day of the tenth lunar month.
    EXPECT_EQ(content->mToday->text(), u"12月14日(周日) 农历十月廿三"_s);
    EXPECT_TRUE(content->mShidu->text().startsWith(u"湿度"_s));
    EXPECT_TRUE(content->mLastupdate->text().startsWith(u"气象台发布时间:2014-12-14"_s));
    EXPECT_FALSE(content->mTemptureNow->text().contains(u"N/A"_s));

    VTCustomScrollView *pages = content->mCSView;
    // Six days at three to a page: 14 to 16 December on page 0 and 17 to 19 December on page 1.
    EXPECT_EQ(pages->mPageCounts(), 2);
    // Only the page in sight is held as visible, so tests have to scroll before they can read the
    // other one.
    ASSERT_EQ(pages->visiblePages().size(), 1);
    auto *first = qobject_cast<CellPage *>(pages->visiblePages().first());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->slots().at(0).mDay->text(), u"12月14日(周日)"_s);
    EXPECT_EQ(first->slots().at(2).mDay->text(), u"12月16日(周二)"_s);
    screenshots(mWindow.get(), u"weather-screen"_s);

    // Page 1: the next three days, the orange dot second.
    pages->scrollToPage(1, false);
    settle();
    EXPECT_EQ(pages->currentPageIndex(), 1);
    EXPECT_EQ(content->mPageControl->currentPage(), 1);
    ASSERT_EQ(pages->visiblePages().size(), 1);
    // Remembered so that the reload can be shown to fill this same widget instead of making a new
    // one.
    QWidget *second = pages->visiblePages().first();
    EXPECT_EQ(qobject_cast<CellPage *>(second)->slots().at(0).mDay->text(), u"12月17日(周三)"_s);
    // A reload refills page 1 in place, and no more pages are made than shown.
    content->updateData();
    EXPECT_EQ(pages->visiblePages().first(), second);
    EXPECT_LE(pages->visiblePages().size() + pages->recycledPages().size(), 2);
    screenshots(mWindow.get(), u"weather-screen-page2"_s);

    // Refresh downloads again at once.
    const int before = mRoutes.cityPage->hits();
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return mRoutes.cityPage->hits() == before + 1; }));

    // Another city chosen while the screen is open: the title and the
    // content follow it.
    CalWeather *weather = CalWeather::sharedCalWeather();
    ASSERT_EQ(weather->changeCurrentCityToItem(WeatherCityListDB::defaultDB()->queryCityInfo(u"北京"_s)), 0);
    ASSERT_TRUE(test::waitUntil([&] { return content->mCity->text() == u"北京"_s; }));
    EXPECT_EQ(screen->titleLable()->text(), u"北京"_s);
}

// Which content the weather screen takes: the one-page tablet view only on
// tablets before system version 8, never on this desktop's own profile.
TEST_F(WeatherScreensTest, OnlyOlderTabletsTakeTheOnePageView)
{
    // The profile holds for the whole process, so it is kept here and put back after the last
    // case.
    const DeviceProfile previous = Utility::deviceProfile();
    const auto profile = [](DeviceProfile::Idiom idiom, const QString &version) {
        DeviceProfile p;
        p.idiom = idiom;
        p.model = idiom == DeviceProfile::Idiom::Pad ? u"iPad"_s : u"iPhone"_s;
        p.systemVersion = version;
        return p;
    };
    // The cases sit on both sides of the limit: 7.1 still takes the one-page view and 8.0 doesn't.
    // The phone with 6.0 shows that a low version alone isn't enough.
    const struct
    {
        const char *name;
        DeviceProfile profile;
        const char *content;
    } cases[] = {
        {"desktop", DeviceProfile{}, "WeatherView"},
        {"tablet 7.1", profile(DeviceProfile::Idiom::Pad, u"7.1"_s), "WeatherView_iPad"},
        {"tablet 6.0", profile(DeviceProfile::Idiom::Pad, u"6.0"_s), "WeatherView_iPad"},
        {"tablet 8.0", profile(DeviceProfile::Idiom::Pad, u"8.0"_s), "WeatherView"},
        {"phone 6.0", profile(DeviceProfile::Idiom::Phone, u"6.0"_s), "WeatherView"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Utility::setDeviceProfile(c.profile);
        VTWeatherViewController screen;
        // Called for its effect, since the content is asked for only afterwards. The profile has
        // to be set before this line.
        screen.view();
        ASSERT_TRUE(screen.mWeatherView());
        // The exact class name is compared, because WeatherView_iPad is itself a WeatherView and a
        // cast would accept it in every case.
        EXPECT_STREQ(screen.mWeatherView()->metaObject()->className(), c.content);
    }
    Utility::setDeviceProfile(previous);
}

// The older tablets' page: six days from today's, whatever its index, and
// the screen that holds it has that one page.
TEST_F(WeatherScreensTest, TheSixDayPageShowsTodayAndTheFiveDaysAfter)
{
    chooseChangsha();
    const UCityInfoPtr city = CalWeather::sharedCalWeather()->defaultCityInfo();
    // The position of today among the city's forecast days; the expected texts below are counted
    // from it.
    const int today = city->justtingSetOff();
    CellPage threeDays;
    // The second three-day page, 17 to 19 December, serves as the measure for the last three slots
    // of the six-day page.
    threeDays.setIndex(1);
    threeDays.updateWeatherInfo(city);
    // A three-day page would start three days later for each step of its index. This page must
    // start today for all of these.
    for (const int index : {0, 1, 4}) {
        SCOPED_TRACE(index);
        CellPage_iPad page;
        page.setIndex(index);
        page.updateWeatherInfo(city);
        ASSERT_EQ(page.slots().size(), CellPage_iPad::kPadSlots);
        for (int i = 0; i < CellPage_iPad::kPadSlots; ++i) {
            const CellPage::Slot &slot = page.slots().at(i);
            // Slot 0 is 14 December and slot 5 is 19 December.
            const int d = today + i;
            EXPECT_EQ(slot.mDay->text(), city->weatherDateOfIndex(d)) << i;
            EXPECT_EQ(slot.mWeather->text(), city->weatherStateOfIndex(d, true)) << i;
            EXPECT_EQ(slot.mFeng->text(), city->weatherWindOfIndex(d)) << i;
            // The upper label takes the morning temperature and the lower one the afternoon's, as
            // the three-day pages' slots name them.
            EXPECT_EQ(slot.mH->text(), city->weatherAMTempStringOfIndex(d, true)) << i;
            EXPECT_EQ(slot.mL->text(), city->weatherPMTempStringOfIndex(d, true)) << i;
            EXPECT_FALSE(slot.mIcon->pixmap().isNull()) << i;
        }
        EXPECT_EQ(page.slots().at(0).mDay->text(), u"12月14日(周日)"_s);
        EXPECT_EQ(page.slots().at(5).mDay->text(), u"12月19日(周五)"_s);
        // Its last three days are the second three-day page's.
        for (int i = 0; i < CellPage::kSlots; ++i)
            EXPECT_EQ(page.slots().at(3 + i).mDay->text(), threeDays.slots().at(i).mDay->text());
        // Without a city the texts and icons of the last one have to go, or the page would show
        // old weather.
        page.updateWeatherInfo(nullptr);
        for (const CellPage::Slot &slot : page.slots())
            EXPECT_TRUE(slot.mDay->text().isEmpty() && slot.mIcon->pixmap().isNull() && slot.mH->text().isEmpty());
    }

    const DeviceProfile previous = Utility::deviceProfile();
    // No system version is set here, and such a tablet must count as one of the older ones.
    DeviceProfile tablet;
    tablet.idiom = DeviceProfile::Idiom::Pad;
    tablet.model = u"iPad"_s;
    Utility::setDeviceProfile(tablet);
    auto *screen = new VTWeatherViewController;
    // A tablet's form sheet.
    mWindow->resize(540, 620);
    show(screen);
    // The content has been chosen by now, so the profile can go back before the checks.
    Utility::setDeviceProfile(previous);
    WeatherView *content = screen->mWeatherView();
    ASSERT_TRUE(qobject_cast<WeatherView_iPad *>(content));
    ASSERT_TRUE(test::waitUntil([&] { return content->mCity->text() == u"长沙"_s; }));
    // All six days fit on one page, so the page control has a single dot.
    EXPECT_EQ(content->mCSView->mPageCounts(), 1);
    EXPECT_EQ(content->mPageControl->numberOfPages(), 1);
    ASSERT_EQ(content->mCSView->visiblePages().size(), 1);
    auto *page = qobject_cast<CellPage_iPad *>(content->mCSView->visiblePages().first());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->slots().at(5).mDay->text(), u"12月19日(周五)"_s);
    screenshots(mWindow.get(), u"weather-screen-tablet"_s);
}

// The city page names each day's weather: a state that looks like markup
// shows as its characters on the screen and its forecast pages.
TEST_F(WeatherScreensTest, StatesThatLookLikeMarkupShowAsTheirCharacters)
{
    const QList<markup::Case> &cases = markup::cases();
    // Replaces the city page's answer before the city is chosen, so the first download already
    // carries the altered states.
    mRoutes.cityPage->handle([&cases](const FakeRequest &request) {
        QString page = QString::fromUtf8(FakeWeatherSite::cityPage(request.captures().value(0), platform::Clock::now()));
        static const QRegularExpression state(u"<p class=\"wea\" title=\"([^\"]*)\">[^<]*</p>"_s);
        QString out;
        qsizetype from = 0;
        int day = 0;
        // The result is built in a second string, since the match positions refer to the unchanged
        // page. Each round copies the text between two matches and then writes the new paragraph.
        for (QRegularExpressionMatchIterator it = state.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // The first day gets the first case, the second day the second and so on, starting
            // over when the cases run out.
            const QString text = markup::inPage(cases.at(day++ % cases.size()).text);
            out += page.mid(from, match.capturedStart() - from)
                + u"<p class=\"wea\" title=\"%1\">%1</p>"_s.arg(text);
            from = match.capturedEnd();
        }
        // What follows the last match would be lost without this.
        out += page.mid(from);
        return FakeResponse::html(out, "utf-8");
    });
    chooseChangsha();
    auto *screen = new VTWeatherViewController;
    show(screen);
    WeatherView *content = screen->mWeatherView();
    ASSERT_TRUE(content);
    ASSERT_TRUE(test::waitUntil([&] { return content->mCity->text() == u"长沙"_s; }));
    EXPECT_EQ(content->mWeather->text(), cases.at(0).text);
    VTCustomScrollView *pages = content->mCSView;
    // Page 1 holds the first three days and therefore cases 0 to 2; the fourth day, with case 3,
    // comes first on the next page.
    markup::expectAllShown(content, {cases.at(0).text, cases.at(1).text, cases.at(2).text}, "today and page 1");
    screenshots(mWindow.get(), u"weather-markup-states"_s);
    pages->scrollToPage(1, false);
    settle();
    markup::expectAllShown(content, {cases.at(3).text}, "page 2");
}

TEST_F(WeatherScreensTest, WeatherScreenWithoutDataShowsPlaceholders)
{
    UserCityManager *store = UserCityManager::defaultCenter();
    auto city = std::make_shared<UCityInfo>();
    city->mCityName = u"长沙"_s;
    city->mCityID = u"101250101"_s;
    // The city goes straight into the store, without chooseChangsha() and its wait for the
    // downloads, so the screen is read while the record has no weather.
    ASSERT_EQ(store->AddCityFromUserCity(city), UserCityManager::Added);
    auto *screen = new VTWeatherViewController;
    show(screen);
    WeatherView *content = screen->mWeatherView();
    EXPECT_EQ(content->mTemptureNow->text(), u"    N/A    "_s);
    EXPECT_EQ(content->mShidu->text(), u"湿度N/A"_s);
    // The number of pages doesn't depend on the data: the empty pages are there and name the
    // missing forecast.
    EXPECT_EQ(content->mCSView->mPageCounts(), 2);
    ASSERT_EQ(content->mCSView->visiblePages().size(), 1);
    EXPECT_EQ(qobject_cast<CellPage *>(content->mCSView->visiblePages().first())->slots().at(0).mWeather->text(),
              u"暂无预报"_s);
}

namespace {

// A page source whose number of pages the test sets, and which counts how many pages it was asked
// to make.
struct ZeroPages : VTScrollViewDelegate
{
    int count = 0;
    int made = 0;
    int pageCountsAtVTScrollView(VTCustomScrollView *) override { return count; }
    QWidget *pageViewForVTScrollView(VTCustomScrollView *) override
    {
        ++made;
        return new QWidget;
    }
    void VTScrollView_WillShowPage(VTCustomScrollView *, QWidget *, int) override {}
};

} // namespace

TEST_F(WeatherScreensTest, PagingViewWithoutWidthOrPages)
{
    VTCustomScrollView view;
    ZeroPages pages;
    view.mDelegate = &pages;
    view.resize(0, 200);
    pages.count = 2;
    view.reloadData(); // no width: no page, no division by it
    EXPECT_EQ(pages.made, 0);
    view.resize(300, 200);
    pages.count = 0;
    view.reloadData();
    // With no pages the content is as wide as the view itself, not 0.
    EXPECT_EQ(view.contentSize().width(), 300);
    EXPECT_TRUE(view.visiblePages().isEmpty());
    pages.count = 3;
    view.reloadData();
    // Of three pages only the one in sight is made, while the content is already 3 × 300 = 900
    // wide.
    EXPECT_EQ(pages.made, 1);
    EXPECT_EQ(view.contentSize().width(), 900);
}

namespace {

// Keeps each call in order. An empty entry is a cancelled search, an entry with a map is a chosen
// city.
struct Picker : AddSearchViewControllerResultDelegate
{
    QList<std::optional<QVariantMap>> picks;
    void SearchViewController(AddSearchViewController *, const std::optional<QVariantMap> &selected) override
    {
        picks << selected;
    }
};

} // namespace

TEST_F(WeatherScreensTest, CitySearchScreen)
{
    auto *screen = new AddSearchViewController;
    Picker picker;
    screen->setDelegate(&picker);
    show(screen);
    QLineEdit *bar = screen->pSearchBar();
    // Counts anew at each call. The checks follow the text change directly, so the list has to be
    // filtered by the time setText() returns.
    const auto rows = [&] { return screen->listTable()->numberOfRows(0); };

    // Digits find nothing until there are three of them: 0 and 07 give no rows, 073 gives several.
    // A single Chinese character is enough.
    bar->setText(u"0"_s);
    EXPECT_EQ(rows(), 0);
    bar->setText(u"07"_s);
    EXPECT_EQ(rows(), 0);
    bar->setText(u"073"_s);
    EXPECT_GT(rows(), 3);
    bar->setText(u"长"_s);
    EXPECT_EQ(rows(), 3);
    bar->clear();
    EXPECT_EQ(rows(), 0);
    // Typed key by key this time, and in pinyin, which finds the city by its Latin spelling.
    QTest::keyClicks(bar, u"changsha"_s);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(screen->filteredListContent().first().value(u"city_name"_s), u"长沙"_s);
    bar->setText(u"ch"_s);
    screenshots(mWindow.get(), u"city-search"_s, true);
    bar->setText(u"changsha"_s);

    screen->didSelectRow(screen->listTable(), {0, 5}); // beyond the matches: nothing
    screen->didSelectRow(screen->listTable(), {0, 0});
    // The tap on row 5 came first, so a single pick that is 长沙 shows that it was ignored.
    ASSERT_TRUE(test::waitUntil([&] { return picker.picks.size() == 1; }));
    ASSERT_TRUE(picker.picks.first());
    EXPECT_EQ(picker.picks.first()->value(u"city_id"_s).toString(),
              WeatherCityListDB::defaultDB()->queryCityInfo(u"长沙"_s).value(u"city_id"_s).toString());
    // The settings screen hands the pick to the controller.
    EXPECT_EQ(CalWeather::sharedCalWeather()->changeCurrentCityToItem(*picker.picks.first()), 0);

    QTest::mouseClick(screen->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(picker.picks.size(), 2);
    // Cancelling uses the same delegate method with no map, and the city chosen before stays.
    EXPECT_FALSE(picker.picks.last());
    EXPECT_EQ(CalWeather::sharedCalWeather()->defaultCityName(), u"长沙"_s);
}

namespace {

// The table's part of the window as the window shows it (what its paints
// left behind) and as a fresh paint of the table draws it now.
std::pair<QImage, QImage> shownAndFresh(platform::Window *window, QWidget *table)
{
    const QRect area(table->mapTo(window, QPoint()), table->size());
    // Reads the pixels from the screen and causes no paint, so a row that missed its repaint still
    // shows its old name here.
    const QImage shown = window->windowHandle()->screen()->grabWindow(window->winId()).toImage().copy(area);
    // Makes the table paint itself again, into a picture of its own.
    const QImage fresh = table->grab().toImage();
    // Both go into one format, since images of different formats don't compare as equal even with
    // the same colours.
    return {shown.convertToFormat(QImage::Format_RGB32), fresh.convertToFormat(QImage::Format_RGB32)};
}

// How many pixels of `image` are close to `color`.
int pixelsNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Adds the differences of the three channels: 10 in each makes 30 and counts, while
            // 20, 10 and 10 make 40 and don't.
            if (qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green())
                    + qAbs(pixel.blue() - color.blue())
                < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

// The result rows draw their names themselves: a keystroke repaints only the
// rows whose name changed, and what the window shows must still be exactly
// what a full paint draws, in day and night colours and while pressed.
TEST_F(WeatherScreensTest, CitySearchRowsShowTheirNamesAsTyped)
{
    auto *screen = new AddSearchViewController;
    show(screen);
    QLineEdit *bar = screen->pSearchBar();
    platform::TableView *table = screen->listTable();
    const QString typed = u"changsha"_s;
    // Compares after each key and not only at the end, since a row left unpainted at one step
    // could be covered by the next.
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(bar, typed.at(i).toLatin1());
        settle();
        const auto [shown, fresh] = shownAndFresh(mWindow.get(), table);
        EXPECT_EQ(shown, fresh) << "after typing " << qPrintable(typed.left(i + 1));
        // The names are painted and not held in labels, so the accessible name is where a test can
        // read them.
        for (const platform::IndexPath &path : table->indexPathsForVisibleRows())
            EXPECT_EQ(table->cellForRow(path)->accessibleName(),
                      screen->filteredListContent().value(path.row).value(u"city_name"_s).toString());
    }
    ASSERT_EQ(table->numberOfRows(0), 1);
    platform::TableViewCell *row = table->cellForRow({0, 0});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessibleName(), u"长沙"_s);

    // Pressed: the selection colour behind the name, the name still drawn.
    const QColor front = Settings::defaultSetting()->frontColor();
    const int namePixels = pixelsNear(row->grab().toImage(), front);
    // Makes sure that a name was drawn at all; with a count near 0 the comparison while pressed
    // would prove little.
    EXPECT_GT(namePixels, 20);
    // Pressed the way a finger does, through the table.
    QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
    settle();
    ASSERT_TRUE(row->isHighlighted());
    QImage pressed = row->grab().toImage();
    // The selection colour has to fill more than half of the row, so a mere border or a few
    // blended pixels won't do.
    EXPECT_GT(pixelsNear(pressed, platform::View::selectionColor()), pressed.width() * pressed.height() / 2);
    // (The name's edges blend into the selection colour: a few pixels more
    // or fewer come near the text colour.)
    EXPECT_NEAR(pixelsNear(pressed, front), namePixels, namePixels / 10);
    EXPECT_EQ(shownAndFresh(mWindow.get(), table).first, shownAndFresh(mWindow.get(), table).second);
    row->setHighlighted(false); // as a drag away from the row leaves it
    settle();
    EXPECT_LT(pixelsNear(row->grab().toImage(), platform::View::selectionColor()), pressed.width() * pressed.height() / 10);

    // At night the same rows are drawn in the night's colours.
    Settings::defaultSetting()->setNight(true);
    settle();
    const QColor nightFront = Settings::defaultSetting()->frontColor();
    // If both modes had the same text colour, the pixel count below couldn't tell a row drawn anew
    // from one left in day colours.
    ASSERT_NE(nightFront, front);
    EXPECT_GT(pixelsNear(table->cellForRow({0, 0})->grab().toImage(), nightFront), 20);
    const auto [shown, fresh] = shownAndFresh(mWindow.get(), table);
    EXPECT_EQ(shown, fresh);

    // A name wider than its row stops at the row's margin.
    mWindow->resize(60, mWindow->height());
    settle();
    QImage narrow = table->cellForRow({0, 0})->grab().toImage();
    // The columns used below rest on this width: 0 to 44 may hold the name, 45 to 59 are the
    // margin.
    ASSERT_EQ(narrow.width(), 60);
    EXPECT_GT(pixelsNear(narrow.copy(0, 0, 45, narrow.height()), nightFront), 20);
    // The lowest line of pixels is left out of the check; the rest of the margin must have none in
    // the text colour.
    EXPECT_EQ(pixelsNear(narrow.copy(45, 0, 15, narrow.height() - 1), nightFront), 0);
}
