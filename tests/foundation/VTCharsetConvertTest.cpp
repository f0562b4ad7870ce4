#include "foundation/VTCharsetConvert.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Byte fixtures, written out so that a reader can check them against the
// code tables.
const QByteArray kGbkZhongwen("\xD6\xD0\xCE\xC4");               // 中文 in GBK / code page 936
const QByteArray kUtf8Zhongwen("\xE4\xB8\xAD\xE6\x96\x87");      // 中文 in UTF-8
const QByteArray kGb18030FourByte("\x95\x32\x82\x36");           // U+20000 in GB 18030
const QByteArray kBig5Fanti("\xC1\x63\xC5\xE9");                 // 繁體 in Big5
const QByteArray kBig5EtenCircledOne("\xC6\xA1");                // ① in the ETen extension
const QByteArray kTruncated = QByteArray("\xD6\xD0\xCE\xC4\xD6"); // 中文 and a lone lead byte

const QString kZhongwen = QStringLiteral("中文");
const QString kExtB = QString::fromUcs4(U"\U00020000");

TEST(HtmlCharsetDecoders, EachDecoderReadsItsOwnEncoding)
{
    EXPECT_EQ(VTCharsetConvert::UTF8FromSimplifGBKData(kGbkZhongwen), kZhongwen);
    EXPECT_EQ(VTCharsetConvert::UTF8FromGBKData(kGbkZhongwen), kZhongwen);
    EXPECT_EQ(VTCharsetConvert::UTF8FromGB2312Data(kGbkZhongwen), kZhongwen);
    EXPECT_EQ(VTCharsetConvert::UTF8FromEUC_CNGB2312Data(kGbkZhongwen), kZhongwen);
    EXPECT_EQ(VTCharsetConvert::stringFromUTF8Data(kUtf8Zhongwen), kZhongwen);
    EXPECT_EQ(VTCharsetConvert::UTF8FromGB2312Data(kGb18030FourByte), kExtB);
    EXPECT_EQ(VTCharsetConvert::UTF8FromBig5Data(kBig5Fanti), QStringLiteral("繁體"));
    EXPECT_EQ(VTCharsetConvert::UTF8FromBig5Data(kBig5EtenCircledOne), QStringLiteral("①"));
    EXPECT_EQ(VTCharsetConvert::stringFrom88591Data(QByteArray("caf\xE9")), QStringLiteral("café"));
}

TEST(HtmlCharsetDecoders, InvalidBytesGiveNothing)
{
    struct Case {
        const char *what;
        QString (*decoder)(const QByteArray &);
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"cp936, four-byte GB 18030", &VTCharsetConvert::UTF8FromSimplifGBKData, kGb18030FourByte},
        {"GBK, four-byte GB 18030", &VTCharsetConvert::UTF8FromGBKData, kGb18030FourByte},
        {"cp936, truncated", &VTCharsetConvert::UTF8FromSimplifGBKData, kTruncated},
        {"GB 18030, truncated", &VTCharsetConvert::UTF8FromGB2312Data, kTruncated},
        {"EUC-CN, truncated", &VTCharsetConvert::UTF8FromEUC_CNGB2312Data, kTruncated},
        {"Big5, truncated", &VTCharsetConvert::UTF8FromBig5Data, kTruncated},
        {"UTF-8, GBK bytes", &VTCharsetConvert::stringFromUTF8Data, kGbkZhongwen},
        {"UTF-8, cut sequence", &VTCharsetConvert::stringFromUTF8Data, QByteArray("\xE4\xB8")},
        {"UTF-8, overlong slash", &VTCharsetConvert::stringFromUTF8Data, QByteArray("\xC0\xAF")},
        {"UTF-8, encoded surrogate", &VTCharsetConvert::stringFromUTF8Data, QByteArray("\xED\xA0\x80")},
        {"GB 18030, lone 0x80", &VTCharsetConvert::UTF8FromGB2312Data, QByteArray("a\x80")},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(c.decoder(c.bytes).isNull()) << c.what;
}

