/*
 * Joins a city's fields into one line of text, key first.
 */
#include "weather/CityInfo.h"

QString CityInfo::description() const
{
    return QStringLiteral("key: %1, name: %2, id: %3, pinyin: %4, area code: %5")
        .arg(mKey)
        .arg(mCityName, mCityID, mCityPinYin, mZipID);
}
