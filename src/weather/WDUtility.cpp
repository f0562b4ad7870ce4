/*
 * Gathers the helpers the weather module shares: locating and copying its database files, telling
 * day from night in China, and turning a weather state into an icon or a city id into a URL. The
 * copy functions take a file from the application's resources and put it in the documents folder.
 * The day flag is the one piece of changeable state here; it is refreshed only when
 * dayChinaCurrentTime runs, and getChinaDay just returns the last result.
 */
#include "weather/WDUtility.h"

#include "foundation/net/ServiceHosts.h"
#include "platform/AlertPresenter.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

namespace {

// Counts as day until the first computation or an explicit setChinaDay.
bool gChinaDay = true;

// Built on the first call and then shared. States are matched as whole strings, and several may
// use one icon: "小到中雨" has the same "009" as "中雨".
const QHash<QString, QString> &iconTable()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("晴"), QStringLiteral("001")},        {QStringLiteral("晴间多云"), QStringLiteral("001")},
        {QStringLiteral("多云"), QStringLiteral("002")},      {QStringLiteral("阴"), QStringLiteral("003")},
        {QStringLiteral("阵雨"), QStringLiteral("004")},      {QStringLiteral("雷阵雨"), QStringLiteral("005")},
        {QStringLiteral("雷阵雨伴有冰雹"), QStringLiteral("006")}, {QStringLiteral("雨夹雪"), QStringLiteral("007")},
        {QStringLiteral("小雨"), QStringLiteral("008")},      {QStringLiteral("中雨"), QStringLiteral("009")},
        {QStringLiteral("大雨"), QStringLiteral("010")},      {QStringLiteral("暴雨"), QStringLiteral("011")},
        {QStringLiteral("特大暴雨"), QStringLiteral("012")},  {QStringLiteral("阵雪"), QStringLiteral("013")},
        {QStringLiteral("小雪"), QStringLiteral("014")},      {QStringLiteral("中雪"), QStringLiteral("015")},
        {QStringLiteral("大雪"), QStringLiteral("016")},      {QStringLiteral("暴雪"), QStringLiteral("017")},
        {QStringLiteral("雾"), QStringLiteral("018")},        {QStringLiteral("霾"), QStringLiteral("018")},
        {QStringLiteral("冻雨"), QStringLiteral("019")},      {QStringLiteral("沙尘暴"), QStringLiteral("020")},
        {QStringLiteral("浮尘"), QStringLiteral("021")},      {QStringLiteral("扬沙"), QStringLiteral("022")},
        {QStringLiteral("强沙尘暴"), QStringLiteral("023")},  {QStringLiteral("小到中雨"), QStringLiteral("009")},
        {QStringLiteral("中到大雨"), QStringLiteral("010")},  {QStringLiteral("大到暴雨"), QStringLiteral("011")},
        {QStringLiteral("大到暴雪"), QStringLiteral("016")},  {QStringLiteral("小到中雪"), QStringLiteral("015")},
        {QStringLiteral("中到大雪"), QStringLiteral("016")},
    };
    return table;
}

// Accepts ASCII digits only, whereas QChar::isDigit would also let digits of other scripts
// through. Empty text is refused.
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The id is checked before it enters the path, so it cannot bring in a slash or a query. The inner
// arg fills the path first: id "123" with "/data/sk/%1.html" gives "/data/sk/123.html", which is
// then joined to the host.
QUrl address(ServiceHosts::Service service, const QString &path, const QString &cityId)
{
    if (!isDigits(cityId))
        return QUrl();
    return QUrl(QStringLiteral("http://%1%2").arg(ServiceHosts::host(service), path.arg(cityId)));
}

} // namespace

QString WDUtility::appDocumentsDir()
{
    return platform::AppFolders::documents();
}

