#pragma once

#include "weather/WeatherError.h"

#include <QGeoPositionInfo>
#include <QStringList>

#include <optional>

class FindCityGPS;

// The position finder's delegate. canReverseGeocoder must be answered; the
// others may be left as they are.
class FindCityGPSDelegate
{
public:
    virtual ~FindCityGPSDelegate() = default;
    virtual bool locationFinder_canReverseGeocoder(FindCityGPS *finder, double latitude, double longitude) = 0;
    virtual void locationFinder_didUpdateToLocation(FindCityGPS *finder, const QGeoPositionInfo &location)
    {
        Q_UNUSED(finder)
        Q_UNUSED(location)
    }
    // Whether the delegate takes failures (otherwise the finder shows them).
    virtual bool answersDidFail() const { return false; }
    virtual void locationFinder_didFailWithError(FindCityGPS *finder, const std::optional<WeatherError> &error)
    {
        Q_UNUSED(finder)
        Q_UNUSED(error)
    }
    virtual void locationFinder_didReverseGeocoder(FindCityGPS *finder, const QStringList &names)
    {
        Q_UNUSED(finder)
        Q_UNUSED(names)
    }
};
