/*
 * Checks the weather text helpers: weekday names, Chinese dates, temperature units and the reading
 * of a current-conditions answer. The first three tests call the helpers directly and need no
 * fixture. The last two run on the fixture, because an answer carries only an hour and its date is
 * worked out from the fixture's clock.
 */
#include "WeatherFixture.h"
#include "weather/CWSKData.h"
#include "weather/CWUnit.h"
#include "weather/NSDateCweather.h"
#include "weather/NSStringCweather.h"

using namespace Qt::StringLiterals;

TEST(WeatherTextsTest, WeekDayNames)
{
    EXPECT_EQ(NSStringCweather::stringCHWeekFromInt(7), u"星期日"_s);
    EXPECT_EQ(NSStringCweather::stringZHOUWeekFromInt(1), u"周一"_s);
    // Qt compares null and empty strings as equal, so this passes for either; the isNull() check
    // below is stricter.
    EXPECT_EQ(NSStringCweather::stringZHOUWeekFromInt(8), u""_s);
    EXPECT_EQ(NSStringCweather::weekNumber(u"周三"_s), 3);
    EXPECT_EQ(NSStringCweather::weekNumber(u"星期八"_s), -1);
    // Sunday wraps to Monday, and the result has the 周 form even when the input has the 星期 form.
    EXPECT_EQ(NSStringCweather::nextDayWeekCNString(u"星期日"_s), u"周一"_s);
    EXPECT_EQ(NSStringCweather::nextDayWeekCNString(u"周日"_s), u"周一"_s);
    EXPECT_TRUE(NSStringCweather::nextDayWeekCNString(u"周八"_s).isNull());
}

TEST(WeatherTextsTest, DatesFromText)
{
    EXPECT_FALSE(NSDateCweather::dateRS222FromString(u"2014-12-14"_s).isValid());
    EXPECT_FALSE(NSDateCweather::dateRS222FromString(QString()).isValid());
    const QDateTime date = NSDateCweather::dateRS222FromString(u"2014年12月14日"_s);
    ASSERT_TRUE(date.isValid());
    EXPECT_EQ(date.date(), QDate(2014, 12, 14));
    // Sunday is 7, not 0, which matches the numbers the name functions take.
    EXPECT_EQ(NSDateCweather::MWeekday(date), 7);
    EXPECT_EQ(NSDateCweather::dateSSS2String(u"2014年12月14日"_s, 1), u"12月15日(星期一)"_s);
}

TEST(WeatherTextsTest, Units)
{
    EXPECT_FLOAT_EQ(CWUnit::C2F(100), 212);
    EXPECT_FLOAT_EQ(CWUnit::F2C(32), 0);
    const auto fahrenheit = [](const QString &celsius) {
        CWSKData data;
        data.strSKTemp = celsius;
        return data.strSKTempF();
    };
    // 12 * 1.8 + 32 = 53.6, and -3 * 1.8 + 32 = 26.6.
    EXPECT_EQ(fahrenheit(u"12"_s), u"53.6"_s);
    EXPECT_EQ(fahrenheit(u"-3"_s), u"26.6"_s);
    // Text that isn't a number comes back unchanged, even when it starts with a digit.
    EXPECT_EQ(fahrenheit(u"暂无"_s), u"暂无"_s);
    EXPECT_EQ(fahrenheit(u"3-"_s), u"3-"_s);
    EXPECT_TRUE(fahrenheit(QString()).isNull());
}

class CurrentConditionsTest : public WeatherFixture
{
};

TEST_F(CurrentConditionsTest, ReadsTheAnswer)
{
    const auto answer = [](const QVariantMap &info) { return QVariantMap{{u"weatherinfo"_s, info}}; };
    const std::optional<CWSKData> now = CWSKData::WSKData(
        answer({{u"cityid"_s, u"101250101"_s}, {u"temp"_s, u"8"_s}, {u"WD"_s, u"北风"_s}, {u"SD"_s, u"60%"_s}, {u"time"_s, u"08:15"_s}}));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->strFID, u"101250101"_s);
    EXPECT_EQ(now->strFL, u""_s); // "WS" missing
    EXPECT_EQ(now->strTime, u"2014年12月14日 08:15"_s);
    // Without temp or cityid, or with an impossible temperature: nothing.
    EXPECT_FALSE(CWSKData::WSKData(answer({{u"cityid"_s, u"1"_s}})));
    EXPECT_FALSE(CWSKData::WSKData(answer({{u"temp"_s, u"3"_s}})));
    EXPECT_FALSE(CWSKData::WSKData(answer({{u"cityid"_s, u"1"_s}, {u"temp"_s, u"999"_s}})));
    // The same fields without the "weatherinfo" wrapper count as no answer.
    EXPECT_FALSE(CWSKData::WSKData({{u"cityid"_s, u"1"_s}, {u"temp"_s, u"3"_s}}));
}

TEST_F(CurrentConditionsTest, ObservationTimes)
{
    // The result is dereferenced unchecked, so the map must hold a valid cityid and temp.
    const auto timeOf = [](const QString &time) {
        return CWSKData::WSKData({{u"weatherinfo"_s, QVariantMap{{u"cityid"_s, u"1"_s}, {u"temp"_s, u"3"_s}, {u"time"_s, time}}}})
            ->strTime;
    };
    // 10:00 in China now. A later hour was read yesterday, whatever the gap.
    EXPECT_EQ(timeOf(u"11:00"_s), u"2014年12月13日 11:00"_s);
    EXPECT_EQ(timeOf(u"23:30"_s), u"2014年12月13日 23:30"_s);
    EXPECT_EQ(timeOf(u"09:45"_s), u"2014年12月14日 09:45"_s);
    // Empty or too long: an hour ago.
    EXPECT_EQ(timeOf(u""_s), u"2014年12月14日 9:00"_s);
    // The fallback hour has no leading zero, unlike an hour copied from the answer.
    EXPECT_EQ(timeOf(u"2014-12-14 08:00"_s), u"2014年12月14日 9:00"_s);
    // A device in another zone changes nothing.
    mClock->set(chinaTime(2014, 12, 14, 10).toTimeZone(QTimeZone("America/New_York")));
    // The clock now reads 21:00 on 13 December in New York; dating by that day would give the
    // 13th.
    EXPECT_EQ(timeOf(u"09:45"_s), u"2014年12月14日 09:45"_s);
}
