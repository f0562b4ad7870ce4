/*
 * Reads calendar parts, shifts dates, and turns dates into texts and back. Current time is taken
 * through now(), patterns and styles go to IcuDateFormat, and dates rebuilt from single fields go
 * to CalendarFields. Larger answers are put together from smaller functions: week numbers rest on
 * endOfWeek and the month bounds, and the "days ago" texts on the day counts. Apart from
 * constants, the only state kept between calls is the lock and the two formatters of the cached
 * RFC 3339 conversion.
 */
#include "foundation/NSDateEX.h"

#include "foundation/CalendarFields.h"
#include "foundation/IcuDateFormat.h"
#include "foundation/Utility.h"
#include "platform/Clock.h"

#include <QLocale>
#include <QMutex>
#include <QTimeZone>
#include <cmath>

namespace NSDateEX {
namespace {

constexpr int kChinaOffsetSeconds = 8 * 3600;

IcuDateFormat::Style toStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::None: return IcuDateFormat::Style::None;
    case DateStyle::Short: return IcuDateFormat::Style::Short;
    case DateStyle::Medium: return IcuDateFormat::Style::Medium;
    case DateStyle::Long: return IcuDateFormat::Style::Long;
    case DateStyle::Full: return IcuDateFormat::Style::Full;
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
    return IcuDateFormat::Style::None;
}

QDateTime now()
{
    return platform::Clock::now();
}

// Days from a to b as a calendar counts them: whole days only, so 23:00 to
// 01:00 of the next day is 0.
int wholeDaysBetween(const QDateTime &a, const QDateTime &b)
{
    // Both ends are moved to local time first, so dates carried in different zones are counted on
    // one calendar.
    const QDateTime from = a.toLocalTime();
    const QDateTime to = b.toLocalTime();
    qint64 days = from.date().daysTo(to.date());
    // The last day counts only when the starting time of day is reached again: 10:00 on the 1st to
    // 09:00 on the 4th is 3 dates apart but gives 2. The other branch mirrors this for a b before
    // a.
    if (days > 0 && to.time() < from.time())
        --days;
    else if (days < 0 && to.time() > from.time())
        ++days;
    return int(days);
}

} // namespace

unsigned getYear(const QDateTime &date) { return unsigned(date.date().year()); }
unsigned getMonth(const QDateTime &date) { return unsigned(date.date().month()); }
unsigned getDay(const QDateTime &date) { return unsigned(date.date().day()); }
// An invalid time gives -1 in these three getters, while an invalid date gives 0 in the date
// getters.
int getHour(const QDateTime &date) { return date.time().hour(); }
int getMinute(const QDateTime &date) { return date.time().minute(); }
int getSecond(const QDateTime &date) { return date.time().second(); }
int weekday(const QDateTime &date) { return date.date().dayOfWeek(); }

