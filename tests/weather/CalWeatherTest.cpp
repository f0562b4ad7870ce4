/*
 * Checks how the shared weather service keeps its single city, downloads for it, reacts to
 * settings notices and finds a city from a position. The fixture starts a fake weather site,
 * brings up the CalWeather singleton and records the notifications it posts. Tests then act on the
 * singleton and wait for route hits, notifications or state changes, because downloads and lookups
 * finish later in the event loop. The chosen city has to agree in three places: CalWeather,
 * UserCityManager and the database file behind it.
 */
#include "WeatherFixture.h"
#include "platform/NotificationCenter.h"
#include "platform/ScriptedAlertPresenter.h"
#include "weather/FindCityGPS.h"
#include "weather/WDSetting.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

class CalWeatherTest : public WeatherFixture
{
protected:
    void SetUp() override
    {
        WeatherFixture::SetUp();
        mRoutes = startService();
        CalWeather *weather = CalWeather::sharedCalWeather();
        weather->InitWeatherData();
        // The flag sits on the shared object, and one test here ends with it on, so it is cleared
        // before the service starts.
        weather->setIsOpenGPS(false);
        weather->willStart();
        // One observer collects all the names the tests count, and for the city-found notice also
        // the name it carries. It is added after willStart, so notices posted during the start
        // itself are not counted.
        platform::NotificationCenter::defaultCenter()->addObserver(&mObserver, QString(),
                                                                   [this](const platform::Notification &n) {
                                                                       mPosted << n.name;
                                                                       if (n.name == u"CITY_GPS_FIND_NOTIFICATION"_s)
                                                                           mFound << n.object.toString();
                                                                   });
    }

    void TearDown() override
    {
        // Removed first, so that notices posted by willExit are not recorded and the callback,
        // which holds this fixture, cannot run after it is gone.
        platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
        CalWeather::sharedCalWeather()->willExit();
        WeatherFixture::TearDown();
    }

    int posts(const QString &name) const { return int(mPosted.count(name)); }

    QVariantMap changsha() const { return WeatherCityListDB::defaultDB()->queryCityInfo(u"长沙"_s); }

    FakeWeatherSite::Routes mRoutes;
    QObject mObserver;
    QStringList mPosted;
    QStringList mFound;
};

// The return values are 0 for a stored city, 2 for the city already in use and 1 for an item that
// is refused or cannot be stored.
TEST_F(CalWeatherTest, ChoosingACityKeepsOnlyIt)
{
    CalWeather *weather = CalWeather::sharedCalWeather();
    ASSERT_EQ(weather->changeCurrentCityToItem(WeatherCityListDB::defaultDB()->queryCityInfo(u"beijing"_s)), 0);
    // Waits until the first city's page was requested before switching, so that the totals of 2
    // expected further down are one request for each city.
    ASSERT_TRUE(test::waitUntil([&] { return mRoutes.cityPage->hits() == 1; }));
    ASSERT_EQ(weather->changeCurrentCityToItem(changsha()), 0);
    EXPECT_EQ(UserCityManager::defaultCenter()->count(), 1);
    EXPECT_EQ(weather->defaultCityName(), u"长沙"_s);
    // Its two downloads start at once.
    ASSERT_TRUE(test::waitUntil([&] { return mRoutes.currentConditions->hits() == 2 && mRoutes.cityPage->hits() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return weather->defaultCityInfo()->bUpdataCM == UCityInfo::Done; }));
    ASSERT_TRUE(test::waitUntil([&] { return posts(u"update_weather_data"_s) >= 1; }));
    // The same city again: 2, nothing stored, nothing fetched.
    QTest::qWait(50);
    // Read only after a short pause, so that a late request from the first choice is not blamed on
    // the repeated one.
    const int requests = mFake->requestCount();
    EXPECT_EQ(weather->changeCurrentCityToItem(changsha()), 2);
    QTest::qWait(100);
    EXPECT_EQ(mFake->requestCount(), requests);
    EXPECT_EQ(UserCityManager::defaultCenter()->count(), 1);
    // No row, or not a row: 1.
    EXPECT_EQ(weather->changeCurrentCityToItem(QVariant()), 1);
    EXPECT_EQ(weather->changeCurrentCityToItem(u"长沙"_s), 1);
    // The city survives the background and comes back.
    weather->willExit();
    EXPECT_FALSE(weather->defaultCityInfo());
    weather->willStart();
    ASSERT_TRUE(weather->defaultCityInfo());
    EXPECT_EQ(weather->defaultCityName(), u"长沙"_s);
    // No wait stands between willStart and this check: the weather itself, and not just the city's
    // name, must be back as soon as the start returns.
    EXPECT_TRUE(weather->defaultCityInfo()->mCWData);
}

