/*
 * Fills the weather labels and the forecast pages from one city record. A notification fetches the
 * current city, setMCityInfo() stores it, and updateData() writes the labels and reloads the
 * scroll view, which calls back here for the page count, new pages and their content. The scroll
 * view and the page dots are kept in step both ways: a change of the dots scrolls to that page,
 * and a page shown sets the dots. The record is reached under mLock, through its getter and
 * setter.
 */
#include "weather/WeatherView.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "uikit/NLPageControl.h"
#include "weather/CalWeather.h"
#include "weather/CellPage.h"
#include "weather/UCityInfoUpdateDelegate.h"
#include "weather/VTCustomScrollView.h"
#include "weather/WDSetting.h"
#include "weather/WDUtility.h"

#include <QVBoxLayout>

namespace {

// Makes a label that cuts long text with an ellipsis at the right; `parent` owns it.
QLabel *label(QWidget *parent, const QString &name, int pixelSize, bool bold = false)
{
    auto *l = new platform::Label(parent);
    l->setObjectName(name);
    l->setElideMode(Qt::ElideRight);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    return l;
}

} // namespace

WeatherView::WeatherView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WeatherView"));
    mCity = label(this, QStringLiteral("mCity"), 22, true);
    mTemptureNow = label(this, QStringLiteral("mTemptureNow"), 44);
    mIcon = label(this, QStringLiteral("mIcon"), 12);
    mIcon->setFixedSize(64, 64);
    mIcon->setScaledContents(true);
    mToday = label(this, QStringLiteral("mToday"), 13);
    mWeather = label(this, QStringLiteral("mWeather"), 15);
    mShidu = label(this, QStringLiteral("mShidu"), 13);
    mWind = label(this, QStringLiteral("mWind"), 13);
    mLastupdate = label(this, QStringLiteral("mLastupdate"), 11);
    mCSView = new VTCustomScrollView(this);
    mCSView->setMinimumHeight(200);
    mPageControl = new NLPageControl(this);
    mPageControl->setObjectName(QStringLiteral("mPageControl"));
    mPageControl->setFixedHeight(20);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(mCity);
    left->addWidget(mTemptureNow);
    left->addWidget(mWeather);
    top->addLayout(left, 1);
    top->addWidget(mIcon, 0, Qt::AlignTop | Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(mToday);
    layout->addWidget(mShidu);
    layout->addWidget(mWind);
    layout->addWidget(mLastupdate);
    layout->addSpacing(8);
    layout->addWidget(mCSView, 1);
    layout->addWidget(mPageControl);

    mCSView->mDelegate = this;
    mPageControl->setMCurrentRoundColor(QColor(255, 128, 0));
    mPageControl->setRoundColor(QColor(160, 160, 160));
    connect(mPageControl, &NLPageControl::valueChanged, this,
            [this] { mCSView->scrollToPage(mPageControl->currentPage(), true); });
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, QStringLiteral("update_weather_data"), [this](const platform::Notification &) { updateDefaultCityWeatherInfo(); });
    connect(Settings::defaultSetting(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night"))
            recolor();
    });
    recolor();
    // Put off until the constructors have run: during this one, virtual calls would still reach
    // WeatherView's own pages() and pageViewForVTScrollView(), not a subclass's, and the wrong
    // kind and number of pages would be made.
    platform::Delayed::nextTurn(this, [this] { updateData(); });
}

WeatherView::~WeatherView()
{
    // The scroll view is a child and is deleted after this body, by the QWidget base; without the
    // reset it would hold a pointer to a delegate already destroyed.
    mCSView->mDelegate = nullptr;
}

UCityInfoPtr WeatherView::mCityInfo() const
{
    // QMutex is not recursive, so this getter must not be called while mLock is held, for example
    // from within setMCityInfo().
    QMutexLocker locker(&mLock);
    return mCityInfoValue;
}

void WeatherView::setMCityInfo(const UCityInfoPtr &city)
{
    QMutexLocker locker(&mLock);
    if (mCityInfoValue == city)
        return; // the same record keeps its delegate
    // A record whose delegate is CalWeather keeps it, since that link was not made for this view;
    // another delegate is cleared before the record is let go.
    if (mCityInfoValue && mCityInfoValue->mUpdateDelegate != CalWeather::sharedCalWeather())
        mCityInfoValue->mUpdateDelegate = nullptr;
    mCityInfoValue = city;
}

void WeatherView::recolor()
{
    const QColor color = Settings::defaultSetting()->frontColor();
    for (QLabel *l : {mCity, mTemptureNow, mToday, mWeather, mShidu, mWind, mLastupdate}) {
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, color);
        l->setPalette(palette);
    }
    // Recycled pages are recoloured too, or one put away by day would come back at night in its
    // old colour.
    for (QWidget *page : mCSView->visiblePages() + mCSView->recycledPages()) {
        if (auto *cell = qobject_cast<CellPage *>(page))
            cell->recolor();
    }
}

void WeatherView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Set here rather than in the constructor, where pages() would not yet reach a subclass's
    // override.
    mPageControl->setNumberOfPages(pages());
}

void WeatherView::updateDefaultCityWeatherInfo()
{
    // The record has to be stored first: updateData() and the page callbacks it sets off read it
    // through mCityInfo().
    setMCityInfo(CalWeather::sharedCalWeather()->defaultCityInfo());
    updateData();
}

void WeatherView::updateData()
{
    const UCityInfoPtr city = mCityInfo();
    if (!city) {
        for (QLabel *l : {mCity, mTemptureNow, mToday, mWeather, mShidu, mWind, mLastupdate, mIcon})
            l->clear();
        // The pages are reloaded without a city as well; they then receive a null record in
        // VTScrollView_WillShowPage(), in place of the previous city's forecast.
        mCSView->reloadData();
        return;
    }
    const bool day = WDUtility::getChinaDay();
    const bool celsius = WDSetting::getTempUnitFlag();
    // One index serves the date, lunar date, state and wind below, so these labels speak of the
    // same day.
    const int today = city->justtingSetOff();
    mCity->setText(city->mCityName);
    mTemptureNow->setText(city->weatherSKTemp(celsius));
    // Both texts go into one arg() call, so a percent marker inside the date could not be taken
    // for the place of the lunar date.
    mToday->setText(QStringLiteral("%1 农历%2").arg(city->weatherDateOfIndex(today), city->weatherNongliOfIndex(today)));
    const QString state = city->weatherSKState(day, today);
    mWeather->setText(state);
    mIcon->setPixmap(QPixmap::fromImage(WDUtility::ImageOfWeatherState(state, !day)));
    mShidu->setText(QStringLiteral("湿度%1").arg(city->weatherSKShiDu()));
    mLastupdate->setText(city->weatherDataReleaseDate());
    mWind->setText(city->weatherWindOfIndex(today));
    mCSView->reloadData();
}

int WeatherView::pageCountsAtVTScrollView(VTCustomScrollView *)
{
    return pages();
}

QWidget *WeatherView::pageViewForVTScrollView(VTCustomScrollView *)
{
    return new CellPage;
}

void WeatherView::VTScrollView_WillShowPage(VTCustomScrollView *, QWidget *page, int index)
{
    auto *cell = qobject_cast<CellPage *>(page);
    if (!cell)
        return;
    // A page may be a recycled one that last stood at another position, so it gets its index and
    // is reset before the city's data goes in.
    cell->setIndex(index);
    cell->reSet();
    cell->updateWeatherInfo(mCityInfo());
}

void WeatherView::VTScrollView_DidShowPageForIndex(VTCustomScrollView *, int index)
{
    mPageControl->setCurrentPage(index);
}
