#pragma once

#include <QString>

// An error of the weather module: a domain ("UserCityManager", "UCityInfo",
// or "network" for a failed request), a code and the message kept under
// "des".
struct WeatherError
{
    QString domain;
    int code = 0;
    QString des;

    friend bool operator==(const WeatherError &, const WeatherError &) = default;
};