// The notices take effect at once, so the flags can be read straight after the posts and show the
// last value, 0. Only the update is delayed, and the three posts must share one.
TEST_F(CalWeatherTest, SettingsBurstsGiveOneUpdate)
{
    // Shortens the service's delays to a fifth, so that the pause of 200 ms below is long enough
    // to catch an unwanted second update.
    platform::ScopedTimeScale scale(0.2);
    auto *center = platform::NotificationCenter::defaultCenter();
    center->post(u"SET_WEATHER_ATTRIBUTE_NOTIFICATON"_s, 1);
    center->post(u"SET_WEATHER_ATTRIBUTE_NOTIFICATON"_s, 2);
    center->post(u"SET_WEATHER_ATTRIBUTE_NOTIFICATON"_s, 0);
    EXPECT_FALSE(WDSetting::getAutoUpdateFlag());
    EXPECT_FALSE(CalWeather::sharedCalWeather()->isOpenGPS());
    ASSERT_TRUE(test::waitUntil([&] { return posts(u"update_weather_data"_s) > 0; }));
    // And no second one after it.
    QTest::qWait(200);
    EXPECT_EQ(posts(u"update_weather_data"_s), 1);
}

TEST_F(CalWeatherTest, TheQueueEndStoresTheLastUpdate)
{
    CalWeather *weather = CalWeather::sharedCalWeather();
    ASSERT_EQ(weather->changeCurrentCityToItem(changsha()), 0);
    ASSERT_TRUE(test::waitUntil([&] { return posts(u"update_last_date"_s) == 1; }));
    EXPECT_TRUE(WDSetting::getLastDownloadDataDateString().startsWith(u"最后更新: "_s));
    const int before = mFake->requestCount();
    weather->updateAllCityWeather();
    // One stored city costs two requests, the current conditions and the city page, so a full
    // update adds exactly 2.
    ASSERT_TRUE(test::waitUntil([&] { return mFake->requestCount() == before + 2; }));
}

