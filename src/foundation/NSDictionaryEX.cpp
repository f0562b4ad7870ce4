/*
 * Reads typed values out of string-keyed maps whose contents may be text, numbers or nested
 * containers, and stores whole maps as property lists or keyed archives. The typed readers look
 * the key up, sort the value with kindOf, then parse text or convert the number; other values give
 * the caller's default. Text parsing is lenient: it takes the leading part that makes sense and
 * yields zero or false when there is none, not the default. Archive functions build a path, turn
 * the map into bytes and replace the file in one step; the loaders run the same steps backwards
 * and answer nullopt when one fails.
 */
#include "foundation/NSDictionaryEX.h"

#include "foundation/NSCoderArray.h"
#include "foundation/PropertyList.h"
#include "foundation/VariantDescription.h"
#include "platform/AppFolders.h"
#include "platform/PrivateFile.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <QTime>
#include <charconv>
#include <cmath>
#include <limits>

namespace NSDictionaryEX {
namespace {

bool isBlank(QChar c)
{
    return c.isSpace();
}

// The leading decimal integer of a text, saturated to [lo, hi].
qint64 leadingInteger(const QString &text, qint64 lo, qint64 hi)
{
    // Blanks and one sign are skipped, then digits are taken up to the first other character: "
    // -42abc" gives -42, and text without digits gives 0.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool saturated = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (saturated)
            continue;
        const int digit = c.unicode() - '0';
        if (!negative) {
            // The test comes before the multiplication so that nothing overflows. With hi =
            // 2147483647 and value = 214748364, a 7 passes since (hi - 7) / 10 = 214748364, but an
            // 8 gives 214748363 and saturates.
            if (value > (hi - digit) / 10) {
                value = hi;
                saturated = true;
            } else {
                value = value * 10 + digit;
            }
        } else {
            // Negative numbers are built downwards from zero, because the magnitude of lo is one
            // more than hi can hold. This way -2147483648 is reached exactly.
            if (value < (lo + digit) / 10) {
                value = lo;
                saturated = true;
            } else {
                value = value * 10 - digit;
            }
        }
    }
    return value;
}

// Decides how the typed readers treat a value: Text is parsed, Number is converted, and both
// Absent and Other fall back to the default.
enum class Kind { Absent, Text, Number, Other };

Kind kindOf(const QVariant &v)
{
    // Nulls are sorted out before the type is looked at, so that a null value of a text or number
    // type is not read as empty text or zero.
    if (variantIsNull(v))
        return Kind::Absent;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Number;
    default:
        return Kind::Other;
    }
}

