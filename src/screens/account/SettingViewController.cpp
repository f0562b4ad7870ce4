/*
 * Turns the settings record into a table of button, switch and slider rows and writes the reader's
 * changes back to it. A row names a getter; cellForRow() asks that getter for a text and reads it
 * back as a label, a checkbox state or a slider position. A tap, toggle or drag returns as the
 * row's tag, which selects the setter, the option sheet or the screen to open. The getters run
 * while a cell is being built, so a value changed behind a row shows once the cell is built again,
 * which rebuild() brings about.
 */
#include "screens/account/SettingViewController.h"

#include "forum/model/Settings.h"
#include "forum/session/BBSUser.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpDownloadCache.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/ButtonCell.h"
#include "screens/account/HelpViewController.h"
#include "screens/account/SwitchCell.h"
#include "screens/account/UserAccountViewController.h"
#include "screens/account/WordsScreens.h"
#include "shell/VTNavigationController.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/SliderCell.h"
#include "weather/AddSearchViewController.h"
#include "weather/CalWeather.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

const QString SettingViewController::kWeatherNotification = QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON");
const QString SettingViewController::kCityFoundNotification = QStringLiteral("CITY_GPS_FIND_NOTIFICATION");
const QString SettingViewController::kReviewNotification = QStringLiteral("APP_REVIEW_CHANGE");

