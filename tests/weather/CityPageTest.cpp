/*
 * Follows a city page from its HTML to a stored record. CHTMLWeatherXML turns the page into a map
 * of named values, CWCurrentData::updateYubao() takes the forecast from that map, and
 * objectArchiverData() with wcurrentDataForUnarchiver() store the record and read it back. The
 * thread through most tests is the day number dOffset, which starts at 1 for the page's first day
 * and ties an entry to its date even when days are missing. Input that cannot be used must be
 * refused as a whole, with the record left as it was.
 */
#include "WeatherFixture.h"
#include "weather/CHTMLWeatherXML.h"
#include "weather/CWCurrentData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

// A title with one state gives it to both halves of the day. With two, the first goes to the day
// and the second to the night, whether 转, 到 or a comma parts them.
TEST(CityPageTest, StatesFromTitles)
{
    struct Case
    {
        QString title, day, night;
    };
    const Case cases[] = {
        {u"多云转晴"_s, u"多云"_s, u"晴"_s},
        {u"小雨到中雨"_s, u"小雨"_s, u"中雨"_s},
        {u"晴"_s, u"晴"_s, u"晴"_s},
        {u"多云，局部有阵雨"_s, u"多云"_s, u"阵雨"_s},
        // A 到-state of its own stays whole, also beside 转.
        {u"小到中雨"_s, u"小到中雨"_s, u"小到中雨"_s},
        {u"大到暴雪"_s, u"大到暴雪"_s, u"大到暴雪"_s},
        {u"小到中雨转多云"_s, u"小到中雨"_s, u"多云"_s},
        {u"北部有小雨，南部多云"_s, u"北"_s, u"小雨"_s},
    };
    for (const Case &c : cases) {
        const CHTMLWeatherXML::States states = CHTMLWeatherXML::statesFromTitle(c.title);
        EXPECT_EQ(states.day, c.day) << qPrintable(c.title);
        EXPECT_EQ(states.night, c.night) << qPrintable(c.title);
    }
    // Null and not just empty: no title means no state at all.
    EXPECT_TRUE(CHTMLWeatherXML::statesFromTitle(QString()).day.isNull());
}

class CityPageFixture : public WeatherFixture
{
protected:
    // Runs the whole parser: the result is only filled once startParser() has run. The map is
    // returned by value, so it outlives the parser object.
    static QVariantMap parse(const QString &id, const QByteArray &html)
    {
        CHTMLWeatherXML page(id, html, CHTMLWeatherXML::Context::current());
        page.startParser();
        return page.parserResult();
    }
};

TEST_F(CityPageFixture, ReadsTheServicePage)
{
    // The page is made for the test clock's time, which is why fixed dates can be expected below.
    const QVariantMap page = parse(u"101250101"_s, FakeWeatherSite::cityPage(u"101250101"_s, platform::Clock::now()));
    EXPECT_EQ(page.value(u"cityid"_s).toString(), u"101250101"_s);
    EXPECT_EQ(page.value(u"CityName"_s).toString(), u"样例城市"_s);
    EXPECT_EQ(page.value(u"today"_s).toString(), u"今天是2014年12月14日 星期日"_s);
    EXPECT_EQ(page.value(u"DataReleaseTime"_s).toString(), u"2014-12-14 08:00"_s);
    EXPECT_EQ(page.value(u"今天日出日落"_s).toList(), QVariantList({u"07:05"_s, u"17:30"_s}));
    const QVariantList first = page.value(u"Table_0"_s).toList();
    // An assertion, because at(10) below would be out of range on a shorter row.
    ASSERT_EQ(first.size(), 11);
    EXPECT_EQ(first.at(4).toString(), u"北风"_s);
    EXPECT_EQ(first.at(5).toString(), u"3-4级"_s);      // force split at 转
    EXPECT_EQ(first.at(10).toString(), u"小于3级"_s);
    EXPECT_TRUE(page.contains(u"Table_6"_s));
    EXPECT_EQ(page.value(u"dayLiveing"_s).toList().size(), 1);

    CWCurrentData record;
    ASSERT_TRUE(record.updateYubao(page));
    EXPECT_EQ(record.strYangLiDate, u"2014年12月14日"_s);
    // Only the hour of the release time 08:00 is kept.
    EXPECT_EQ(record.strIssueTime, u"08"_s);
    EXPECT_EQ(record.mCWDataArray.size(), CWCurrentData::kMaxDays);
    // value(0) gives an empty entry if no index was read, so the comparison fails instead of
    // reading out of range.
    EXPECT_EQ(record.mLifeIndexs.value(0).lKey, u"index_uv"_s);
    EXPECT_EQ(record.mLifeIndexs.value(0).lValue, u"弱"_s);
}

