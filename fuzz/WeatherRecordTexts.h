#pragma once

// Every display text the weather views ask of a city's record, for the
// weather fuzz programs.

#include "weather/CWCurrentData.h"
#include "weather/UCityInfo.h"

namespace fuzz {

inline void showWeatherRecord(const CWCurrentData &record)
{
    UCityInfo city;
    city.mCityName = QStringLiteral("长沙");
    city.mCWData = record;
    const int days = int(record.mCWDataArray.size());
    const int today = city.justtingSetOff();
    for (bool celsius : {true, false})
        city.weatherSKTemp(celsius);
    city.weatherSKShiDu();
    city.weatherDataReleaseDate();
    city.weatherSKfeng();
    city.weatherSKUV();
    // The pages show six days from today, whatever the record holds.
    for (int index = -1; index <= today + CWCurrentData::kMaxDays && index <= days + CWCurrentData::kMaxDays; ++index) {
        for (bool day : {true, false}) {
            city.weatherSKState(day, index);
            city.weatherStateOfIndex(index, day);
            for (bool celsius : {true, false})
                city.weatherTempOfIndex(index, day, celsius);
        }
        for (bool celsius : {true, false}) {
            city.weatherAMTempStringOfIndex(index, celsius);
            city.weatherPMTempStringOfIndex(index, celsius);
        }
        city.weatherWindOfIndex(index);
        city.weatherDateOfIndex(index);
        city.weatherNongliOfIndex(index);
    }
    record.YuBaoIssueDate();
    record.description();
}

} // namespace fuzz
