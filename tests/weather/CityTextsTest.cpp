/*
 * Checks the texts that UCityInfo makes from a weather record: temperatures, states, wind, dates
 * and current conditions. The record is built by hand from day() and cityWith(), so no page or
 * parser is involved. Most texts are asked for by the index of a day, and the tests tell apart a
 * day whose value is missing, an index past the last day, and a city with no record, since each
 * can have its own wording. Only the tests of today's index move the fixture's clock.
 */
#include "WeatherFixture.h"
#include "weather/UCityInfo.h"
#include "weather/WDSetting.h"

#include <limits>

using namespace Qt::StringLiterals;

class CityTextsTest : public WeatherFixture
{
protected:
    // The two states differ by default, so a test that does not care about them gets a changing
    // day. The day number 1 is only a start; cityWith() replaces it by position.
    static CWData day(float high, float low, const QString &am = u"晴"_s, const QString &pm = u"多云"_s)
    {
        CWData d;
        d.dOffset = 1;
        d.fHighTemp = high;
        d.fLowTemp = low;
        d.strAMWeather = am;
        d.strPMWeather = pm;
        return d;
    }

    // Makes a city whose days follow one another from 14 December 2014. It has a forecast but no
    // current conditions; a test that needs those adds them itself.
    UCityInfo cityWith(const QList<CWData> &days)
    {
        UCityInfo city;
        city.mCityName = u"长沙"_s;
        // Creates the record that the following lines write to, so it has to come first.
        city.CreateCWData();
        city.mCWData->strYangLiDate = u"2014年12月14日"_s;
        city.mCWData->strIssueTime = u"08"_s;
        for (int i = 0; i < days.size(); ++i) {
            CWData d = days.at(i);
            // Numbered without gaps from 1, so index i is the 14th plus i days.
            d.dOffset = i + 1;
            city.mCWData->mCWDataArray << d;
        }
        return city;
    }
};

TEST_F(CityTextsTest, Temperatures)
{
    // The second day carries both missing marks and gives N/A, while index 5 lies past the two
    // days and gives 暂无.
    const UCityInfo city = cityWith({day(12, 3), day(CWData::kNoHigh, CWData::kNoLow)});
    EXPECT_EQ(city.weatherTempH2LOfIndex(0, true), u"12~3℃"_s);
    EXPECT_EQ(city.weatherTempL2HOfIndex(0, true), u"3~12℃"_s);
    // The second argument chooses the order, low first when false; the third chooses Celsius.
    EXPECT_EQ(city.weatherTempOfIndex(0, false, true), u"3~12℃"_s);
    EXPECT_EQ(city.weatherTempH2LOfIndex(1, true), u"N/A"_s);
    EXPECT_EQ(city.weatherTempH2LOfIndex(5, true), u"暂无"_s);
    EXPECT_EQ(city.weatherAMTempStringOfIndex(0, true), u"12°"_s);
    // 12 ℃ is 53.6 ℉, and the text shows 53: the fraction is cut off, not rounded.
    EXPECT_EQ(city.weatherAMTempStringOfIndex(0, false), u"53°"_s);
    // The missing marks are tested in Celsius, before converting.
    EXPECT_EQ(city.weatherAMTempStringOfIndex(1, false), u"N/A"_s);
    EXPECT_EQ(city.weatherPMTempStringOfIndex(1, false), u"N/A"_s);
    // Past the last day a half-day text is empty, while the combined text above says 暂无.
    EXPECT_EQ(city.weatherPMTempStringOfIndex(9, true), u""_s);
    // Fahrenheit: a low of -25 ℉ is left out, the high of 60 ℉ stays.
    const UCityInfo cold = cityWith({day((60 - 32) / 1.8f, (-25 - 32) / 1.8f)});
    EXPECT_EQ(cold.weatherTempL2HOfIndex(0, false), u"60℉"_s);
}

