/*
 * Checks the weather module's rules that need no screen: day or night by China time, the icon for
 * a state, the addresses made from a city id, the copied city database with its version, and the
 * settings' first values. The fixture gives each test its own home, defaults and clock, so a test
 * can overwrite files and settings.
 */
#include "WeatherFixture.h"
#include "weather/WDSetting.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

class WDUtilityTest : public WeatherFixture
{
};

TEST_F(WDUtilityTest, DayFlagInChinaTimeWhateverTheDeviceZone)
{
    struct Case
    {
        int hour, minute;
        bool day;
    };
    // Day runs from 7:00 up to, but not including, 18:00.
    const Case cases[] = {{6, 59, false}, {7, 0, true}, {17, 59, true}, {18, 0, false}, {0, 0, false}};
    // A zone with daylight saving, on the day its clocks change.
    for (const char *zone : {"America/New_York", "Europe/Berlin", "UTC"}) {
        for (const Case &c : cases) {
            // The instant stays the same and only its zone changes: 7:00 in China is 18:00 of the
            // day before in New York, which a check of the local hour would call night.
            mClock->set(chinaTime(2015, 3, 8, c.hour, c.minute).toTimeZone(QTimeZone(zone)));
            EXPECT_EQ(WDUtility::dayChinaCurrentTime(), c.day) << zone << ' ' << c.hour << ':' << c.minute;
            EXPECT_EQ(WDUtility::getChinaDay(), c.day);
        }
    }
}

TEST_F(WDUtilityTest, IconsByState)
{
    struct Case
    {
        QString state, file;
    };
    // The whole text has to match: 多云转晴 ends in 晴 and still gets the default picture.
    const Case cases[] = {
        {u"大到暴雨"_s, u"011.png"_s}, {u"小到中雨"_s, u"009.png"_s}, {u"晴"_s, u"001.png"_s},
        {u"霾"_s, u"018.png"_s},        {u"多云转晴"_s, u"default_status.png"_s},
        {u"冰雹"_s, u"default_status.png"_s}, {QString(), u"default_status.png"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WDUtility::ImageNameOfWeatherState(c.state, false), c.file) << qPrintable(c.state);
        EXPECT_EQ(WDUtility::ImageNameOfWeatherState(c.state, true), c.file);
        EXPECT_FALSE(WDUtility::ImageOfWeatherState(c.state, false).isNull()) << qPrintable(c.file);
    }
}

TEST_F(WDUtilityTest, AddressesTakeDigitIdsOnly)
{
    EXPECT_EQ(WDUtility::WeatherChinaSKLink(u"101250101"_s), QUrl(u"http://weather.dravik.example/data/sk/101250101.html"_s));
    EXPECT_EQ(WDUtility::WeatherChinaCommonLink(u"101250101"_s),
              QUrl(u"http://weather.dravik.example/html/weather/101250101.shtml"_s));
    EXPECT_EQ(WDUtility::WeatherChinaChartLink(u"1"_s).path(), u"/sk2/1.xml"_s);
    EXPECT_EQ(WDUtility::WeatherChinaMAPI(u"1"_s).path(), u"/data/1.html"_s);
    // The full-width １２ are digits to Unicode, so a test with QChar::isDigit() would let them
    // through.
    for (const QString &bad : {QString(), u""_s, u"../1"_s, u"1?x=2"_s, u"１２"_s, u"12 "_s})
        EXPECT_TRUE(WDUtility::WeatherChinaSKLink(bad).isEmpty()) << qPrintable(bad);
}

TEST_F(WDUtilityTest, CityDatabaseVersion)
{
    const QString copy = WDUtility::appDocumentsFile(u"vtss"_s);
    QFile::remove(copy);
    // No version: the copy is replaced and 1 stored.
    CalWeather::sharedCalWeather()->InitWeatherData();
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(WDSetting::getDBUpdateVersion(), 1);
    // Version 1: an existing copy stays as it is.
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Four bytes, so the size alone shows later whether the file was replaced.
        file.write("mine");
    }
    CalWeather::sharedCalWeather()->InitWeatherData();
    EXPECT_EQ(QFileInfo(copy).size(), 4);
    // A failed replacement keeps the old file and the version unset.
    WDSetting::setDBUpdateVersion(0);
    qputenv("DRAVIK_RESOURCES", mHome->path().toUtf8() + "/nowhere");
    EXPECT_FALSE(WDUtility::updateSYSDatabase());
    // The environment belongs to the whole process and would reach later tests.
    qunsetenv("DRAVIK_RESOURCES");
    EXPECT_EQ(QFileInfo(copy).size(), 4);
    EXPECT_EQ(WDSetting::getDBUpdateVersion(), 0);
}

TEST_F(WDUtilityTest, SettingsDefaults)
{
    EXPECT_TRUE(WDSetting::getTempUnitFlag());
    // Reading the unit has also stored its default.
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().hasStoredValue(u"tempunit_is_c"_s));
    EXPECT_TRUE(WDSetting::getAutoUpdateFlag());
    EXPECT_FALSE(WDSetting::getAutoUpdateLocationFlag());
    EXPECT_EQ(WDSetting::getLastDownloadDataDateString(), u""_s);
    WDSetting::setLastDownloadDataDateString(u"今天"_s);
    // The prefix comes only with a stored text; the unset value above stays empty.
    EXPECT_EQ(WDSetting::getLastDownloadDataDateString(), u"最后更新: 今天"_s);
    platform::UserDefaults::standardUserDefaults().setValue(u"_nimbral_db_version"_s, u"x"_s);
    EXPECT_EQ(WDSetting::getDBUpdateVersion(), 0);
}
