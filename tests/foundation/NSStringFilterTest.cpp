/*
 * Pins down the text helpers by feeding fixed inputs to each and comparing the results, including
 * the odd ones callers now depend on. The tests share no state and can run in any order. Most walk
 * a table of input and expected output, then add single checks for null and empty arguments.
 * QString's == takes null and empty as equal, so where a helper must report failure with a null
 * string the test asks isNull() instead.
 */
#include "foundation/NSStringFilter.h"

#include <QFont>
#include <gtest/gtest.h>
#include <limits>

using namespace NSStringFilter;

namespace {

TEST(HelpersNSStringFilter, ContainmentAndCaseFreeEquality)
{
    EXPECT_TRUE(isContainOfString(QStringLiteral("恢复：登录成功"), QStringLiteral("登录")));
    EXPECT_FALSE(isContainOfString(QStringLiteral("abc"), QStringLiteral("B")));
    // A null or empty needle counts as not contained, unlike QString::contains, which finds an
    // empty string everywhere.
    EXPECT_FALSE(isContainOfString(QStringLiteral("abc"), QString()));
    EXPECT_FALSE(isContainOfString(QStringLiteral("abc"), QStringLiteral("")));

    EXPECT_TRUE(isEqualToNOCASEString(QStringLiteral("Content-Type"), QStringLiteral("content-TYPE")));
    // Null and empty differ here, though QString's own == calls them equal. Two empty strings do
    // match.
    EXPECT_FALSE(isEqualToNOCASEString(QStringLiteral(""), QString()));
    EXPECT_TRUE(isEqualToNOCASEString(QStringLiteral(""), QStringLiteral("")));

    // An empty string passes, so a caller that needs a number must check for emptiness itself. A
    // sign fails like any other character that isn't a digit.
    EXPECT_TRUE(isOnlyNumber(QStringLiteral("")));
    EXPECT_TRUE(isOnlyNumber(QStringLiteral("0123")));
    EXPECT_FALSE(isOnlyNumber(QStringLiteral("12a")));
    EXPECT_FALSE(isOnlyNumber(QStringLiteral("-1")));
    EXPECT_FALSE(isOnlyNumber(QStringLiteral("１２"))); // full-width digits are not page numbers
}

// One input with the result expected from each of the two cleaners. The texts are read up to their
// terminating zero, so a row can't hold a NUL character.
struct CleanCase
{
    const char16_t *input;
    const char16_t *control;
    const char16_t *allWarning;
};

TEST(HelpersNSStringFilter, CleaningTexts)
{
    // The rows show where the cleaners part. With control characters outside the spaces,
    // filterControlString strips both from the ends while filterAllWarningString takes only the
    // control characters and leaves " x y ". A leading U+2028 is the reverse: the first keeps it,
    // the second removes it.
    const CleanCase cases[] = {
        {u"word\nword", u"wordword", u"wordword"},
        {u"  标题\r\n ", u"标题", u"标题"},
        {u"\u0001 x y \u0002", u"x y", u" x y "},
        {u"\u200Bx\u200B", u"x", u"x"},
        {u"\u3000全角\u3000", u"全角", u"全角"},
        {u"\u2028x", u"\u2028x", u"x"},
        {u"", u"", u""},
    };
    for (const CleanCase &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(filterControlString(input), QString::fromUtf16(c.control)) << input.toStdString();
        EXPECT_EQ(filterAllWarningString(input), QString::fromUtf16(c.allWarning)) << input.toStdString();
    }
    // Each occurrence goes, not just the first. A null pattern leaves the text whole.
    EXPECT_EQ(filterStringToNull(QStringLiteral("a&nbsp;b&nbsp;"), QStringLiteral("&nbsp;")), QStringLiteral("ab"));
    EXPECT_EQ(filterStringToNull(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}

TEST(HelpersNSStringFilter, ScansTheFirstRunOfDigits)
{
    struct Case
    {
        const char *text;
        bool found;
        quint64 value;
    };
    // The scan skips whatever stands before the first digit and stops at the first character after
    // the run, so "123 / 456" gives 123. A number too large for 64 bits still counts as found and
    // is held at the signed maximum, although the result type is unsigned.
    const Case cases[] = {
        {"回复 123 / 456", true, 123},
        {"\n\t 42", true, 42},
        {"none", false, 0},
        {"", false, 0},
        {"99999999999999999999999", true, quint64(std::numeric_limits<qint64>::max())},
    };
    for (const Case &c : cases) {
        // No row expects 7, so a scan that reports success without writing its result is caught.
        quint64 value = 7;
        EXPECT_EQ(scanToUint64(QString::fromUtf8(c.text), &value), c.found) << c.text;
        // After a failed scan the output is not checked, so callers must look at the return value
        // first. uint64Value has no such flag and gives 0 for "no digits", the same as for a real
        // zero.
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(uint64Value(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // The output pointer may be null when only the presence of a number matters.
    EXPECT_TRUE(scanToUint64(QStringLiteral("5"), nullptr));
}

TEST(HelpersNSStringFilter, CookieAndUrlFormCoding)
{
    EXPECT_EQ(decodedCookieValue(QStringLiteral("a%20b+c")), QStringLiteral("a b c"));
    EXPECT_EQ(decodedCookieValue(QStringLiteral("%E4%B8%AD")), QStringLiteral("中"));
    // One malformed escape, or bytes that aren't UTF-8, makes the whole result null; no partly
    // decoded text comes back.
    EXPECT_TRUE(decodedCookieValue(QStringLiteral("%zz")).isNull());
    EXPECT_TRUE(decodedCookieValue(QStringLiteral("50%")).isNull());
    EXPECT_TRUE(decodedCookieValue(QStringLiteral("%FF")).isNull()); // not UTF-8
    EXPECT_EQ(decodedCookieValue(QStringLiteral("")), QStringLiteral(""));

    // "+" read as a space before decoding, so an escaped plus survives.
    EXPECT_EQ(stringByDecodingURLFormat(QStringLiteral("a+b%2B")), QStringLiteral("a b+"));

    // Separators such as "&", "=" and "/" stay as they are. The space, the percent sign and
    // non-ASCII text are escaped, the last as UTF-8 bytes, so one Chinese character becomes three
    // escapes.
    EXPECT_EQ(encodedCookieValue(QStringLiteral("a b&c=/中%")), QStringLiteral("a%20b&c=/%E4%B8%AD%25"));
    EXPECT_EQ(stringByEncodingURLFormat(QStringLiteral("a b+c")), QStringLiteral("a+b+c"));

    // A repeated key gathers its values in the order they appear. "d=4=5" keeps only what stands
    // between the first two equals signs. A part without "=" and a value that can't be decoded
    // leave no key behind.
    const QMap<QString, QStringList> query =
        dictionaryFromQueryComponents(QStringLiteral("a=1&b=%E4%B8%AD&a=3&flag&d=4=5&e=%zz"));
    EXPECT_EQ(query.value(QStringLiteral("a")), QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(query.value(QStringLiteral("b")), QStringList({QStringLiteral("中")}));
    EXPECT_EQ(query.value(QStringLiteral("d")), QStringList({QStringLiteral("4")}));
    // Asked with contains(), because value() would return the same empty list for a missing key as
    // for a key without values.
    EXPECT_FALSE(query.contains(QStringLiteral("flag")));
    EXPECT_FALSE(query.contains(QStringLiteral("e")));
}

TEST(HelpersNSStringFilter, FlattensTags)
{
    // Each tag becomes one space, so words that only a tag kept apart don't run together. A tag
    // reaches from "<" to the next ">": in the fourth row "< y and <b>" goes as one piece, and its
    // space joins the one before it. A "<" that is never closed stays.
    const std::pair<const char *, const char *> cases[] = {
        {"<p>hi</p>", " hi "},
        {"a<br/>b<br/>c", "a b c"},
        {"text without tags", "text without tags"},
        {"x < y and <b>bold", "x  bold"},
        {"open <div class='x'", "open <div class='x'"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(StringFlattenHTML(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(HelpersNSStringFilter, RemovesOnlyTheNamedTag)
{
    struct Case
    {
        const char *tag;
        const char *html;
        const char *result;
    };
    // Only the tags go; the text between them stays. Removing "b" must not touch "br" or "body",
    // which merely begin with it. Case, attributes, a blank before the closing bracket and the
    // self-closing form make no difference.
    const Case cases[] = {
        {"b", "<b>bold</b><br><body>x</body>", "bold<br><body>x</body>"},
        {"B", "<b class='x'>y</B ><b/>", "y"},
        {"font", "<FONT color=red>红</font>", "红"},
        // A name with expression characters matches only itself.
        {"a.b", "<axb>z</axb><a.b>y</a.b>", "<axb>z</axb>y"},
        {"p+", "<pp>x</pp>", "<pp>x</pp>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RemoveHTMLTag(QString::fromUtf8(c.tag), QString::fromUtf8(c.html)), QString::fromUtf8(c.result))
            << c.tag << " in " << c.html;
    }
    // This spelling takes the text first and the tag second, the reverse of RemoveHTMLTag. Both
    // arguments are strings, so a swap compiles without a warning.
    EXPECT_EQ(removeHTMLTag(QStringLiteral("<i>x</i>"), QStringLiteral("i")), QStringLiteral("x"));
    EXPECT_EQ(RemoveHTMLTag(QString(), QStringLiteral("<b>x</b>")), QStringLiteral("<b>x</b>"));
    EXPECT_TRUE(RemoveHTMLTag(QStringLiteral("b"), QString()).isNull());
}

TEST(HelpersNSStringFilter, BreaksAndTables)
{
    // A pair of breaks becomes one, so three in a row leave two, not one.
    EXPECT_EQ(RemoveDoubleBRTagInHtml(QStringLiteral("<br><br><br>")), QStringLiteral("<br><br>"));
    // Breaks written differently, with blanks between them, still make a pair, and a plain "<br>"
    // replaces both. Any text between two breaks keeps them apart.
    EXPECT_EQ(RemoveDoubleBRTagInHtml(QStringLiteral("a<BR/> \n <br class=x>b")), QStringLiteral("a<br>b"));
    EXPECT_EQ(RemoveDoubleBRTagInHtml(QStringLiteral("a<br>b<br>c")), QStringLiteral("a<br>b<br>c"));
    EXPECT_TRUE(RemoveDoubleBRTagInHtml(QString()).isNull());

    EXPECT_EQ(RemoveExtraLineBreaksInHtml(QStringLiteral("a\n\tb")), QStringLiteral("a b"));
    EXPECT_EQ(RemoveExtraLineBreaksInHtml(QStringLiteral("<p>\u00A0</p>")), QStringLiteral("<p></p>"));
    // Four spaces come out as two, so a long run is shortened but not folded into a single space.
    EXPECT_EQ(RemoveExtraLineBreaksInHtml(QStringLiteral("x    y")), QStringLiteral("x  y"));
    EXPECT_EQ(RemoveExtraLineBreaksInHtml(QStringLiteral("<br>\n<br>")), QStringLiteral("<br>"));
    EXPECT_TRUE(RemoveExtraLineBreaksInHtml(QString()).isNull());

    // Each table loses the "w" of its width; the second removal lands right
    // although the first shortened the text.
    EXPECT_EQ(SimplifyTablesInHtml(QStringLiteral("<table width=\"100\">\n<table border=1 width='2'>")),
              QStringLiteral("<table idth=\"100\">\n<table border=1 idth='2'>"));
    EXPECT_EQ(SimplifyTablesInHtml(QStringLiteral("<div>no table</div>")), QStringLiteral("<div>no table</div>"));
}

TEST(HelpersNSStringFilter, UnicodeEscapes)
{
    // An escape takes exactly four hex digits: in the first row "abc" could be read as hex too,
    // yet stays text. An escape with too few digits and a lone backslash at the end are left as
    // they stand.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"中\\u6587abc", u"中文abc"},
        {u"%u6587", u"文"},
        {u"\\u767b\\u5f55", u"登录"},
        {u"\\u12", u"\\u12"},
        {u"end\\", u"end\\"},
        {u"", u""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(unescapeUnicode(QString::fromUtf16(in)), QString::fromUtf16(out));
    EXPECT_EQ(unescapeUnicode(QStringLiteral("%u6587")), unescapeUnicode(QStringLiteral("\\u6587")));

    // The flag picks the prefix, "%u" for true and the backslash form for false. Codes are
    // upper-case hex, filled with spaces to four places, so "a" (0x61) gets two spaces.
    EXPECT_EQ(StringWithUnicodeString(QStringLiteral("中a"), true), QStringLiteral("%u4E2D%u  61"));
    EXPECT_EQ(StringWithUnicodeString(QStringLiteral("中"), false), QStringLiteral("\\u4E2D"));
    EXPECT_TRUE(StringWithUnicodeString(QString(), true).isNull());

    EXPECT_EQ(StringWithReplaceUnicode(QStringLiteral("\\u4e2d\\u6587 \"q\"")), QStringLiteral("中文 \"q\""));
    // Other escapes such as a newline are resolved too, which unescapeUnicode isn't asked to do. A
    // dangling backslash here makes the whole result null instead of being kept.
    EXPECT_EQ(StringWithReplaceUnicode(QStringLiteral("a\\nb")), QStringLiteral("a\nb"));
    EXPECT_TRUE(StringWithReplaceUnicode(QStringLiteral("a\\")).isNull());
}

TEST(HelpersNSStringFilter, SubstringBetweenMarkers)
{
    const QString text = QStringLiteral("x[abc]y");
    // The last argument says whether the markers themselves belong to the result.
    EXPECT_EQ(subStringFrom(text, QStringLiteral("["), QStringLiteral("]"), false), QStringLiteral("abc"));
    EXPECT_EQ(subStringFrom(text, QStringLiteral("["), QStringLiteral("]"), true), QStringLiteral("[abc]"));
    EXPECT_EQ(subStringFrom(QStringLiteral("[]"), QStringLiteral("["), QStringLiteral("]"), false), QStringLiteral(""));
    EXPECT_TRUE(subStringFrom(QStringLiteral("]x["), QStringLiteral("["), QStringLiteral("]"), true).isNull());
    EXPECT_TRUE(subStringFrom(text, QStringLiteral("<"), QStringLiteral("]"), true).isNull());
    EXPECT_TRUE(subStringFrom(text, QString(), QStringLiteral("]"), true).isNull());
    // The end marker begins inside the start marker.
    EXPECT_TRUE(subStringFrom(QStringLiteral("abcd"), QStringLiteral("abc"), QStringLiteral("bcd"), false).isNull());
    // The start marker covers 0 to 3 and the end marker begins at 1. Without the markers the
    // length would be 1 - 3 = -2, hence null above; with them the range runs from 0 to 1 + 3 = 4,
    // the whole text.
    EXPECT_EQ(subStringFrom(QStringLiteral("abcd"), QStringLiteral("abc"), QStringLiteral("bcd"), true),
              QStringLiteral("abcd"));
}

TEST(HelpersNSStringFilter, Digests)
{
    EXPECT_EQ(MD5String(QStringLiteral("")), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(MD5String(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The length of 7 carries the NUL and "def" into the string, yet the digest covers only what
    // stands before the NUL.
    EXPECT_EQ(MD5String(QString::fromUtf8("abc\0def", 7)), MD5String(QStringLiteral("abc")));
    EXPECT_EQ(hex_MD5String(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(hex_SHA1String(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(hex_BASE64EncodedString(QStringLiteral("中")), QStringLiteral("5Lit"));

    // Line breaks inside the data are skipped. An incomplete last group is dropped, so "aGVsbG8"
    // yields only the "hel" of its first four characters. Decoding ends at the first padding,
    // which leaves out the "aGk=" after "aA==".
    const std::pair<const char *, QByteArray> decoded[] = {
        {"aGVsbG8=", "hello"}, {"aGVs\nbG8=", "hello"}, {"aGVsbG8", "hel"}, {"aGk=", "hi"},
        {"aA==", "h"},         {"aA==aGk=", "h"},       {"", ""},
    };
    for (const auto &[in, out] : decoded)
        EXPECT_EQ(hex_BASE64DecodedData(QString::fromLatin1(in)), out) << in;
    EXPECT_EQ(hex_BASE64DecodedString(QStringLiteral("5Lit")), QStringLiteral("中"));
    EXPECT_TRUE(hex_BASE64DecodedString(QStringLiteral("/w==")).isNull()); // 0xFF is not UTF-8
}

TEST(HelpersNSStringFilter, ComparesVersions)
{
    struct Case
    {
        const char *self;
        const char *other;
        int order;
    };
    // Parts compare as numbers, so 10 is above 9 and "01" equals "1". A version with an "a" suffix
    // ranks below the same version without it, and the suffix numbers also compare as numbers.
    // Results are exactly -1, 0 or 1, seen from the first argument.
    const Case cases[] = {
        {"1.10", "1.9", 1},     {"1.9", "1.10", -1},   {"2.0", "10.0", -1},   {"1.2", "1.2", 0},
        {"1.2", "1.2a1", 1},    {"1.2a1", "1.2", -1},  {"1.2a1", "1.2a3", -1}, {"1.2a10", "1.2a9", 1},
        {"1.0.1", "1.0", 1},    {"1.3a1", "1.2", 1},   {"01.2", "1.2", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(versionStringCompare(QString::fromLatin1(c.self), QString::fromLatin1(c.other)), c.order)
            << c.self << " vs " << c.other;
    }
}

TEST(HelpersNSStringFilter, PagesCoverTheTextInOrder)
{
    QFont font;
    // A size in pixels keeps the layout independent of the screen's resolution. Line breaks still
    // depend on the installed font, so the test checks coverage and not exact page bounds.
    font.setPixelSize(16);
    const QString text = QStringLiteral("第一段文字，比较长，需要折行才能放下。\n第二段\n\n第四段 with some latin words too");
    const QList<TextRange> pages = getPagesOfString(text, font, QSizeF(120, 40));
    ASSERT_GT(pages.size(), 1);
    // Where the next page has to begin. Comparing it with each location catches gaps and overlaps
    // alike, and after the loop it must equal the text's length, so line breaks and the blank
    // paragraph belong to some page too.
    qsizetype next = 0;
    for (const TextRange &page : pages) {
        EXPECT_EQ(page.location, next);
        EXPECT_GT(page.length, 0);
        next = page.location + page.length;
    }
    EXPECT_EQ(next, text.size());
    EXPECT_TRUE(getPagesOfString(QString(), font, QSizeF(100, 100)).isEmpty());
}

} // namespace
