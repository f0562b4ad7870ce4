/*
 * Shows the weather city's name and temperature beside its icon, and turns a single left click
 * into a call on the tap delegate. The content is read afresh from CalWeather on each
 * "update_weather_data"; the constructor sets colours but no texts, so the labels stay empty until
 * that notification or a direct call. The mouse handlers share mTapCount: a press sets 1, a double
 * click sets 2, and the release decides by it.
 */
#include "weather/WeatherTitleView.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "weather/CalWeather.h"
#include "weather/WDSetting.h"
#include "weather/WDUtility.h"
#include "weather/WeatherTitleViewTapProtocol.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace {

const QString kTapKey = QStringLiteral("tapEvent");
constexpr int kIconSize = 28;

} // namespace

WeatherTitleView::WeatherTitleView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WeatherTitleView"));
    mImageView = new platform::Label(this);
    mImageView->setObjectName(QStringLiteral("mImageView"));
    mImageView->setFixedSize(kIconSize, kIconSize);
    mImageView->setScaledContents(true);
    mCityName = new platform::Label(this);
    mCityName->setObjectName(QStringLiteral("mCityName"));
    mCityWeather = new platform::Label(this);
    mCityWeather->setObjectName(QStringLiteral("mCityWeather"));
    for (QLabel *label : {mCityName, mCityWeather}) {
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
    }
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    // The icon spans both rows; the name sits at the bottom of the first and the temperature at
    // the top of the second, so the two lines meet in the middle.
    layout->addWidget(mImageView, 0, 0, 2, 1, Qt::AlignVCenter);
    layout->addWidget(mCityName, 0, 1, Qt::AlignBottom | Qt::AlignLeft);
    layout->addWidget(mCityWeather, 1, 1, Qt::AlignTop | Qt::AlignLeft);

    platform::NotificationCenter::defaultCenter()->addObserver(
        this, QStringLiteral("update_weather_data"), [this](const platform::Notification &) { updateDefaultCityWeatherInfo(); });
    connect(Settings::defaultSetting(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night"))
            updateBackgroud();
    });
    updateBackgroud();
    resize(sizeHint());
}

WeatherTitleView::~WeatherTitleView() = default;

QSize WeatherTitleView::sizeHint() const
{
    // Of the 96 pixels the icon takes 28, the margins 4 and the column spacing 4, which leaves 60
    // for the texts.
    return QSize(96, 40);
}

void WeatherTitleView::updateBackgroud()
{
    const QColor color = Settings::defaultSetting()->frontColor();
    for (QLabel *label : {mCityName, mCityWeather}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

void WeatherTitleView::updateDefaultCityWeatherInfo()
{
    const UCityInfoPtr city = CalWeather::sharedCalWeather()->defaultCityInfo();
    const bool day = WDUtility::getChinaDay();
    if (!city) {
        // Without a city the old texts are cleared and the icon is asked for with an empty state,
        // so nothing of the previous city stays on show.
        mCityName->clear();
        mCityWeather->clear();
        mImageView->setPixmap(QPixmap::fromImage(WDUtility::ImageOfWeatherState(QString(), !day)));
        return;
    }
    const bool celsius = WDSetting::getTempUnitFlag();
    const int today = city->justtingSetOff();
    mCityName->setText(city->mCityName);
    mImageView->setPixmap(QPixmap::fromImage(WDUtility::ImageOfWeatherState(city->weatherSKState(day, today), !day)));
    mCityWeather->setText(city->weatherTempOfIndex(today, day, celsius));
}

void WeatherTitleView::tapEvent()
{
    if (mTapDelegate)
        mTapDelegate->WeatherTitleViewDidTap();
}

void WeatherTitleView::mousePressEvent(QMouseEvent *event)
{
    mTapCount = 1;
    event->accept();
}

void WeatherTitleView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends press, release, double click, release: the first release has already scheduled the
    // tap, and the 2 keeps the second from scheduling another.
    mTapCount = 2;
    event->accept();
}

void WeatherTitleView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget drops the tap, as a button does.
    if (event->button() == Qt::LeftButton && mTapCount == 1 && rect().contains(event->position().toPoint()))
        platform::Delayed::after(this, kTapKey, kTapDelayMs, [this] { tapEvent(); });
    event->accept();
}
