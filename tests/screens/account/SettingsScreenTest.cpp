// The settings screen: its rows as data, what each getter shows, the option
// sheets, switches and sliders and what they write, the cache clearing, and
// the user-centre row before and after a login.
#include "AccountTestSupport.h"

#include "forum/model/BBSAuthor.h"
#include "foundation/net/HttpDownloadCache.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/ButtonCell.h"
#include "screens/account/HelpViewController.h"
#include "screens/account/SettingViewController_iPhone.h"
#include "screens/account/SwitchCell.h"
#include "screens/account/UserAccountViewController.h"
#include "uikit/SliderCell.h"
#include "weather/AddSearchViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

class SettingsScreenTest : public accounttest::AccountFixture
{
protected:
    SettingViewController_iPhone *showSettings()
    {
        auto *screen = new SettingViewController_iPhone;
        mNavigation = show(screen);
        return screen;
    }

    // The cell of the row with the tag, as the table shows it.
    template <class Cell>
    Cell *cellForTag(SettingViewController *screen, int tag)
    {
        const auto items = screen->items();
        for (int section = 0; section < items.size(); ++section) {
            for (int row = 0; row < items.at(section).size(); ++row) {
                if (items.at(section).at(row).value(u"tag"_s).toString().toInt() != tag)
                    continue;
                // The row is brought into view and the table given a turn to lay it out before its
                // cell is asked for.
                screen->tableView()->scrollToRow({section, row}, platform::TableView::ScrollPosition::Middle, false);
                accounttest::settle();
                return qobject_cast<Cell *>(screen->tableView()->cellForRow({section, row}));
            }
        }
        return nullptr;
    }

    platform::NavigationController *mNavigation = nullptr;
};

TEST_F(SettingsScreenTest, TheTableIsItsData)
{
    // The screen is never shown here: its rows can be built and read without a table on the
    // window.
    SettingViewController screen;
    const QList<SettingViewController::Section> items = screen.dataSource();
    QList<QStringList> rows;
    for (const auto &section : items) {
        QStringList titles;
        // Each row is cut down to label, type and tag, so one comparison covers the sections,
        // their order and the kind of every row.
        for (const QVariantMap &item : section)
            titles << item.value(u"lable"_s).toString() + u'/' + item.value(u"type"_s).toString() + u'/'
                          + item.value(u"tag"_s).toString();
        rows << titles;
    }
    EXPECT_EQ(rows, (QList<QStringList>{
                        {u"用户中心/button/1080"_s},
                        {u"开启黑名单/switch/3095"_s, u"黑名单/button/3094"_s},
                        {u"界面风格/button/1090"_s, u"自动下载图片/switch/1091"_s, u"字体大小/button/1093"_s,
                         u"历史记录/button/1094"_s, u"快速滑杆/button/1095"_s},
                        {u"屏幕亮度/slider/2090"_s, u"文字亮度/slider/2091"_s},
                        {u"城市天气/button/3091"_s, u"常用语设置/button/3092"_s, u"使用帮助/button/3093"_s},
                        {u"清除缓存/button/5000"_s},
                    }));
    EXPECT_FALSE(items.last().first().contains(u"value"_s)) << "the cache row shows nothing";
    EXPECT_EQ(screen.valueForGetter(u">"_s), std::nullopt) << "a text that is no getter shows as it stands";
}

TEST_F(SettingsScreenTest, GettersShowTheStoredValues)
{
    SettingViewController screen;
    Settings *settings = Settings::defaultSetting();
    struct Case
    {
        const char *getter;
        std::function<void()> set;
        QString shown;
    };
    // Values out of range do not all end alike. An unknown theme falls back to an ordinary theme
    // name, while an unknown font size, history size or slider choice shows ERROR. The night theme
    // is named ahead of any day theme, and a brightness of 255 is shown as 1.00, with two
    // decimals.
    const QList<Case> cases = {
        {"viewMode", [&] { settings->setThreadBKOption(2); }, u"仿古极客"_s},
        {"viewMode", [&] { settings->setThreadBKOption(7); }, u"凡人百姓"_s},
        {"viewMode", [&] { settings->setNight(true); }, u"夜行小虾"_s},
        {"fontSize", [&] { settings->setFontType(2); }, u"大号"_s},
        {"fontSize", [&] { settings->setFontType(3); }, u"ERROR"_s},
        {"historySize", [&] { settings->setHistoryEntry(1); }, u"200条"_s},
        {"historySize", [&] { settings->setHistoryEntry(-1); }, u"ERROR"_s},
        {"webSliderLeft", [&] { settings->setWebSliderLeft(2); }, u"系统"_s},
        {"webSliderLeft", [&] { settings->setWebSliderLeft(9); }, u"ERROR"_s},
        {"downloadImage", [&] { settings->setLoadImage(false); }, u"NO"_s},
        {"enableFilter", [&] { settings->setEnableFilter(true); }, u"YES"_s},
        {"screenConstract", [&] { settings->setBrightness(255); }, u"1.00"_s},
        {"screenBrighness", [&] { settings->setScreenBrightness(0.5f); }, u"0.50"_s},
        {"weatherCity", [&] { settings->setHasWeather(false); }, u"不使用天气"_s},
        {"weatherCity", [&] { settings->setHasWeather(true); }, u"自动定位城市"_s},
        {"userCenter", [] {}, u"尚未登录 >"_s},
    };
    for (const Case &c : cases) {
        c.set();
        EXPECT_EQ(screen.valueForGetter(QString::fromLatin1(c.getter)), c.shown) << c.getter;
        // Back to the defaults after each case, so the night theme, for one, does not reach the
        // rows that follow.
        accounttest::resetSettings();
    }
}

