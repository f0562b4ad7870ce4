#pragma once

#include "weather/FindCityGPS.h"
#include "weather/FindCityGPSDelegate.h"
#include "weather/UCityInfo.h"
#include "weather/UCityInfoUpdateDelegate.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace platform {
struct Notification;
}

// The weather controller: one per process. The weather module shows the
// weather of exactly one city, the first (and only) city of the user-city
// store. The application delegate drives the controller at launch,
// foreground, network regain, background and termination; the settings
// screen changes its attributes with "SET_WEATHER_ATTRIBUTE_NOTIFICATON"
// and makes a picked city current through changeCurrentCityToItem(); the
// weather views redraw on "update_weather_data", posted at most once per
// 0.3 s quiet period. There is no timer: weather is refreshed at launch, in
// the foreground, when the network returns, when the city changes and when
// a weather screen asks. Main thread only.
class CalWeather : public QObject, public FindCityGPSDelegate, public UCityInfoUpdateDelegate
{
    Q_OBJECT
public:
    enum class State { Idle, Prepared, Started, Stopped, Released };
    // Results of changeCurrentCityToItem().
    enum ChangeResult { Changed = 0, ChangeFailed = 1, AlreadyCurrent = 2 };

    static constexpr int kUpdateDelayMs = 300;
    static constexpr int kGPSDelayMs = 300;
    static constexpr int kMaxConcurrentDownloads = 10;

    // The controller, made on first use.
    static CalWeather *sharedCalWeather();

    // Launch preparation: day flag, database copies, observers.
    void InitWeatherData();
    bool isOpenGPS() const { return mIsOpenGPS; }
    void setIsOpenGPS(bool open) { mIsOpenGPS = open; }
    // Start (launch, and each return to the foreground while weather is
    // shown) and stop (entry into the background).
    void willStart();
    void willExit();
    // Termination.
    void ReleaseWeatherData();
    // Refreshes the stored city's weather.
    void updateAllCityWeather();

    // The current weather city, or null.
    UCityInfoPtr defaultCityInfo() const;
    QString defaultCityName() const;
    // Makes a city-database row the one weather city: 0 done, 1 failed, 2
    // already stored.
    int changeCurrentCityToItem(const QVariant &item);
    bool replaceWeatherCity(const QVariantMap &item, bool withAlert);

    // Position lookup.
    bool canGetGPS() const;
    void performGPSFind();
    void reflashGPS();
    void cancelGetGPS();
    void performFromDBFindCity(const QString &name);
    // The place name chosen from a geocoder's list (lower case is applied
    // later); null for an empty list.
    static QString choosePlaceName(const QVariantList &names);
    FindCityGPS *cityGPS() const { return mCityGPS; }

    // The update notification, debounced.
    void performUpdateDelay();

    State state() const { return mState; }
    // How many refreshes were asked for since the start of the process.
    int refreshCount() const { return mRefreshCount; }

    // FindCityGPSDelegate
    bool locationFinder_canReverseGeocoder(FindCityGPS *finder, double latitude, double longitude) override;
    bool answersDidFail() const override { return true; }
    void locationFinder_didReverseGeocoder(FindCityGPS *finder, const QStringList &names) override;

    // UCityInfoUpdateDelegate
    void CityInfoUpdateSKFinish(UCityInfo *city, const std::optional<WeatherError> &error) override;
    void CityInfoUpdateYuBaoFinish(UCityInfo *city, const std::optional<WeatherError> &error) override;

Q_SIGNALS:
    void stateChanged(CalWeather::State state);

private:
    explicit CalWeather(QObject *parent = nullptr);
    void setState(State state);
    void postUpdateMessage();
    void WeatherSetAttributeChangeFinish(const platform::Notification &notification);
    void DownloadWeatherDataFinish(const platform::Notification &notification);
    void didReverseGeocoder(const QVariantList &names);

    State mState = State::Idle;
    QPointer<FindCityGPS> mCityGPS;
    bool mIsOpenGPS = false;
    bool mObserving = false;
    int mRefreshCount = 0;
};
