/*
 * Splits dates into calendar parts, shifts them by whole units and packs them into decimal numbers
 * whose numeric order is calendar order. Ranges are built from those same numbers, so a day
 * belongs to a range when its number lies between the two ends, both included. The functions
 * without a date argument pass the current clock time to their WithDate counterpart.
 */
#include "foundation/NSDateNumber.h"

#include "foundation/CalendarFields.h"
#include "foundation/IcuDateFormat.h"
#include "platform/Clock.h"

namespace NSDateNumber {
namespace {

quint64 dayNumber(const QDate &d)
{
    // 5 March 2014 becomes 20140000 + 300 + 5 = 20140305.
    return quint64(d.year()) * 10000 + quint64(d.month()) * 100 + quint64(d.day());
}

QDate sundayOnOrBefore(const QDate &d)
{
    // Qt counts Monday as 1 and Sunday as 7, so the remainder makes Sunday 0 and leaves it in
    // place. Wednesday 5 March 2014 goes back 3 days to 2 March.
    return d.addDays(-(d.dayOfWeek() % 7));
}

QDateTime localStart(const QDate &d)
{
    return d.startOfDay(Qt::LocalTime);
}

} // namespace

int year(const QDateTime &date) { return date.date().year(); }
int month(const QDateTime &date) { return date.date().month(); }
int day(const QDateTime &date) { return date.date().day(); }
int hour(const QDateTime &date) { return date.time().hour(); }
int minute(const QDateTime &date) { return date.time().minute(); }
int second(const QDateTime &date) { return date.time().second(); }

QDateTime addYears(const QDateTime &date, int n)
{
    const QDate d = date.date();
    return localStart(CalendarFields::normalisedDate(qint64(d.year()) + n, d.month(), d.day()));
}

QDateTime addMonths(const QDateTime &date, int n)
{
    const QDate d = date.date();
    qint64 y = d.year();
    qint64 m = qint64(d.month()) + n;
    // One year at most is carried here: November plus 3 is month 14, which becomes month 2 of the
    // next year. A month still outside 1 to 12 is handed on to normalisedDate.
    if (m > 12) {
        m -= 12;
        ++y;
    }
    return localStart(CalendarFields::normalisedDate(y, m, d.day()));
}

QDateTime addDays(const QDateTime &date, int n)
{
    return date.addDays(n);
}

quint64 numberDate(const QDateTime &date)
{
    return dayNumber(date.date());
}

quint64 numberMonth(const QDateTime &date)
{
    return quint64(date.date().year()) * 100 + quint64(date.date().month());
}

QDateTime dateFromNumber(quint64 number)
{
    // Undoes dayNumber: 20140305 gives year 2014, then 305 / 100 = 3 for the month and 5 for the
    // day.
    const quint64 y = number / 10000;
    const quint64 m = (number - y * 10000) / 100;
    const quint64 d = number - y * 10000 - m * 100;
    return localStart(CalendarFields::normalisedDate(qint64(y), qint64(m), qint64(d)));
}

DayRange getYearRangeWithDate(const QDateTime &date)
{
    const quint64 start = quint64(date.date().year()) * 10000;
    // The ends are bounds for comparison and need not be real days; 20140000 lies below each day
    // of 2014.
    return {start, start + 1231};
}

DayRange getMonthRangeWithDate(const QDateTime &date)
{
    const quint64 start = numberMonth(date) * 100;
    return {start, start + 31};
}

DayRange getWeekRangeWithDate(const QDateTime &date)
{
    const QDate sunday = sundayOnOrBefore(date.date());
    // The six days are added to the date, not to the number, so a week may cross a month: 20140330
    // to 20140405.
    return {dayNumber(sunday), dayNumber(sunday.addDays(6))};
}

DayRange getYearRange() { return getYearRangeWithDate(platform::Clock::now()); }
DayRange getMonthRange() { return getMonthRangeWithDate(platform::Clock::now()); }
DayRange getWeekRange() { return getWeekRangeWithDate(platform::Clock::now()); }

QString getDayStringWithNumber(quint64 number)
{
    return IcuDateFormat(IcuDateFormat::Style::Medium, IcuDateFormat::Style::None).format(dateFromNumber(number));
}

QString dayString(const QDateTime &date)
{
    QString text = IcuDateFormat::format(date, QStringLiteral("dd"));
    // Only one zero goes: "05" becomes "5", while "10" and "20" stay whole.
    if (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    return text;
}

QString monthString(const QDateTime &date)
{
    return IcuDateFormat::format(date, QStringLiteral("MMM"));
}

QString getYearStringWithDate(const QDateTime &date)
{
    return IcuDateFormat::format(date, QStringLiteral("yyyy"));
}

QString getYearString() { return getYearStringWithDate(platform::Clock::now()); }

QString getMonthStringWithDate(const QDateTime &date)
{
    // The calendar year: a week-based year would name the wrong year for
    // the last days of December and the first days of January.
    return IcuDateFormat::format(date, QStringLiteral("MMM yyyy"));
}

QString getMonthString() { return getMonthStringWithDate(platform::Clock::now()); }

QString getWeekRangeStringWithDate(const QDateTime &date)
{
    const QDate sunday = sundayOnOrBefore(date.date());
    const QDateTime from = CalendarFields::startOfDay(date, sunday);
    const QDateTime to = CalendarFields::startOfDay(date, sunday.addDays(6));
    return IcuDateFormat::format(from, QStringLiteral("MM")) + QStringLiteral(" - ")
        + IcuDateFormat::format(to, QStringLiteral("MM"));
}

QString getWeekRangeString() { return getWeekRangeStringWithDate(platform::Clock::now()); }

} // namespace NSDateNumber
