/*
 * Checks date arithmetic, calendar parts, parsing and display text. Results can depend on the
 * current time and on the device's time zone, so tests fix these with ScopedClock and ScopedZone
 * before building or reading dates. Functions that look alike differ in whether they roll over or
 * clamp, keep or drop the time of day, and count elapsed days or midnights; the expected values
 * pin down those differences.
 */
#include "foundation/NSDateEX.h"

#include "HelpersDateSupport.h"
#include "platform/Clock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace NSDateEX;
using helperstest::ScopedZone;

namespace {

// A Tuesday, which the weekday names and day counts below rely on.
const QDateTime kNow(QDate(2014, 3, 4), QTime(10, 0), Qt::UTC);

QDateTime local(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    // The wall time is read in the zone in force, so a test that changes the zone has to do so
    // before calling this.
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::LocalTime);
}

TEST(HelpersNSDateEX, ExpirationCountsSeconds)
{
    platform::ScopedClock clock(kNow);
    struct Case
    {
        int daysOld;
        double seconds;
        bool expired;
    };
    const Case cases[] = {
        {8, 604800, true}, {6, 604800, false}, {7, 604800, true}, {5, 432000, true}, {1, 172800, false},
    };
    // kNow is in UTC, so a day is exactly 86400 seconds. Seven days against 604800 lands on the
    // limit and already counts as expired.
    for (const Case &c : cases)
        EXPECT_EQ(expirationDay(kNow.addDays(-c.daysOld), c.seconds), c.expired) << c.daysOld << " " << c.seconds;
    EXPECT_TRUE(expirationDate(kNow, kNow));
    EXPECT_FALSE(expirationDate(kNow.addSecs(1), kNow));
}

TEST(HelpersNSDateEX, CalendarParts)
{
    ScopedZone zone("UTC");
    EXPECT_EQ(weekday(local(2014, 3, 2)), 7); // Sunday
    EXPECT_EQ(weekday(local(2014, 3, 3)), 1); // Monday
    const QDateTime d = local(2014, 3, 4, 9, 8, 7);
    EXPECT_EQ(getYear(d), 2014u);
    EXPECT_EQ(getMonth(d), 3u);
    EXPECT_EQ(getDay(d), 4u);
    EXPECT_EQ(getHour(d), 9);
    EXPECT_EQ(getMinute(d), 8);
    EXPECT_EQ(getSecond(d), 7);
    EXPECT_EQ(getFormatYearMonthDay(d), QStringLiteral("20140304"));
    EXPECT_EQ(getWeekOfYear(local(2014, 1, 1)), 1);
    // 1 January 2014 is a Wednesday, so week 1 ends on Saturday the 4th. The 11th closes week 2
    // and Sunday the 12th opens week 3.
    EXPECT_EQ(getWeekOfYear(local(2014, 1, 11)), 2);
    EXPECT_EQ(getWeekOfYear(local(2014, 1, 12)), 3);
    // The answer is the number of weeks the month touches, not the week of the given day: the 10th
    // lies in the third. Saturday the 1st and the 30th to 31st take a partial week each.
    EXPECT_EQ(getWeekNumOfMonth(local(2014, 3, 10)), 6); // March 2014 spans six Sunday weeks
    // An invalid date has no week (the count once ran forever).
    EXPECT_EQ(getWeekOfYear(QDateTime()), 0);
    EXPECT_EQ(getWeekNumOfMonth(QDateTime()), 0);
}

TEST(HelpersNSDateEX, ChinaTimeWhateverTheDeviceZone)
{
    platform::ScopedClock clock(kNow);
    {
        ScopedZone zone("UTC");
        EXPECT_EQ(platform::Clock::now().toLocalTime().time().hour(), 10);
        EXPECT_EQ(getHour(localToChinaDate()), 18); // eight hours ahead of the device
        EXPECT_EQ(localFullStringToChinaDate(0), QStringLiteral("2014年3月4日 18:00"));
        // The argument adds hours: 18:00 plus 6 rolls over to the next day, and the hour has no
        // leading zero.
        EXPECT_EQ(localFullStringToChinaDate(6), QStringLiteral("2014年3月5日 0:00"));
        EXPECT_EQ(localStringToChinaDate(), QStringLiteral("2014年3月4日"));
    }
    {
        ScopedZone zone("Asia/Shanghai");
        EXPECT_EQ(platform::Clock::now().toLocalTime().time().hour(), 18);
        EXPECT_EQ(getHour(localToChinaDate()), 18); // the same as the device
    }
    {
        ScopedZone zone("America/New_York");
        // The device clock reads 5:00 here, yet the text is the same as under UTC.
        EXPECT_EQ(localFullStringToChinaDate(0), QStringLiteral("2014年3月4日 18:00"));
    }
    // The same instant as now, only read in China time.
    EXPECT_EQ(localToChinaDate(), kNow);
}

