#pragma once

#include <QDateTime>
#include <QString>

// Calendar parts, date arithmetic, fixed formats, Internet date formats and
// Chinese date texts. A date's calendar parts are read in the date's own
// zone: a local QDateTime reads the device's calendar, the China-time dates
// of localToChinaDate() read China's. "Now" is platform::Clock::now().
// Patterns are Unicode date patterns (ICU), in the current locale unless
// said otherwise.
namespace NSDateEX {

unsigned getYear(const QDateTime &date);
unsigned getMonth(const QDateTime &date);
unsigned getDay(const QDateTime &date);
int getHour(const QDateTime &date);
int getMinute(const QDateTime &date);
int getSecond(const QDateTime &date);
// Monday = 1 ... Sunday = 7.
int weekday(const QDateTime &date);
// "%d%02d%02d" of year, month and day.
QString getFormatYearMonthDay(const QDateTime &date);
// The week of the year (1 for the week holding 1 January), weeks running
// Sunday to Saturday; 0 for an invalid date.
int getWeekOfYear(const QDateTime &date);
// How many such weeks the date's month touches; 0 for an invalid date.
int getWeekNumOfMonth(const QDateTime &date);

// Whether `self` is not later than `date`.
bool expirationDate(const QDateTime &self, const QDateTime &date);
// Whether at least `seconds` (not days) have passed since `self`.
bool expirationDay(const QDateTime &self, double seconds);
// Whole days (24-hour calendar days) from `self` to now.
int daysAgo(const QDateTime &self);
// Days from midnight of `self`'s day to now, whole days, rounded toward zero.
int daysAgoAgainstMidnight(const QDateTime &self);
// "Today", "Yesterday" or "%d days ago".
QString stringDaysAgoAgainstMidnight(const QDateTime &self, bool againstMidnight);
QString stringDaysAgo(const QDateTime &self);

// Year, month, day, hour and minute with n added to the year (seconds 0);
// a day the new month lacks runs into the next month.
QDateTime addTimeIntervalOfYear(const QDateTime &self, int n);
// The same with n added to the month.
QDateTime addTimeIntervalOfMonth(const QDateTime &self, int n);
// Plus n calendar days, time of day kept.
QDateTime addTimeIntervalOfDay(const QDateTime &self, int n);
QDateTime addTimeIntervalOfHour(const QDateTime &self, int n);
QDateTime addTimeIntervalOfSecondes(const QDateTime &self, double seconds);
QDateTime dateAfterDay(const QDateTime &self, int n);
// Plus n months; a day the new month lacks becomes its last day.
QDateTime dateafterMonth(const QDateTime &self, int n);
QDateTime beforeOfDay(const QDateTime &self);
QDateTime daySetOffAt(const QDateTime &self, int n);
QDateTime beginningOfDay(const QDateTime &self);
// Midnight of the first day of the week in the current locale.
QDateTime beginningOfWeek(const QDateTime &self);
// Forward to the Saturday of the (Sunday-based) week, time of day kept.
QDateTime endOfWeek(const QDateTime &self);
// Back to the 1st of the month, time of day kept.
QDateTime beginningOfMonth(const QDateTime &self);
QDateTime endOfMonth(const QDateTime &self);

// Now moved back by the local zone's offset from UTC.
QDateTime GMTNow();
QDateTime localDateFromGMTDate(const QDateTime &date);
QDateTime localDateToGMTDate(const QDateTime &date);
// Now, carried in China time (UTC+8): its calendar parts read China's wall
// clock whatever the device's zone.
QDateTime localToChinaDate();
// "%d年%d月%d日" of the China date.
QString localStringToChinaDate();
// China time plus `hours`, as "%d年%d月%d日 %d:00".
QString localFullStringToChinaDate(int hours);

QString dateFormatString();      // "yyyy-MM-dd"
QString timeFormatString();      // "HH:mm:ss"
QString timestampFormatString(); // "yyyy-MM-dd HH:mm:ss"
QString dbFormatString();        // timestampFormatString()

QString stringWithFormat(const QDateTime &self, const QString &pattern);
QString string(const QDateTime &self);
QString stringFromDate(const QDateTime &date);
QString stringFromDate(const QDateTime &date, const QString &pattern);
// Local time; an invalid QDateTime when the text does not match.
QDateTime dateFromString(const QString &text, const QString &pattern);
QDateTime dateFromString(const QString &text);

enum class DateStyle { None, Short, Medium, Long, Full };
QString stringWithDateStyle(const QDateTime &self, DateStyle dateStyle, DateStyle timeStyle);
// Medium date and medium time in the current locale.
QString settingDateString(const QDateTime &self);
QDateTime dateFromSettingDateString(const QString &text);
QString oilHistoryDateString(const QDateTime &self);
// Abbreviated stand-alone weekday name ("ccc").
QString localWeekString(const QDateTime &self);
QString chartDateString(const QDateTime &self); // "MMM d"
QDateTime weatherDateFrom(const QString &text);     // "MM/dd/yyyy h:mm a"
QDateTime weatherDateTimeFrom(const QString &text); // "h:mm a"
// "h:mm a" for today, the weekday name within the last seven days, else
// "MMM d" (this year) or "MMM d, yyyy"; prefixed with "at " or "on ".
QString stringForDisplayFromDate(const QDateTime &date, bool prefixed = false);

bool isLeapYear(int year);
// 31 for any month number other than 2, 4, 6, 9 and 11 (0 and 13 included).
int getDayCountOfaMonth(int month, int year);

// "yyyy-MM-dd HH:mm:ss Z" in UTC.
QString RFC8821String(const QDateTime &self);
QDateTime dateFromRFC8821String(const QString &text);
// "Tue, 04 Mar 2014 10:20:30 GMT", with or without the day name and seconds.
QDateTime dateFromRFC1123String(const QString &text);
// "2014-03-04T10:20:30Z" as a short local date-and-time text; null when the
// text does not match.
QString userVisibleDateTimeStringForRFC3339DateTimeString(const QString &text);
// The same with both formatters made once per process.
QString userVisibleDateTimeStringCatchForRFC3339DateTimeString(const QString &text);

// Local midnight of the date; month, day, minute and second are used only
// when not 0 (else January, the 1st, 0, 0).
QDateTime DateFromYear(unsigned year, unsigned month, unsigned day, unsigned minute, unsigned second);
QDateTime DateFromYear(unsigned year, unsigned month, unsigned day);
// The date of year/month/day in the calendar `fromCalendar` (an ICU calendar
// name: "gregorian", "chinese", "buddhist", "japanese", "hebrew",
// "islamic", ...), with its year, month and day in `toCalendar` stored
// through the pointers that are not null.
QDateTime DateFromCalendarIdentifier(const QString &fromCalendar, unsigned year, unsigned month, unsigned day,
                                     const QString &toCalendar, unsigned *toYear, unsigned *toMonth,
                                     unsigned *toDay);

} // namespace NSDateEX
