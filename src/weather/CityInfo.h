#pragma once

#include <QString>

// A city of the city list: its row in the user-city database (0 until
// stored), its names, the weather service's id (digits, the key of every
// download) and its telephone area code.
class CityInfo
{
public:
    CityInfo() = default;
    explicit CityInfo(qint32 key) : mKey(key) {}
    virtual ~CityInfo() = default;

    qint32 mKey = 0;
    QString mCityName;
    QString mCityID;
    QString mCityPinYin; // lower case
    QString mZipID;

    QString description() const;
};
