#pragma once

#include <QDateTime>
#include <QString>

// Gregorian calendar parts, whole-unit arithmetic, dates as day numbers
// (yyyyMMdd read as a decimal number, the calendar year) and day ranges.
// Parts are read in the date's own zone; new dates are local time.
namespace NSDateNumber {

struct DayRange
{
    quint64 start = 0;
    quint64 end = 0;
};

int year(const QDateTime &date);
int month(const QDateTime &date);
int day(const QDateTime &date);
int hour(const QDateTime &date);
int minute(const QDateTime &date);
int second(const QDateTime &date);

// The start of the day with n added to the year (respectively the month);
// a day the new month lacks runs into the next month.
QDateTime addYears(const QDateTime &date, int n);
QDateTime addMonths(const QDateTime &date, int n);
// Plus n calendar days, time of day kept.
QDateTime addDays(const QDateTime &date, int n);

// yyyyMMdd and yyyyMM as numbers.
quint64 numberDate(const QDateTime &date);
quint64 numberMonth(const QDateTime &date);
// The start of the day a day number names.
QDateTime dateFromNumber(quint64 number);

// yyyy0000 to yyyy1231.
DayRange getYearRangeWithDate(const QDateTime &date);
// yyyyMM00 to yyyyMM31, whatever the month's length.
DayRange getMonthRangeWithDate(const QDateTime &date);
// The Sunday on or before the date to the Saturday after it.
DayRange getWeekRangeWithDate(const QDateTime &date);
DayRange getYearRange();
DayRange getMonthRange();
DayRange getWeekRange();

// The day of a day number in the current locale's medium date style.
QString getDayStringWithNumber(quint64 number);
// The day of the month without a leading zero.
QString dayString(const QDateTime &date);
QString monthString(const QDateTime &date); // "MMM"
QString getYearStringWithDate(const QDateTime &date);
QString getYearString();
// "MMM yyyy" in the current locale.
QString getMonthStringWithDate(const QDateTime &date);
QString getMonthString();
// The months ("MM") of the week's Sunday and Saturday, as "%@ - %@".
QString getWeekRangeStringWithDate(const QDateTime &date);
QString getWeekRangeString();

} // namespace NSDateNumber