namespace {

// Sliders run in thousandths.
constexpr float kSliderScale = 1000.0f;
// Dynamic property through which a switch or slider knows its row. It sits on the control and not
// in the signal handler because a reused cell can move to another row.
const char *const kTagProperty = "settingTag";

// A null value leaves the key out altogether, which is how the clear-cache row ends up with a
// blank text. The tag is stored as text, and cellForRow() converts it back with toInt().
QVariantMap row(const QString &lable, const QString &type, const QString &value, int tag)
{
    QVariantMap item{{QStringLiteral("lable"), lable},
                     {QStringLiteral("type"), type},
                     {QStringLiteral("tag"), QString::number(tag)}};
    if (!value.isNull())
        item.insert(QStringLiteral("value"), value);
    return item;
}

// The texts must stand in the order of the stored index, the same order sheetFor() offers: font
// type 1 gives "中号". A stored number outside the list gives "ERROR" instead of an out-of-range
// read.
QString pick(int value, const QStringList &texts)
{
    return value >= 0 && value < texts.size() ? texts.at(value) : QStringLiteral("ERROR");
}

struct SheetSpec
{
    QString title;
    QStringList options;
};

// An option's position is what actionSheet() receives, and for font size, history and quick slider
// it is stored unchanged. Reordering the options would change what saved numbers mean, and the
// list in the matching getter has to keep the same order. Tags without a sheet give nullopt.
std::optional<SheetSpec> sheetFor(int tag)
{
    switch (tag) {
    case SettingViewController::TagViewMode:
        return SheetSpec{QStringLiteral("选择阅读主题"),
                         {QStringLiteral("夜行小虾"), QStringLiteral("凡人百姓"), QStringLiteral("青竹居士"),
                          QStringLiteral("仿古极客"), QStringLiteral("红粉佳人")}};
    case SettingViewController::TagFontSize:
        return SheetSpec{QStringLiteral("选择阅读字体大小"),
                         {QStringLiteral("小号"), QStringLiteral("中号"), QStringLiteral("大号")}};
    case SettingViewController::TagHistorySize:
        return SheetSpec{QStringLiteral("选择自动记录每个站点的历史帖子"),
                         {QStringLiteral("100条"), QStringLiteral("200条"), QStringLiteral("500条")}};
    case SettingViewController::TagWebSlider:
        return SheetSpec{QStringLiteral("选择快速滑杆方式"),
                         {QStringLiteral("左边"), QStringLiteral("右边"), QStringLiteral("系统")}};
    case SettingViewController::TagWeatherCity:
        return SheetSpec{QStringLiteral("城市天气设置"),
                         {QStringLiteral("自动定位城市"), QStringLiteral("手工选择城市"), QStringLiteral("不使用天气")}};
    default:
        return std::nullopt;
    }
}

// cellForRow() compares this text with "YES" to set the checkbox, so both places must keep the
// same spelling.
QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

SettingViewController::SettingViewController(QObject *parent) : BBSPullRefreshTableViewController(parent)
{
    setPreferredContentSize(QSize(320, 530));
    setTitle(QStringLiteral("设置"));
}

SettingViewController::~SettingViewController()
{
    // The queued clear-cache call and the observer callbacks all capture this, so both are
    // withdrawn here in case the screen goes away while they are still pending or registered.
    platform::Delayed::cancelAll(this);
    platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
}

// --- data ---

QList<SettingViewController::Section> SettingViewController::dataSource() const
{
    const QString button = QStringLiteral("button");
    const QString toggle = QStringLiteral("switch");
    const QString slider = QStringLiteral("slider");
    const QString more = QStringLiteral(">");
    // Getter names must match the keys in valueForGetter() letter for letter, odd spellings
    // included. A mismatch still compiles: a button row would show the name itself, and a switch
    // or slider would keep whatever state its cell already had.
    return {
        {row(QStringLiteral("用户中心"), button, QStringLiteral("userCenter"), TagUserCenter)},
        {row(QStringLiteral("开启黑名单"), toggle, QStringLiteral("enableFilter"), TagEnableFilter),
         row(QStringLiteral("黑名单"), button, more, TagBlackList)},
        {row(QStringLiteral("界面风格"), button, QStringLiteral("viewMode"), TagViewMode),
         row(QStringLiteral("自动下载图片"), toggle, QStringLiteral("downloadImage"), TagDownloadImage),
         row(QStringLiteral("字体大小"), button, QStringLiteral("fontSize"), TagFontSize),
         row(QStringLiteral("历史记录"), button, QStringLiteral("historySize"), TagHistorySize),
         row(QStringLiteral("快速滑杆"), button, QStringLiteral("webSliderLeft"), TagWebSlider)},
        {row(QStringLiteral("屏幕亮度"), slider, QStringLiteral("screenBrighness"), TagScreenBrightness),
         row(QStringLiteral("文字亮度"), slider, QStringLiteral("screenConstract"), TagTextBrightness)},
        {row(QStringLiteral("城市天气"), button, QStringLiteral("weatherCity"), TagWeatherCity),
         row(QStringLiteral("常用语设置"), button, more, TagWords),
         row(QStringLiteral("使用帮助"), button, QStringLiteral("版本 %1 >").arg(Utility::appVersion()), TagHelp)},
        {row(QStringLiteral("清除缓存"), button, QString(), TagClearCache)},
    };
}

std::optional<QString> SettingViewController::valueForGetter(const QString &name) const
{
    using Getter = QString (SettingViewController::*)() const;
    // Built once on the first call and shared by all instances. It holds member pointers, not
    // results, so each lookup still reads the current settings.
    static const QHash<QString, Getter> getters = {
        {QStringLiteral("userCenter"), &SettingViewController::userCenter},
        {QStringLiteral("enableFilter"), &SettingViewController::enableFilter},
        {QStringLiteral("viewMode"), &SettingViewController::viewMode},
        {QStringLiteral("downloadImage"), &SettingViewController::downloadImage},
        {QStringLiteral("fontSize"), &SettingViewController::fontSize},
        {QStringLiteral("historySize"), &SettingViewController::historySize},
        {QStringLiteral("webSliderLeft"), &SettingViewController::webSliderLeft},
        {QStringLiteral("screenBrighness"), &SettingViewController::screenBrighness},
        {QStringLiteral("screenConstract"), &SettingViewController::screenConstract},
        {QStringLiteral("weatherCity"), &SettingViewController::weatherCity},
    };
    // For an unknown name value() answers a default-constructed, hence null, member pointer, which
    // the next check turns into nullopt.
    const Getter getter = getters.value(name);
    if (!getter)
        return std::nullopt;
    return (this->*getter)();
}

bool SettingViewController::userLogined() const
{
    // currentUser() may be null, so the pointer is tested before use. userCenter() relies on this
    // check when it dereferences the same pointer for the name.
    const BBSUser *account = Settings::defaultSetting()->currentUser();
    return account && account->logined();
}

QString SettingViewController::userCenter() const
{
    if (userLogined())
        return QStringLiteral("%1 >").arg(Settings::defaultSetting()->currentUser()->showName());
    return QStringLiteral("尚未登录 >");
}

QString SettingViewController::enableFilter() const
{
    return yesNo(Settings::defaultSetting()->enableFilter());
}

QString SettingViewController::viewMode() const
{
    const Settings *settings = Settings::defaultSetting();
    // Night mode is a separate flag and wins over the background option, which keeps its number
    // meanwhile. The names have to agree with the theme sheet, where the option number is the
    // choice less one.
    if (settings->night())
        return QStringLiteral("夜行小虾");
    switch (settings->threadBKOption()) {
    case 1:
        return QStringLiteral("青竹居士");
    case 2:
        return QStringLiteral("仿古极客");
    case 3:
        return QStringLiteral("红粉佳人");
    default:
        return QStringLiteral("凡人百姓");
    }
}

QString SettingViewController::downloadImage() const
{
    return yesNo(Settings::defaultSetting()->loadImage());
}

QString SettingViewController::fontSize() const
{
    return pick(Settings::defaultSetting()->fontType(),
                {QStringLiteral("小号"), QStringLiteral("中号"), QStringLiteral("大号")});
}

QString SettingViewController::historySize() const
{
    return pick(Settings::defaultSetting()->historyEntry(),
                {QStringLiteral("100条"), QStringLiteral("200条"), QStringLiteral("500条")});
}

QString SettingViewController::webSliderLeft() const
{
    return pick(Settings::defaultSetting()->webSliderLeft(),
                {QStringLiteral("左边"), QStringLiteral("右边"), QStringLiteral("系统")});
}

QString SettingViewController::screenBrighness() const
{
    // The slider row parses this text back with toFloat(), so it must stay a plain number. Two
    // decimals also set the precision after a reload: a stored 0.637 becomes "0.64" and puts the
    // slider at 640.
    return QString::asprintf("%.2f", double(Settings::defaultSetting()->screenBrightness()));
}

QString SettingViewController::screenConstract() const
{
    // Stored as 0 to 255 but shown as a fraction, the reverse of didSliderChanged(): a stored 127
    // gives 0.498, shown as "0.50".
    return QString::asprintf("%.2f", Settings::defaultSetting()->brightness() / 255.0);
}

QString SettingViewController::weatherCity() const
{
    const Settings *settings = Settings::defaultSetting();
    // Weather switched off hides a city that is still stored. With weather on, a stored city is
    // shown whichever way it was chosen.
    if (!settings->hasWeather())
        return QStringLiteral("不使用天气");
    const QString city = CalWeather::sharedCalWeather()->defaultCityName();
    if (!city.isEmpty())
        return city;
    // No city stored yet: the row shows how one will be chosen.
    return settings->useGPSToLocalCity() ? QStringLiteral("自动定位城市") : QStringLiteral("手工选择城市");
}

// --- table ---

int SettingViewController::numberOfSections(platform::TableView *)
{
    return int(mItems.size());
}

int SettingViewController::numberOfRows(platform::TableView *, int section)
{
    // A section outside the table has no rows. cellForRow() also calls this to find the last row
    // of a section.
    return section >= 0 && section < mItems.size() ? int(mItems.at(section).size()) : 0;
}

qreal SettingViewController::heightForRow(platform::TableView *, const platform::IndexPath &)
{
    return 44;
}

qreal SettingViewController::heightForHeader(platform::TableView *, int)
{
    return 14;
}

void SettingViewController::setSliderRange(QSlider *slider, float minimum, float maximum)
{
    // Narrowing the range can move the slider's current value, and the valueChanged that follows
    // would be written to the settings as if the reader had dragged it. Signals are therefore
    // blocked; 0.3 to 0.7 becomes 300 to 700.
    const QSignalBlocker blocker(slider);
    slider->setRange(qRound(minimum * kSliderScale), qRound(maximum * kSliderScale));
}

void SettingViewController::setSliderValue(QSlider *slider, float value)
{
    // The slider keeps the value inside its range.
    const QSignalBlocker blocker(slider);
    // Only a drag by the reader should reach didSliderChanged(), so showing a stored value is
    // silent. The range must be set first, since a value outside the current range is clamped.
    slider->setValue(qRound(value * kSliderScale));
}

platform::TableViewCell *SettingViewController::cellForRow(platform::TableView *tableView,
                                                           const platform::IndexPath &indexPath)
{
    // value() gives empty defaults for an index outside the table. Such a row has no type and tag
    // 0, so it comes out as a button cell whose tap does nothing.
    const QVariantMap item = mItems.value(indexPath.section).value(indexPath.row);
    const QString type = item.value(QStringLiteral("type")).toString();
    const QString value = item.value(QStringLiteral("value")).toString();
    const QString lable = item.value(QStringLiteral("lable")).toString();
    const int tag = item.value(QStringLiteral("tag")).toString().toInt();
    // Empty when the row has no value or its value names no getter. Switch and slider rows then
    // leave their control as it is, while button rows show the raw value.
    const std::optional<QString> answer = value.isEmpty() ? std::nullopt : valueForGetter(value);

    StyleGroupCell *cell = nullptr;
    if (type == QLatin1String("switch")) {
        auto *switchCell = qobject_cast<SwitchCell *>(tableView->dequeueReusableCell(SwitchCell::kReuseIdentifier));
        if (!switchCell) {
            switchCell = new SwitchCell;
            QCheckBox *toggle = switchCell->switchBtn();
            // Connected only when the cell is created, so reuse never stacks up a second
            // connection. The tag is read when the signal fires, giving the row the cell shows at
            // that moment.
            connect(toggle, &QCheckBox::toggled, this, [this, toggle](bool on) {
                didSwitchChanged(toggle->property(kTagProperty).toInt(), on);
            });
        }
        {
            // setChecked() emits toggled when the state changes. Without the blocker, reusing a
            // cell for another row would write that row's setting, under the tag left over from
            // the previous one.
            const QSignalBlocker blocker(switchCell->switchBtn());
            if (answer)
                switchCell->switchBtn()->setChecked(*answer == QLatin1String("YES"));
        }
        switchCell->titleLabel()->setText(lable);
        switchCell->switchBtn()->setProperty(kTagProperty, tag);
        cell = switchCell;
    } else if (type == QLatin1String("slider")) {
        auto *sliderCell = qobject_cast<SliderCell *>(tableView->dequeueReusableCell(QStringLiteral("SliderCell")));
        if (!sliderCell) {
            sliderCell = new SliderCell(QStringLiteral("SliderCell"));
            QSlider *slider = sliderCell->valueSlider();
            setSliderRange(slider, 0.0f, 1.0f);
            connect(slider, &QSlider::valueChanged, this, [this, slider](int position) {
                // Positions are whole thousandths, so 450 is handed on as 0.45.
                didSliderChanged(slider->property(kTagProperty).toInt(), position / kSliderScale);
            });
        }
        QSlider *slider = sliderCell->valueSlider();
        slider->setProperty(kTagProperty, tag);
        // The range is set on each pass, because a reused cell may come from the other slider row.
        // Text brightness is held between 0.3 and 0.7, so text cannot be dimmed to black; this
        // must come before the value is set.
        if (tag == TagTextBrightness)
            setSliderRange(slider, 0.3f, 0.7f);
        else
            setSliderRange(slider, 0.0f, 1.0f);
        if (answer)
            setSliderValue(slider, answer->toFloat());
        sliderCell->titleLabel()->setText(lable);
        cell = sliderCell;
    } else {
        auto *buttonCell = qobject_cast<ButtonCell *>(tableView->dequeueReusableCell(ButtonCell::kReuseIdentifier));
        if (!buttonCell)
            buttonCell = new ButtonCell;
        // A getter's answer if there is one, otherwise the row's own text, such as ">" or the
        // version.
        buttonCell->valueLabel()->setText(answer ? *answer : value);
        buttonCell->titleLabel()->setText(lable);
        buttonCell->setTag(tag);
        cell = buttonCell;
    }
    // Type 1 marks the last row of a section, 0 the others: in a section of five rows, row 4 gets
    // 1. A section with a single row gets 1 as well.
    cell->setGroupType(indexPath.row == numberOfRows(tableView, indexPath.section) - 1 ? 1 : 0);
    // Rows made by row() have no "style" and get 0; a table given through setItems() may carry
    // one.
    cell->setGroupStyle(item.value(QStringLiteral("style"), 0).toInt());
    cell->updateBackground();
    return cell;
}

void SettingViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    // The tag is taken from the cell, not from mItems, so a tap on a switch or slider row ends in
    // the cast below without any action.
    didButtonClick(tableView->cellForRow(indexPath));
}

