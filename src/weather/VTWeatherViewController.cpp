/*
 * Builds the modal weather screen and keeps its title and content on the default city held by
 * CalWeather. loadView creates the widgets and connects the buttons, then viewDidLoad hands the
 * city to the weather view, and viewWillAppear repeats that before each update of the content.
 * Resizing the root widget comes back through a callback to layoutContent, which does all the
 * positioning. A settings change repaints the background, and an update notification renames the
 * title.
 */
#include "weather/VTWeatherViewController.h"

#include "forum/model/Settings.h"
#include "foundation/UIViewControllerTracker.h"
#include "foundation/Utility.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "weather/CalWeather.h"
#include "weather/WeatherView.h"
#include "weather/WeatherView_iPad.h"

#include <QPushButton>
#include <QResizeEvent>

namespace {

// Lays the bar and the content out whenever the screen's view is resized.
class WeatherScreenView : public QWidget
{
public:
    // Runs after the base class has handled the resize. It stays empty until loadView sets it,
    // hence the test before the call.
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

} // namespace

VTWeatherViewController::VTWeatherViewController(QObject *parent) : BaseModalViewController(parent)
{
    setTitle(QStringLiteral("天气"));
}

void VTWeatherViewController::loadView()
{
    auto *view = new WeatherScreenView;
    view->setObjectName(QStringLiteral("VTWeatherViewController"));
    view->resize(375, 667);
    // layoutContent returns at once while the bar or the content is missing, so a resize during
    // construction does nothing. The call at the end of loadView does the first real layout.
    view->onResize = [this] { layoutContent(); };
    setView(view);

    // Tablets before system version 8 show the six days on one page.
    if (Utility::isiPad() && !Utility::IOSVersion80Late())
        mWeatherViewValue = new WeatherView_iPad(view);
    else
        mWeatherViewValue = new WeatherView(view);
    mNavView = new QWidget(view);
    mNavView->setObjectName(QStringLiteral("navView"));
    platform::View::setBackgroundColor(mNavView, QColor(114, 185, 227));
    mBackButton = new QPushButton(QStringLiteral("返回"), mNavView);
    mBackButton->setObjectName(QStringLiteral("backButton"));
    mBackButton->setFlat(true);
    mRefreshButton = new QPushButton(QStringLiteral("刷新"), mNavView);
    mRefreshButton->setObjectName(QStringLiteral("refreshButton"));
    mRefreshButton->setFlat(true);
    mTitleLable = new platform::Label(mNavView);
    mTitleLable->setObjectName(QStringLiteral("titleLable"));
    mTitleLable->setAlignment(Qt::AlignCenter);
    QFont font = mTitleLable->font();
    font.setPixelSize(18);
    font.setBold(true);
    mTitleLable->setFont(font);
    // The label draws its text with WindowText and the buttons with ButtonText. Setting both roles
    // on each widget lets one loop serve both kinds.
    for (QWidget *w : std::initializer_list<QWidget *>{mBackButton, mRefreshButton, mTitleLable}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
        w->setPalette(palette);
    }
    connect(mBackButton, &QPushButton::clicked, this, [this] { backAction(); });
    connect(mRefreshButton, &QPushButton::clicked, this, [this] { reflushWeather(); });
    // The signal carries the name of the changed key, and keys other than "night" are ignored
    // here.
    connect(Settings::defaultSetting(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night"))
            recolor();
    });
    // Both calls read view(), so they have to come after setView.
    recolor();
    layoutContent();
}

void VTWeatherViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    const UCityInfoPtr city = CalWeather::sharedCalWeather()->defaultCityInfo();
    showCityTitle();
    mWeatherViewValue->setMCityInfo(city);
    UIViewControllerTracker::trackCategory(QStringLiteral("天气"));
    // A city changed while the screen is open renames it, as the content
    // follows it.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, QStringLiteral("update_weather_data"), [this](const platform::Notification &) { showCityTitle(); });
}

void VTWeatherViewController::showCityTitle()
{
    // The label is held by a QPointer, which turns null once the widget is deleted, so a late
    // notification finds nothing to rename.
    if (!mTitleLable)
        return;
    const UCityInfoPtr city = CalWeather::sharedCalWeather()->defaultCityInfo();
    mTitleLable->setText(city ? city->mCityName : QStringLiteral("天气"));
}

void VTWeatherViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    layoutContent();
    showCityTitle();
    // The default city may have changed while the screen was hidden. It is set before updateData
    // so that the update works on the city just read.
    mWeatherViewValue->setMCityInfo(CalWeather::sharedCalWeather()->defaultCityInfo());
    mWeatherViewValue->updateData();
}

void VTWeatherViewController::layoutContent()
{
    QWidget *host = view();
    if (!host || !mNavView || !mWeatherViewValue)
        return;
    // With a 375 by 667 host and no inset, the bar takes y 0 to 43, the title is 375 - 128 = 247
    // wide, and the content starts at y 44 with a height of 623. The qMax calls keep a very small
    // host from giving negative sizes.
    const int top = isHandleCustomTopView() ? kStatusBarHeight : 0;
    mNavView->setGeometry(0, top, host->width(), kBarHeight);
    mBackButton->setGeometry(4, 0, 60, kBarHeight);
    mRefreshButton->setGeometry(host->width() - 64, 0, 60, kBarHeight);
    mTitleLable->setGeometry(64, 0, qMax(0, host->width() - 128), kBarHeight);
    mWeatherViewValue->setGeometry(0, top + kBarHeight, host->width(), qMax(0, host->height() - top - kBarHeight));
    // Puts the content under its siblings, so the bar stays on top where they overlap.
    mWeatherViewValue->lower();
}

void VTWeatherViewController::recolor()
{
    if (QWidget *host = view())
        platform::View::setBackgroundColor(host, Settings::defaultSetting()->backgroundColor());
}

// Without a default city the button does nothing. This method only requests the data and redraws
// nothing itself.
void VTWeatherViewController::reflushWeather()
{
    // The download starts at once: the queue is told to run.
    if (const UCityInfoPtr city = CalWeather::sharedCalWeather()->defaultCityInfo())
        city->StartGetWeatherData(true);
}