TEST_F(CityTextsTest, TemperaturesNoWholeNumberHoldsAreNotANumber)
{
    // A page may claim any number: "99999999999" reads as 1e11.
    const float huge[] = {1e11f, -1e11f, 2147483648.0f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    for (float value : huge) {
        const UCityInfo city = cityWith({day(value, value)});
        for (bool celsius : {true, false}) {
            EXPECT_EQ(city.weatherAMTempStringOfIndex(0, celsius), u"N/A"_s) << value;
            EXPECT_EQ(city.weatherPMTempStringOfIndex(0, celsius), u"N/A"_s) << value;
            EXPECT_EQ(city.weatherTempH2LOfIndex(0, celsius), u"N/A"_s) << value;
        }
    }
    // Held in Celsius, too large once in Fahrenheit.
    const UCityInfo hot = cityWith({day(2e9f, 3)});
    EXPECT_EQ(hot.weatherAMTempStringOfIndex(0, true), u"2000000000°"_s);
    EXPECT_EQ(hot.weatherAMTempStringOfIndex(0, false), u"N/A"_s);
}

TEST_F(CityTextsTest, StatesAndWind)
{
    // One day for each case: equal states are shown once, different ones are joined by 转, and an
    // empty half is dropped together with the 转.
    UCityInfo city = cityWith({day(1, 0, u"晴"_s, u"晴"_s), day(1, 0), day(1, 0, u""_s, u"小雨"_s)});
    EXPECT_EQ(city.weatherStateOfIndex(0, true), u"晴"_s);
    EXPECT_EQ(city.weatherStateOfIndex(1, true), u"晴转多云"_s);
    EXPECT_EQ(city.weatherStateOfIndex(2, true), u"小雨"_s);
    EXPECT_EQ(city.weatherStateOfIndex(3, true), u"暂无预报"_s);
    // The first argument picks the half of the day: true gives the morning state, false the later
    // one.
    EXPECT_EQ(city.weatherSKState(true, 1), u"晴"_s);
    EXPECT_EQ(city.weatherSKState(false, 1), u"多云"_s);

    struct Case
    {
        QString amFx, pmFx, amFl, pmFl, wind;
    };
    // Equal directions are named once, and so are equal forces. A half without a steady direction
    // gives way to the other half, and two such halves become 微风. In the row before last a force
    // stands where the direction belongs, which also reads as 微风.
    const Case cases[] = {
        {u"北风"_s, u"北风"_s, u"3-4级"_s, u"3-4级"_s, u"北风3-4级"_s},
        {u"北风"_s, u"北风"_s, u"3-4级"_s, u"4-5级"_s, u"北风3-4级转4-5级"_s},
        {u"无持续风向"_s, u"无持续风向"_s, u"小于3级"_s, u"小于3级"_s, u"微风"_s},
        {u"无持续风向"_s, u"南风"_s, u"小于3级"_s, u"3-4级"_s, u"南风3-4级"_s},
        {u"东风"_s, u"无持续风向"_s, u"3-4级"_s, u"小于3级"_s, u"东风3-4级"_s},
        {u"东风"_s, u"西风"_s, u"3-4级"_s, u"4-5级"_s, u"东风3-4级转西风4-5级"_s},
        {u"小于3级"_s, u"北风"_s, u""_s, u""_s, u"微风"_s},
        {u"暂无"_s, u"暂无"_s, u""_s, u""_s, u"暂无实况"_s},
    };
    for (const Case &c : cases) {
        // A reference into the record, so the city sees each case; all four fields are set every
        // time and nothing is left over from the case before.
        CWData &d = city.mCWData->mCWDataArray[0];
        d.strAMfx = c.amFx;
        d.strPMfx = c.pmFx;
        d.strAMfl = c.amFl;
        d.strPMfl = c.pmFl;
        EXPECT_EQ(city.weatherWindOfIndex(0), c.wind) << qPrintable(c.amFx + c.pmFx);
    }
    EXPECT_EQ(city.weatherWindOfIndex(7), u"暂无预报"_s);
}

TEST_F(CityTextsTest, DatesAndToday)
{
    const UCityInfo city = cityWith({day(1, 0), day(1, 0), day(1, 0)});
    EXPECT_EQ(city.weatherDateOfIndex(0), u"12月14日(周日)"_s);
    EXPECT_EQ(city.weatherNongliOfIndex(0), u"十月廿三"_s);
    EXPECT_EQ(city.justtingSetOff(), 0);
    mClock->set(chinaTime(2014, 12, 15, 23, 30));
    // Half an hour before midnight still belongs to the 15th, which is the second day, index 1.
    EXPECT_EQ(city.justtingSetOff(), 1);
    // Today not among the days: the pages start with the first day.
    mClock->set(chinaTime(2014, 12, 30, 8));
    EXPECT_EQ(city.justtingSetOff(), 0);
    // A city without a record must answer too, here with the first index.
    EXPECT_EQ(UCityInfo().justtingSetOff(), 0);
    EXPECT_EQ(UCityInfo().weatherDateOfIndex(0), u""_s);
}

TEST_F(CityTextsTest, CurrentConditionsAndRelease)
{
    UCityInfo city = cityWith({day(1, 0)});
    // The spaces around N/A are part of the text.
    EXPECT_EQ(city.weatherSKTemp(true), u"    N/A    "_s);
    EXPECT_EQ(city.weatherSKShiDu(), u"N/A"_s);
    EXPECT_EQ(city.weatherDataReleaseDate(), u"气象台发布时间:2014-12-14 08:00"_s);
    // Until now the city had no current conditions, which gave the N/A texts above; from here on
    // single fields are filled in.
    city.mCWData->mSKData = CWSKData{};
    city.mCWData->mSKData->strSKTemp = u"-3"_s;
    city.mCWData->mSKData->strSD = u"暂无"_s;
    city.mCWData->mSKData->strTime = u"2014年12月14日 09:45"_s;
    EXPECT_EQ(city.weatherSKTemp(true), u"-3°"_s);
    // -3 * 1.8 + 32 = 26.6. Current temperatures keep one decimal, unlike the forecast's 53°.
    EXPECT_EQ(city.weatherSKTemp(false), u"26.6°"_s);
    EXPECT_EQ(city.weatherSKShiDu(), u"N/A"_s);
    // The time of the current conditions replaces the forecast's 08:00 once there is one, and is
    // rewritten from the Chinese date form.
    EXPECT_EQ(city.weatherDataReleaseDate(), u"气象台发布时间:2014-12-14 09:45"_s);
    EXPECT_EQ(UCityInfo().weatherDataReleaseDate(), u""_s);
}
