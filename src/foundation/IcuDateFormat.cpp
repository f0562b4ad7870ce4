/*
 * Formats and parses dates through ICU and converts days between calendars, with Qt types on the
 * outside. A formatter holds one ICU format, null when it couldn't be created, and each format or
 * parse call first gives that format a time zone. The helpers that build zones return new objects,
 * which ICU then adopts and deletes. Instants cross between the libraries as milliseconds since
 * the epoch, so only fields and text depend on the zone.
 */
#include "foundation/IcuDateFormat.h"

#include <QLocale>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toIcu(const QString &s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

icu::DateFormat::EStyle toIcuStyle(IcuDateFormat::Style style)
{
    switch (style) {
    case IcuDateFormat::Style::None: return icu::DateFormat::kNone;
    case IcuDateFormat::Style::Short: return icu::DateFormat::kShort;
    case IcuDateFormat::Style::Medium: return icu::DateFormat::kMedium;
    case IcuDateFormat::Style::Long: return icu::DateFormat::kLong;
    case IcuDateFormat::Style::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

icu::TimeZone *fixedOffsetZone(int offsetSeconds)
{
    // Whole minutes are enough for the name, while the zone itself keeps the exact seconds. For
    // -12600 this gives 210 minutes, the name "GMT-03:30" and a raw offset of -12600000 ms.
    const int minutes = qAbs(offsetSeconds) / 60;
    const QString id = QStringLiteral("GMT%1%2:%3")
                           .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                           .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return new icu::SimpleTimeZone(offsetSeconds * 1000, toIcu(id));
}

// An ICU zone for a Qt zone; a fixed offset when ICU does not know its name.
icu::TimeZone *icuZone(const QTimeZone &zone, const QDateTime &at)
{
    const QByteArray id = zone.id();
    // Ids that are plain UTC offsets skip the ICU lookup and go straight to the fixed-offset zone
    // below.
    if (zone.isValid() && !id.startsWith("UTC+") && !id.startsWith("UTC-")) {
        icu::TimeZone *tz = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
        icu::UnicodeString unknown;
        // For a name it doesn't know, ICU returns a zone called Etc/Unknown that acts like GMT.
        // Without this test such times would silently be shown in GMT.
        if (tz && tz->getID(unknown) != icu::UnicodeString("Etc/Unknown"))
            return tz;
        delete tz;
    }
    // The offset is the one in force at `at`, so this fallback doesn't follow daylight saving for
    // other instants. An invalid zone becomes offset 0.
    return fixedOffsetZone(zone.isValid() ? zone.offsetFromUtc(at.isValid() ? at : QDateTime::currentDateTimeUtc()) : 0);
}

icu::TimeZone *zoneOf(const QDateTime &time)
{
    switch (time.timeSpec()) {
    case Qt::UTC:
        // getGMT() returns an object that ICU owns; the clone is needed because the caller's zone
        // will be adopted and deleted.
        return icu::TimeZone::getGMT()->clone();
    case Qt::OffsetFromUTC:
        return fixedOffsetZone(time.offsetFromUtc());
    case Qt::TimeZone:
        return icuZone(time.timeZone(), time);
    case Qt::LocalTime:
    default:
        return icuZone(QTimeZone::systemTimeZone(), time);
    }
}

} // namespace

struct IcuDateFormat::Private
{
    std::unique_ptr<icu::DateFormat> format;
    // When unset, format() uses the zone of the time it is given and parse() the local one.
    std::optional<QTimeZone> zone;
};

IcuDateFormat::IcuDateFormat(const QString &pattern, const QString &locale, const std::optional<QTimeZone> &zone)
    : d(std::make_unique<Private>())
{
    UErrorCode status = U_ZERO_ERROR;
    const QString name = locale.isEmpty() ? currentLocaleName() : locale;
    auto format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale(name.toLatin1().constData()), status);
    // Leaving here keeps d->format null, which is what isValid(), format() and parse() test.
    if (U_FAILURE(status))
        return;
    // Strict fields: "2023-02-30" is refused by parse() instead of rolling over to 2 March.
    format->setLenient(false);
    d->format = std::move(format);
    d->zone = zone;
}

