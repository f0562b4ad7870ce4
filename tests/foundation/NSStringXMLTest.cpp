/*
 * Checks two ways of escaping markup: the entity coder, which knows named and numeric references,
 * and the simple one, which handles a handful of characters. Each is run in both directions.
 */
#include "foundation/NSMutableStringXMLEncoding.h"
#include "foundation/NSStringXML.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpersNSStringXML, DecodesNamedAndNumericEntities)
{
    // Whatever can't be decoded stays letter for letter: an unknown name, a missing semicolon, bad
    // digits, code zero. U+1F600 lies beyond 16 bits and takes two QChars.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"a&amp;b &lt;i&gt;", u"a&b <i>"},
        {u"&nbsp;&copy;&mdash;", u"\u00A0\u00A9\u2014"},
        {u"&#20013;&#x6587;&#X6587;", u"中文文"},
        {u"&#x1F600;", u"\U0001F600"},
        {u"&unknown; &amp &#xZZ; &#0; & ;", u"&unknown; &amp &#xZZ; &#0; & ;"},
        {u"&AMP;", u"&AMP;"}, // names are case-sensitive
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NSStringXML::stringByDecodingXMLEntities(QString::fromUtf16(in)), QString::fromUtf16(out));
}

TEST(HelpersNSStringXML, EncodesAndRoundTrips)
{
    const QString text = QStringLiteral("<a href=\"x\">Tom & Jerry's \u00A0中文</a>");
    const QString encoded = NSStringXML::stringByEncodingXMLEntities(text);
    EXPECT_EQ(encoded, QStringLiteral("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s &nbsp;中文&lt;/a&gt;"));
    EXPECT_EQ(NSStringXML::stringByDecodingXMLEntities(encoded), text);
}

TEST(HelpersNSStringXML, SimpleEscapeInItsOrder)
{
    QString text = QStringLiteral("<'&\">");
    // The text is changed in place and the same object is returned, which the address comparison
    // proves. xmlSimpleEscapeString returns its result instead.
    QString &same = NSMutableStringXMLEncoding::xmlSimpleEscape(text);
    EXPECT_EQ(&same, &text);
    EXPECT_EQ(text, QStringLiteral("&lt;&#x27;&amp;&quot;&gt;"));
    EXPECT_EQ(NSStringXML::xmlSimpleUnescapeString(text), QStringLiteral("<'&\">"));
    EXPECT_EQ(NSStringXML::xmlSimpleUnescapeString(QStringLiteral("&#x92;&#x96;&#x39;")), QStringLiteral("'''"));
    // "&" goes first, so an escaped text escapes again cleanly.
    EXPECT_EQ(NSStringXML::xmlSimpleEscapeString(QStringLiteral("&lt;")), QStringLiteral("&amp;lt;"));
}

} // namespace
