#pragma once

// A weather test: its own home (Documents with the shipped city database),
// fresh user defaults, a fixed clock, the fake weather service as the
// application proxy, and the weather module's singletons put back after.

#include "FakeService.h"
#include "FakeWeatherSite.h"
#include "platform/Clock.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "weather/CalWeather.h"
#include "weather/UserCityManager.h"
#include "weather/WDUtility.h"
#include "weather/WeatherCityListDB.h"
#include "weather/ZWQueueManager.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

class WeatherFixture : public ::testing::Test
{
protected:
    // 2014-12-14 10:00 China time.
    static QDateTime chinaTime(int year, int month, int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(8 * 3600));
    }

    void SetUp() override
    {
        mHome.emplace();
        mDefaults.emplace();
        mClock.emplace(chinaTime(2014, 12, 14, 10));
        FakeWeatherSite::setNow([] { return platform::Clock::now(); });
        WeatherCityListDB::defaultDB()->setDbPath(QString());
        ASSERT_TRUE(WDUtility::updateSYSDatabase()) << "the build writes the city database";
    }

    void TearDown() override
    {
        UserCityManager::defaultCenter()->destroyAllNetRequest();
        UserCityManager::defaultCenter()->closeUserCitysDb();
        CalWeather::sharedCalWeather()->cancelGetGPS();
        platform::Delayed::cancelAll(CalWeather::sharedCalWeather());
        CalWeather::sharedCalWeather()->setIsOpenGPS(false);
        FakeWeatherSite::setNow({});
        FakeWeatherSite::setDelayMs(0);
        if (mFake) {
            mProxy.reset();
            mFake->stop();
            mFake.reset();
        }
        mClock.reset();
        mDefaults.reset();
        mHome.reset();
    }

    // Starts the fake weather service and points the client at it.
    FakeWeatherSite::Routes startService()
    {
        mFake = std::make_unique<FakeService>();
        EXPECT_TRUE(mFake->start());
        mProxy.emplace(mFake->networkProxy());
        return FakeWeatherSite::install(*mFake);
    }

    // The store opened with the queue ready, as the controller's start
    // leaves them.
    static UserCityManager *openStore()
    {
        UserCityManager *store = UserCityManager::defaultCenter();
        EXPECT_TRUE(store->initUserCitysDb());
        ZWQueueManager *queue = ZWQueueManager::defaultCenter();
        queue->setDelegate(store);
        queue->readly();
        queue->setMaxQueueCount(10);
        return store;
    }

    static QVariantMap row(const QString &name, const QString &id, const QString &pinyin = QString(),
                           const QString &code = QString())
    {
        return {{QStringLiteral("city_name"), name},
                {QStringLiteral("city_id"), id},
                {QStringLiteral("city_e_name"), pinyin},
                {QStringLiteral("tel_code"), code}};
    }

    std::optional<test::ScopedHome> mHome;
    std::optional<platform::ScopedUserDefaults> mDefaults;
    std::optional<platform::ScopedClock> mClock;
    std::unique_ptr<FakeService> mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
};