TEST_F(CityPageFixture, CityNamesOfOneOrTwentyCharactersAreNotKept)
{
    // The key is missing altogether, so a reader of the map can tell "no name" from an empty one.
    EXPECT_FALSE(parse(u"900000007"_s, FakeWeatherSite::cityPage(u"900000007"_s, platform::Clock::now())).contains(u"CityName"_s));
    EXPECT_FALSE(parse(u"900000008"_s, FakeWeatherSite::cityPage(u"900000008"_s, platform::Clock::now())).contains(u"CityName"_s));
}

TEST_F(CityPageFixture, BrokenPagesLeaveTheRecordAlone)
{
    CWCurrentData record;
    ASSERT_TRUE(record.updateYubao(parse(u"1"_s, FakeWeatherSite::cityPage(u"1"_s, platform::Clock::now()))));
    // A full copy, so the comparison in the loop notices a change in any field that the record's
    // equality covers.
    const CWCurrentData before = record;
    for (const QByteArray &html : {QByteArray(), QByteArray("not a page"), QByteArray("[1,2]"),
                                   FakeWeatherSite::cityPage(u"900000009"_s, platform::Clock::now())}) {
        const QVariantMap page = parse(u"1"_s, html);
        // The id comes from the constructor argument and not from the page, so it is there even
        // for empty HTML. A map that holds a cityid is therefore no sign of a usable page.
        EXPECT_EQ(page.value(u"cityid"_s).toString(), u"1"_s);
        // The refusal has to come before the first field is written; a record changed halfway
        // would mix two pages.
        EXPECT_FALSE(record.updateYubao(page));
        EXPECT_EQ(record, before);
    }
}

TEST_F(CityPageFixture, AnEveningPageKeepsToday)
{
    const QVariantMap page = parse(u"900000005"_s, FakeWeatherSite::cityPage(u"900000005"_s, platform::Clock::now()));
    CWCurrentData record;
    ASSERT_TRUE(record.updateYubao(page));
    ASSERT_FALSE(record.mCWDataArray.isEmpty());
    const CWData &today = record.mCWDataArray.first();
    // Day 1 at index 0: the day numbers count from 1, the list from 0. The evening page must not
    // make tomorrow the first day.
    EXPECT_EQ(today.dOffset, 1);
    EXPECT_EQ(today.fLowTemp, 3);
    EXPECT_EQ(today.strPMWeather, u"晴"_s); // the night of 多云转晴
    EXPECT_EQ(record.dateTimeOfIndex(0).date(), QDate(2014, 12, 14));
}

TEST_F(CityPageFixture, ALeftOutDayKeepsItsDate)
{
    QVariantMap page = parse(u"1"_s, FakeWeatherSite::cityPage(u"1"_s, platform::Clock::now()));
    // The day number comes from the table's place in the page, so without Table_1 the entries
    // carry 1, 3, 4, 5 and 6.
    page.remove(u"Table_1"_s); // the page left the second day out
    CWCurrentData record;
    ASSERT_TRUE(record.updateYubao(page));
    EXPECT_EQ(record.mCWDataArray.at(1).dOffset, 3);
    // Index 1 holds day 3, so its date is the 14th plus 3 - 1 days, the 16th. Counting by index
    // would give the 15th and move the later days too.
    EXPECT_EQ(record.dateTimeOfIndex(1).date(), QDate(2014, 12, 16));
    // Five days: the pages' sixth slot counts on from the last day, so no
    // date shows twice.
    ASSERT_EQ(record.mCWDataArray.size(), 5);
    QSet<QDate> shown;
    // Walks over all slots, including the one past the last entry; a date shown twice would make
    // the set smaller.
    for (int index = 0; index < CWCurrentData::kMaxDays; ++index)
        shown.insert(record.dateTimeOfIndex(index).date());
    EXPECT_EQ(shown.size(), CWCurrentData::kMaxDays);
    // The last entry is day 6, the 19th, so the slot after it is the 20th. Counting index 5 from
    // the first day would give the 19th a second time.
    EXPECT_EQ(record.dateTimeOfIndex(5).date(), QDate(2014, 12, 20));
    EXPECT_EQ(record.dateTimeOfIndex(-1).date(), QDate(2014, 12, 13));
}