TEST_F(SettingsScreenTest, SheetsWriteTheirChoiceAndSave)
{
    SettingViewController_iPhone *screen = showSettings();
    Settings *settings = Settings::defaultSetting();
    // Theme: the night theme, then the third day theme.
    screen->actionSheet(SettingViewController::TagViewMode, 0);
    EXPECT_TRUE(settings->night());
    screen->actionSheet(SettingViewController::TagViewMode, 3);
    EXPECT_FALSE(settings->night());
    EXPECT_EQ(settings->threadBKOption(), 2);
    screen->actionSheet(SettingViewController::TagFontSize, 0);
    screen->actionSheet(SettingViewController::TagHistorySize, 2);
    screen->actionSheet(SettingViewController::TagWebSlider, 1);
    // A fresh copy from the saved defaults shows that each choice was saved and not only set in
    // memory.
    const auto saved = Settings::loadFromDefaults();
    EXPECT_EQ(saved->threadBKOption(), 2);
    EXPECT_EQ(saved->fontType(), 0);
    EXPECT_EQ(saved->historyEntry(), 2);
    EXPECT_EQ(saved->webSliderLeft(), 1);
    // The row shows the new size, so the choice also refreshed the table.
    EXPECT_EQ(cellForTag<ButtonCell>(screen, SettingViewController::TagFontSize)->valueLabel()->text(), u"小号"_s);

    // The sheet itself: its options in order; cancel changes nothing.
    mAlerts.presenter().answer(3); // "cancel" comes after the three options
    screen->didButtonClick(SettingViewController::TagFontSize);
    ASSERT_EQ(mAlerts.presenter().asked().size(), 1);
    EXPECT_EQ(mAlerts.presenter().asked().last().title, u"选择阅读字体大小"_s);
    EXPECT_EQ(settings->fontType(), 0);
    mAlerts.presenter().answer(1);
    screen->didButtonClick(SettingViewController::TagFontSize);
    // The button index is the font type itself; unlike the themes it is not shifted.
    EXPECT_EQ(settings->fontType(), 1);

    // Weather: no weather is kept in memory only, with its notification.
    QList<int> posted;
    QObject observer;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &observer, SettingViewController::kWeatherNotification,
        [&posted](const platform::Notification &n) { posted << n.object.toInt(); });
    // The two choices post three numbers between them, and their order is checked. After choice 2
    // the weather is off.
    screen->actionSheet(SettingViewController::TagWeatherCity, 0);
    screen->actionSheet(SettingViewController::TagWeatherCity, 2);
    EXPECT_EQ(posted, (QList<int>{1, 3, 0}));
    EXPECT_FALSE(settings->hasWeather());
    EXPECT_TRUE(Settings::loadFromDefaults()->hasWeather()) << "saved only with the next save";
    EXPECT_EQ(cellForTag<ButtonCell>(screen, SettingViewController::TagWeatherCity)->valueLabel()->text(),
              u"不使用天气"_s);
    screenshots(u"account-settings"_s);
}

