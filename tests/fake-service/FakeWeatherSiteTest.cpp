/*
 * Starts a fake service with a sample site and weather routes, then fetches weather addresses from
 * it and checks the status, the content and the request counts. The network manager goes through
 * the fake's proxy, so requests for the example host reach the fake.
 */
#include "FakeFetch.h"
#include "FakeSampleSite.h"
#include "FakeService.h"
#include "FakeWeatherSite.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The sample service answers the weather of any city id, and counts each
// path's requests.
TEST(FakeWeatherSiteTest, SampleServesWeatherOfAnyCity)
{
    FakeService fake;
    FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
    const FakeWeatherSite::Routes routes = FakeWeatherSite::install(fake);
    ASSERT_TRUE(fake.start());
    QNetworkAccessManager manager;
    manager.setProxy(fake.networkProxy());

    const auto now = fakefetch::get(manager, u"http://weather.dravik.example/data/sk/101250101.html"_s);
    EXPECT_EQ(now.status, 200);
    const QJsonObject info = QJsonDocument::fromJson(now.body).object().value(u"weatherinfo"_s).toObject();
    EXPECT_EQ(info.value(u"cityid"_s).toString(), u"101250101"_s);
    // A missing key also reads as an empty string here, so this fails both when temp is absent and
    // when it is blank.
    EXPECT_FALSE(info.value(u"temp"_s).toString().isEmpty());
    const auto page = fakefetch::get(manager, u"http://weather.dravik.example/html/weather/101250101.shtml"_s);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("id=\"7d\""));
    // The counts are read before the further /data/sk/ requests below, which could raise the first
    // one.
    EXPECT_EQ(routes.currentConditions->hits(), 1);
    EXPECT_EQ(routes.cityPage->hits(), 1);
    // Ids that are not digits are not weather addresses.
    EXPECT_EQ(fakefetch::get(manager, u"http://weather.dravik.example/data/sk/x.html"_s).status, 404);
    // A variant: no temperature.
    const auto broken = fakefetch::get(manager, u"http://weather.dravik.example/data/sk/900000001.html"_s);
    EXPECT_FALSE(QJsonDocument::fromJson(broken.body).object().value(u"weatherinfo"_s).toObject().contains(u"temp"_s));
}
