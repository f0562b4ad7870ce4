#pragma once

#include <QDateTime>
#include <QString>

// Dates in the text form kept in SQLite databases: the pattern
// "yyyy-MM-dd'T'HH:mm:ss ZZZZ" in the current locale and time zone
// ("2014-03-05T17:04:09 GMT+08:00").
namespace NSDateFormatterSqlitem {

// A null text for an invalid date.
QString sqlStringFromDate(const QDateTime &date);
// An invalid QDateTime when the text does not parse.
QDateTime sqlDateFromString(const QString &text);

} // namespace NSDateFormatterSqlitem