QString WDUtility::appDocumentsFile(const QString &name)
{
    // Without a documents folder the result is empty. Joining the name to an empty folder would
    // instead give a path relative to the working directory.
    const QString dir = appDocumentsDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

QString WDUtility::appBundleFile(const QString &name)
{
    const QString shipped = platform::AppFolders::resource(name);
#ifdef DRAVIK_GENERATED_RESOURCE_DIR
    // The build's folder is used only if the shipped file is missing and DRAVIK_RESOURCES is unset
    // or empty. With that variable set, the missing path is returned as it is, so callers must
    // still expect a file that does not exist.
    if (!QFileInfo::exists(shipped) && qEnvironmentVariableIsEmpty("DRAVIK_RESOURCES"))
        return QDir(QStringLiteral(DRAVIK_GENERATED_RESOURCE_DIR)).filePath(name);
#endif
    return shipped;
}

// The target folder is made first, and if that fails no copy is tried.
bool WDUtility::copyReplacing(const QString &from, const QString &to)
{
    // Written beside it and renamed over it once complete, the user's alone.
    return platform::PrivateFile::makeFolder(QFileInfo(to).absolutePath()) && platform::PrivateFile::copy(from, to);
}

bool WDUtility::updateSYSDatabase()
{
    return copyReplacing(appBundleFile(QLatin1String(kCityDatabase)), appDocumentsFile(QLatin1String(kCityDatabase)));
}

bool WDUtility::copySYSDatabase()
{
    const QString target = appDocumentsFile(QLatin1String(kCityDatabase));
    // An existing file counts as success and is not compared with the shipped one. Newer shipped
    // data therefore arrives only through updateSYSDatabase.
    if (QFileInfo::exists(target))
        return true;
    return copyReplacing(appBundleFile(QLatin1String(kCityDatabase)), target);
}

bool WDUtility::copyUserDatabase()
{
    const QString target = appDocumentsFile(QLatin1String(kUserDatabase));
    // An existing user database is kept, so what it holds survives later calls.
    if (QFileInfo::exists(target))
        return true;
    return copyReplacing(appBundleFile(QLatin1String(kUserDatabase)), target);
}

QDateTime WDUtility::currentChinaDate()
{
    // The fixed offset of 28800 seconds makes the result independent of the device's time zone.
    // 23:30 UTC reads as 07:30 on the next day, which dayChinaCurrentTime counts as day.
    return platform::Clock::now().toTimeZone(QTimeZone(8 * 3600));
}

bool WDUtility::dayChinaCurrentTime()
{
    const int hour = currentChinaDate().time().hour();
    // Only the hour is compared, so 17:59 is still day and 18:00 is night.
    gChinaDay = hour >= 7 && hour <= 17;
    return gChinaDay;
}

bool WDUtility::getChinaDay()
{
    return gChinaDay;
}

void WDUtility::setChinaDay(bool day)
{
    gChinaDay = day;
}

QString WDUtility::ImageNameOfWeatherState(const QString &state, bool useNight)
{
    Q_UNUSED(useNight)
    const auto found = iconTable().constFind(state);
    // An empty state also gets the default icon, as the table has no empty key.
    if (state.isNull() || found == iconTable().constEnd())
        return QStringLiteral("default_status.png");
    return *found + QStringLiteral(".png");
}

QImage WDUtility::ImageOfWeatherState(const QString &state, bool useNight)
{
    // The image is null if the icon file is missing or cannot be read, so callers should test
    // isNull.
    return QImage(appBundleFile(QStringLiteral("weather/") + ImageNameOfWeatherState(state, useNight)));
}

bool WDUtility::isWeatherState(const QString &state)
{
    return iconTable().contains(state);
}

QUrl WDUtility::WeatherChinaSKLink(const QString &cityId)
{
    return address(ServiceHosts::Service::Weather, QStringLiteral("/data/sk/%1.html"), cityId);
}

QUrl WDUtility::WeatherChinaWebAPI(const QString &cityId)
{
    return address(ServiceHosts::Service::Weather, QStringLiteral("/html/weather/%1.shtml"), cityId);
}

QUrl WDUtility::WeatherChinaCommonLink(const QString &cityId)
{
    return WeatherChinaWebAPI(cityId);
}

QUrl WDUtility::WeatherChinaChartLink(const QString &cityId)
{
    return address(ServiceHosts::Service::WeatherChart, QStringLiteral("/sk2/%1.xml"), cityId);
}

QUrl WDUtility::WeatherChinaMAPI(const QString &cityId)
{
    return address(ServiceHosts::Service::WeatherMobile, QStringLiteral("/data/%1.html"), cityId);
}

void WDUtility::showAlert(const QString &title)
{
    // Without a shared presenter the message is dropped silently.
    if (auto presenter = platform::AlertPresenter::shared())
        presenter->notice(title, QString(), {QStringLiteral("确认")});
}

void WDUtility::CityMoreAlert()
{
    if (auto presenter = platform::AlertPresenter::shared())
        presenter->notice(QStringLiteral("警告"), QStringLiteral("最多支持十个城市"), {QStringLiteral("OK")});
}

QString WDUtility::WeatherStringFilter(const QString &text)
{
    if (text.isNull())
        return QString();
    // The marker may stand anywhere in the text, and the whole text is then replaced.
    return text.contains(QStringLiteral("暂无")) ? QStringLiteral("N/A") : text;
}