TEST(HtmlCharsetDecoders, NoBytes)
{
    // Code page 936 and Big5 make an empty text of no bytes; the others give
    // nothing.
    EXPECT_FALSE(VTCharsetConvert::UTF8FromSimplifGBKData(QByteArray()).isNull());
    EXPECT_TRUE(VTCharsetConvert::UTF8FromSimplifGBKData(QByteArray()).isEmpty());
    EXPECT_FALSE(VTCharsetConvert::UTF8FromBig5Data(QByteArray()).isNull());
    EXPECT_TRUE(VTCharsetConvert::UTF8FromGB2312Data(QByteArray()).isNull());
    EXPECT_TRUE(VTCharsetConvert::UTF8FromGBKData(QByteArray()).isNull());
    EXPECT_TRUE(VTCharsetConvert::UTF8FromEUC_CNGB2312Data(QByteArray()).isNull());
    EXPECT_TRUE(VTCharsetConvert::stringFromUTF8Data(QByteArray()).isNull());
    EXPECT_TRUE(VTCharsetConvert::stringFrom88591Data(QByteArray()).isNull());
}

TEST(HtmlCharsetDecoders, PageOrder)
{
    const QByteArray gbkPage = QByteArray("<html><head><meta http-equiv=\"Content-Type\" "
                                          "content=\"text/html; charset=gbk\"></head><body>")
        + kGbkZhongwen + "</body></html>";
    EXPECT_TRUE(VTCharsetConvert::stringFromHTMLPageData(gbkPage).contains(kZhongwen));

    // Four-byte GB 18030 is no code page 936: the second decoder reads it.
    EXPECT_EQ(VTCharsetConvert::stringFromHTMLPageData(kGb18030FourByte), kExtB);
    EXPECT_EQ(VTCharsetConvert::stringFromJSONData(kGb18030FourByte), kExtB);

    // UTF-8 Chinese is also valid code page 936. Undeclared, it keeps the
    // page order and comes out garbled, as it does for JSON answers ...
    const QString garbled = VTCharsetConvert::UTF8FromSimplifGBKData(kUtf8Zhongwen);
    ASSERT_FALSE(garbled.isNull());
    EXPECT_NE(garbled, kZhongwen);
    EXPECT_EQ(VTCharsetConvert::stringFromHTMLPageData("<p>" + kUtf8Zhongwen + "</p>"), "<p>" + garbled + "</p>");
    EXPECT_EQ(VTCharsetConvert::stringFromJSONData("{\"t\":\"" + kUtf8Zhongwen + "\"}"),
              "{\"t\":\"" + garbled + "\"}");

    // ... but a page that declares UTF-8 is read as UTF-8.
    for (const QByteArray &head : {QByteArray("<meta charset=\"utf-8\">"), QByteArray("<meta charset=UTF-8>"),
                                  QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                                  QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf8\">")}) {
        EXPECT_EQ(VTCharsetConvert::stringFromHTMLPageData(head + "<p>" + kUtf8Zhongwen),
                  QString::fromUtf8(head) + "<p>" + kZhongwen)
            << head.constData();
    }
    // A UTF-8 declaration on bytes that are not UTF-8 does not count.
    EXPECT_EQ(VTCharsetConvert::stringFromHTMLPageData("<meta charset=\"utf-8\">" + kGbkZhongwen),
              QStringLiteral("<meta charset=\"utf-8\">") + kZhongwen);

    // A lone lead byte at the end defeats every decoder.
    EXPECT_TRUE(VTCharsetConvert::stringFromHTMLPageData(kTruncated).isNull());
    EXPECT_TRUE(VTCharsetConvert::stringFromJSONData(kTruncated).isNull());
}