// --- actions ---

void SettingViewController::didButtonClick(platform::TableViewCell *cell)
{
    // Switch and slider rows carry no tag of their own.
    if (auto *button = qobject_cast<ButtonCell *>(cell))
        didButtonClick(button->tag());
}

void SettingViewController::didButtonClick(int tag)
{
    switch (tag) {
    case TagUserCenter:
        gotoUserCenterViewController();
        break;
    case TagViewMode:
    case TagFontSize:
    case TagHistorySize:
    case TagWebSlider:
    case TagWeatherCity: {
        // showSheet() returns only after the reader has answered, so the choice is applied in the
        // same call. A cancelled sheet gives -1 and changes nothing.
        const int choice = showSheet(tag);
        if (choice >= 0)
            actionSheet(tag, choice);
        break;
    }
    case TagWords:
        gotoWordsViewController();
        break;
    case TagHelp:
        gotoHelpViewController();
        break;
    case TagBlackList:
        gotoShowBlackListViewController();
        break;
    case TagClearCache:
        // The alert waits in a loop of its own: not inside the tap.
        platform::Delayed::nextTurn(this, [this] { clearCache(); });
        break;
    default:
        break;
    }
}

int SettingViewController::showSheet(int tag)
{
    const std::optional<SheetSpec> sheet = sheetFor(tag);
    if (!sheet)
        return -1;
    // The sheet is placed over the whole navigation view when there is one, otherwise over this
    // screen's own view.
    QWidget *sheetView = navigationController() ? navigationController()->view() : view();
    const int index = NLBaseAlert::ActionSheet(NLBaseAlert::ActionSheetStyle::Automatic, sheet->title,
                                               QStringLiteral("取消"), QString(), sheetView, sheet->options);
    // Cancel is the last button.
    return index >= 0 && index < sheet->options.size() ? index : -1;
}

