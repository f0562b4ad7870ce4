#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>

// A date formatter over ICU: Unicode date patterns ("yyyy-MM-dd HH:mm:ss",
// "MMM d", "EEEE", "h:mm a", "Z", ...) or the locale's date and time styles.
// One object is not safe for use by two threads at once; make one per use,
// or guard a kept one.
class IcuDateFormat
{
public:
    enum class Style { None, Short, Medium, Long, Full };

    // `locale` is an ICU locale name ("en_US_POSIX", "zh_CN"); empty means
    // the current locale (QLocale()). Without `zone`, a time is written in its
    // own zone and a text is read as local time.
    explicit IcuDateFormat(const QString &pattern, const QString &locale = QString(),
                           const std::optional<QTimeZone> &zone = std::nullopt);
    IcuDateFormat(Style date, Style time, const QString &locale = QString(),
                  const std::optional<QTimeZone> &zone = std::nullopt);
    ~IcuDateFormat();
    IcuDateFormat(const IcuDateFormat &) = delete;
    IcuDateFormat &operator=(const IcuDateFormat &) = delete;

    bool isValid() const;

    // A null text for an invalid time or formatter.
    QString format(const QDateTime &time) const;
    // The instant the whole text names, as local time; an invalid QDateTime
    // when the text does not match (strictly) from its first character to its last.
    QDateTime parse(const QString &text) const;

    // The ICU name of the current locale.
    static QString currentLocaleName();

    // One-call forms.
    static QString format(const QDateTime &time, const QString &pattern, const QString &locale = QString());
    static QDateTime parse(const QString &text, const QString &pattern, const QString &locale = QString());

    // Calendars by ICU name ("gregorian", "chinese", "buddhist", ...), in
    // the device's zone. Months count from 1.
    struct CalendarDate
    {
        int year = 0;
        int month = 0;
        int day = 0;
    };
    // Local midnight of the given day of that calendar; invalid for an
    // unknown calendar.
    static QDateTime dateInCalendar(const QString &calendar, int year, int month, int day);
    static std::optional<CalendarDate> calendarDate(const QString &calendar, const QDateTime &time);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
