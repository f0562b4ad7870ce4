#pragma once

#include "weather/CityInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The shipped city database (Documents/"vtss"): the city table
// china_city_list (indexkey, city_name, city_e_name, tel_code and the
// enciphered city_id) and the place table china_ctiys_list_ex (local_name,
// province, latitude, longitude). Without state: the file is opened
// read-only for every query and closed after it. Main thread only.
class WeatherCityListDB
{
public:
    static WeatherCityListDB *defaultDB();

    QString dbPath() const;
    // Uses `path` in place of Documents/"vtss" (tests, benchmarks); an empty
    // path puts the default back.
    void setDbPath(const QString &path) { mPath = path; }

    // The rows of a read-only statement, its parameters bound in order, as
    // column-name maps (city_id deciphered, NULL columns left out); nullopt
    // when the database cannot be opened, an empty list when the statement
    // does not prepare.
    std::optional<QList<QVariantMap>> resultsOfQuery(const QString &sql, const QVariantList &values = {});

    // The first city whose Chinese or pinyin name is `name` (whole name,
    // Latin letters in any case); empty for no name or no match.
    QVariantMap queryCityInfo(const QString &name);
    // The place row whose local_name is exactly `name`; empty when none.
    QVariantMap queryCityGPS(const QString &name);
    // The place row of a city (its prefecture, under the prefecture's own
    // name); empty when none.
    QVariantMap placeOfCity(const QString &cityName);
    // The city of a place name: the city of that name, else the city of the
    // place called so (延边朝鲜族自治州 is 延边); empty when neither.
    QVariantMap queryCityOfPlace(const QString &name);
    QList<CityInfo> getListAllCityInfo();
    // Cities whose name, pinyin or area code begins with `prefix`, by area
    // code.
    QList<QVariantMap> searchCities(const QString &prefix);

    // Place names of the nearest place to a position, as a reverse geocoder
    // gives them: the place, then its province.
    QStringList placeNamesNear(double latitude, double longitude);

    // A city id from its enciphered bytes: deciphered over the bytes'
    // length (zero-padded to whole blocks) and read up to the first zero.
    static QString jmCityID(const QByteArray &bytes);
    // The enciphered form of a city id (the build's city database step).
    static QByteArray encipherCityID(const QString &id);
    // `text` with LIKE's wild cards and the escape character escaped (for
    // "... LIKE ? ESCAPE '\'").
    static QString escapeLike(const QString &text);

private:
    WeatherCityListDB() = default;
    QString mPath;
};