void SettingViewController::actionSheet(int tag, int choice)
{
    Settings *settings = Settings::defaultSetting();
    auto *center = platform::NotificationCenter::defaultCenter();
    switch (tag) {
    case TagViewMode:
        // The sheet lists night first and then the backgrounds from 0 up, hence the shift by one.
        // Choice 2, "青竹居士", clears night and stores option 1, which viewMode() names the same.
        // Choosing night leaves the stored background alone.
        if (choice == 0) {
            settings->setNight(true);
        } else {
            settings->setNight(false);
            settings->setThreadBKOption(choice - 1);
        }
        break;
    case TagFontSize:
        settings->setFontType(choice);
        break;
    case TagHistorySize:
        settings->setHistoryEntry(choice);
        break;
    case TagWebSlider:
        settings->setWebSliderLeft(choice);
        break;
    case TagWeatherCity:
        // Kept in memory until the next save of the settings.
        if (choice == 0) {
            // The flag is set before the posts, so an observer that reads the settings already
            // finds the new choice. There is no rebuild here; the row follows when the city-found
            // notification arrives or the screen next appears.
            settings->setUseGPSToLocalCity(true);
            center->post(kWeatherNotification, 1);
            center->post(kWeatherNotification, 3);
        } else if (choice == 1) {
            settings->setUseGPSToLocalCity(false);
            center->post(kWeatherNotification, 1);
            center->post(kWeatherNotification, 2);
            // Opened after the posts. The row is rebuilt when the picker answers with a city in
            // SearchViewController().
            gotoWeatherController();
        } else if (choice == 2) {
            settings->setHasWeather(false);
            center->post(kWeatherNotification, 0);
            rebuild();
        }
        return;
    default:
        return;
    }
    // Reached by the theme, font, history and quick slider choices; the weather branch has
    // returned by now. The rebuild makes the row read the new value.
    settings->saveSetting();
    rebuild();
}

