/*
 * Makes up weather for a numeric city id: a small JSON document of current conditions and an HTML
 * page of seven days, both computed from the id and a moment in time. The two routes take the id
 * from the path, and read the clock and the delay anew for each request. Certain ids select
 * unusual answers, tested at the spot they affect. Clock and delay are shared by the whole
 * process, so a value set for one service stays in force for the next.
 */
#include "FakeWeatherSite.h"

#include "FakeResponse.h"
#include "FakeService.h"

#include <QMutex>
#include <QTimeZone>

#include <array>

// Atomic because it can be set on one thread while a handler reads it on the server's.
std::atomic<int> FakeWeatherSite::sDelayMs{0};

namespace {

QMutex gNowLock;
std::function<QDateTime()> gNow;

QDateTime now()
{
    // The lock is held while the custom clock runs, so that clock must not call setNow(), which
    // would deadlock. With no clock set, the real UTC time is used.
    QMutexLocker locker(&gNowLock);
    return gNow ? gNow() : QDateTime::currentDateTimeUtc();
}

struct Day
{
    const char *state;
    int high;
    int low;
    const char *wind;
    const char *force;
};

// Indexed by days from today, not by weekday: the first entry is today's weather whatever the
// date.
constexpr std::array<Day, 7> kWeek = {{
    {"多云转晴", 12, 3, "北风", "3-4级转小于3级"},
    {"晴", 14, 4, "东北风", "小于3级"},
    {"小雨", 10, 6, "东风", "3-4级"},
    {"阴", 9, 5, "东南风", "小于3级"},
    {"多云，局部有阵雨", 11, 5, "南风", "3-4级"},
    {"晴转多云", 15, 7, "无持续风向", "小于3级"},
    {"中雨", 8, 4, "北风", "4-5级"},
}};

QString cityName(const QString &id)
{
    // Two ids give names of extreme length, one and twenty characters; the others share one name.
    if (id == QLatin1String("900000007"))
        return QStringLiteral("京");
    if (id == QLatin1String("900000008"))
        return QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    return QStringLiteral("样例城市");
}

QString weekName(int weekday)
{
    static const char16_t *names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    // Qt counts weekdays from Monday = 1 to Sunday = 7, so Sunday takes index 6.
    return QStringLiteral("星期") + QString::fromUtf16(names[(weekday - 1) % 7]);
}

} // namespace

void FakeWeatherSite::setDelayMs(int milliseconds)
{
    sDelayMs = milliseconds;
}

void FakeWeatherSite::setNow(std::function<QDateTime()> clock)
{
    // Passing an empty function brings back the real clock.
    QMutexLocker locker(&gNowLock);
    gNow = std::move(clock);
}

QByteArray FakeWeatherSite::currentConditions(const QString &id, const QDateTime &when)
{
    // The first early answer is valid JSON of another shape, an array around an empty object; the
    // second isn't JSON at all.
    if (id == QLatin1String("900000002"))
        return QByteArrayLiteral("[{\"weatherinfo\":{}}]");
    if (id == QLatin1String("900000009"))
        return QByteArrayLiteral("<html>not json");
    // The offset is in seconds, giving UTC+8: 01:05 UTC is shown as 09:05.
    const QDateTime china = when.toTimeZone(QTimeZone(8 * 3600));
    QString time = QStringLiteral("%1:%2").arg(china.time().hour(), 2, 10, QChar(u'0')).arg(china.time().minute(), 2, 10, QChar(u'0'));
    // Leaves the "time" key in place with an empty value.
    if (id == QLatin1String("900000003"))
        time.clear();
    // Puts the report in the next hour: at 14:20 it says 15:05. The cap keeps the hour valid, so
    // at 23:20 it says 23:05.
    if (id == QLatin1String("900000004"))
        time = QStringLiteral("%1:05").arg(qMin(23, china.time().hour() + 1), 2, 10, QChar(u'0'));
    // The last two digits choose a value from 5 to 19: an id ending in 17 gives 5 + 17 % 15 = 7.
    const int temp = 5 + int(id.right(2).toInt() % 15);
    QString temperature = QString::number(temp);
    if (id == QLatin1String("900000010"))
        temperature = QStringLiteral("999");
    // For one id the "temp" key is left out altogether. Its comma belongs to the inserted piece,
    // so the JSON stays valid either way.
    QString json = QStringLiteral("{\"weatherinfo\":{\"city\":\"%1\",\"cityid\":\"%2\",%3\"WD\":\"东北风\","
                                  "\"WS\":\"2级\",\"SD\":\"65%\",\"AP\":\"1016hPa\",\"sm\":\"1.2\",\"time\":\"%4\"}}")
                       .arg(cityName(id), id,
                            id == QLatin1String("900000001") ? QString()
                                                             : QStringLiteral("\"temp\":\"%1\",").arg(temperature),
                            time);
    return json.toUtf8();
}

