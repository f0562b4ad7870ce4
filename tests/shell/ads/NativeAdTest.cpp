/*
 * Checks native ads from the service's JSON to the widget that shows them. Parsing and star
 * ratings are tested directly; the fixture tests answer "/native" from a fake server and let a
 * loader or a cell fetch from it. Loading is asynchronous, so they wait on a condition before they
 * read the result. Routes and identifiers are set before the loader or cell is created, so that
 * its first request finds its answer. The ad centre is shared, so it is released after each
 * fixture test.
 */
#include "AdsFixture.h"

#include "forum/model/Settings.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/IMNativeExtended.h"
#include "shell/ads/NativeAdMetadata.h"
#include "shell/ads/VTAdsCell.h"

#include "support/MarkupCases.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

// Text that is not a JSON object gives an empty object, not an error, so a typo in a case shows up
// as a failed comparison of the fields.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(NativeAdMetadataParse, ReadsTheContentKeys)
{
    const struct
    {
        // Also serves as the failure message, which tells the cases apart.
        const char *content;
        QString desc;
        QString img;
        QString landing;
    } cases[] = {
        // "subtitle" wins over "desc".
        {R"({"title":"t","desc":"d","subtitle":"s"})", u"s"_s, {}, {}},
        {R"({"title":"t","desc":"d"})", u"d"_s, {}, {}},
        // The icon under "icon" when "icon_xhdpi" is missing or no dictionary.
        {R"({"icon_xhdpi":"x","icon":{"url":"http://img/i.png","w":40,"h":40}})", {}, u"http://img/i.png"_s, {}},
        {R"({"icon_xhdpi":{"url":"http://img/x.png"},"icon":{"url":"http://img/i.png"}})", {}, u"http://img/x.png"_s, {}},
        // Four characters or fewer is no icon.
        {R"({"icon":{"url":"http"}})", {}, {}, {}},
        // Unicode escapes in the landing address.
        {R"({"landing_url":"http://www.dravik.example/%u4e2d\\u6587"})", {}, {}, u"http://www.dravik.example/中文"_s},
    };
    for (const auto &c : cases) {
        const NativeAdMetadata ad = NativeAdMetadata::fromContent(json(c.content));
        EXPECT_EQ(ad.desc, c.desc) << c.content;
        EXPECT_EQ(ad.img_url, c.img) << c.content;
        EXPECT_EQ(ad.landing_url, c.landing) << c.content;
    }
    // EXPECT_EQ treats a null and an empty QString as equal, so the null of a missing text needs
    // this check of its own.
    EXPECT_TRUE(NativeAdMetadata::fromContent(json(R"({"title":"t"})")).desc.isNull());
}

class NativeAdTest : public AdsFixture
{
protected:
    void TearDown() override
    {
        // Before the base's teardown, the reverse of set-up, so the centre goes while what
        // AdsFixture set up still stands.
        AdCenter::releaseCenter();
        AdsFixture::TearDown();
    }

    // The caller owns the loader. Type 0 goes with the "cells" identifier, the one the counting
    // test serves its answers under.
    std::unique_ptr<IMNativeExtended> loader(int type = 0)
    {
        AdCenter *c = AdCenter::defaultCenter();
        c->setCellAdsID(u"cells"_s);
        c->setWebAdsID(u"pages"_s);
        return c->getNativeAdsForType(type);
    }
};

TEST_F(NativeAdTest, ParsesCountsAndKeepsTheLastGoodAd)
{
    // Six answers, three of them ads: the first, the second and the last. The text, the array and
    // the empty body between them are failed loads and must neither count nor notify.
    serveNative(u"cells"_s, {R"({"title":"第一","landing_url":"http://a.example/1"})",
                             R"({"title":"again","landing_url":"http://a.example/1"})", "not json", "[1,2]", "",
                             R"({"title":"第三","landing_url":"http://a.example/3"})"});
    const auto ad = loader();
    ASSERT_NE(ad, nullptr);
    int finished = 0;
    // Declared after the loader and the counter that the handler captures by reference, so it is
    // destroyed before them.
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, QString::fromLatin1(IMNativeExtended::kLoadFinishedNotification), [&](const platform::Notification &n) {
            EXPECT_EQ(n.object.value<QObject *>(), ad.get());
            EXPECT_EQ(n.userInfo.value(u"type"_s).toInt(), 0);
            ++finished;
        });
    // A load asked while one runs is refused: each is asked again until the
    // one before has ended and it goes out.
    for (int i = 0; i < 6; ++i) {
        // Polling stops at the first request that goes out, so each round uses up exactly one of
        // the six answers.
        ASSERT_TRUE(waitUntil([&] {
            ad->nativeAd()->load();
            return mFake.requests().size() == i + 1;
        }));
    }
    // The loop above counts requests, not answers, so the sixth answer may still be on its way
    // here.
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(ad->pushCounts(), 3);
    // The same landing address twice counts once as a new ad.
    EXPECT_EQ(ad->pushValidCounts(), 2);
    EXPECT_TRUE(ad->isReady());
    EXPECT_EQ(ad->metadata()->title, u"第三"_s);
    // The first pop uses up the ad that was ready; no load can finish between the two calls, so
    // the second finds none.
    EXPECT_TRUE(ad->pop());
    EXPECT_FALSE(ad->pop());
}

// Of the four landings just the http one may reach the opener. The click notification and the
// reload must come for all four.
TEST_F(NativeAdTest, ATapOpensWebLandingsOnlyAndAsksForTheNextAdAtOnce)
{
    const struct
    {
        const char *content;
        bool opens;
    } cases[] = {
        {R"({"title":"a","landing_url":"http://www.dravik.example/buy"})", true},
        {R"js({"title":"a","landing_url":"javascript:alert(1)"})js", false},
        {R"({"title":"a","landing_url":"file:///etc/passwd"})", false},
        {R"({"title":"a","landing_url":"not an address"})", false},
    };
    for (const auto &c : cases) {
        auto route = mFake.route("GET", kAdHost, u"/native"_s);
        route->respond(FakeResponse::bytes(c.content, "application/json"));
        const auto ad = loader();
        // Stretches timed delays a thousandfold, so a scheduled reload cannot be mistaken for the
        // one the tap causes.
        platform::ScopedTimeScale never(1000);
        ad->startAdsUpdate();
        ASSERT_TRUE(waitUntil([&] { return ad->isReady(); }));
        // Taken once the ad is ready, so the first load is already in the number and any later hit
        // is the reload.
        const int loads = route->hits();
        // The opener outlives the loop's rounds: without this, the address opened in the first
        // case would be counted again in the second, which expects none.
        mOpener.opener().clear();
        int clicks = 0;
        QObject owner;
        platform::NotificationCenter::defaultCenter()->addObserver(
            &owner, QString::fromLatin1(IMNativeExtended::kClickNotification),
            [&clicks](const platform::Notification &) { ++clicks; });
        ad->handleClick();
        EXPECT_EQ(mOpener.opener().opened().size(), c.opens ? 1 : 0) << c.content;
        // The click is reported even where the landing is refused, and before handleClick()
        // returns, since no event loop runs in between.
        EXPECT_EQ(clicks, 1);
        ASSERT_TRUE(waitUntil([&] { return route->hits() > loads; })) << "no reload after the tap";
    }
}

TEST_F(NativeAdTest, CellShowsItsOwnLoadersAdInTheTextForm)
{
    mFake.route("GET", kAdHost, u"/native"_s)
        ->respond(FakeResponse::bytes(R"({"title":"样例应用","subtitle":"一句介绍","landing_url":"http://www.dravik.example/"})",
                                      "application/json"));
    AdCenter::defaultCenter()->setCellAdsID(u"cells"_s);
    // Nothing here starts a load: the cell does so itself, with the identifier set on the line
    // before.
    VTAdsCell cell;
    cell.resize(320, int(VTAdsCell::CellHeight()));
    ASSERT_TRUE(waitUntil([&] { return cell.isReady(); }));
    EXPECT_EQ(cell.title()->text(), u"样例应用"_s);
    EXPECT_EQ(cell.desc()->text(), u"一句介绍"_s);
    // Without an icon the title begins at the left edge's margin: 8 + 292 = 300, which leaves 20
    // of the 320 pixels free on the right.
    EXPECT_EQ(cell.title()->geometry(), QRect(8, 4, 292, 24));
    // The cell is never shown, so isVisible() would be false for any child; isVisibleTo() tells
    // whether the picture itself is hidden.
    EXPECT_FALSE(cell.imgView()->isVisibleTo(&cell));

    // Another loader's news leaves the cell alone.
    IMNativeExtended other(u"other"_s, 0);
    // A marker: had the cell taken the news as its own, it would write its ad's title over this
    // text.
    cell.title()->setText(u"unchanged"_s);
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(IMNativeExtended::kLoadFinishedNotification),
                                                        QVariant::fromValue(static_cast<QObject *>(&other)));
    EXPECT_EQ(cell.title()->text(), u"unchanged"_s);

    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        cell.updateBackground();
        cell.willShow();
        saveScreenshot(&cell, night ? u"ads-cell-night"_s : u"ads-cell-day"_s);
    }
    // The setting is shared, so night mode must not outlast this test.
    Settings::defaultSetting()->setNight(false);
    cell.stop();
}

// An ad's title and text are the ad service's JSON strings: what looks like
// markup shows as its characters.
TEST_F(NativeAdTest, TextsThatLookLikeMarkupShowAsTheirCharacters)
{
    auto route = mFake.route("GET", kAdHost, u"/native"_s);
    AdCenter::defaultCenter()->setCellAdsID(u"cells"_s);
    const QList<markup::Case> &cases = markup::cases();
    for (int i = 0; i < cases.size(); ++i) {
        const QString title = cases.at(i).text;
        // The next case's text, wrapping round at the end, so each text is tried once as title and
        // once as description, and the two labels of a cell differ.
        const QString desc = cases.at((i + 1) % cases.size()).text;
        SCOPED_TRACE(cases.at(i).name);
        // Built with QJsonDocument because some texts contain quotes, which must be escaped to
        // arrive unchanged.
        route->respond(FakeResponse::bytes(
            QJsonDocument(QJsonObject{{u"title"_s, title}, {u"subtitle"_s, desc},
                                      {u"landing_url"_s, u"http://www.dravik.example/"_s}})
                .toJson(QJsonDocument::Compact),
            "application/json"));
        VTAdsCell cell;
        cell.resize(320, int(VTAdsCell::CellHeight()));
        ASSERT_TRUE(waitUntil([&] { return cell.isReady(); }));
        EXPECT_EQ(cell.title()->text(), title);
        EXPECT_EQ(cell.desc()->text(), desc);
        markup::expectAllShown(&cell, {title, desc}, "native ad");
        if (i == 0)
            saveScreenshot(&cell, u"ads-cell-markup-day"_s);
        cell.stop();
    }
}

TEST(VTAdsCellStars, RatingFillsFullAndHalfStars)
{
    // One cell serves all the ratings, so each call must replace what the last one left: the
    // fourth star is half at 3.5 and full at 4.2.
    VTAdsCell cell;
    const struct
    {
        float rating;
        // One entry for each of the five stars, from the left; {} is a star with no fill. At 4.2
        // there are four full stars, and the remaining 0.2 shows as a half.
        QStringList stars;
    } cases[] = {
        {0.5f, {u"half"_s, {}, {}, {}, {}}},
        {1.0f, {u"half"_s, {}, {}, {}, {}}},
        {3.5f, {u"full"_s, u"full"_s, u"full"_s, u"half"_s, {}}},
        {4.2f, {u"full"_s, u"full"_s, u"full"_s, u"full"_s, u"half"_s}},
        {5.0f, {u"full"_s, u"full"_s, u"full"_s, u"full"_s, u"full"_s}},
    };
    for (const auto &c : cases) {
        cell.prepareStarRating(c.rating);
        EXPECT_EQ(cell.starStates(), c.stars) << c.rating;
    }
}

} // namespace