TEST(HelpersNSDateEX, Arithmetic)
{
    ScopedZone zone("UTC");
    // 31 February rolls over to 3 March, as February has 28 days, and the seconds are dropped. The
    // year version does the same with 29 February 2013.
    EXPECT_EQ(addTimeIntervalOfMonth(local(2014, 1, 31, 10, 20, 30), 1), local(2014, 3, 3, 10, 20));
    EXPECT_EQ(addTimeIntervalOfMonth(local(2014, 12, 15, 8, 0, 5), 1), local(2015, 1, 15, 8, 0));
    EXPECT_EQ(addTimeIntervalOfYear(local(2012, 2, 29, 1, 2, 3), 1), local(2013, 3, 1, 1, 2));
    EXPECT_EQ(addTimeIntervalOfDay(local(2014, 2, 28, 5), 1), local(2014, 3, 1, 5));
    EXPECT_EQ(addTimeIntervalOfHour(local(2014, 2, 28, 23), 2), local(2014, 3, 1, 1));
    EXPECT_EQ(addTimeIntervalOfSecondes(local(2014, 1, 1), 1.5), local(2014, 1, 1).addMSecs(1500));
    // Unlike addTimeIntervalOfMonth, this clamps to the last day of the shorter month.
    EXPECT_EQ(dateafterMonth(local(2014, 1, 31), 1), local(2014, 2, 28));
    EXPECT_EQ(beginningOfMonth(local(2014, 2, 10, 10)), local(2014, 2, 1, 10));
    EXPECT_EQ(endOfMonth(local(2014, 2, 10, 10)), local(2014, 2, 28, 10));
    // 5 March 2014 is a Wednesday, so the week ends on Saturday the 8th. The end keeps 7:00, while
    // the beginning below falls to midnight.
    EXPECT_EQ(endOfWeek(local(2014, 3, 5, 7)), local(2014, 3, 8, 7));
    EXPECT_EQ(beginningOfWeek(local(2014, 3, 5, 7)), local(2014, 3, 2)); // weeks start on Sunday in en_US
    EXPECT_EQ(beginningOfDay(local(2014, 3, 5, 7, 6, 5)), local(2014, 3, 5));
    EXPECT_EQ(daySetOffAt(local(2014, 3, 5), -2), local(2014, 3, 3));
    // A month or day of 0 counts as 1. The last two arguments are minutes and seconds, as the next
    // case shows; there is none for the hour.
    EXPECT_EQ(DateFromYear(2014, 0, 0, 0, 0), local(2014, 1, 1));
    EXPECT_EQ(DateFromYear(2014, 3, 4, 30, 15), local(2014, 3, 4, 0, 30, 15));
}

TEST(HelpersNSDateEX, DaysAgo)
{
    ScopedZone zone("UTC");
    platform::ScopedClock clock(kNow);
    EXPECT_EQ(daysAgo(local(2014, 3, 3, 23)), 0); // eleven hours is no whole day
    EXPECT_EQ(daysAgoAgainstMidnight(local(2014, 3, 3, 23)), 1);
    // This text counts midnights passed, so 23:00 the evening before is already Yesterday. The
    // next one, called with false, counts whole 24-hour days and says Today.
    EXPECT_EQ(stringDaysAgo(local(2014, 3, 3, 23)), QStringLiteral("Yesterday"));
    EXPECT_EQ(stringDaysAgoAgainstMidnight(local(2014, 3, 3, 23), false), QStringLiteral("Today"));
    // 1 March 12:00 to 4 March 10:00 is 2 days and 22 hours, hence 2, though three midnights have
    // passed.
    EXPECT_EQ(stringDaysAgoAgainstMidnight(local(2014, 3, 1, 12), false), QStringLiteral("2 days ago"));
}

