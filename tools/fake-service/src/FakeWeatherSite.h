#pragma once

#include "FakeRoute.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class FakeService;

// The weather service: current conditions as JSON ("/data/sk/<id>.html")
// and each city's forecast page ("/html/weather/<id>.shtml"), made for the
// day they are asked on (China time), for every city id.
//
// Some ids answer a variant, for the tests of broken or unusual answers:
//   900000001  current conditions without "temp"
//   900000002  current conditions that are a JSON list
//   900000003  an empty observation time
//   900000004  an observation time later than now
//   900000005  an evening page: today without its high
//   900000006  states with 到 and 转 ("小到中雨", "小雨到中雨", "多云转晴")
//   900000007  a one-character city name; 900000008 a twenty-character one
//   900000009  answers that are not JSON, and a 5 MB page
//   900000010  a temperature of 999
class FakeWeatherSite
{
public:
    struct Routes
    {
        std::shared_ptr<FakeRoute> currentConditions;
        std::shared_ptr<FakeRoute> cityPage;
    };

    // Adds the two routes for `host` and returns them (their hits() count
    // the requests of each path).
    static Routes install(FakeService &service, const QString &host = QStringLiteral("weather.dravik.example"));

    // Every answer waits this long first (0 by default).
    static void setDelayMs(int milliseconds);
    // The clock the pages are made for (the system clock by default).
    static void setNow(std::function<QDateTime()> now);

    static QByteArray currentConditions(const QString &cityId, const QDateTime &now);
    static QByteArray cityPage(const QString &cityId, const QDateTime &now);

private:
    static std::atomic<int> sDelayMs;
};