TEST(HtmlCharsetDecoders, PageOrderTellsTheEncodingThatReadThePage)
{
    struct Case
    {
        QByteArray bytes;
        const char *encoding; // null: none read it
    };
    const Case cases[] = {
        {"<p>" + kGbkZhongwen + "</p>", "cp936"},
        {kGb18030FourByte, "gb18030"},
        {"<meta charset=\"utf-8\"><p>" + kUtf8Zhongwen, "UTF-8"},
        {"<p>" + kUtf8Zhongwen, "cp936"}, // undeclared UTF-8 keeps the page order
        {kTruncated, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().left(40).constData());
        VTCharsetConvert::Encoding used{"stale"};
        const QString text = VTCharsetConvert::stringFromHTMLPageData(c.bytes, &used);
        EXPECT_EQ(text, VTCharsetConvert::stringFromHTMLPageData(c.bytes));
        EXPECT_EQ(used, c.encoding ? VTCharsetConvert::VTCFEncodingValueFromName(QString::fromLatin1(c.encoding))
                                   : VTCharsetConvert::Encoding());
        if (c.encoding) {
            EXPECT_EQ(VTCharsetConvert::ConvertData(c.bytes, used), text);
        }
    }
}

TEST(HtmlCharsetDecoders, PageOrderStraightToUtf8)
{
    // The bytes of the text decoders, in UTF-8, for every decoder of the
    // order; null where they all refuse.
    QByteArray large;
    for (int i = 0; i < 40000; ++i) // past the first guess of the output's size
        large += kGbkZhongwen + "\x80"; // the euro sign: one byte, three in UTF-8
    // Pairs of surrogates, one of them cut by the pieces the text is made in.
    QByteArray pairs = "a";
    for (int i = 0; i < 20000; ++i)
        pairs += kGb18030FourByte;
    const QByteArray cases[] = {kGbkZhongwen, "<p>" + kGbkZhongwen + "</p>\n", kGb18030FourByte,
                                kGb18030FourByte + kGbkZhongwen, kBig5EtenCircledOne, QByteArray("a\0b", 3),
                                large, pairs};
    for (const QByteArray &bytes : cases) {
        const QString text = VTCharsetConvert::stringFromHTMLPageData(bytes);
        ASSERT_FALSE(text.isNull()) << bytes.toHex().left(40).constData();
        EXPECT_EQ(VTCharsetConvert::UTF8DataFromNonUTF8PageData(bytes), text.toUtf8())
            << bytes.toHex().left(40).constData();
    }
    EXPECT_EQ(QString::fromUtf8(VTCharsetConvert::UTF8DataFromNonUTF8PageData(kBig5Fanti)),
              VTCharsetConvert::UTF8FromSimplifGBKData(kBig5Fanti));
    EXPECT_TRUE(VTCharsetConvert::UTF8DataFromNonUTF8PageData(kTruncated).isNull());
    EXPECT_TRUE(VTCharsetConvert::UTF8DataFromNonUTF8PageData(QByteArray()).isNull());
}

TEST(HtmlCharsetSniffing, DeclaredNames)
{
    struct Case {
        QByteArray page;
        QString name; // null: nothing declared
    };
    const std::vector<Case> cases = {
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", QStringLiteral("gb2312")},
        {"<meta charset=\"utf-8\">", QStringLiteral("utf-8")},
        {"<meta charset=GB2312>", QStringLiteral("GB2312")}, // case kept
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><doc/>", QStringLiteral("GBK")},
        {"<head><META CHARSET=GBK></head>", QString()},
        {"<meta charset=\"iso-8859-1\">", QString()}, // ten characters
        {"<meta charset=windows-1252>", QString()},
        {"<meta charset=x>", QString()},
        {"<p>charset=gbk</p>", QString()},
        {"", QString()},
        // The first meta that declares anything counts.
        {"<meta charset=big5><meta charset=gbk>", QStringLiteral("big5")},
        // A meta declaration wins over an XML declaration.
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><meta charset=utf-8>", QStringLiteral("utf-8")},
        // Only before the meta's ">"; a later meta may still declare.
        {"<meta name=\"a\"> charset=gbk", QString()},
        {"<meta name=\"a\"><p><meta\ncharset=gbk>", QStringLiteral("gbk")},
        // The first unquoted declaration decides that form; then the quoted one.
        {"<meta content=\"charset=x; charset=gbk\">", QString()},
        {"<meta charset=\"gbk\" charset=big5>", QStringLiteral("gbk")},
        // The name's runs: letters and digits, hyphens, letters and digits,
        // hyphens, digits.
        {"<meta charset=x-mac-ce>", QStringLiteral("x-mac-")},
        {"<meta charset=gb-2312-80>", QString()},
        // The XML declaration's "<" may be missing.
        {"xml encoding=\"big5\"", QStringLiteral("big5")},
    };
    for (const Case &c : cases) {
        const QString found = VTCharsetConvert::IANANameFromScanHTMLData(c.page);
        EXPECT_EQ(found, c.name) << c.page.constData();
        EXPECT_EQ(found.isNull(), c.name.isNull()) << c.page.constData();
    }
    // GBK text around the declaration does not disturb it.
    EXPECT_EQ(VTCharsetConvert::IANANameFromScanHTMLData(kGbkZhongwen + "<meta charset=gbk>" + kGbkZhongwen),
              QStringLiteral("gbk"));
}