QString getFormatYearMonthDay(const QDateTime &date)
{
    // Month and day are padded to two digits, so 4 March 2014 gives "20140304" and texts of
    // four-digit years sort by date.
    const QDate d = date.date();
    return QStringLiteral("%1%2%3")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

int getWeekOfYear(const QDateTime &date)
{
    // Counts back from the week's Saturday, one week at a time, until the year changes. For 15
    // January 2014 the Saturday is the 18th; the 11th and the 4th are still in 2014, 28 December
    // is not, so the answer is 3.
    const QDate saturday = endOfWeek(date).date();
    if (!saturday.isValid())
        return 0;
    // The year is the date's own and not the Saturday's: 31 December 2014 has its Saturday in
    // 2015, yet counts as week 53 of 2014. getWeekNumOfMonth needs this for December.
    const int year = date.date().year();
    int steps = 0;
    do {
        ++steps;
    } while (saturday.addDays(-7 * steps).year() == year);
    return steps;
}

int getWeekNumOfMonth(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    // December 2014 runs from week 49 to week 53, which makes 53 - 49 + 1 = 5.
    return getWeekOfYear(endOfMonth(date)) - getWeekOfYear(beginningOfMonth(date)) + 1;
}

bool expirationDate(const QDateTime &self, const QDateTime &date)
{
    // QDateTime compares moments in time, so the two dates may be carried in different zones.
    return self <= date;
}

bool expirationDay(const QDateTime &self, double seconds)
{
    return expirationDate(self, now().addMSecs(-qint64(std::llround(seconds * 1000.0))));
}

int daysAgo(const QDateTime &self)
{
    return wholeDaysBetween(self, now());
}

int daysAgoAgainstMidnight(const QDateTime &self)
{
    const QDateTime midnight = beginningOfDay(self);
    // Negative for a past midnight, hence the negative divisor. From 22:00 yesterday to 10:00
    // today, midnight lies 34 hours back: -122400 / -86400 gives 1, where daysAgo gives 0. A day
    // is a fixed 86400 seconds here.
    const qint64 distance = now().secsTo(midnight);
    return int(distance / -86400);
}

QString stringDaysAgoAgainstMidnight(const QDateTime &self, bool againstMidnight)
{
    const int days = againstMidnight ? daysAgoAgainstMidnight(self) : daysAgo(self);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    return QStringLiteral("%1 days ago").arg(days);
}

QString stringDaysAgo(const QDateTime &self)
{
    return stringDaysAgoAgainstMidnight(self, true);
}

QDateTime addTimeIntervalOfYear(const QDateTime &self, int n)
{
    const QDate d = self.date();
    const QTime t = self.time();
    // A 29 February moved to a year without one becomes 1 March. The QTime is built from hour and
    // minute alone, which drops the seconds.
    return CalendarFields::withFields(self, CalendarFields::normalisedDate(qint64(d.year()) + n, d.month(), d.day()),
                                      QTime(t.hour(), t.minute()));
}

QDateTime addTimeIntervalOfMonth(const QDateTime &self, int n)
{
    const QDate d = self.date();
    const QTime t = self.time();
    qint64 year = d.year();
    qint64 month = qint64(d.month()) + n;
    // Carries a single year: November plus 3 is 14, so month 2 of the next year. A month still
    // outside 1 to 12 after this goes to normalisedDate unchanged.
    if (month > 12) {
        month -= 12;
        ++year;
    }
    return CalendarFields::withFields(self, CalendarFields::normalisedDate(year, month, d.day()),
                                      QTime(t.hour(), t.minute()));
}

QDateTime addTimeIntervalOfDay(const QDateTime &self, int n) { return self.addDays(n); }
// Widened before the multiplication, because an int product would overflow from 596524 hours on.
QDateTime addTimeIntervalOfHour(const QDateTime &self, int n) { return self.addSecs(qint64(n) * 3600); }

QDateTime addTimeIntervalOfSecondes(const QDateTime &self, double seconds)
{
    // The two ways differ in the fraction: 1.75 seconds adds 1750 milliseconds here, but one whole
    // second below.
    if (Utility::IOSVersion40Late())
        return self.addMSecs(qint64(std::llround(seconds * 1000.0)));
    return self.addSecs(qint64(seconds));
}

QDateTime dateAfterDay(const QDateTime &self, int n) { return self.addDays(n); }
QDateTime dateafterMonth(const QDateTime &self, int n) { return self.addMonths(n); }
// Goes back 86400 elapsed seconds, as daySetOffAt goes n times that. Across a daylight-saving
// change the local time of day therefore shifts, while addDays in dateAfterDay keeps it.
QDateTime beforeOfDay(const QDateTime &self) { return self.addSecs(-86400); }
QDateTime daySetOffAt(const QDateTime &self, int n) { return self.addSecs(qint64(n) * 86400); }

QDateTime beginningOfDay(const QDateTime &self)
{
    return CalendarFields::startOfDay(self, self.date());
}

QDateTime beginningOfWeek(const QDateTime &self)
{
    const int first = int(QLocale().firstDayOfWeek());
    // Days are numbered Monday 1 to Sunday 7, and adding 7 keeps the remainder from going
    // negative. With Sunday as first day, a Wednesday gives (3 - 7 + 7) % 7 = 3 days back.
    const int back = (self.date().dayOfWeek() - first + 7) % 7;
    return CalendarFields::startOfDay(self, self.date().addDays(-back));
}

QDateTime endOfWeek(const QDateTime &self)
{
    const int sundayBased = self.date().dayOfWeek() % 7; // Sunday 0 ... Saturday 6
    // A Wednesday moves 3 days on, a Sunday 6, and a Saturday stays. The locale's first weekday
    // plays no part here, unlike in beginningOfWeek.
    return self.addDays(6 - sundayBased);
}

QDateTime beginningOfMonth(const QDateTime &self)
{
    return self.addDays(1 - self.date().day());
}

QDateTime endOfMonth(const QDateTime &self)
{
    // Goes through the 1st because addMonths cuts a day the new month lacks: 31 January becomes 1
    // January, 1 February, then 31 January again. Adding the month first would land in February.
    return beginningOfMonth(self).addMonths(1).addDays(-1);
}

QDateTime GMTNow()
{
    const QDateTime current = now();
    // Moves the moment itself and leaves the zone as it was: at UTC+8, 18:00 becomes a date that
    // reads 10:00 but still carries the +8 offset.
    return current.addSecs(-current.offsetFromUtc());
}

QDateTime localDateFromGMTDate(const QDateTime &date)
{
    // The offset is looked up for the given date and not for now, so daylight saving follows the
    // date. localDateToGMTDate undoes the shift except close to an offset change, where the two
    // lookups can differ.
    return date.addSecs(QTimeZone::systemTimeZone().offsetFromUtc(date));
}

QDateTime localDateToGMTDate(const QDateTime &date)
{
    return date.addSecs(-QTimeZone::systemTimeZone().offsetFromUtc(date));
}

QDateTime localToChinaDate()
{
    // Still the same moment as now(), only read in another zone. The fixed offset needs no time
    // zone database and has no daylight saving.
    return now().toTimeZone(QTimeZone(kChinaOffsetSeconds));
}

QString localStringToChinaDate()
{
    const QDate d = localToChinaDate().date();
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QString localFullStringToChinaDate(int hours)
{
    const QDateTime china = addTimeIntervalOfHour(localToChinaDate(), hours);
    const QDate d = china.date();
    // Minutes are dropped, not rounded: 14:50 plus 2 hours reads "16:00". Hours that pass midnight
    // move the date too, since it is taken after the addition.
    return QStringLiteral("%1年%2月%3日 %4:00").arg(d.year()).arg(d.month()).arg(d.day()).arg(china.time().hour());
}

QString dateFormatString() { return QStringLiteral("yyyy-MM-dd"); }
QString timeFormatString() { return QStringLiteral("HH:mm:ss"); }
QString timestampFormatString() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
QString dbFormatString() { return timestampFormatString(); }

QString stringWithFormat(const QDateTime &self, const QString &pattern)
{
    return IcuDateFormat::format(self, pattern);
}

QString string(const QDateTime &self) { return stringWithFormat(self, dbFormatString()); }
QString stringFromDate(const QDateTime &date) { return string(date); }
QString stringFromDate(const QDateTime &date, const QString &pattern) { return stringWithFormat(date, pattern); }

QDateTime dateFromString(const QString &text, const QString &pattern)
{
    return IcuDateFormat::parse(text, pattern);
}

QDateTime dateFromString(const QString &text) { return dateFromString(text, dbFormatString()); }

QString stringWithDateStyle(const QDateTime &self, DateStyle dateStyle, DateStyle timeStyle)
{
    return IcuDateFormat(toStyle(dateStyle), toStyle(timeStyle)).format(self);
}

QString settingDateString(const QDateTime &self)
{
    return stringWithDateStyle(self, DateStyle::Medium, DateStyle::Medium);
}

QDateTime dateFromSettingDateString(const QString &text)
{
    // The styles must stay the same as in settingDateString, whose texts this reads. Both also
    // depend on the locale, so a text written under one may not parse under another.
    return IcuDateFormat(IcuDateFormat::Style::Medium, IcuDateFormat::Style::Medium).parse(text);
}

QString oilHistoryDateString(const QDateTime &self)
{
    return stringWithDateStyle(self, DateStyle::Medium, DateStyle::None);
}

QString localWeekString(const QDateTime &self) { return stringWithFormat(self, QStringLiteral("ccc")); }
QString chartDateString(const QDateTime &self) { return stringWithFormat(self, QStringLiteral("MMM d")); }

QDateTime weatherDateFrom(const QString &text)
{
    return dateFromString(text, QStringLiteral("MM/dd/yyyy h:mm a"));
}

QDateTime weatherDateTimeFrom(const QString &text)
{
    // The text holds no date, so only the time of day of the result has a meaning.
    return dateFromString(text, QStringLiteral("h:mm a"));
}

QString stringForDisplayFromDate(const QDateTime &date, bool prefixed)
{
    const QDateTime current = now();
    const QDateTime midnight = beginningOfDay(current.toLocalTime());
    QString pattern;
    // The test is strict, so exactly midnight today falls into the branch below and gets the
    // weekday name.
    if (date > midnight) {
        pattern = prefixed ? QStringLiteral("'at' h:mm a") : QStringLiteral("h:mm a");
    } else {
        // Measured as 7 times 86400 seconds back from this moment, not from a midnight.
        if (date > current.addSecs(-7 * 86400))
            pattern = QStringLiteral("EEEE");
        else if (date.toLocalTime().date().year() == current.toLocalTime().date().year())
            pattern = QStringLiteral("MMM d");
        else
            pattern = QStringLiteral("MMM d, yyyy");
        // The single quotes mark literal text in an ICU pattern; without them the letters would be
        // read as date fields.
        if (prefixed)
            pattern.prepend(QStringLiteral("'on' "));
    }
    return stringWithFormat(date.toLocalTime(), pattern);
}

bool isLeapYear(int year)
{
    // 2000 and 2012 are leap years, 1900 is not.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int getDayCountOfaMonth(int month, int year)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

QString RFC8821String(const QDateTime &self)
{
    // The formatter works in UTC, so 18:20:30 at UTC+8 is written as 10:20:30 with the offset
    // +0000.
    return IcuDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss Z"), QString(), QTimeZone::utc()).format(self);
}

QDateTime dateFromRFC8821String(const QString &text)
{
    return IcuDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss Z"), QString(), QTimeZone::utc()).parse(text);
}

QDateTime dateFromRFC1123String(const QString &text)
{
    const QString dayName = text.contains(QLatin1Char(',')) ? QStringLiteral("EEE, ") : QString();
    // Two colons split the text into three parts, which means that seconds are present. "04 Mar
    // 2014 10:20 GMT" has one colon and no comma, so its pattern is "dd MMM yyyy HH:mm z".
    const QString seconds = text.split(QLatin1Char(':')).size() == 3 ? QStringLiteral(":ss") : QString();
    const QString pattern = dayName + QStringLiteral("dd MMM yyyy HH:mm") + seconds + QStringLiteral(" z");
    // The fixed locale keeps the English day and month names readable whatever language the device
    // uses.
    return IcuDateFormat(pattern, QStringLiteral("en_US_POSIX")).parse(text);
}

namespace {
// The quoted Z is matched as a plain letter and sets no zone, so formatters using this pattern
// must be given UTC themselves.
const QString kRFC3339Pattern = QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'");
}

QString userVisibleDateTimeStringForRFC3339DateTimeString(const QString &text)
{
    const QDateTime date = IcuDateFormat(kRFC3339Pattern, QStringLiteral("en_US_POSIX"), QTimeZone::utc()).parse(text);
    if (!date.isValid())
        return {};
    return IcuDateFormat(IcuDateFormat::Style::Short, IcuDateFormat::Style::Short).format(date.toLocalTime());
}

QString userVisibleDateTimeStringCatchForRFC3339DateTimeString(const QString &text)
{
    // Made on first use and shared by every call; a formatter is not safe
    // for two threads at once, hence the lock.
    static QMutex lock;
    static IcuDateFormat reader(kRFC3339Pattern, QStringLiteral("en_US_POSIX"), QTimeZone::utc());
    static IcuDateFormat writer(IcuDateFormat::Style::Short, IcuDateFormat::Style::Short);
    // Held until the function returns, so it covers both the parse and the format. C++ itself
    // guards the first-use setup of the statics above.
    QMutexLocker locker(&lock);
    const QDateTime date = reader.parse(text);
    if (!date.isValid())
        return {};
    return writer.format(date.toLocalTime());
}

QDateTime DateFromYear(unsigned year, unsigned month, unsigned day, unsigned minute, unsigned second)
{
    const QDate date = CalendarFields::normalisedDate(year, month ? month : 1, day ? day : 1);
    const QTime midnight(0, 0);
    // Added to midnight as elapsed time, so 90 minutes give 01:30 where a QTime built from them
    // would be invalid. The cast avoids an unsigned overflow in the product.
    return QDateTime(date, midnight, Qt::LocalTime).addSecs(qint64(minute) * 60 + second);
}

QDateTime DateFromYear(unsigned year, unsigned month, unsigned day)
{
    return DateFromYear(year, month, day, 0, 0);
}

QDateTime DateFromCalendarIdentifier(const QString &fromCalendar, unsigned year, unsigned month, unsigned day,
                                     const QString &toCalendar, unsigned *toYear, unsigned *toMonth, unsigned *toDay)
{
    const QDateTime date = IcuDateFormat::dateInCalendar(fromCalendar, int(year), int(month), int(day));
    // Returns before the pointers are used, so the caller's values stay untouched for an invalid
    // date.
    if (!date.isValid())
        return {};
    // If the date can't be expressed in the target calendar, it is still returned but nothing is
    // stored; a valid result alone does not prove that the outputs were set.
    if (const auto target = IcuDateFormat::calendarDate(toCalendar, date)) {
        if (toYear)
            *toYear = unsigned(target->year);
        if (toMonth)
            *toMonth = unsigned(target->month);
        if (toDay)
            *toDay = unsigned(target->day);
    }
    return date;
}

} // namespace NSDateEX