// In these cases the first name ending in 市 or 县 wins and loses that ending, so the order decides
// between 宁乡 and 长沙. A 区 is passed over when such a name follows, but is returned whole when it
// stands alone. Surrounding blanks are trimmed, and an empty list gives an empty name.
TEST(CalWeatherNames, PlaceNameChoice)
{
    struct Case
    {
        QVariantList names;
        QString chosen;
    };
    const Case cases[] = {
        {{u"朝阳区"_s, u"北京市"_s, u"北京"_s}, u"北京"_s},
        {{u"海淀区"_s}, u"海淀区"_s},
        {{u"宁乡县"_s, u"长沙市"_s}, u"宁乡"_s},
        {{u"长沙市"_s, u"宁乡县"_s}, u"长沙"_s},
        {{u" 长沙市\t"_s, u"湖南省"_s}, u"长沙"_s},
        {{}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalWeather::choosePlaceName(c.names), c.chosen);
}

TEST_F(CalWeatherTest, PositionLookupChoosesTheNearestCity)
{
    // A recorded fix near Changsha, and leave given when asked.
    const QString track = mHome->path() + u"/track.nmea"_s;
    QFile file(track);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // NMEA writes degrees and minutes together: 2814.000 N is 28° 14', about 28.233, and 11256.000
    // E is 112° 56', about 112.933. The digits after the asterisk are a checksum over the
    // sentence, so changing a coordinate means computing them again.
    file.write("$GPRMC,020000.00,A,2814.000,N,11256.000,E,0.0,0.0,141214,,,A*51\r\n"
               "$GPGGA,020000.00,2814.000,N,11256.000,E,1,08,1.0,50.0,M,0.0,M,,*6C\r\n");
    // Closing writes the buffered text out, which must happen before the lookup opens the file.
    file.close();
    // The source setting and the scripted answer, 1 for yes, must both be in place before the
    // notice below starts the lookup.
    platform::UserDefaults::standardUserDefaults().setValue(u"WeatherPositionSource"_s, QString(u"file:"_s + track));
    platform::ScopedAlertPresenter alerts;
    alerts.presenter().answer(1);
    platform::ScopedTimeScale scale(0.1);

    CalWeather *weather = CalWeather::sharedCalWeather();
    platform::NotificationCenter::defaultCenter()->post(u"SET_WEATHER_ATTRIBUTE_NOTIFICATON"_s, 3);
    ASSERT_TRUE(test::waitUntil([&] { return !mFound.isEmpty(); }, 8000));
    EXPECT_EQ(mFound.first(), u"长沙"_s);
    EXPECT_EQ(weather->defaultCityName(), u"长沙"_s);
    // A lookup that found a city switches itself off; the refused one in the next test stays on.
    EXPECT_FALSE(weather->isOpenGPS());
    EXPECT_EQ(FindCityGPS::authorization(), FindCityGPS::Allowed);
}

TEST_F(CalWeatherTest, PositionLookupAsksFirstAndTakesNo)
{
    platform::UserDefaults::standardUserDefaults().setValue(u"WeatherPositionSource"_s, u"file:/nowhere"_s);
    platform::ScopedAlertPresenter alerts;
    alerts.presenter().answer(0);
    platform::ScopedTimeScale scale(0.1);
    CalWeather *weather = CalWeather::sharedCalWeather();
    weather->setIsOpenGPS(true);
    weather->performGPSFind();
    // The answer arrives through the event loop, so the test waits for the permission to leave its
    // undecided state and only then checks which way it went.
    ASSERT_TRUE(test::waitUntil([&] { return FindCityGPS::authorization() != FindCityGPS::NotDetermined; }));
    EXPECT_EQ(FindCityGPS::authorization(), FindCityGPS::Denied);
    EXPECT_FALSE(weather->defaultCityInfo());
    // A failure leaves the lookup switched on for the next start.
    EXPECT_TRUE(weather->isOpenGPS());
}

TEST_F(CalWeatherTest, AFailedRemovalKeepsTheOldCity)
{
    CalWeather *weather = CalWeather::sharedCalWeather();
    ASSERT_EQ(weather->changeCurrentCityToItem(changsha()), 0);
    // The store refuses to delete 长沙's row.
    sqlite3 *db = nullptr;
    // Opens the store's file through a second connection. A trigger is kept in the database
    // itself, so it also binds the connection the service uses.
    ASSERT_EQ(sqlite3_open(UserCityManager::defaultCenter()->userCitysDbPath().toUtf8().constData(), &db), SQLITE_OK);
    // ABORT makes the DELETE fail and undoes it. The WHEN clause limits this to the old city, so a
    // newly added 北京 row can still be taken out again.
    const QByteArray trigger = "CREATE TRIGGER keep BEFORE DELETE ON user_citydb WHEN OLD.cityname = '长沙' "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END;";
    ASSERT_EQ(sqlite3_exec(db, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the switch, so that this connection cannot hold a lock while the service
    // writes.
    sqlite3_close(db);
    EXPECT_EQ(weather->changeCurrentCityToItem(WeatherCityListDB::defaultDB()->queryCityInfo(u"北京"_s)), 1);
    EXPECT_EQ(UserCityManager::defaultCenter()->count(), 1);
    EXPECT_EQ(weather->defaultCityName(), u"长沙"_s);
    // The first count may come from memory. After the reload it comes from the store, which shows
    // that no 北京 row was left behind by the failed switch.
    UserCityManager::defaultCenter()->updateReload();
    EXPECT_EQ(UserCityManager::defaultCenter()->count(), 1);
}
