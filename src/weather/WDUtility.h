#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

// The weather module's files and database copies, China time and the day
// flag, the weather-state icon table and the weather service's addresses.
class WDUtility
{
public:
    static constexpr const char *kCityDatabase = "vtss";
    static constexpr const char *kUserDatabase = "oakmere";

    static QString appDocumentsDir();
    static QString appDocumentsFile(const QString &name);
    // A file shipped with the application: the resources folder, else the
    // build's generated data (the city database is written by the build).
    static QString appBundleFile(const QString &name);

    // Replaces Documents/vtss by the shipped copy (written beside it and
    // renamed over it, so a failed copy keeps the old file); whether it
    // succeeded.
    static bool updateSYSDatabase();
    // Copy the shipped database to Documents only when none is there.
    static bool copySYSDatabase();
    static bool copyUserDatabase();

    // Now in China time (UTC+8): its date and time read China's wall clock.
    static QDateTime currentChinaDate();
    // Computes the day flag from China time (day 07:00 to 17:59), stores
    // and returns it.
    static bool dayChinaCurrentTime();
    static bool getChinaDay();
    // For tests: the stored flag.
    static void setChinaDay(bool day);

    // The icon of a weather state; "default_status.png" for a missing state
    // or one not in the table (combined "A转B" states among them). The night
    // argument does not change the icon.
    static QImage ImageOfWeatherState(const QString &state, bool useNight);
    static QString ImageNameOfWeatherState(const QString &state, bool useNight);
    // Whether the state has an icon of its own.
    static bool isWeatherState(const QString &state);

    // Service addresses of a city id; empty for a missing id or one that is
    // not all digits.
    static QUrl WeatherChinaSKLink(const QString &cityId);
    static QUrl WeatherChinaWebAPI(const QString &cityId);
    static QUrl WeatherChinaCommonLink(const QString &cityId);
    static QUrl WeatherChinaChartLink(const QString &cityId);
    static QUrl WeatherChinaMAPI(const QString &cityId);

    static void showAlert(const QString &title);
    static void CityMoreAlert();
    // null for null, "N/A" for a text containing "暂无", else the text.
    static QString WeatherStringFilter(const QString &text);

private:
    static bool copyReplacing(const QString &from, const QString &to);
};
