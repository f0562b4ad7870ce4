#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QFont;

// The program's text layer: tests, cleaning of texts taken from pages,
// numbers, cookie and URL-form coding, HTML flattening and tag removal,
// unicode unescaping, digests and version comparison. Every function
// returns a new text; a null QString stands for "no text" where the
// difference from an empty one matters.
namespace NSStringFilter {

// True when `text` occurs in `self` (case-sensitive); false for an empty text.
bool isContainOfString(const QString &self, const QString &text);
// False for a null text; otherwise whether the lowercase forms are equal.
bool isEqualToNOCASEString(const QString &self, const QString &text);
// True when no character is outside "0123456789" (so true for "").
bool isOnlyNumber(const QString &self);

// `self` without any occurrence of `text`; unchanged for a null or empty text.
QString filterStringToNull(const QString &self, const QString &text);
// Removes every CR, tab and LF, then trims control characters and then
// blanks (spaces and tabs) from both ends.
QString filterControlString(const QString &self);
// Removes every CR, tab and LF, then trims blanks, then blanks and line
// breaks, then control characters from both ends.
QString filterAllWarningString(const QString &self);

// The first run of digits of the cleaned text as a number (at most the
// largest signed 64-bit value). False when there is no digit.
bool scanToUint64(const QString &self, quint64 *out);
quint64 uint64Value(const QString &self);

// UTF-8 percent escapes: decoded, then "+" read as a space; null for a
// malformed escape or bytes that are not UTF-8.
QString decodedCookieValue(const QString &self);
// Every character outside letters, digits and -_.!~*'();/?:@&=+$,# escaped.
QString encodedCookieValue(const QString &self);
// "+" read as a space first, then percent escapes decoded; null as above.
QString stringByDecodingURLFormat(const QString &self);
// Spaces as "+" first, then encodedCookieValue().
QString stringByEncodingURLFormat(const QString &self);
// "a=1&b=2&a=3" as {a: [1, 3], b: [2]}: keys and values decoded with
// stringByDecodingURLFormat(); pieces without "=" or that don't decode are
// skipped, parts after a second "=" ignored.
QMap<QString, QStringList> dictionaryFromQueryComponents(const QString &self);

// Every tag of the text replaced by one space; a "<" never closed stays.
QString StringFlattenHTML(const QString &text);
// `html` without the opening and closing tags named `tag` (any case, any
// attributes), their contents kept. Only that name: removing "b" leaves
// <br> and <body>. Unchanged for a null or empty tag or a null html.
QString RemoveHTMLTag(const QString &tag, const QString &html);
QString removeHTMLTag(const QString &self, const QString &tag);
// Two break tags with only blanks between become one, left to right in one
// pass (three become two). Null for null.
QString RemoveDoubleBRTagInHtml(const QString &html);
QString RemoveDoubleBRTag(const QString &self);
// Line feeds and tabs to spaces, ">&nbsp;<" (the character) to "><", double
// spaces to one (one pass), then RemoveDoubleBRTagInHtml(). Null for null.
QString RemoveExtraLineBreaksInHtml(const QString &html);
QString removeExtraLineBreaks(const QString &self);
// Spoils the width attribute of tables ("width=" becomes "idth=") so that
// the page lays them out to the screen. Null for null.
QString SimplifyTablesInHtml(const QString &html);
QString SimplifyTables(const QString &self);

// "%uXXXX" and "\uXXXX" escapes turned into characters; everything else kept.
QString unescapeUnicode(const QString &self);
// Each UTF-16 unit as "%u" (or "\u") and four upper-case hexadecimal
// digits padded with spaces; null for an empty text.
QString StringWithUnicodeString(const QString &text, bool percent);
// Reads "\u" escapes through the property-list string syntax: "%" becomes a
// double quote, "\uXXXX" the character, backslash escapes resolve, and the
// four characters \r\n a line feed. Null when the text ends in a lone backslash.
QString StringWithReplaceUnicode(const QString &text);

// The text between the first `start` and the first `end` (both searched
// from the beginning), the markers included or not. Null when a marker is
// null or missing, when `end` does not begin after `start` begins, and (not
// inclusive) when `end` begins inside `start`.
QString subStringFrom(const QString &self, const QString &start, const QString &end, bool inclusive);

// MD5 of the UTF-8 bytes up to the first NUL, as 32 lowercase hex digits.
QString MD5String(const QString &self);
QString hex_MD5String(const QString &self);
QString hex_SHA1String(const QString &self);
QString hex_BASE64EncodedString(const QString &self);
// Lenient Base64: characters outside the alphabet are skipped, "=" ends the
// data, a last group of fewer than four characters without "=" is dropped.
QByteArray hex_BASE64DecodedData(const QString &self);
// That data as UTF-8; null when it is not UTF-8.
QString hex_BASE64DecodedString(const QString &self);

// -1 when `self` is the older version, 0 when the same, 1 when newer.
// Texts split at "a" (a pre-release mark: "2.0a3"); the first parts compare
// by their dot-separated numbers (1.10 is newer than 1.9); a version without
// "a" is newer than the same version with it; two pre-releases compare by
// the number after "a".
int versionStringCompare(const QString &self, const QString &other);

// The character ranges of `text` that each fill one page of `size` in
// `font`: paragraphs at line feeds, wrapped by characters.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const TextRange &o) const { return location == o.location && length == o.length; }
};
QList<TextRange> getPagesOfString(const QString &text, const QFont &font, const QSizeF &size);

} // namespace NSStringFilter
