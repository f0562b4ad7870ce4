#pragma once

#include <QObject>

// The weather controller: one per process, driven by the application
// delegate through launch, foreground, background and termination.
//
// This is the controller's life cycle as the shell drives it; the city
// store, the downloads and the position lookup join it with the weather
// module.
class CalWeather : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Prepared, Started, Stopped, Released };

    // The controller, made on first use.
    static CalWeather *sharedCalWeather();

    // Launch preparation.
    void InitWeatherData();
    // Whether the city is found by position.
    bool isOpenGPS() const { return mIsOpenGPS; }
    void setIsOpenGPS(bool open) { mIsOpenGPS = open; }
    // Start (launch, and each return to the foreground while weather is
    // shown) and stop (entry into the background).
    void willStart();
    void willExit();
    // Termination: the prepared data goes.
    void ReleaseWeatherData();
    // Refreshes the weather of the stored cities.
    void updateAllCityWeather();

    State state() const { return mState; }
    // How many refreshes were asked for since the start of the process.
    int refreshCount() const { return mRefreshCount; }

Q_SIGNALS:
    void stateChanged(CalWeather::State state);

private:
    explicit CalWeather(QObject *parent = nullptr);
    void setState(State state);

    State mState = State::Idle;
    bool mIsOpenGPS = false;
    int mRefreshCount = 0;
};