IcuDateFormat::IcuDateFormat(Style date, Style time, const QString &locale, const std::optional<QTimeZone> &zone)
    : d(std::make_unique<Private>())
{
    const QString name = locale.isEmpty() ? currentLocaleName() : locale;
    d->format.reset(icu::DateFormat::createDateTimeInstance(toIcuStyle(date), toIcuStyle(time),
                                                             icu::Locale(name.toLatin1().constData())));
    if (d->format)
        d->format->setLenient(false);
    d->zone = zone;
}

IcuDateFormat::~IcuDateFormat() = default;

bool IcuDateFormat::isValid() const
{
    return d->format != nullptr;
}

QString IcuDateFormat::format(const QDateTime &time) const
{
    if (!d->format || !time.isValid())
        return {};
    // Set anew on every call, since without a fixed zone each time may bring a different one. This
    // changes the kept ICU object even though the method is const, which is why two threads can't
    // share a formatter.
    d->format->adoptTimeZone(d->zone ? icuZone(*d->zone, time) : zoneOf(time));
    icu::UnicodeString out;
    d->format->format(static_cast<UDate>(time.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QDateTime IcuDateFormat::parse(const QString &text) const
{
    if (!d->format || text.isEmpty())
        return {};
    // The current time only supplies the local zone, or the offset to use when ICU doesn't know
    // the zone's name.
    const QDateTime now = QDateTime::currentDateTime();
    d->format->adoptTimeZone(d->zone ? icuZone(*d->zone, now) : zoneOf(now));
    const icu::UnicodeString source = toIcu(text);
    icu::ParsePosition position(0);
    const UDate when = d->format->parse(source, position);
    // This overload has no status, so failure shows in the position. The index must also reach the
    // end: with "yyyy-MM-dd", the text "2024-01-05x" stops at 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(when));
}

QString IcuDateFormat::currentLocaleName()
{
    const QLocale locale;
    // Qt names this locale "C", so ICU is given its own name for the plain, fixed conventions.
    if (locale.language() == QLocale::C)
        return QStringLiteral("en_US_POSIX");
    return locale.name();
}

QString IcuDateFormat::format(const QDateTime &time, const QString &pattern, const QString &locale)
{
    // A fresh formatter for each call, so nothing is shared between threads.
    return IcuDateFormat(pattern, locale).format(time);
}

QDateTime IcuDateFormat::parse(const QString &text, const QString &pattern, const QString &locale)
{
    return IcuDateFormat(pattern, locale).parse(text);
}

namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const QString &calendar, const QDateTime &at)
{
    if (calendar.isEmpty())
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // The calendar is chosen by the locale keyword; the en_US part doesn't matter because only
    // numeric fields are read or set, no names.
    const QByteArray name = "en_US@calendar=" + calendar.toLatin1();
    const icu::Locale locale(name.constData());
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icuZone(QTimeZone::systemTimeZone(), at), locale, status));
    if (U_FAILURE(status) || !cal)
        return nullptr;
    // ICU falls back to the Gregorian calendar for a name it does not know.
    if (calendar != QLatin1String("gregorian") && QString::fromLatin1(cal->getType()) == QLatin1String("gregorian"))
        return nullptr;
    return cal;
}

} // namespace

QDateTime IcuDateFormat::dateInCalendar(const QString &calendar, int year, int month, int day)
{
    std::unique_ptr<icu::Calendar> cal = makeCalendar(calendar, QDateTime::currentDateTime());
    if (!cal)
        return {};
    // A new calendar holds the current moment. Clearing it leaves the time of day at zero, so the
    // three fields below give midnight.
    cal->clear();
    cal->set(UCAL_YEAR, year);
    // ICU counts months from 0, so month 1 is set as 0; calendarDate() adds the 1 back.
    cal->set(UCAL_MONTH, month - 1);
    cal->set(UCAL_DATE, day);
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = cal->getTime(status);
    if (U_FAILURE(status))
        return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(when));
}

std::optional<IcuDateFormat::CalendarDate> IcuDateFormat::calendarDate(const QString &calendar, const QDateTime &time)
{
    std::unique_ptr<icu::Calendar> cal = makeCalendar(calendar, time);
    if (!cal || !time.isValid())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // One check at the end covers all four calls, because ICU functions do nothing once the status
    // holds a failure.
    cal->setTime(static_cast<UDate>(time.toMSecsSinceEpoch()), status);
    CalendarDate date;
    date.year = cal->get(UCAL_YEAR, status);
    date.month = cal->get(UCAL_MONTH, status) + 1;
    date.day = cal->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return date;
}