TEST_F(SettingsScreenTest, SwitchesAndSlidersWriteAndClamp)
{
    SettingViewController_iPhone *screen = showSettings();
    Settings *settings = Settings::defaultSetting();
    SwitchCell *images = cellForTag<SwitchCell>(screen, SettingViewController::TagDownloadImage);
    ASSERT_TRUE(images);
    EXPECT_TRUE(images->switchBtn()->isChecked());
    // A click on the switch itself, as a reader would do it, has to change the setting with no
    // other call.
    images->switchBtn()->click();
    EXPECT_FALSE(settings->loadImage());
    EXPECT_FALSE(Settings::loadFromDefaults()->loadImage()) << "the picture switch saves at once";

    // A stored brightness of 255 puts the text slider at its top, 0.7;
    // moving it writes values between 76 and 178.
    settings->setBrightness(255);
    // The setting was changed behind the screen's back. Appearing again makes the screen read it,
    // so the slider moves to the new value.
    screen->viewDidAppear(false);
    SliderCell *text = cellForTag<SliderCell>(screen, SettingViewController::TagTextBrightness);
    ASSERT_TRUE(text);
    QSlider *slider = text->valueSlider();
    EXPECT_EQ(slider->value(), slider->maximum());
    // The slider counts in thousandths, so 700 stands for 0.7.
    EXPECT_EQ(slider->maximum(), 700);
    // Starts from the top, so this is a real move: a QSlider reports a change only when its value
    // differs from the one before.
    slider->setValue(slider->minimum());
    // The stored value is the slider's share of 255 cut to a whole number: 0.3 gives 76.5 and so
    // 76, and 0.7 gives 178.5 and so 178.
    EXPECT_EQ(settings->brightness(), 76);
    slider->setValue(slider->maximum());
    EXPECT_EQ(settings->brightness(), 178);
    // QSlider holds a value below its range at the minimum, so 0 ends as 76 again.
    slider->setValue(0);
    EXPECT_EQ(settings->brightness(), 76) << "the slider stays in its range";

    // The screen slider dims the reader; it is not the text slider's range.
    SliderCell *screenRow = cellForTag<SliderCell>(screen, SettingViewController::TagScreenBrightness);
    ASSERT_TRUE(screenRow);
    EXPECT_EQ(screenRow->valueSlider()->minimum(), 0);
    // Position 400 is 0.4 by the same thousandths, stored here as a fraction and not as a share of
    // 255.
    screenRow->valueSlider()->setValue(400);
    EXPECT_FLOAT_EQ(settings->screenBrightness(), 0.4f);
}

