#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The current conditions of a city, as the weather service's current-
// conditions answer gives them. Texts are null when the answer had none.
struct CWSKData
{
    QString strFID;    // weather id
    QString strSKTemp; // temperature text, Celsius
    QString strFX;     // wind direction
    QString strFL;     // wind force
    QString strSD;     // humidity
    QString strAP;     // air pressure
    QString strTime;   // observation time, "2014年12月14日 08:15"
    QString strSM;

    // The temperature in Fahrenheit ("%.1f"); the text itself when it is not
    // a number (such as "暂无"); null without a temperature.
    QString strSKTempF() const;

    // The current conditions of a decoded current-conditions answer (an
    // object holding "weatherinfo" with at least "cityid" and "temp"), or
    // nullopt. A temperature that is a number outside what the weather can
    // be (-90..70 ℃) is a broken answer and gives nullopt as well.
    static std::optional<CWSKData> WSKData(const QVariantMap &answer);

    // Keyed-archive form (keys are the field names).
    QVariantMap archived() const;
    static CWSKData unarchived(const QVariantMap &map);

    friend bool operator==(const CWSKData &, const CWSKData &) = default;
};
