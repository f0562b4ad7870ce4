/*
 * Offers text helpers over QString: trimming and filtering, number scanning, URL and cookie
 * coding, HTML reduction, Unicode escapes, digests, Base64, version comparison and page splitting.
 * The public functions lean on a few internal helpers: trimmed, given a character predicate,
 * serves the filters, percentDecoded serves the cookie, URL and query readers, and versionPiece
 * serves the version comparison. Fixed regular expressions live in function-local statics built on
 * first use. Several decoders answer a null QString for input they can't decode and an empty one
 * for a valid empty result, so callers can tell the two apart.
 */
#include "foundation/NSStringFilter.h"

#include "foundation/IcuRegex.h"

#include <QCryptographicHash>
#include <QFont>
#include <QFontMetricsF>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <cmath>
#include <limits>

namespace NSStringFilter {
namespace {

// Categories of the platform's character sets.
bool isControl(char32_t c)
{
    // Format characters such as U+200D and U+FEFF count as control characters here too.
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isBlank(char32_t c)
{
    // Separator_Space takes in the no-break space U+00A0 as well as the plain blank; the tab is a
    // control character by category, so it is named on its own.
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isBlankOrNewline(char32_t c)
{
    // Adds line feed through carriage return (0A to 0D), next line (85) and the line and paragraph
    // separators (2028, 2029).
    return isBlank(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The code point ending just before `end` and its length in UTF-16 units.
char32_t pointBefore(const QString &s, qsizetype end, int *units)
{
    const QChar low = s.at(end - 1);
    // A surrogate without its partner counts as one unit, so a trim over damaged text still moves
    // on. The caller must pass an `end` of at least 1.
    if (low.isLowSurrogate() && end >= 2 && s.at(end - 2).isHighSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(s.at(end - 2), low);
    }
    *units = 1;
    return low.unicode();
}

char32_t pointAt(const QString &s, qsizetype at, int *units)
{
    const QChar high = s.at(at);
    if (high.isHighSurrogate() && at + 1 < s.size() && s.at(at + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(high, s.at(at + 1));
    }
    *units = 1;
    return high.unicode();
}

// Cuts characters of the set from both ends by whole code points, because a character such as
// U+E0001 takes two UTF-16 units. The first scan stops at a character outside the set, which also
// stops the second, so the two can't cross. Text made up of set characters alone comes out empty.
template<typename Pred>
QString trimmed(const QString &s, Pred inSet)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    int units = 0;
    while (begin < end && inSet(pointAt(s, begin, &units)))
        begin += units;
    while (end > begin && inSet(pointBefore(s, end, &units)))
        end -= units;
    if (begin == 0 && end == s.size())
        return s;
    return s.mid(begin, end - begin);
}

QString withoutLineBreaksAndTabs(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            out.append(c);
    }
    return s.isNull() ? QString() : out;
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Strict UTF-8 percent decoding: null for a malformed escape or bytes that
// are not UTF-8.
QString percentDecoded(const QString &s)
{
    if (s.isNull())
        return {};
    // Bytes are collected first and decoded together, since one character may span several
    // escapes: "%C3%A9" is the single character U+00E9.
    QByteArray bytes;
    const QByteArray utf8 = s.toUtf8();
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        // Both hex digits must be there: "%4" at the end of the text fails, while "%41" gives the
        // byte 0x41.
        if (i + 2 >= utf8.size())
            return {};
        const int hi = hexValue(QLatin1Char(utf8.at(i + 1)));
        const int lo = hexValue(QLatin1Char(utf8.at(i + 2)));
        if (hi < 0 || lo < 0)
            return {};
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    // Null stands for failure, so a valid empty result must not be null.
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

// Characters that encodedCookieValue leaves as they are. "%" is not among them, so it is written
// as "%25".
const QByteArray kUrlLegal = "!*'();/?:@&=+$,#";

// The double-break and table-width expressions, compiled once.
const IcuRegex &doubleBreakRegex()
{
    static const IcuRegex regex(QStringLiteral("<br[^>]*>\\s*<br[^>]*>"), IcuRegex::CaseInsensitive);
    return regex;
}

const IcuRegex &tableWidthRegex()
{
    static const IcuRegex regex(QStringLiteral("<table.*width(.?)['|\"].*>"), IcuRegex::CaseInsensitive);
    return regex;
}

// Every character that is not a letter or digit escaped, so a name is
// matched as it stands inside an expression.
QString regexLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        // A backslash would give some letters and digits a meaning of their own ("\d", "\b"), and
        // one placed between two surrogates would split the pair.
        if (!c.isLetterOrNumber() && !c.isSurrogate())
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// Old-style property-list string syntax, between quotes already removed.
std::optional<QString> unescapePlistString(const QString &body)
{
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('"'))
            return std::nullopt; // the string ended before its closing quote
        if (c != QLatin1Char('\\')) {
            out.append(c);
            continue;
        }
        if (++i >= body.size())
            return std::nullopt;
        const QChar e = body.at(i);
        switch (e.unicode()) {
        case 'a': out.append(QChar(7)); break;
        case 'b': out.append(QChar(8)); break;
        case 'f': out.append(QChar(12)); break;
        case 'n': out.append(QChar(10)); break;
        case 'r': out.append(QChar(13)); break;
        case 't': out.append(QChar(9)); break;
        case 'v': out.append(QChar(11)); break;
        case 'U': {
            int value = 0;
            int digits = 0;
            // Takes up to four hex digits and stops at the first other character, which is then
            // read as ordinary text: "\U00e9" gives U+00E9.
            while (digits < 4 && i + 1 < body.size() && hexValue(body.at(i + 1)) >= 0) {
                value = value * 16 + hexValue(body.at(++i));
                ++digits;
            }
            out.append(QChar(char16_t(value)));
            break;
        }
        default:
            if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                // Octal with up to three digits: "\101" gives 1*64 + 0*8 + 1 = 65, the letter A.
                // Three digits can reach 511, so the low eight bits are kept.
                int value = e.unicode() - '0';
                int digits = 1;
                while (digits < 3 && i + 1 < body.size() && body.at(i + 1) >= QLatin1Char('0')
                       && body.at(i + 1) <= QLatin1Char('7')) {
                    value = value * 8 + (body.at(++i).unicode() - '0');
                    ++digits;
                }
                out.append(QChar(char16_t(value & 0xFF)));
            } else {
                // Another escaped character stands for itself, which is how a quote or a backslash
                // gets into the text.
                out.append(e);
            }
        }
    }
    return out;
}

// The leading decimal number of a version piece (as digits without leading
// zeros) and what follows it.
struct VersionPiece
{
    QString number;
    QString rest;
};

// "007b" gives "7" and "b". A piece without a leading digit gives "0" and the whole piece, so an
// empty piece counts as 0.
VersionPiece versionPiece(const QString &piece)
{
    qsizetype i = 0;
    while (i < piece.size() && piece.at(i) >= QLatin1Char('0') && piece.at(i) <= QLatin1Char('9'))
        ++i;
    QString number = piece.left(i);
    while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    if (number.isEmpty())
        number = QStringLiteral("0");
    return {number, piece.mid(i)};
}

// Relies on versionPiece having removed leading zeros: the longer number is then the larger, and
// equal lengths compare digit by digit as text. No integer is built, so long numbers can't
// overflow.
int compareNumbers(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Pads the shorter version with empty pieces, so "1.2" equals "1.2.0". Within a piece the number
// decides before the rest: "1.10" is above "1.9", and "1.2b" is above "1.2".
int compareDotted(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype n = qMax(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const VersionPiece x = versionPiece(i < left.size() ? left.at(i) : QString());
        const VersionPiece y = versionPiece(i < right.size() ? right.at(i) : QString());
        if (int c = compareNumbers(x.number, y.number))
            return c;
        if (int c = x.rest.compare(y.rest))
            return c < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace

bool isContainOfString(const QString &self, const QString &text)
{
    // QString::contains answers true for an empty text; here an empty text counts as not
    // contained.
    if (text.isEmpty())
        return false;
    return self.contains(text, Qt::CaseSensitive);
}

bool isEqualToNOCASEString(const QString &self, const QString &text)
{
    if (text.isNull())
        return false;
    return self.toLower() == text.toLower();
}

// Accepts ASCII digits alone, so a sign or a decimal point fails. An empty text gives true, since
// it has no character that fails.
bool isOnlyNumber(const QString &self)
{
    for (QChar c : self) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString filterStringToNull(const QString &self, const QString &text)
{
    if (text.isEmpty())
        return self;
    QString out = self;
    return out.remove(text, Qt::CaseSensitive);
}

// Control characters are trimmed before blanks, so a blank behind them is reached as well: U+0001,
// a blank and "x" give "x".
QString filterControlString(const QString &self)
{
    QString out = withoutLineBreaksAndTabs(self);
    out = trimmed(out, isControl);
    return trimmed(out, isBlank);
}

// Blanks are trimmed before control characters here, the reverse of filterControlString: a blank,
// U+0001 and "x" give "x".
QString filterAllWarningString(const QString &self)
{
    QString out = withoutLineBreaksAndTabs(self);
    out = trimmed(out, isBlank);
    out = trimmed(out, isBlankOrNewline);
    return trimmed(out, isControl);
}

// Reads the first run of ASCII digits wherever it stands: "ab12cd34" gives 12, and a minus sign is
// skipped like other text. Without a digit it answers false and leaves `*out` untouched. `out` may
// be null when only the answer matters.
bool scanToUint64(const QString &self, quint64 *out)
{
    const QString text = filterControlString(self);
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9')))
        ++i;
    if (i >= text.size())
        return false;
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    quint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const quint64 digit = quint64(text.at(i).unicode() - '0');
        // Tested before multiplying, so the arithmetic can't overflow. With 922337203685477580
        // read so far, a 7 still fits and gives kMax exactly, while an 8 clamps. Once at kMax, the
        // value stays there for the digits that follow.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    if (out)
        *out = value;
    return true;
}

quint64 uint64Value(const QString &self)
{
    quint64 value = 0;
    return scanToUint64(self, &value) ? value : 0;
}

QString decodedCookieValue(const QString &self)
{
    const QString decoded = percentDecoded(self);
    if (decoded.isNull())
        return {};
    QString out = decoded;
    return out.replace(QLatin1Char('+'), QLatin1Char(' '));
}

QString encodedCookieValue(const QString &self)
{
    if (self.isNull())
        return {};
    return QString::fromLatin1(QUrl::toPercentEncoding(self, kUrlLegal));
}

// Plus signs turn into blanks before the decoding, so that an escaped plus survives: "a+b%2Bc"
// gives "a b+c".
QString stringByDecodingURLFormat(const QString &self)
{
    QString plus = self;
    return percentDecoded(plus.replace(QLatin1Char('+'), QLatin1Char(' ')));
}

// Depends on "+" being in kUrlLegal: the blanks turned into "+" then pass through unescaped, and
// "a b" gives "a+b".
QString stringByEncodingURLFormat(const QString &self)
{
    QString spaces = self;
    return encodedCookieValue(spaces.replace(QLatin1Char(' '), QLatin1Char('+')));
}

// Repeated keys collect their values in the order of the text: "a=1&a=2" gives "a" the list 1, 2.
// A piece without "=", or one whose key or value can't be decoded, is skipped without failing the
// rest.
QMap<QString, QStringList> dictionaryFromQueryComponents(const QString &self)
{
    QMap<QString, QStringList> result;
    const QStringList pieces = self.split(QLatin1Char('&'));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        const QString key = stringByDecodingURLFormat(parts.at(0));
        const QString value = stringByDecodingURLFormat(parts.at(1));
        if (key.isNull() || value.isNull())
            continue;
        result[key].append(value);
    }
    return result;
}

// Scans the untouched `text` while editing `html`, so replacements don't shift the scan. One
// replace call covers all occurrences of a tag, and `done` keeps it from being repeated:
// "a<b>c<b>d" gives "a c d".
QString StringFlattenHTML(const QString &text)
{
    if (text.isNull())
        return {};
    QString html = text;
    QSet<QString> done;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        qsizetype close = text.indexOf(QLatin1Char('>'), open);
        // For an unclosed tag, setting `close` to the end of the text also ends the loop.
        if (close < 0)
            close = text.size();
        const QString tag = text.mid(open, close - open) + QLatin1Char('>');
        if (!done.contains(tag)) {
            done.insert(tag);
            html.replace(tag, QStringLiteral(" "));
        }
        pos = close;
    }
    return html;
}

// The text between the tags stays: removing "b" turns "<b>x</b>" into "x" and leaves "<br>" alone.
QString RemoveHTMLTag(const QString &tag, const QString &html)
{
    if (tag.isEmpty() || html.isNull())
        return html;
    // The name must end where the tag name ends: at a blank, "/" or ">".
    const IcuRegex regex(QStringLiteral("</?\\s*") + regexLiteral(tag) + QStringLiteral("(?=[\\s/>])[^>]*>"),
                         IcuRegex::CaseInsensitive);
    return regex.replace(html, QString());
}

QString removeHTMLTag(const QString &self, const QString &tag)
{
    return RemoveHTMLTag(tag, self);
}

QString RemoveDoubleBRTagInHtml(const QString &html)
{
    if (html.isNull())
        return {};
    return doubleBreakRegex().replace(html, QStringLiteral("<br>"));
}

QString RemoveDoubleBRTag(const QString &self)
{
    return RemoveDoubleBRTagInHtml(self);
}

QString RemoveExtraLineBreaksInHtml(const QString &html)
{
    if (html.isNull())
        return {};
    QString out = html;
    // Line feeds and tabs become blanks before the double-blank step, so the blanks made here take
    // part in it: a line feed followed by a blank ends as one blank.
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    out.replace(QStringLiteral(">\u00A0<"), QStringLiteral("><"));
    out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return RemoveDoubleBRTagInHtml(out);
}

QString removeExtraLineBreaks(const QString &self)
{
    return RemoveExtraLineBreaksInHtml(self);
}

QString SimplifyTablesInHtml(const QString &html)
{
    if (html.isNull())
        return {};
    const QList<IcuRegex::Match> matches = tableWidthRegex().matchAll(html);
    QString out = html;
    // Match positions refer to `html`, while the cuts are made in `out`; this counts the
    // characters already cut, by which later positions have moved.
    qsizetype removed = 0;
    for (const IcuRegex::Match &match : matches) {
        const qsizetype groupStart = match.capturedStart(1);
        const qsizetype length = match.capturedEnd(1) - groupStart;
        if (groupStart < 5 || length <= 0)
            continue;
        out.remove(groupStart - 5 - removed, length);
        removed += length;
    }
    return out;
}

QString SimplifyTables(const QString &self)
{
    return SimplifyTablesInHtml(self);
}

QString unescapeUnicode(const QString &self)
{
    if (self.isNull())
        return {};
    static const IcuRegex percentU(QStringLiteral("%u([a-zA-Z0-9]{4})"));
    const QString text = percentU.replace(self, QStringLiteral("\\\\u$1"));
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // An escape needs six units; a shorter tail is copied as it stands. Each escape gives one
        // UTF-16 unit, so two in a row can form a surrogate pair.
        if (text.at(i) == QLatin1Char('\\') && i + 5 < text.size() && text.at(i + 1) == QLatin1Char('u')) {
            char16_t unit = 0;
            for (int k = 2; k < 6; ++k)
                unit = char16_t(unit * 16 + qMax(0, hexValue(text.at(i + k))));
            out.append(QChar(unit));
            i += 6;
        } else {
            out.append(text.at(i));
            ++i;
        }
    }
    return out;
}

QString StringWithUnicodeString(const QString &text, bool percent)
{
    if (text.isEmpty())
        return {};
    QString out;
    out.reserve(text.size() * 6);
    const QString prefix = percent ? QStringLiteral("%u") : QStringLiteral("\\u");
    for (QChar c : text)
        out += prefix + QString::asprintf("%4x", unsigned(c.unicode())).toUpper();
    return out;
}

QString StringWithReplaceUnicode(const QString &text)
{
    if (text.isNull())
        return {};
    QString body = text;
    body.replace(QLatin1Char('%'), QLatin1Char('"'));
    // unescapePlistString reads hex digits after "\U" only; for a lowercase "u" it would drop the
    // backslash and keep the letter.
    body.replace(QStringLiteral("\\u"), QStringLiteral("\\U"));
    body.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const std::optional<QString> value = unescapePlistString(body);
    if (!value)
        return {};
    QString out = *value;
    return out.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
}

// Uses the first occurrence of each marker, both searched from the beginning, and gives null when
// `end` doesn't come after `start`. For "a[b]c" with "[" and "]" the positions are 1 and 3: the
// result is "b", or "[b]" when inclusive.
QString subStringFrom(const QString &self, const QString &start, const QString &end, bool inclusive)
{
    if (start.isNull() || end.isNull())
        return {};
    const qsizetype s = self.indexOf(start);
    const qsizetype e = self.indexOf(end);
    if (s < 0 || e < 0 || e <= s)
        return {};
    if (inclusive)
        return self.mid(s, e + end.size() - s);
    const qsizetype from = s + start.size();
    if (e < from)
        return {};
    QString out = self.mid(from, e - from);
    // Adjacent markers enclose a valid empty text, kept apart from the null that means no match.
    return out.isNull() ? QLatin1String("") : out;
}

// Hashes the UTF-8 bytes up to the first zero byte, as for a C string, whereas hex_MD5String
// hashes them all. A null text is hashed as empty here but gives null there.
QString MD5String(const QString &self)
{
    QByteArray bytes = self.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString hex_MD5String(const QString &self)
{
    if (self.isNull())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(self.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString hex_SHA1String(const QString &self)
{
    if (self.isNull())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(self.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString hex_BASE64EncodedString(const QString &self)
{
    if (self.isNull())
        return {};
    return QString::fromLatin1(self.toUtf8().toBase64());
}

// Gathers six bits per character and writes three bytes for each four characters. Characters
// outside the alphabet, such as line breaks, are skipped, and reading stops at the first "=". An
// unfinished last group is written only when "=" follows it.
QByteArray hex_BASE64DecodedData(const QString &self)
{
    const QByteArray text = self.toUtf8();
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 group = 0;
    int count = 0;
    bool padded = false;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=') {
            padded = true;
            break;
        }
        else
            continue;
        group = (group << 6) | quint32(value);
        if (++count == 4) {
            out.append(char((group >> 16) & 0xFF));
            out.append(char((group >> 8) & 0xFF));
            out.append(char(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // After "=": two characters give one byte, three give two.
    if (padded) {
        // The shifts drop the unused low bits. "QQ==" holds 16*64 + 16 = 1040, and 1040 >> 4 = 65,
        // "A". "QUI=" holds 66824, whose shifts by 10 and 2 give 65 and 66, "AB".
        if (count == 2) {
            out.append(char((group >> 4) & 0xFF));
        } else if (count == 3) {
            out.append(char((group >> 10) & 0xFF));
            out.append(char((group >> 2) & 0xFF));
        }
    }
    return out;
}

QString hex_BASE64DecodedString(const QString &self)
{
    const QByteArray bytes = hex_BASE64DecodedData(self);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text.isNull() ? QLatin1String("") : text;
}

// The part before the first "a" decides; if it is equal, a version without an "a" part ranks above
// one that has it, and two such parts compare by their leading number. So "1.0a2" is below
// "1.0a10", which is below "1.0".
int versionStringCompare(const QString &self, const QString &other)
{
    const QStringList mine = self.split(QLatin1Char('a'));
    const QStringList theirs = other.split(QLatin1Char('a'));
    if (int c = compareDotted(mine.first(), theirs.first()))
        return c;
    if (mine.size() < theirs.size())
        return 1;
    if (mine.size() > theirs.size())
        return -1;
    if (mine.size() == 1)
        return 0;
    const qint64 a = versionPiece(mine.at(1).trimmed()).number.toLongLong();
    const qint64 b = versionPiece(theirs.at(1).trimmed()).number.toLongLong();
    return a < b ? -1 : (a > b ? 1 : 0);
}

QList<TextRange> getPagesOfString(const QString &text, const QFont &font, const QSizeF &size)
{
    QList<TextRange> pages;
    if (text.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return pages;
    const QFontMetricsF metrics(font);
    // The sample holds Latin and Chinese characters, so the height allows for both. The minimum of
    // 1 keeps the division below from dividing by zero.
    const qreal lineHeight = qMax<qreal>(1.0, metrics.boundingRect(QStringLiteral("Sample样本")).height());
    const qsizetype linesPerPage = qMax<qsizetype>(1, qsizetype(std::floor(size.height() / lineHeight)));

    // Where each line starts.
    QList<qsizetype> lineStarts;
    qsizetype i = 0;
    while (i < text.size()) {
        lineStarts.append(i);
        qreal width = 0;
        qsizetype j = i;
        while (j < text.size() && text.at(j) != QLatin1Char('\n')) {
            const int units = text.at(j).isHighSurrogate() && j + 1 < text.size() ? 2 : 1;
            const qreal advance = metrics.horizontalAdvance(text.mid(j, units));
            // The test `j > i` gives each line at least one character, even one wider than the
            // page; without it the outer loop would stop advancing.
            if (width + advance > size.width() && j > i)
                break;
            width += advance;
            j += units;
        }
        if (j < text.size() && text.at(j) == QLatin1Char('\n'))
            ++j; // the line feed belongs to the line it ends
        i = j;
    }
    for (qsizetype line = 0; line < lineStarts.size(); line += linesPerPage) {
        const qsizetype start = lineStarts.at(line);
        const qsizetype next = line + linesPerPage < lineStarts.size() ? lineStarts.at(line + linesPerPage) : text.size();
        pages.append({start, next - start});
    }
    return pages;
}

} // namespace NSStringFilter