// A wheel turned over a slider of the list scrolls the list; once the
// slider has the focus (a click, or Tab) the wheel moves it.
TEST_F(SettingsScreenTest, TheWheelOverASliderScrollsTheListUnlessTheSliderHasTheFocus)
{
    SettingViewController_iPhone *screen = showSettings();
    SliderCell *row = cellForTag<SliderCell>(screen, SettingViewController::TagScreenBrightness);
    ASSERT_TRUE(row);
    QSlider *slider = row->valueSlider();
    platform::TableView *table = screen->tableView();
    // As the window system delivers a turn: to the widget under the pointer,
    // then up its parents until one takes it.
    auto turn = [slider](int notches) {
        // The point is kept in screen coordinates and mapped anew for each parent, so every widget
        // sees the pointer at the same spot.
        const QPointF global = slider->mapToGlobal(QPointF(slider->rect().center()));
        for (QWidget *w = slider; w; w = w->parentWidget()) {
            // One notch is 120 units in Qt. A positive turn scrolls towards the top. Each widget
            // gets an event of its own, so one widget's answer does not carry over to the next.
            QWheelEvent wheel(w->mapFromGlobal(global), global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
            // The turn ends at the first widget that takes it, or at the window, past which events
            // do not travel.
            if (wheel.isAccepted() || w->isWindow())
                break;
        }
        accounttest::settle();
    };
    // The middle leaves room both ways, so a wheel that moved the slider could not be hidden by
    // the end of its range.
    slider->setValue((slider->minimum() + slider->maximum()) / 2);
    const int value = slider->value();
    const qreal offset = table->contentOffset().y();
    // The list has to be scrolled down already, or a turn upwards could not move it and the check
    // below would say nothing.
    ASSERT_GT(offset, 0);
    turn(1);
    EXPECT_EQ(slider->value(), value);
    EXPECT_LT(table->contentOffset().y(), offset) << "the list scrolled up";

    slider->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(slider->hasFocus());
    // Read again after the focus change, so that only the second turn is measured.
    const qreal kept = table->contentOffset().y();
    turn(-1);
    EXPECT_NE(slider->value(), value);
    EXPECT_EQ(table->contentOffset().y(), kept);
}

// A switch is a pill with its knob at the end its value names.
TEST_F(SettingsScreenTest, SwitchesShowTheirKnob)
{
    SettingViewController_iPhone *screen = showSettings();
    SwitchCell *images = cellForTag<SwitchCell>(screen, SettingViewController::TagDownloadImage);
    ASSERT_TRUE(images);
    // The cell hands out its switch as a general button; the knob's place is known only to the
    // platform class.
    auto *toggle = qobject_cast<platform::Switch *>(images->switchBtn());
    ASSERT_TRUE(toggle);
    ASSERT_TRUE(toggle->isChecked());
    const QRect frame = toggle->rect();
    EXPECT_GT(toggle->knobRect().center().x(), frame.center().x());
    // The switch is drawn into an image and one pixel is read at the knob's centre, which shows
    // that the knob is painted where knobRect() says it is.
    const QImage on = toggle->grab().toImage();
    // The knob is white on the green pill.
    EXPECT_EQ(on.pixelColor(toggle->knobRect().center().toPoint()), QColor(Qt::white));
    toggle->click();
    // Read right after the click, with no wait in between, so the knob's place has to follow the
    // value at once.
    EXPECT_LT(toggle->knobRect().center().x(), frame.center().x());
    EXPECT_EQ(toggle->grab().toImage().pixelColor(toggle->knobRect().center().toPoint()), QColor(Qt::white));
    // Switched back on, so the screenshot shows the default picture setting.
    toggle->click();
    screenshots(u"account-settings-switches"_s);
}

// At night every row's title, value and arrow is drawn in the night
// palette, readable on the row (at least 4.5:1), from the first row to the
// last; so it is after a switch of the theme while the screen shows.
TEST_F(SettingsScreenTest, EveryRowIsReadableAtNight)
{
    SettingViewController_iPhone *screen = showSettings();
    // The night theme is set after the screen is up, so the rows already on view have to take the
    // new colours.
    Settings::defaultSetting()->setNight(true);
    platform::TableView *table = screen->tableView();
    QStringList shown;
    const auto items = screen->items();
    for (int section = 0; section < items.size(); ++section) {
        // Each pass puts the first row of one section at the top and measures what is on the
        // window, so the whole list is covered piece by piece.
        table->scrollToRow({section, 0}, platform::TableView::ScrollPosition::Top, false);
        accounttest::settle();
        const QString name = u"account-settings-contrast-%1-night"_s.arg(section);
        test::expectReadable(mWindow.get(), name);
        // Collects what was measured, for the check after the loop. The same text may turn up in
        // several passes, which does no harm.
        for (const test::TextContrast &text : test::screenTexts(mWindow.get(), name))
            shown << text.where;
    }
    // What was measured: the titles, a value and an arrow of the rows.
    for (const QString &text : {u"(字体大小)"_s, u"(中号)"_s, u"(>)"_s, u"(文字亮度)"_s, u"(清除缓存)"_s})
        EXPECT_TRUE(shown.filter(text).size() > 0) << text.toStdString();
}

TEST_F(SettingsScreenTest, ClearingTheCacheAsksFirst)
{
    SettingViewController_iPhone *screen = showSettings();
    HttpDownloadCache *cache = HttpDownloadCache::sharedCache();
    const QUrl picture(u"http://img.dravik.example/photo/1.png"_s);
    // The confirming button is 1 here, where the bookmarks screen has it at 0. Only that answer
    // may empty the cache; -1 and 0 leave the picture in it.
    for (const int answer : {-1, 0, 1}) {
        SCOPED_TRACE(answer);
        // Stored again in each pass, so every answer is tried on a cache that holds the picture.
        cache->storeResponseForURL(picture, "png", HttpDownloadCache::StoragePolicy::Permanently);
        mAlerts.presenter().clear();
        mAlerts.presenter().answer(answer);
        screen->didButtonClick(SettingViewController::TagClearCache);
        EXPECT_TRUE(mAlerts.presenter().asked().isEmpty()) << "asked after the tap, not inside it";
        ASSERT_TRUE(test::waitUntil([&] { return !mAlerts.presenter().asked().isEmpty(); }));
        EXPECT_EQ(mAlerts.presenter().asked().last().message, u"是否确定清除缓存"_s);
        EXPECT_EQ(cache->cachedResponseDataForURL(picture).has_value(), answer != 1);
    }
}

TEST_F(SettingsScreenTest, TheUserCentreRowLogsInFirstAndThenShowsTheReader)
{
    SettingViewController_iPhone *screen = showSettings();
    QSignalSpy opened(screen, &SettingViewController::screenOpened);
    ButtonCell *row = cellForTag<ButtonCell>(screen, SettingViewController::TagUserCenter);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->valueLabel()->text(), u"尚未登录 >"_s);
    // The user centre is the first row of the first section.
    tap(screen->tableView(), {0, 0});
    ASSERT_EQ(opened.size(), 1);
    // The signal carries the opened controller, and its class tells which screen the tap led to.
    auto *form = qobject_cast<AddUserViewController *>(opened.last().at(0).value<platform::ViewController *>());
    ASSERT_TRUE(form);

    // Signs in through the fixture and not through the open form, as only the row's answer to a
    // login matters here.
    ASSERT_TRUE(logInSampleReader());
    // Going back makes the settings show again, now with the reader's name in the row.
    mNavigation->popViewController(false);
    accounttest::settle();
    EXPECT_EQ(cellForTag<ButtonCell>(screen, SettingViewController::TagUserCenter)->valueLabel()->text(),
              u"reader >"_s);
    // The same row now leads to the user centre, because there is a reader to show.
    screen->didButtonClick(SettingViewController::TagUserCenter);
    ASSERT_EQ(opened.size(), 2);
    auto *centre = qobject_cast<UserAccountViewController *>(opened.last().at(0).value<platform::ViewController *>());
    ASSERT_TRUE(centre);
    ASSERT_TRUE(centre->author());
    EXPECT_TRUE(centre->author()->author_login());
    EXPECT_EQ(centre->author()->author_id(), u"7"_s);
}

