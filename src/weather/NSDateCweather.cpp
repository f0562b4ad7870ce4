/*
 * Turns date texts into QDateTime values and reads calendar fields back from them. The Chinese
 * form is matched by a regular expression, the others by Qt's parser, and each failure comes back
 * as an invalid QDateTime. dateSSS2String joins the steps: parse, move by days, then format with
 * the week-day name.
 */
#include "weather/NSDateCweather.h"

#include "foundation/IcuRegex.h"
#include "weather/NSStringCweather.h"

#include <QLocale>
#include <QTimeZone>

namespace NSDateCweather {

namespace {

QTimeZone chinaZone()
{
    // A fixed offset of 28800 seconds, with no daylight saving, so days here are 24 hours long.
    return QTimeZone(8 * 3600);
}

} // namespace

QDateTime dateRS222FromString(const QString &text)
{
    static const IcuRegex form(QStringLiteral("^(\\d{4})年(\\d{1,2})月(\\d{1,2})日$"));
    if (text.isNull())
        return QDateTime();
    const IcuRegex::Match match = form.match(text);
    if (!match.hasMatch())
        return QDateTime();
    // The expression checks only digit counts, so a text such as "2014年2月30日" gets this far and is
    // refused as a date.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return QDateTime();
    return QDateTime(date, QTime(0, 0), chinaZone());
}

QDateTime MDateFromString(const QString &text, const QString &pattern)
{
    QDateTime parsed = QDateTime::fromString(text, pattern);
    if (!parsed.isValid())
        return QDateTime();
    // Changes the zone but keeps the clock reading: a parsed 08:00 becomes 08:00 in China,
    // whatever the machine's zone.
    parsed.setTimeZone(chinaZone());
    return parsed;
}

QDateTime MDateFromString(const QString &text)
{
    return MDateFromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int MWeekday(const QDateTime &self)
{
    return self.date().dayOfWeek();
}

QString MGetYear(const QDateTime &self)
{
    return QString::number(self.date().year());
}

YMDW dateYMDWCalendarComponents(const QDateTime &self)
{
    const QDate date = self.date();
    return {date.year(), date.month(), date.day(), date.dayOfWeek()};
}

YMDW addTimeIntervalToCurrent(const QDateTime &self, int days)
{
    return dateYMDWCalendarComponents(self.addDays(days));
}

QString dateSSS2String(const QString &text, int days)
{
    const QDateTime date = dateRS222FromString(text);
    if (!date.isValid())
        return QStringLiteral("");
    const YMDW f = addTimeIntervalToCurrent(date, days);
    // "2014年1月31日" moved by 1 gives "2月1日(星期六)".
    return QStringLiteral("%1月%2日(%3)").arg(f.month).arg(f.day).arg(NSStringCweather::stringCHWeekFromInt(f.weekday));
}

QDateTime dateFromRFC822(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::RFC2822Date);
    return parsed.isValid() ? parsed : QDateTime();
}

} // namespace NSDateCweather
