#pragma once

#include <QString>
#include <QVariantMap>

// One forecast day of a city. Temperatures are Celsius; 120 (high) and -127
// (low) mark a missing value.
struct CWData
{
    static constexpr float kNoHigh = 120.0f;
    static constexpr float kNoLow = -127.0f;

    int dOffset = 0; // day number on the page, 1 for its first day (today)
    float fHighTemp = kNoHigh;
    float fLowTemp = kNoLow;
    QString strAMWeather; // daytime and night-time weather state
    QString strPMWeather;
    QString strAMfx; // wind directions
    QString strPMfx;
    QString strAMfl; // wind forces
    QString strPMfl;

    // Fahrenheit values; the missing-value marks are converted too, so test
    // the Celsius marks first.
    float fHighTempf() const { return fHighTemp * 1.8f + 32.0f; }
    float fLowTempf() const { return fLowTemp * 1.8f + 32.0f; }

    QVariantMap archived() const;
    static CWData unarchived(const QVariantMap &map);

    friend bool operator==(const CWData &, const CWData &) = default;
};