QByteArray FakeWeatherSite::cityPage(const QString &id, const QDateTime &when)
{
    if (id == QLatin1String("900000009")) {
        // A huge page of nothing the reader looks for.
        QByteArray page("<html><body>");
        const QByteArray filler(1024, 'x');
        // 5120 paragraphs of 1024 letters each make slightly more than 5 MiB.
        for (int i = 0; i < 5 * 1024; ++i)
            page += "<p>" + filler + "</p>";
        return page + "</body></html>";
    }
    // The date is taken after the shift to UTC+8, so from 16:00 UTC on, "today" is already the
    // next day.
    const QDateTime china = when.toTimeZone(QTimeZone(8 * 3600));
    const QDate today = china.date();
    // For this id today's entry has no high temperature: the whole paragraph is dropped, not just
    // its number, while the low stays.
    const bool evening = id == QLatin1String("900000005");
    QString days;
    for (int i = 0; i < 7; ++i) {
        Day day = kWeek[i % 7];
        QString state = QString::fromUtf8(day.state);
        // Replaces only the wording, with one range form today and another tomorrow; temperatures
        // and wind still come from the table.
        if (id == QLatin1String("900000006"))
            state = i == 0 ? QStringLiteral("小到中雨") : i == 1 ? QStringLiteral("小雨到中雨") : QStringLiteral("多云转晴");
        const QDate date = today.addDays(i);
        const QString high = evening && i == 0 ? QString()
                                               : QStringLiteral("<p class=\"tem tem1\"><span>%1</span><i>°C</i></p>").arg(day.high);
        days += QStringLiteral("<li class=\"dn%1\"><h1>%2日（%3）</h1><h2>%4</h2>"
                               "<p class=\"wea\" title=\"%5\">%5</p>%6"
                               "<p class=\"tem tem2\"><span>%7</span><i>°C</i></p>"
                               "<p class=\"win\"><em><span title=\"%8\" class=\"N\"></span><span title=\"%8\" class=\"N\"></span></em>"
                               "<i>%9</i></p></li>\n")
                    .arg(i == 0 ? QStringLiteral(" on") : QString())
                    .arg(date.day())
                    .arg(i == 0 ? QStringLiteral("今天") : weekName(date.dayOfWeek()))
                    .arg(date.toString(QStringLiteral("M月d日")), state, high)
                    .arg(day.low)
                    .arg(QString::fromUtf8(day.wind), QString::fromUtf8(day.force));
    }
    // The hour is fixed at 08:00 and doesn't follow `when`.
    const QString stamp = QStringLiteral("%1-%2-%3 08:00").arg(today.year()).arg(today.month(), 2, 10, QChar(u'0')).arg(today.day(), 2, 10, QChar(u'0'));
    // Each arg() fills the lowest marker left, so the calls must keep the numbering's order, with
    // %10 last. For 5 March 2024 the hidden update time reads 2024030508, padded, while the title
    // has the month and day unpadded.
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>天气</title></head><body>\n"
            "<div class=\"box\">\n<div class=\"ctop\"><div class=\"cityName\"><h3>%1</h3></div></div>\n"
            "<div id=\"tabDays\">\n"
            "<input type=\"hidden\" id=\"fc_7d_update_time\" value=\"%2%3%4%5\"/>\n"
            "<input type=\"hidden\" id=\"hidden_title\" value=\"%6月%7日08时 %8 多云 12/3°C\"/>\n"
            "<p class=\"updataTime\">%9更新</p>\n"
            "<div class=\"m1\"><p class=\"sunUp\">日出 07:05</p><p class=\"sunDown\">日落 17:30</p></div>\n"
            "<div class=\"m2\"><p class=\"sunUp\">日出 07:06</p><p class=\"sunDown\">日落 17:30</p></div>\n"
            "<div class=\"c7d m3\" id=\"7d\"><ul class=\"t clearfix\">\n%10</ul></div>\n</div>\n</div>\n"
            "<div id=\"aboutZS\"><h2 class=\"weatheH1\">生活指数 %9</h2><ul>\n"
            "<li><h3><a href=\"#\"><b>紫外线指数</b></a></h3><section class=\"index_uvdetail\"></section>"
            "<section class=\"imgArea\"><img src=\"/img/uv.png\"/><aside><b>弱</b>辐射较弱，涂擦SPF12-15的防晒护肤品。</aside></section></li>\n"
            "</ul></div>\n</body></html>\n")
            .arg(cityName(id))
            .arg(today.year())
            .arg(today.month(), 2, 10, QChar(u'0'))
            .arg(today.day(), 2, 10, QChar(u'0'))
            .arg(QStringLiteral("08"))
            .arg(today.month())
            .arg(today.day())
            .arg(weekName(today.dayOfWeek()))
            .arg(stamp)
            .arg(days);
    return page.toUtf8();
}

FakeWeatherSite::Routes FakeWeatherSite::install(FakeService &service, const QString &host)
{
    Routes routes;
    routes.currentConditions = service.route("GET", host, QStringLiteral("/data/sk/(\\d+)\\.html"), FakeRoute::Regex);
    routes.currentConditions->handle([](const FakeRequest &request) {
        // Capture 0 is the first group of the pattern, the city id.
        return FakeResponse::json(currentConditions(request.captures().value(0), now())).withDelay(sDelayMs);
    });
    routes.cityPage = service.route("GET", host, QStringLiteral("/html/weather/(\\d+)\\.shtml"), FakeRoute::Regex);
    routes.cityPage->handle([](const FakeRequest &request) {
        // cityPage() returns UTF-8 bytes but html() is given text, so they are decoded first.
        return FakeResponse::html(QString::fromUtf8(cityPage(request.captures().value(0), now())), "utf-8")
            .withDelay(sDelayMs);
    });
    return routes;
}