void SettingViewController::didSwitchChanged(int tag, bool on)
{
    // The checkbox already shows the new state, so no rebuild is needed. This handler does not
    // call saveSetting() itself.
    if (tag == TagEnableFilter)
        Settings::defaultSetting()->setEnableFilter(on);
    else if (tag == TagDownloadImage)
        Settings::defaultSetting()->setLoadImage(on);
}

void SettingViewController::didSliderChanged(int tag, float value)
{
    // The fraction is cut down to a whole step of 255: 0.5 gives 127, and the slider's ends 0.3
    // and 0.7 give 76 and 178. Read back through screenConstract(), these show as 0.50, 0.30 and
    // 0.70. The handler runs for each position during a drag, so it should stay cheap.
    if (tag == TagTextBrightness)
        Settings::defaultSetting()->setBrightness(int(value * 255.0));
    else if (tag == TagScreenBrightness)
        // The reader dims its page by this value; the system's brightness is
        // left alone.
        Settings::defaultSetting()->setScreenBrightness(value);
}

void SettingViewController::clearCache()
{
    const int answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"), QStringLiteral("是否确定清除缓存"),
                                                   QStringLiteral("取消"), QStringLiteral("确定"));
    // Only answer 1 goes on to clear; any other result leaves the cache untouched.
    if (answer != 1)
        return;
    HttpDownloadCache *cache = HttpDownloadCache::sharedCache();
    cache->clearCachedResponsesForStoragePolicy(HttpDownloadCache::StoragePolicy::Permanently);
    cache->clearCachedResponsesForStoragePolicy(HttpDownloadCache::StoragePolicy::SessionDuration);
}

