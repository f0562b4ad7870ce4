#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

// Building dates from calendar fields the way a calendar does: fields out of
// range roll over into the next unit (31 February is 3 March, month 13 is
// January of the next year), and the result is in the zone of a model date.
namespace CalendarFields {

inline QDate normalisedDate(qint64 year, qint64 month, qint64 day)
{
    return QDate(int(year), 1, 1).addMonths(int(month - 1)).addDays(day - 1);
}

inline QDateTime withFields(const QDateTime &like, const QDate &date, const QTime &time)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime(date, time, like.timeZone());
    case Qt::OffsetFromUTC:
        return QDateTime(date, time, Qt::OffsetFromUTC, like.offsetFromUtc());
    case Qt::UTC:
        return QDateTime(date, time, Qt::UTC);
    default:
        return QDateTime(date, time, Qt::LocalTime);
    }
}

inline QDateTime startOfDay(const QDateTime &like, const QDate &date)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return date.startOfDay(like.timeZone());
    case Qt::OffsetFromUTC:
        return date.startOfDay(Qt::OffsetFromUTC, like.offsetFromUtc());
    case Qt::UTC:
        return date.startOfDay(Qt::UTC);
    default:
        return date.startOfDay(Qt::LocalTime);
    }
}

} // namespace CalendarFields
