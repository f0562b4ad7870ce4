/*
 * Checks the conversion of calendar dates to Chinese lunar month and day names. A few known dates
 * and table entries come first, then dates that must give an empty text, and finally a walk over
 * the covered range with ICU's Chinese calendar as an independent second source.
 */
#include "LunarTableFromIcu.h"
#include "weather/NCalendar.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NCalendarTest, KnownDates)
{
    struct Case
    {
        int year, month, day;
        QString text;
    };
    // 30 and 31 January 2014 are neighbours on either side of the lunar new year, so the first
    // still belongs to the old lunar year. 19 February 1901 is the first day covered.
    const Case cases[] = {
        {2014, 12, 14, u"十月廿三"_s}, {2014, 1, 31, u"正月初一"_s}, {2014, 1, 30, u"腊月三十"_s},
        {2015, 2, 19, u"正月初一"_s},  {2012, 6, 19, u"五月初一"_s}, // after the leap fourth month
        {2012, 5, 21, u"四月初一"_s},  // the leap fourth month carries no mark of its own
        {1901, 2, 19, u"正月初一"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NCalendar::nongForYear(c.year, c.month, c.day), c.text) << c.year << '-' << c.month << '-' << c.day;
}

TEST(NCalendarTest, TableEntriesAsPublished)
{
    EXPECT_EQ(NCalendar::yearEntry(1901), 0x04AE53u);
    EXPECT_EQ(NCalendar::yearEntry(2014), 0x955ABFu);
    // 1900 and 2100 lie just outside the table and give 0, not the entry of a neighbouring year.
    EXPECT_EQ(NCalendar::yearEntry(1900), 0u);
    EXPECT_EQ(NCalendar::yearEntry(2100), 0u);
}

TEST(NCalendarTest, OutsideTheTableIsEmpty)
{
    EXPECT_EQ(NCalendar::nongForYear(1901, 2, 18), u""_s); // before the first lunar new year
    EXPECT_EQ(NCalendar::nongForYear(1850, 6, 1), u""_s);
    EXPECT_EQ(NCalendar::nongForYear(2100, 3, 1), u""_s);
    // A date inside the range that does not exist: it must not roll over into March.
    EXPECT_EQ(NCalendar::nongForYear(2014, 2, 30), u""_s);
}

// Every day of the table's range against ICU's Chinese calendar.
TEST(NCalendarTest, EveryDayMatchesIcu)
{
    // Indexed by month and day minus one, as ICU's numbers start at 1. The expected text ignores
    // leap months, in line with the rule that they carry no mark.
    static const char16_t *months[] = {u"正", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"腊"};
    static const char16_t *days[] = {u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
                                     u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
                                     u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};
    int mismatches = 0;
    for (QDate date(1901, 2, 19); date <= QDate(2099, 12, 31); date = date.addDays(1)) {
        const IcuLunarDate icu = icuLunarDate(date);
        ASSERT_TRUE(icu.valid);
        const QString expected = QString::fromUtf16(months[icu.month - 1]) + u"月"_s + QString::fromUtf16(days[icu.day - 1]);
        // The counter only rises when the texts differ, because && stops early. The first four
        // differences are printed and later ones just counted, so a shifted table does not flood
        // the log with tens of thousands of lines.
        if (NCalendar::nongForYear(date.year(), date.month(), date.day()) != expected && ++mismatches < 5)
            ADD_FAILURE() << qPrintable(date.toString(Qt::ISODate)) << " ICU: " << qPrintable(expected);
    }
    EXPECT_EQ(mismatches, 0);
}
