#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Date parsing and calendar fields for the weather texts. A date's fields are
// read in the date's own zone (China-time dates read China's calendar).
namespace NSDateCweather {

struct YMDW
{
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0; // 1 Monday ... 7 Sunday
};

// The date of a "yyyy年MM月dd日" text (midnight, China time); invalid for a
// null text or one in another form.
QDateTime dateRS222FromString(const QString &text);
// The date of a text in an ICU pattern, read in China time; invalid when it
// does not parse.
QDateTime MDateFromString(const QString &text, const QString &pattern);
QDateTime MDateFromString(const QString &text); // "yyyy-MM-dd HH:mm:ss"
// 1 Monday ... 7 Sunday.
int MWeekday(const QDateTime &self);
QString MGetYear(const QDateTime &self);
YMDW dateYMDWCalendarComponents(const QDateTime &self);
// The fields of the date `days` calendar days later.
YMDW addTimeIntervalToCurrent(const QDateTime &self, int days);
// "%d月%d日(星期…)" of a "yyyy年MM月dd日" text moved by `days`; "" when the
// text does not parse.
QString dateSSS2String(const QString &text, int days);
// An RFC 822 date ("EEE, dd MMM yyyy HH:mm:ss z"); invalid when it does not
// parse.
QDateTime dateFromRFC822(const QString &text);

} // namespace NSDateCweather