TEST(HelpersNSDateEX, DaysInMonths)
{
    struct Case
    {
        int month;
        int year;
        int days;
    };
    // 1900 isn't a leap year although 4 divides it, but 2000 is, since 400 does. Months 0 and 13,
    // outside the calendar, answer 31.
    const Case cases[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2012, 29}, {2, 2014, 28},
                          {4, 2014, 30}, {12, 2014, 31}, {0, 2014, 31}, {13, 2014, 31}};
    for (const Case &c : cases)
        EXPECT_EQ(getDayCountOfaMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(HelpersNSDateEX, FixedFormats)
{
    ScopedZone zone("Asia/Shanghai");
    const QDateTime d = local(2014, 3, 4, 18, 20, 30);
    EXPECT_EQ(string(d), QStringLiteral("2014-03-04 18:20:30"));
    EXPECT_EQ(dateFromString(QStringLiteral("2014-03-04 18:20:30")), d);
    // The whole text has to match the format: a missing time or trailing text gives an invalid
    // date.
    EXPECT_FALSE(dateFromString(QStringLiteral("2014-03-04")).isValid());
    EXPECT_FALSE(dateFromString(QStringLiteral("2014-03-04 18:20:30 trailing")).isValid());
    EXPECT_EQ(stringWithFormat(d, QStringLiteral("EEEE, MMM d")), QStringLiteral("Tuesday, Mar 4"));
    EXPECT_EQ(chartDateString(d), QStringLiteral("Mar 4"));
    EXPECT_EQ(localWeekString(d), QStringLiteral("Tue"));

    // Written in UTC: 18:20:30 in Shanghai is 10:20:30. Reading honours the offset in the text.
    EXPECT_EQ(RFC8821String(d), QStringLiteral("2014-03-04 10:20:30 +0000"));
    EXPECT_EQ(dateFromRFC8821String(QStringLiteral("2014-03-04 18:20:30 +0800")), d);

    const QString setting = settingDateString(d);
    EXPECT_TRUE(setting.startsWith(QStringLiteral("Mar 4, 2014"))) << setting.toStdString();
    // The round trip pins the time part, which the prefix check leaves open; d has 30 seconds, so
    // the text must carry them.
    EXPECT_EQ(dateFromSettingDateString(setting), d);
    EXPECT_EQ(oilHistoryDateString(d), QStringLiteral("Mar 4, 2014"));
}

TEST(HelpersNSDateEX, InternetFormats)
{
    ScopedZone zone("UTC");
    const QDateTime utc(QDate(2014, 3, 4), QTime(10, 20, 30), Qt::UTC);
    EXPECT_EQ(dateFromRFC1123String(QStringLiteral("Tue, 04 Mar 2014 10:20:30 GMT")), utc);
    // Weekday and seconds may be left out; the seconds then count as 0, which is 30 less than in
    // utc.
    EXPECT_EQ(dateFromRFC1123String(QStringLiteral("04 Mar 2014 10:20 GMT")), utc.addSecs(-30));
    EXPECT_FALSE(dateFromRFC1123String(QStringLiteral("yesterday")).isValid());

    const QString shown = userVisibleDateTimeStringForRFC3339DateTimeString(QStringLiteral("2014-03-04T10:20:30Z"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("3/4/14"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("10:20"))) << shown.toStdString();
    EXPECT_EQ(userVisibleDateTimeStringCatchForRFC3339DateTimeString(QStringLiteral("2014-03-04T10:20:30Z")), shown);
    EXPECT_TRUE(userVisibleDateTimeStringForRFC3339DateTimeString(QStringLiteral("2014-03-04")).isNull());
    EXPECT_TRUE(userVisibleDateTimeStringCatchForRFC3339DateTimeString(QStringLiteral("x")).isNull());
}

TEST(HelpersNSDateEX, RelativeDisplayText)
{
    ScopedZone zone("UTC");
    platform::ScopedClock clock(kNow);
    // The form depends on the distance from now: a time for today, a weekday for three days ago,
    // then month and day, with the year added if it differs. The flag puts "at" before a time and
    // "on" before a day.
    EXPECT_TRUE(stringForDisplayFromDate(local(2014, 3, 4, 9)).startsWith(QStringLiteral("9:00")));
    EXPECT_TRUE(stringForDisplayFromDate(local(2014, 3, 4, 9), true).startsWith(QStringLiteral("at 9:00")));
    EXPECT_EQ(stringForDisplayFromDate(local(2014, 3, 1, 9)), QStringLiteral("Saturday"));
    EXPECT_EQ(stringForDisplayFromDate(local(2014, 3, 1, 9), true), QStringLiteral("on Saturday"));
    EXPECT_EQ(stringForDisplayFromDate(local(2014, 1, 5)), QStringLiteral("Jan 5"));
    EXPECT_EQ(stringForDisplayFromDate(local(2013, 1, 5), true), QStringLiteral("on Jan 5, 2013"));
}

TEST(HelpersNSDateEX, OtherCalendars)
{
    ScopedZone zone("Asia/Shanghai");
    unsigned year = 0, month = 0, day = 0;
    // The first day of the Chinese year 2014.
    const QDateTime d = DateFromCalendarIdentifier(QStringLiteral("gregorian"), 2014, 1, 31, QStringLiteral("chinese"),
                                                   &year, &month, &day);
    // The returned date comes from the Gregorian numbers; the out parameters receive the same
    // day's fields in the Chinese calendar, where it is day 1 of month 1.
    EXPECT_EQ(d, local(2014, 1, 31));
    EXPECT_EQ(month, 1u);
    EXPECT_EQ(day, 1u);
    EXPECT_FALSE(DateFromCalendarIdentifier(QStringLiteral("nonsense"), 2014, 1, 1, QStringLiteral("gregorian"),
                                            nullptr, nullptr, nullptr)
                     .isValid());
}

} // namespace
