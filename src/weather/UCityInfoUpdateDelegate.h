#pragma once

#include "weather/WeatherError.h"

#include <optional>

class UCityInfo;

// Told when a city's downloads start and end. Every method may be left
// as it is (no answer).
class UCityInfoUpdateDelegate
{
public:
    virtual ~UCityInfoUpdateDelegate() = default;
    virtual void CityInfoUpdateSKStart(UCityInfo *city, const std::optional<WeatherError> &error) {}
    virtual void CityInfoUpdateSKFinish(UCityInfo *city, const std::optional<WeatherError> &error) {}
    virtual void CityInfoUpdateYuBaoStart(UCityInfo *city, const std::optional<WeatherError> &error) {}
    virtual void CityInfoUpdateYuBaoFinish(UCityInfo *city, const std::optional<WeatherError> &error) {}
};