TEST_F(CityPageFixture, StoredDaysOutsideThePageReadAsBroken)
{
    CWCurrentData record;
    ASSERT_TRUE(record.updateYubao(parse(u"1"_s, FakeWeatherSite::cityPage(u"1"_s, platform::Clock::now()))));
    // A stored record's day numbers: beyond the page's tables, none, or out
    // of page order make no record.
    const std::vector<std::vector<int>> broken = {{std::numeric_limits<int>::min()}, {0}, {-1},
                                                  {CWCurrentData::kMaxDays + 1}, {std::numeric_limits<int>::max()},
                                                  {1, 1}, {2, 1}};
    for (const std::vector<int> &offsets : broken) {
        CWCurrentData stored = record;
        // Shortens the list but keeps real entries, so the day numbers written next are the only
        // thing wrong with the record.
        stored.mCWDataArray.resize(qsizetype(offsets.size()));
        for (size_t i = 0; i < offsets.size(); ++i)
            stored.mCWDataArray[qsizetype(i)].dOffset = offsets[i];
        EXPECT_FALSE(CWCurrentData::wcurrentDataForUnarchiver(stored.objectArchiverData())) << offsets.front();
    }
    CWCurrentData kept = record;
    // Days 1 and 6 with a gap between them are valid, since the numbers still rise. Index 1 then
    // means the 14th plus 5 days, the 19th.
    kept.mCWDataArray = {record.mCWDataArray.at(0), record.mCWDataArray.at(5)};
    const std::optional<CWCurrentData> back = CWCurrentData::wcurrentDataForUnarchiver(kept.objectArchiverData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dateTimeOfIndex(1).date(), QDate(2014, 12, 19));
}

TEST_F(CityPageFixture, ArchiveKeepsEveryField)
{
    CWCurrentData record;
    ASSERT_TRUE(record.updateYubao(parse(u"1"_s, FakeWeatherSite::cityPage(u"1"_s, platform::Clock::now()))));
    // Fills the current conditions too, so that the comparison covers them as well as the
    // forecast.
    ASSERT_TRUE(record.updateSK(QJsonDocument::fromJson(FakeWeatherSite::currentConditions(u"1"_s, platform::Clock::now()))
                                    .object()
                                    .toVariantMap()));
    const std::optional<CWCurrentData> back = CWCurrentData::wcurrentDataForUnarchiver(record.objectArchiverData());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
    // Without the page dictionary, and broken bytes.
    CWCurrentData bare = record;
    // A record without the page dictionary must still be readable; only the dictionary comes back
    // empty.
    bare.mOrgWeatherInfo.clear();
    EXPECT_TRUE(CWCurrentData::wcurrentDataForUnarchiver(bare.objectArchiverData())->mOrgWeatherInfo.isEmpty());
    EXPECT_FALSE(CWCurrentData::wcurrentDataForUnarchiver(QByteArray()));
    // Bytes that begin correctly and then stop must give no record, not a partly filled one.
    EXPECT_FALSE(CWCurrentData::wcurrentDataForUnarchiver(record.objectArchiverData().left(40)));
}

// The record has no day entries here, so the dates are counted from strYangLiDate alone.
TEST_F(CityPageFixture, ForecastDatesAddCalendarDays)
{
    CWCurrentData record;
    record.strYangLiDate = u"2014年12月14日"_s;
    EXPECT_EQ(record.dateTimeOfIndex(2).date(), QDate(2014, 12, 16));
    // The weekend the device's clocks may change: one date a day.
    record.strYangLiDate = u"2015年3月7日"_s;
    EXPECT_EQ(record.dateTimeOfIndex(1).date(), QDate(2015, 3, 8));
    EXPECT_EQ(record.dateTimeOfIndex(2).date(), QDate(2015, 3, 9));
}
