/*
 * Turns a forecast day into a keyed map and back. Null texts are left out on writing and come back
 * as null on reading, so a missing text stays distinct from an empty one.
 */
#include "weather/CWData.h"

namespace {

QString text(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isValid() ? value.toString() : QString();
}

} // namespace

QVariantMap CWData::archived() const
{
    QVariantMap map;
    // The numbers are written unconditionally, the 120 and -127 missing-value marks included.
    map.insert(QStringLiteral("dOffset"), dOffset);
    map.insert(QStringLiteral("fLowTemp"), fLowTemp);
    map.insert(QStringLiteral("fHighTemp"), fHighTemp);
    const auto put = [&map](const char *key, const QString &value) {
        if (!value.isNull())
            map.insert(QLatin1String(key), value);
    };
    put("strAMWeather", strAMWeather);
    put("strPMWeather", strPMWeather);
    put("strAMfx", strAMfx);
    put("strPMfx", strPMfx);
    put("strAMfl", strAMfl);
    put("strPMfl", strPMfl);
    return map;
}

CWData CWData::unarchived(const QVariantMap &map)
{
    CWData day;
    day.dOffset = map.value(QStringLiteral("dOffset")).toInt();
    // A map without a temperature key yields the missing-value mark, not 0, which would read as a
    // real temperature.
    day.fLowTemp = map.value(QStringLiteral("fLowTemp"), kNoLow).toFloat();
    day.fHighTemp = map.value(QStringLiteral("fHighTemp"), kNoHigh).toFloat();
    day.strAMWeather = text(map, "strAMWeather");
    day.strPMWeather = text(map, "strPMWeather");
    day.strAMfx = text(map, "strAMfx");
    day.strPMfx = text(map, "strPMfx");
    day.strAMfl = text(map, "strAMfl");
    day.strPMfl = text(map, "strPMfl");
    return day;
}