// --- other screens ---

BBSAuthorPtr SettingViewController::getCurrentAuthor()
{
    return Settings::defaultSetting()->currentUserAuthor();
}

platform::ViewController *SettingViewController::getUserAccountViewController()
{
    return new UserAccountViewController;
}

platform::ViewController *SettingViewController::getAddUserViewController()
{
    return new AddUserViewController;
}

void SettingViewController::gotoUserCenterViewController()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    platform::ViewController *screen = nullptr;
    if (userLogined()) {
        screen = getUserAccountViewController();
        // The factory is virtual, so a subclass may supply a different screen; the author is set
        // only on a UserAccountViewController. It is set before the push, so the screen has it by
        // the time it is shown.
        if (auto *centre = qobject_cast<UserAccountViewController *>(screen))
            centre->setAuthor(getCurrentAuthor());
    } else {
        screen = getAddUserViewController();
    }
    navigation->pushViewController(screen, true);
    Q_EMIT screenOpened(screen);
}

void SettingViewController::pushOrPresent(platform::ViewController *screen)
{
    // The tab bar controller's navigation controller comes first, then this screen's own. With
    // neither, the screen is presented modally inside a navigation controller of its own, which
    // gives it a stack for further pushes.
    platform::TabBarController *tabs = tabBarController();
    if (tabs && tabs->navigationController())
        tabs->navigationController()->pushViewController(screen, true);
    else if (navigationController())
        navigationController()->pushViewController(screen, true);
    else
        presentViewController(new VTNavigationController(screen), true);
    Q_EMIT screenOpened(screen);
}

void SettingViewController::gotoWordsViewController()
{
    // The factory may answer null; then nothing opens and screenOpened is not emitted.
    if (platform::ViewController *screen = WordsScreens::customWords())
        pushOrPresent(screen);
}

void SettingViewController::gotoShowBlackListViewController()
{
    if (platform::ViewController *screen = WordsScreens::blackList(Settings::defaultSetting()->getFilterPosters()))
        pushOrPresent(screen);
}

