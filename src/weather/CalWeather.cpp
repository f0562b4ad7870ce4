#include "weather/CalWeather.h"

CalWeather::CalWeather(QObject *parent) : QObject(parent)
{
}

CalWeather *CalWeather::sharedCalWeather()
{
    // Kept for the life of the process.
    static CalWeather *instance = new CalWeather();
    return instance;
}

void CalWeather::InitWeatherData()
{
    setState(State::Prepared);
}

void CalWeather::willStart()
{
    setState(State::Started);
}

void CalWeather::willExit()
{
    if (mState == State::Started)
        setState(State::Stopped);
}

void CalWeather::ReleaseWeatherData()
{
    setState(State::Released);
}

void CalWeather::updateAllCityWeather()
{
    ++mRefreshCount;
}

void CalWeather::setState(State state)
{
    if (mState == state)
        return;
    mState = state;
    Q_EMIT stateChanged(state);
}