bool isFloating(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Converts with the fraction cut off and out-of-range values pinned to the limits, since a plain
// cast of such a double is undefined. NaN becomes 0. The comparison is >= because the largest
// 64-bit integer rounds up to 2^63 as a double, which itself no longer fits.
template<typename T>
T clampDouble(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (d <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(d);
}

qint64 numberAsLongLong(const QVariant &v)
{
    if (isFloating(v))
        return clampDouble<qint64>(v.toDouble());
    // The unsigned value is reinterpreted, not clamped: 2^64 - 1 comes out as -1.
    if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong)
        return static_cast<qint64>(v.toULongLong());
    return v.toLongLong();
}

QVariant lookup(const QVariantMap &dict, const QString &key)
{
    // Only a null key is refused here; an empty key that is not null is looked up like the others.
    if (key.isNull())
        return {};
    return dict.value(key);
}

// A small reader for the two date forms of timeValueForKey.
class DateCursor
{
public:
    explicit DateCursor(const QString &text) : mText(text) {}

    void skipSpaces()
    {
        while (mPos < mText.size() && mText.at(mPos).isSpace())
            ++mPos;
    }

    bool expect(QChar c)
    {
        // Blanks are skipped even when the character then fails to match, so a failed call may
        // still move the position.
        skipSpaces();
        if (mPos < mText.size() && mText.at(mPos) == c) {
            ++mPos;
            return true;
        }
        return false;
    }

    // Matches a full or three-letter name, case-free; answers its index.
    int name(const char *const *names, int count)
    {
        skipSpaces();
        for (int i = 0; i < count; ++i) {
            const QString full = QString::fromLatin1(names[i]);
            // The full name is tried first, so "March" is consumed whole; trying "Mar" first would
            // leave "ch" in front of the next field.
            for (const QString &candidate : {full, full.left(3)}) {
                if (mText.mid(mPos, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0) {
                    mPos += candidate.size();
                    return i;
                }
            }
        }
        return -1;
    }

    // Takes at most maxDigits digits and leaves the rest for the next call. The output is written
    // even on failure, as 0.
    bool number(int maxDigits, int *out)
    {
        skipSpaces();
        int digits = 0;
        int value = 0;
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give
        // nonsense, hence the extra ASCII bound.
        while (mPos < mText.size() && digits < maxDigits && mText.at(mPos).isDigit()
               && mText.at(mPos).unicode() < 128) {
            value = value * 10 + (mText.at(mPos).unicode() - '0');
            ++mPos;
            ++digits;
        }
        *out = value;
        return digits > 0;
    }

    // "+hhmm", "+hh:mm", "+hh" or "Z"; the offset in seconds east of UTC.
    bool zone(int *offset)
    {
        skipSpaces();
        if (mPos < mText.size() && mText.at(mPos) == QLatin1Char('Z')) {
            ++mPos;
            *offset = 0;
            return true;
        }
        if (mPos >= mText.size() || (mText.at(mPos) != QLatin1Char('+') && mText.at(mPos) != QLatin1Char('-')))
            return false;
        const int sign = mText.at(mPos) == QLatin1Char('-') ? -1 : 1;
        ++mPos;
        auto twoDigits = [this](int *v) {
            if (mPos + 2 > mText.size() || !mText.at(mPos).isDigit() || !mText.at(mPos + 1).isDigit())
                return false;
            *v = (mText.at(mPos).unicode() - '0') * 10 + (mText.at(mPos + 1).unicode() - '0');
            mPos += 2;
            return true;
        };
        int hours = 0;
        int minutes = 0;
        if (!twoDigits(&hours))
            return false;
        if (mPos < mText.size() && mText.at(mPos) == QLatin1Char(':'))
            ++mPos;
        // The result is ignored because minutes are optional: on failure the lambda writes nothing
        // and minutes stays 0, so "+08" gives 28800 seconds, the same as "+0800".
        twoDigits(&minutes);
        if (hours > 99 || minutes > 59)
            return false;
        *offset = sign * (hours * 3600 + minutes * 60);
        return true;
    }

private:
    QString mText;
    qsizetype mPos = 0;
};

const char *const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};

// Turns wall-clock fields and their zone offset into seconds since the epoch. Impossible dates and
// times, such as 30 February or hour 24, give nullopt.
std::optional<qint64> secondsFrom(int year, int month, int day, int h, int m, int s, int offset)
{
    const QDate date(year, month, day);
    if (!date.isValid() || h > 23 || m > 59 || s > 61)
        return std::nullopt;
    // QTime has no second 60 or 61, so leap seconds, which the check above lets through, are
    // counted as second 59.
    const QDateTime utc(date, QTime(h, m, qMin(s, 59)), Qt::UTC);
    // The fields were taken as if they were UTC, so the eastward offset comes off: 10:20:30 at
    // +0800 is 02:20:30 UTC.
    return utc.toSecsSinceEpoch() - offset;
}

// "Tue Mar 04 10:20:30 +0800 2014"
std::optional<qint64> parseTwitterForm(const QString &text)
{
    DateCursor c(text);
    int month = 0, day = 0, h = 0, m = 0, s = 0, offset = 0, year = 0;
    // The weekday must be a known name, but it is not compared with the date that follows.
    if (c.name(kWeekdays, 7) < 0)
        return std::nullopt;
    month = c.name(kMonths, 12) + 1;
    // The || chain reads the fields strictly from left to right and stops at the first failure, so
    // its order is the order of the text. A month of 0 means that name() answered -1.
    if (month == 0 || !c.number(2, &day) || !c.number(2, &h) || !c.expect(QLatin1Char(':'))
        || !c.number(2, &m) || !c.expect(QLatin1Char(':')) || !c.number(2, &s) || !c.zone(&offset)
        || !c.number(4, &year))
        return std::nullopt;
    return secondsFrom(year, month, day, h, m, s, offset);
}

// "Tue, 04 Mar 2014 10:20:30 +0800"
std::optional<qint64> parseMailForm(const QString &text)
{
    DateCursor c(text);
    int month = 0, day = 0, h = 0, m = 0, s = 0, offset = 0, year = 0;
    // The comma after the weekday is required here, and it is what keeps the two forms apart: the
    // other parser finds no month name at a comma.
    if (c.name(kWeekdays, 7) < 0 || !c.expect(QLatin1Char(',')) || !c.number(2, &day))
        return std::nullopt;
    month = c.name(kMonths, 12) + 1;
    if (month == 0 || !c.number(4, &year) || !c.number(2, &h) || !c.expect(QLatin1Char(':'))
        || !c.number(2, &m) || !c.expect(QLatin1Char(':')) || !c.number(2, &s) || !c.zone(&offset))
        return std::nullopt;
    return secondsFrom(year, month, day, h, m, s, offset);
}

// Joins base, optional folder and file name. An empty result means there is no usable path, and
// callers test for it before touching the disk.
QString archivePath(const QString &base, const QString &name, const QString &folder)
{
    if (name.isEmpty() || base.isEmpty())
        return {};
    if (folder.isEmpty())
        return base + QLatin1Char('/') + name;
    const QString dir = base + QLatin1Char('/') + folder;
    // Loading passes through here as well as saving, so merely looking for an archive in a folder
    // also asks for that folder to be made.
    platform::PrivateFile::makeFolder(dir);
    return dir + QLatin1Char('/') + name;
}

} // namespace