void SettingViewController::gotoHelpViewController()
{
    // On a phone the help page goes on the tab bar controller's navigation
    // controller; opened from the reader there is none, and nothing opens.
    platform::TabBarController *tabs = tabBarController();
    platform::NavigationController *navigation = tabs ? tabs->navigationController() : nullptr;
    if (!navigation)
        return;
    auto *screen = new HelpViewController;
    navigation->pushViewController(screen, true);
    Q_EMIT screenOpened(screen);
}

void SettingViewController::gotoWeatherController()
{
    auto *picker = new AddSearchViewController;
    // Set before the picker is presented, so its answer finds this screen. The answer comes back
    // through SearchViewController().
    picker->setDelegate(this);
    platform::ViewController *presenter = tabBarController() ? static_cast<platform::ViewController *>(tabBarController())
                                                             : this;
    BaseModalViewController::viewControllerPresentViewController(presenter, picker);
    Q_EMIT screenOpened(picker);
}

void SettingViewController::SearchViewController(AddSearchViewController *picker,
                                                 const std::optional<QVariantMap> &selected)
{
    // nullopt means no city was picked: the settings and the table stay as they are and only the
    // picker closes. With a city, the rebuild runs even if the change failed, so the row shows
    // what the weather controller holds now.
    if (selected) {
        // A city the weather controller can't use leaves the setting alone.
        if (CalWeather::sharedCalWeather()->changeCurrentCityToItem(*selected) != CalWeather::ChangeFailed)
            Settings::defaultSetting()->setHasWeather(true);
        rebuild();
    }
    if (picker)
        picker->dismissViewController(true);
}

void SettingViewController::weahterCityChangeAction(const platform::Notification &)
{
    Settings *settings = Settings::defaultSetting();
    // Once a city has been found, the automatic choice is switched off and weather is on. Unlike
    // the choices made in the weather sheet, this is saved at once.
    settings->setUseGPSToLocalCity(false);
    settings->setHasWeather(true);
    settings->saveSetting();
    rebuild();
}

void SettingViewController::inReviewChange(const platform::Notification &)
{
    rebuild();
}

void SettingViewController::popCurrentViewController()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // The root of a stack cannot be popped, so when this is the only screen the navigation
    // controller itself is dismissed.
    if (navigation->viewControllers().size() <= 1)
        navigation->dismissViewController(true);
    else
        navigation->popViewController(true);
}

void SettingViewController::rebuild()
{
    // The row counts and cells are read from mItems, so it is replaced before the table is told to
    // reload. Any list given through setItems() is overwritten here.
    mItems = dataSource();
    reloadData();
}

// --- life cycle ---

void SettingViewController::addObservers()
{
    BBSPullRefreshTableViewController::addObservers();
    auto *center = platform::NotificationCenter::defaultCenter();
    // Both registrations use mObserver as their key, so a single removeObserver() call drops them
    // together.
    center->addObserver(&mObserver, kCityFoundNotification,
                        [this](const platform::Notification &n) { weahterCityChangeAction(n); });
    center->addObserver(&mObserver, kReviewNotification, [this](const platform::Notification &n) { inReviewChange(n); });
}

void SettingViewController::removeObservers()
{
    // Undoes addObservers() in reverse order, this screen's observers first and the base's after.
    platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
    BBSPullRefreshTableViewController::removeObservers();
}

void SettingViewController::viewDidLoad()
{
    // Filled before the base sets up the view, so a table that asks for its rows during that call
    // already finds them.
    mItems = dataSource();
    BBSPullRefreshTableViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
}

void SettingViewController::viewWillAppear(bool animated)
{
    BBSPullRefreshTableViewController::viewWillAppear(animated);
    if (platform::TabBarController *tabs = tabBarController()) {
        // Inside a tab bar controller the visible bar belongs to that controller's item, which its
        // tabs share. Buttons or a title view left by another tab are cleared before this screen's
        // title is set.
        platform::NavigationItem *item = tabs->navigationItem();
        item->setLeftBarButtonItem(nullptr);
        item->setRightBarButtonItem(nullptr);
        item->setTitleView(nullptr);
        item->setTitle(QStringLiteral("偏好设置"));
    }
}

void SettingViewController::viewDidAppear(bool animated)
{
    BBSPullRefreshTableViewController::viewDidAppear(animated);
    rebuild();
}
