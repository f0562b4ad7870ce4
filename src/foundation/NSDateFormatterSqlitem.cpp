/*
 * Writes a date as text and reads it back through one fixed ICU pattern. Both directions build
 * their own formatter with makeFormatter, and both answer an empty result when ICU cannot supply
 * one. Dates cross the ICU boundary as milliseconds since the epoch.
 */
#include "foundation/NSDateFormatterSqlitem.h"

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// A new formatter each call, as the formatters of the platform are not
// shared between threads; default locale and time zone.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter()
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd'T'HH:mm:ss ZZZZ"),
                                                          icu::Locale::getDefault(), status);
    if (U_FAILURE(status))
        return nullptr;
    return format;
}

} // namespace

namespace NSDateFormatterSqlitem {

QString sqlStringFromDate(const QDateTime &date)
{
    const auto format = makeFormatter();
    if (!date.isValid() || !format)
        return {};
    icu::UnicodeString out;
    format->format(UDate(date.toMSecsSinceEpoch()), out);
    // The length is passed because the ICU buffer need not end in a null character.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

QDateTime sqlDateFromString(const QString &text)
{
    const auto format = makeFormatter();
    if (text.isEmpty() || !format)
        return {};
    const icu::UnicodeString input(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    icu::ParsePosition position(0);
    const UDate date = format->parse(input, position);
    // Either sign means failure: an error index was set or nothing was consumed. Text after a
    // complete date is ignored.
    if (position.getErrorIndex() >= 0 || position.getIndex() == 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(date));
}

} // namespace NSDateFormatterSqlitem
