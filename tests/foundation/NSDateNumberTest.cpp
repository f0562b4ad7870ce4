/*
 * Checks dates packed into decimal numbers, year, month and day in turn, such as 20140304, and the
 * day ranges built from them. Ranges of a year or month are numeric bounds, while week ranges run
 * between real days, Sunday to Saturday. Dates are local, so each test sets its zone first.
 */
#include "foundation/NSDateNumber.h"

#include "HelpersDateSupport.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace NSDateNumber;
using helperstest::ScopedZone;

namespace {

QDateTime local(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime);
}

// gtest's macros look operators up in the namespaces of the argument types and wouldn't find this
// one, so the ranges are compared with == inside EXPECT_TRUE.
bool operator==(const DayRange &a, const DayRange &b)
{
    return a.start == b.start && a.end == b.end;
}

TEST(HelpersNSDateNumber, DayNumbersRoundTrip)
{
    ScopedZone zone("Asia/Shanghai");
    EXPECT_EQ(dateFromNumber(20140304), local(2014, 3, 4));
    EXPECT_EQ(numberDate(dateFromNumber(20140304)), 20140304u);
    EXPECT_EQ(numberDate(local(2014, 12, 31, 23)), 20141231u);
    EXPECT_EQ(numberMonth(local(2014, 3, 4)), 201403u);
    // 30 February is two days past the 28th, hence 2 March.
    EXPECT_EQ(dateFromNumber(20140230), local(2014, 3, 2)); // rolls over like a calendar
    EXPECT_EQ(year(local(2014, 3, 4, 5)), 2014);
    EXPECT_EQ(hour(local(2014, 3, 4, 5)), 5);
}

TEST(HelpersNSDateNumber, Ranges)
{
    ScopedZone zone("UTC");
    // 20140000 and 20140231 aren't real days, but as plain numbers they still enclose the days of
    // the year or month.
    EXPECT_TRUE(getYearRangeWithDate(local(2014, 3, 4)) == (DayRange{20140000, 20141231}));
    EXPECT_TRUE(getMonthRangeWithDate(local(2014, 2, 10)) == (DayRange{20140200, 20140231}));
    EXPECT_TRUE(getWeekRangeWithDate(local(2014, 3, 5)) == (DayRange{20140302, 20140308}));
    EXPECT_TRUE(getWeekRangeWithDate(local(2014, 4, 1)) == (DayRange{20140330, 20140405}));
    EXPECT_TRUE(getWeekRangeWithDate(local(2014, 3, 2)) == (DayRange{20140302, 20140308}));
    platform::ScopedClock clock(QDateTime(QDate(2014, 3, 5), QTime(12, 0), Qt::UTC));
    EXPECT_TRUE(getWeekRange() == (DayRange{20140302, 20140308}));
    EXPECT_EQ(getYearString(), QStringLiteral("2014"));
}

TEST(HelpersNSDateNumber, WholeUnitArithmetic)
{
    ScopedZone zone("UTC");
    // Adding months or years falls back to midnight, while adding days below keeps 9:00.
    EXPECT_EQ(addMonths(local(2014, 12, 15, 9), 1), local(2015, 1, 15));
    EXPECT_EQ(addMonths(local(2014, 1, 31, 9), 1), local(2014, 3, 3));
    EXPECT_EQ(addYears(local(2012, 2, 29, 9), 1), local(2013, 3, 1));
    EXPECT_EQ(addDays(local(2014, 2, 28, 9), 1), local(2014, 3, 1, 9));
}

TEST(HelpersNSDateNumber, Texts)
{
    ScopedZone zone("UTC");
    // The calendar year, not the week-based one (29 December 2014 is in the
    // first week of 2015).
    EXPECT_EQ(getMonthStringWithDate(local(2014, 12, 29)), QStringLiteral("Dec 2014"));
    EXPECT_EQ(getYearStringWithDate(local(2014, 12, 29)), QStringLiteral("2014"));
    EXPECT_EQ(dayString(local(2014, 3, 4)), QStringLiteral("4"));
    EXPECT_EQ(dayString(local(2014, 3, 14)), QStringLiteral("14"));
    EXPECT_EQ(monthString(local(2014, 3, 4)), QStringLiteral("Mar"));
    EXPECT_EQ(getDayStringWithNumber(20140304), QStringLiteral("Mar 4, 2014"));
    // The week runs from 30 March to 5 April, and the text matches its two months, not its days.
    EXPECT_EQ(getWeekRangeStringWithDate(local(2014, 4, 1)), QStringLiteral("03 - 04"));
}

} // namespace
