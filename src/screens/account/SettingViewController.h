#pragma once

#include "forum/model/BBSModel.h"
#include "uikit/BBSPullRefreshTableViewController.h"
#include "weather/AddSearchViewControllerResultDelegate.h"

#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QSlider;

namespace platform {
struct Notification;
}

// The reader's settings: a grouped table of rows, each showing a value of
// the settings record and changing it through a switch, a slider or an
// option sheet, or opening another screen (the user centre or the login
// form, the poster blacklist, the custom phrases, the weather city, the help
// page), and a row that clears the picture cache.
//
// The table is data (`items`): sections of rows, each row a map of "type"
// ("button", "switch", "slider"), "lable", "tag" (the row's action) and
// "value" (the name of a getter of this screen, or a text shown as it
// stands). It is built afresh each time the screen has appeared, so values
// changed elsewhere show.
class SettingViewController : public BBSPullRefreshTableViewController, public AddSearchViewControllerResultDelegate
{
    Q_OBJECT

public:
    using Section = QList<QVariantMap>;

    // Row tags.
    enum Tag {
        TagUserCenter = 1080,
        TagViewMode = 1090,
        TagDownloadImage = 1091,
        TagFontSize = 1093,
        TagHistorySize = 1094,
        TagWebSlider = 1095,
        TagScreenBrightness = 2090,
        TagTextBrightness = 2091,
        TagWeatherCity = 3091,
        TagWords = 3092,
        TagHelp = 3093,
        TagBlackList = 3094,
        TagEnableFilter = 3095,
        TagClearCache = 5000,
    };

    static const QString kWeatherNotification;  // "SET_WEATHER_ATTRIBUTE_NOTIFICATON"
    static const QString kCityFoundNotification; // "CITY_GPS_FIND_NOTIFICATION"
    static const QString kReviewNotification;    // "APP_REVIEW_CHANGE"

    explicit SettingViewController(QObject *parent = nullptr);
    ~SettingViewController() override;

    QList<Section> items() const { return mItems; }
    void setItems(const QList<Section> &items) { mItems = items; }
    // The table as it stands now.
    QList<Section> dataSource() const;
    // What a getter named in a row answers; nullopt for a name that is no
    // getter (the row shows the name itself).
    std::optional<QString> valueForGetter(const QString &name) const;

    // --- getters of the rows ---
    QString userCenter() const;
    QString enableFilter() const;
    QString viewMode() const;
    QString downloadImage() const;
    QString fontSize() const;
    QString historySize() const;
    QString webSliderLeft() const;
    QString screenBrighness() const;
    QString screenConstract() const;
    QString weatherCity() const;
    bool userLogined() const;

    // --- actions ---
    void didButtonClick(platform::TableViewCell *cell);
    void didButtonClick(int tag);
    // The option sheet of a row; answers the choice counted from the first
    // option, or -1 for cancel.
    int showSheet(int tag);
    // A sheet's choice (counted from its first option).
    void actionSheet(int tag, int choice);
    void didSwitchChanged(int tag, bool on);
    void didSliderChanged(int tag, float value);
    void clearCache();

    // The poster shown by the user centre; the logged-in reader's author
    // object here.
    virtual BBSAuthorPtr getCurrentAuthor();
    virtual platform::ViewController *getUserAccountViewController();
    virtual platform::ViewController *getAddUserViewController();
    void gotoUserCenterViewController();
    void gotoWordsViewController();
    void gotoShowBlackListViewController();
    void gotoHelpViewController();
    // Opens the city picker.
    void gotoWeatherController();
    // The city picker's answer: the picked city becomes the weather city;
    // the picker closes either way.
    void SearchViewController(AddSearchViewController *picker, const std::optional<QVariantMap> &selected) override;
    void weahterCityChangeAction(const platform::Notification &notification);
    void inReviewChange(const platform::Notification &notification);
    void popCurrentViewController();

    // --- list base hooks ---
    bool showPullRefresh() override { return false; }
    QString navTitleViewText() override { return QStringLiteral("设置"); }
    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForHeader(platform::TableView *tableView, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void addObservers() override;
    void removeObservers() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

Q_SIGNALS:
    // A screen was opened from a row (tests follow the navigation by it).
    void screenOpened(platform::ViewController *screen);

private:
    void pushOrPresent(platform::ViewController *screen);
    void rebuild();
    static void setSliderRange(QSlider *slider, float minimum, float maximum);
    static void setSliderValue(QSlider *slider, float value);

    QList<Section> mItems;
    QObject mObserver;
};