// "<meta" without a ">" made the scan go to the end of the page for each of
// them: a 160 KB page took a minute.
TEST(HtmlCharsetSniffing, UnclosedMetasCostNoMoreThanText)
{
    const QByteArray metas = QByteArray("<meta ").repeated(27000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(VTCharsetConvert::IANANameFromScanHTMLData(metas).isNull());
    EXPECT_EQ(VTCharsetConvert::IANANameFromScanHTMLData(metas + "charset=gbk>"), QStringLiteral("gbk"));
    EXPECT_EQ(VTCharsetConvert::IANANameFromScanHTMLData("xml " + metas + "encoding=\"gbk\""), QStringLiteral("gbk"));
    EXPECT_FALSE(VTCharsetConvert::stringFromHTMLPageData(metas).isNull());
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(HtmlCharsetUrlEscaping, EscapesInTheCharset)
{
    struct Case {
        QString text;
        QString gb18030;
        QString utf8;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("中"), QStringLiteral("%D6%D0"), QStringLiteral("%E4%B8%AD")},
        {QStringLiteral("http://s.example/search?q=中 文&x=1"),
         QStringLiteral("http://s.example/search?q=%D6%D0%20%CE%C4&x=1"),
         QStringLiteral("http://s.example/search?q=%E4%B8%AD%20%E6%96%87&x=1")},
        {QStringLiteral("100%\"<a>\"#x"), QStringLiteral("100%25%22%3Ca%3E%22%23x"),
         QStringLiteral("100%25%22%3Ca%3E%22%23x")},
        {QStringLiteral("-_.!~*'();/?:@&=+$,"), QStringLiteral("-_.!~*'();/?:@&=+$,"),
         QStringLiteral("-_.!~*'();/?:@&=+$,")},
        {QStringLiteral("😀"), QStringLiteral("%94%39%FC%36"), QStringLiteral("%F0%9F%98%80")},
        {QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VTCharsetConvert::encodeStringFromGB2312URLString(c.text), c.gb18030) << c.text.toStdString();
        EXPECT_EQ(VTCharsetConvert::encodeStringFromUTF8URLString(c.text), c.utf8) << c.text.toStdString();
        if (!c.text.isNull()) {
            EXPECT_EQ(VTCharsetConvert::stringFromGB2312URLdecode(c.gb18030), c.text);
            EXPECT_EQ(VTCharsetConvert::stringFromUTF8URLdecode(c.utf8), c.text);
        }
    }
    // A lone surrogate has no form in either charset.
    const QString broken = QStringLiteral("a") + QChar(0xD800);
    EXPECT_TRUE(VTCharsetConvert::encodeStringFromUTF8URLString(broken).isNull());
    EXPECT_TRUE(VTCharsetConvert::encodeStringFromGB2312URLString(broken).isNull());
}

TEST(HtmlCharsetUrlEscaping, MalformedEscapesGiveNothing)
{
    for (const QString &bad : {QStringLiteral("%ZZ"), QStringLiteral("a%4"), QStringLiteral("%"),
                               QStringLiteral("%E4%B8"), QStringLiteral("%C0%AF")})
        EXPECT_TRUE(VTCharsetConvert::stringFromUTF8URLdecode(bad).isNull()) << bad.toStdString();
    EXPECT_TRUE(VTCharsetConvert::stringFromGB2312URLdecode(QStringLiteral("%D6")).isNull());
    EXPECT_EQ(VTCharsetConvert::stringFromUTF8URLdecode(QStringLiteral("a+b%20c")), QStringLiteral("a+b c"));
}

TEST(HtmlCharsetHelpers, RoundTripThroughCodePage936)
{
    EXPECT_EQ(VTCharsetConvert::stringGBKFromUTF8(QStringLiteral("论坛 abc")), QStringLiteral("论坛 abc"));
    const QString withEmoji = VTCharsetConvert::stringGBKFromUTF8(QStringLiteral("论坛😀"));
    EXPECT_TRUE(withEmoji.isEmpty());
    EXPECT_FALSE(withEmoji.isNull());
}

TEST(HtmlCharsetHelpers, XmlHeaderNamesUtf8)
{
    EXPECT_EQ(VTCharsetConvert::UTF8XMLStringReplacingXMLHeader(
                  QStringLiteral("<?XML version=\"1.0\" encoding=\"gbk\"?>\n<a/>")),
              QStringLiteral("<?xml version='1.0' encoding='utf-8' ?>\n<a/>"));
    EXPECT_EQ(VTCharsetConvert::UTF8XMLStringReplacingXMLHeader(QStringLiteral("<a/>")), QStringLiteral("<a/>"));
    EXPECT_TRUE(VTCharsetConvert::UTF8XMLStringReplacingXMLHeader(QString()).isNull());
}

TEST(HtmlCharsetNames, NamesAndEncodings)
{
    struct Case {
        QString name;
        QString standardName;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("gb2312"), QStringLiteral("GB2312")},
        {QStringLiteral("GBK"), QStringLiteral("GBK")},
        {QStringLiteral("gb18030"), QStringLiteral("GB18030")},
        {QStringLiteral("big5"), QStringLiteral("Big5")},
        {QStringLiteral("utf-8"), QStringLiteral("UTF-8")},
        {QStringLiteral("latin1"), QStringLiteral("ISO-8859-1")},
    };
    for (const Case &c : cases) {
        const VTCharsetConvert::Encoding encoding = VTCharsetConvert::VTCFEncodingValueFromName(c.name);
        ASSERT_TRUE(encoding.isValid()) << c.name.toStdString();
        EXPECT_EQ(VTCharsetConvert::VTCFEncodeNameFrom(encoding), c.standardName);
        EXPECT_EQ(VTCharsetConvert::VTNSEncodingValueFromName(c.name), encoding);
    }
    EXPECT_EQ(VTCharsetConvert::VTCFEncodeNameFrom(VTCharsetConvert::defaultHTMLDecodeNSStringEncoding()),
              QStringLiteral("ISO-8859-1"));

    for (const QString &unknown : {QStringLiteral("no-such-charset"), QString(), QStringLiteral(" ")}) {
        EXPECT_FALSE(VTCharsetConvert::VTCFEncodingValueFromName(unknown).isValid());
        EXPECT_TRUE(VTCharsetConvert::VTUTF8FromData(kGbkZhongwen, unknown).isNull());
    }
    EXPECT_TRUE(VTCharsetConvert::VTCFEncodeNameFrom({}).isNull());
    EXPECT_EQ(VTCharsetConvert::VTUTF8FromData(kGbkZhongwen, QStringLiteral("gb2312")), kZhongwen);
    EXPECT_EQ(VTCharsetConvert::VTUTF8FromData(kBig5Fanti, QStringLiteral("Big5")), QStringLiteral("繁體"));
    // A byte-order mark stays unless the bytes are an external representation.
    const QByteArray withBom("\xEF\xBB\xBFok");
    const VTCharsetConvert::Encoding utf8 = VTCharsetConvert::VTCFEncodingValueFromName(QStringLiteral("utf-8"));
    EXPECT_EQ(VTCharsetConvert::ConvertData(withBom, utf8, false), QString(QChar(0xFEFF)) + "ok");
    EXPECT_EQ(VTCharsetConvert::ConvertData(withBom, utf8, true), QStringLiteral("ok"));
}

} // namespace