// Skips blanks, one sign and leading zeros, then lets the next character decide: Y, y, T, t or 1
// to 9 is true. So "yes", "true" and "-007" are true, while "no", "000" and "0.5" are false.
bool textBoolValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text.at(i)))
        ++i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < n && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= n)
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

qint32 textIntValue(const QString &text)
{
    // Out-of-range text stops at the 32-bit limits: "3000000000" gives 2147483647.
    return static_cast<qint32>(leadingInteger(text, std::numeric_limits<qint32>::min(),
                                              std::numeric_limits<qint32>::max()));
}

qint64 textLongLongValue(const QString &text)
{
    return leadingInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

double textDoubleValue(const QString &text)
{
    // The extent of the number is found by hand first, so that trailing text is dropped and the
    // conversion below sees only ASCII characters.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text.at(i)))
        ++i;
    const qsizetype start = i;
    auto digitAt = [&](qsizetype k) { return k < n && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9'); };
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    bool any = false;
    while (digitAt(i)) {
        ++i;
        any = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (digitAt(i)) {
            ++i;
            any = true;
        }
    }
    // A sign or a point alone is no number; at least one digit on either side of the point is
    // needed, so ".5" and "5." both count.
    if (!any)
        return 0.0;
    qsizetype end = i;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
            ++k;
        // The exponent belongs to the number only if a digit follows: "12e3" is 12000, while "12e"
        // and "12e+" stop before the e and give 12.
        if (digitAt(k)) {
            while (digitAt(k))
                ++k;
            end = k;
        }
    }
    QByteArray number = text.mid(start, end - start).toLatin1();
    // std::from_chars accepts a leading minus but not a plus. It is also independent of the
    // locale, so the point is the decimal sign everywhere.
    if (number.startsWith('+'))
        number.remove(0, 1);
    double value = 0.0;
    const auto result = std::from_chars(number.constData(), number.constData() + number.size(), value);
    // from_chars leaves value untouched when the result is out of range, so the answer is chosen
    // here: "1e999" gives HUGE_VAL, "-1e999" its negative and "1e-999" gives 0.
    if (result.ec == std::errc::result_out_of_range) {
        if (number.contains("e-") || number.contains("E-"))
            return 0.0;
        return number.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

bool isContainOfKey(const QVariantMap &dict, const QString &key)
{
    return !key.isNull() && dict.contains(key);
}

QVariant safe_objectForKey(const QVariantMap &dict, const QString &key)
{
    return lookup(dict, key);
}

QString safe_stringObjectForKey(const QVariantMap &dict, const QString &key)
{
    if (!isContainOfKey(dict, key))
        return {};
    const QVariant v = dict.value(key);
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    // Values that are not text are described rather than refused; a null string is what a missing
    // key gives.
    return variantDescription(v);
}

QVariant private_safe_objectForKey(const QVariantMap &dict, const QString &key)
{
    // A missing key gives a variant that holds a null pointer and is itself valid, unlike the
    // invalid variant from safe_objectForKey.
    if (!isContainOfKey(dict, key))
        return QVariant::fromValue(nullptr);
    return dict.value(key);
}

bool boolValueForKey(const QVariantMap &dict, const QString &key, bool defaultValue)
{
    const QVariant v = lookup(dict, key);
    switch (kindOf(v)) {
    case Kind::Text:
        return textBoolValue(v.toString());
    case Kind::Number:
        // Floating values are compared as they are, because cutting the fraction first would turn
        // 0.5 into false.
        return isFloating(v) ? v.toDouble() != 0.0 : numberAsLongLong(v) != 0;
    default:
        return defaultValue;
    }
}

qint32 intValueForKey(const QVariantMap &dict, const QString &key, qint32 defaultValue)
{
    const QVariant v = lookup(dict, key);
    switch (kindOf(v)) {
    case Kind::Text:
        return textIntValue(v.toString());
    case Kind::Number:
        // Floating values are clamped to the 32-bit range, whereas integers keep just their low 32
        // bits: 4294967297 gives 1.
        if (isFloating(v))
            return clampDouble<qint32>(v.toDouble());
        return static_cast<qint32>(numberAsLongLong(v));
    default:
        return defaultValue;
    }
}

qint64 longLongValueForKey(const QVariantMap &dict, const QString &key, qint64 defaultValue)
{
    const QVariant v = lookup(dict, key);
    switch (kindOf(v)) {
    case Kind::Text:
        return textLongLongValue(v.toString());
    case Kind::Number:
        return numberAsLongLong(v);
    default:
        return defaultValue;
    }
}

double doubleValueForKey(const QVariantMap &dict, const QString &key, double defaultValue)
{
    const QVariant v = lookup(dict, key);
    switch (kindOf(v)) {
    case Kind::Text:
        return textDoubleValue(v.toString());
    case Kind::Number:
        // Integers beyond 2^53 may be rounded, as a double cannot hold each of them exactly.
        return v.toDouble();
    default:
        return defaultValue;
    }
}

QString stringValueForKey(const QVariantMap &dict, const QString &key, const QString &defaultValue)
{
    const QVariant v = lookup(dict, key);
    switch (kindOf(v)) {
    case Kind::Text:
        return v.toString();
    case Kind::Number:
        return variantDescription(v);
    default:
        return defaultValue;
    }
}

qint32 timeValueForKey(const QVariantMap &dict, const QString &key, qint32 defaultValue)
{
    const QVariant v = private_safe_objectForKey(dict, key);
    switch (kindOf(v)) {
    case Kind::Number: {
        if (isFloating(v))
            return static_cast<qint32>(clampDouble<qint64>(v.toDouble()));
        const qint64 n = numberAsLongLong(v);
        // A number too wide for 32 bits is a millisecond count.
        if (n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min())
            return static_cast<qint32>(n / 1000);
        return static_cast<qint32>(n);
    }
    case Kind::Text: {
        const QString text = v.toString();
        // Length alone picks the reading: 13 characters are milliseconds and 10 are seconds, so
        // "1393899630000" and "1393899630" both give 1393899630. Text of these lengths without
        // leading digits gives 0, not the default.
        if (text.size() == 13)
            return static_cast<qint32>(textLongLongValue(text) / 1000);
        if (text.size() == 10)
            return static_cast<qint32>(textLongLongValue(text));
        // Both forms carry their own offset, so the local time zone plays no part. "Tue Mar 04
        // 10:20:30 +0800 2014" gives 1393899630.
        std::optional<qint64> secs = parseTwitterForm(text);
        if (!secs)
            secs = parseMailForm(text);
        if (secs)
            return static_cast<qint32>(*secs);
        return defaultValue;
    }
    default:
        return defaultValue;
    }
}

std::optional<QVariantMap> dictionaryValueForKey(const QVariantMap &dict, const QString &key)
{
    return dictionaryObjectForKey(dict, key);
}

std::optional<QVariantList> arrayValueForKey(const QVariantMap &dict, const QString &key)
{
    return arrayObjectForKey(dict, key);
}

std::optional<QVariantMap> dictionaryObjectForKey(const QVariantMap &dict, const QString &key,
                                                  const std::optional<QVariantMap> &defaultValue)
{
    const QVariant v = lookup(dict, key);
    if (v.metaType().id() == QMetaType::QVariantMap)
        return v.toMap();
    // A hash is accepted too and rebuilt as a map; other types give the default.
    if (v.metaType().id() == QMetaType::QVariantHash)
        return variantMapOf(v);
    return defaultValue;
}

std::optional<QVariantList> arrayObjectForKey(const QVariantMap &dict, const QString &key,
                                              const std::optional<QVariantList> &defaultValue)
{
    const QVariant v = lookup(dict, key);
    // A string list counts as an array, and toList wraps each string in a variant.
    if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList)
        return v.toList();
    return defaultValue;
}

QVariant objectForNoCaseKey(const QVariantMap &dict, const QString &key)
{
    if (key.isNull())
        return {};
    const QString wanted = key.toLower();
    // A linear search, since the map is ordered by exact key. If several keys differ only in case,
    // the first in map order wins: "ID" comes before "id".
    for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) {
        if (it.key().toLower() == wanted)
            return it.value();
    }
    return {};
}

bool isContainOfNoCaseKey(const QVariantMap &dict, const QString &key)
{
    // A key stored with an invalid variant counts as missing here, unlike in isContainOfKey.
    return objectForNoCaseKey(dict, key).isValid();
}

QByteArray data(const QVariantMap &dict)
{
    // Contents that a property list cannot hold give empty bytes without a message; the warning
    // below is for a failure in serializing itself.
    if (!PropertyList::isValid(dict))
        return {};
    const QByteArray bytes = PropertyList::serialize(dict);
    if (bytes.isNull())
        qWarning().noquote() << "Serialization failed!";
    return bytes;
}

QByteArray propertyListSerializationData(const QVariantMap &dict)
{
    return PropertyList::serialize(dict);
}

std::optional<QVariantMap> dictionaryFromSerializationData(const QByteArray &data)
{
    const std::optional<QVariant> root = PropertyList::parse(data);
    // The root of a property list need not be a dictionary; another root type is refused instead
    // of being converted to an empty map.
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

std::optional<QVariantMap> dictionaryWithContentsOfData(const QByteArray &data)
{
    return dictionaryFromSerializationData(data);
}

QByteArray keyedArchiverData(const QVariantMap &dict)
{
    return NSCoderArray::archiveRoot(dict);
}

std::optional<QVariantMap> dictionaryFromKeyedArchiverData(const QByteArray &data)
{
    const std::optional<QVariant> root = NSCoderArray::unarchiveRoot(data);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

bool archiverToPath(const QVariantMap &dict, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = keyedArchiverData(dict);
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place at commit, so an earlier archive
    // at this path survives a failed or partial write.
    QSaveFile file(path);
    if (!platform::PrivateFile::open(file) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // Success is known only now: commit also reports errors that came up while flushing or
    // renaming.
    return file.commit();
}

std::optional<QVariantMap> dictionaryWithFromArchiverPath(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return dictionaryFromKeyedArchiverData(file.readAll());
}

bool archiverToUserDocumentArchiverFileName(const QVariantMap &dict, const QString &name, const QString &folder)
{
    const QString path = archivePath(platform::AppFolders::documents(), name, folder);
    return !path.isEmpty() && archiverToPath(dict, path);
}

std::optional<QVariantMap> dictionaryWithFromUserDocumentArchiverFileName(const QString &name, const QString &folder)
{
    const QString path = archivePath(platform::AppFolders::documents(), name, folder);
    if (path.isEmpty())
        return std::nullopt;
    return dictionaryWithFromArchiverPath(path);
}

bool archiverToAppCacheArchiverFileName(const QVariantMap &dict, const QString &name, const QString &folder)
{
    const QString path = archivePath(platform::AppFolders::caches(), name, folder);
    return !path.isEmpty() && archiverToPath(dict, path);
}

std::optional<QVariantMap> dictionaryWithFromAppCacheArchiverFileName(const QString &name, const QString &folder)
{
    const QString path = archivePath(platform::AppFolders::caches(), name, folder);
    if (path.isEmpty())
        return std::nullopt;
    return dictionaryWithFromArchiverPath(path);
}

// Keeps repeated elements of the same name by numbering the later ones. The first value for "day"
// is stored as "day", the next as "day1", then "day2"; existing entries are not overwritten.
void setXMLWeatherValue(QVariantMap &dict, const QVariant &value, const QString &key)
{
    if (key.isNull())
        return;
    if (!dict.contains(key)) {
        dict.insert(key, value);
        return;
    }
    qint64 highest = 0;
    for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) {
        const QString &k = it.key();
        // The size test leaves out the key itself, which has no number to read.
        if (k.size() <= key.size() || !k.startsWith(key))
            continue;
        const QStringView rest = QStringView(k).mid(key.size());
        bool digitsOnly = true;
        for (QChar c : rest)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Keys that merely share the beginning, such as "daylight" beside "day", are passed over.
        // Checking the digits by hand also rules out a sign, which toLongLong would accept.
        if (!digitsOnly)
            continue;
        bool ok = false;
        const qint64 n = rest.toLongLong(&ok);
        // A suffix too long for 64 bits fails to convert and is ignored.
        if (ok && n > highest)
            highest = n;
    }
    // One above the highest number, not the first gap: with "day", "day1" and "day7" present the
    // new key is "day8".
    dict.insert(key + QString::number(highest + 1), value);
}

} // namespace NSDictionaryEX