TEST_F(SettingsScreenTest, ChoosingACityByHandOpensThePickerAndACancelChangesNothing)
{
    SettingViewController_iPhone *screen = showSettings();
    QSignalSpy opened(screen, &SettingViewController::screenOpened);
    // Choosing by hand turns the automatic location off at once, before a city has been picked.
    screen->actionSheet(SettingViewController::TagWeatherCity, 1);
    EXPECT_FALSE(Settings::defaultSetting()->useGPSToLocalCity());
    ASSERT_EQ(opened.size(), 1);
    auto *picker = qobject_cast<AddSearchViewController *>(opened.last().at(0).value<platform::ViewController *>());
    ASSERT_TRUE(picker);
    // The picker reports back to the settings screen through this delegate.
    EXPECT_EQ(picker->delegate(), screen);
    // Set off on purpose, so a cancel that switched the weather on would be noticed.
    Settings::defaultSetting()->setHasWeather(false);
    // No value means that no city was chosen. The picker has to close and the settings stay as
    // they are.
    picker->disVisable(std::nullopt);
    accounttest::settle();
    EXPECT_FALSE(Settings::defaultSetting()->hasWeather());
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(SettingsScreenTest, AReviewChangeRebuildsTheTable)
{
    SettingViewController_iPhone *screen = showSettings();
    // Set directly, so the screen has not been told. The posted notification is what makes it
    // build its rows again.
    Settings::defaultSetting()->setFontType(2);
    platform::NotificationCenter::defaultCenter()->post(SettingViewController::kReviewNotification);
    EXPECT_EQ(cellForTag<ButtonCell>(screen, SettingViewController::TagFontSize)->valueLabel()->text(), u"大号"_s);
}

TEST(HelpPageTest, PlaceholdersAreReplacedAndOnlyTappedWebLinksLeave)
{
    // Replaced in turn as text: other percent signs stay as they are.
    const QString page = u"<body style='background:%@;color:%@'>100% %1 %s %@</body>"_s;
    EXPECT_EQ(HelpViewController::pageHtml(page, true),
              u"<body style='background:#181818;color:#aaa'>100% %1 %s %@</body>"_s);
    EXPECT_EQ(HelpViewController::pageHtml(page, false),
              u"<body style='background:#fff;color:#000'>100% %1 %s %@</body>"_s);
    // A page without the marks comes back unchanged.
    EXPECT_EQ(HelpViewController::pageHtml(u"no placeholders"_s, false), u"no placeholders"_s);

    const QFile shipped(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/") + HelpViewController::kPageResource);
    // Checks that the page the screen names really is among the resources in the source tree.
    EXPECT_TRUE(shipped.exists());

    // Two things are needed to leave the help page: a tap on a link and an http or https address.
    // The page's own load and a web address opened without a tap stay inside, and so does a tapped
    // script link.
    EXPECT_TRUE(HelpViewController::opensOutside(QUrl(u"https://dravik.example/faq"_s), ReaderNavigationType::LinkClicked));
    EXPECT_TRUE(HelpViewController::opensOutside(QUrl(u"http://dravik.example/"_s), ReaderNavigationType::LinkClicked));
    EXPECT_FALSE(HelpViewController::opensOutside(QUrl(u"file:///help.html"_s), ReaderNavigationType::Other));
    EXPECT_FALSE(HelpViewController::opensOutside(QUrl(u"https://dravik.example/"_s), ReaderNavigationType::Other));
    EXPECT_FALSE(HelpViewController::opensOutside(QUrl(u"javascript:alert(1)"_s), ReaderNavigationType::LinkClicked));
}

} // namespace
