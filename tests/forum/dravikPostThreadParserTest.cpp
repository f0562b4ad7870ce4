// The upload service's answer: the picture's address and the kept values.
#include "forum/parsers/dravikPostThreadParser.h"

#include "SiteParserTestSupport.h"

#include <gtest/gtest.h>

using namespace siteparser;

namespace {

// Builds a new parser, owned by the caller, from the raw bytes of one answer, with the upload
// request's own address as the page address. The tests then call parserPostImageResult themselves;
// building the parser alone is not relied on to fill in the address, the error or the result.
std::unique_ptr<dravikPostThreadParser> answer(const QByteArray &bytes)
{
    return BBSHtmlParser::initWithGBKData<dravikPostThreadParser>(
        bytes, QStringLiteral("http://upload.dravik.example/photo?act=uploadphoto&watermark=1"));
}

// Pastes the text unescaped between the brackets of the photo array. That lets a case choose the
// element count: two objects with a comma between them make two photos, a quoted string makes a
// photo that is no object, and "" leaves the array empty. The fixed error 0 and result "ok" are
// what ErrorAndResultAreKept expects back.
QByteArray withPhoto(const char *photo)
{
    return QByteArray(R"({"error": 0, "result": "ok", "data": {"photo": [)") + photo + "]}}";
}

TEST(AccountParserUpload, AddressFallsFromMediumToBigToPlain)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QString expected; // null: no address
    };
    const Case cases[] = {
        {"medium first",
         withPhoto(
             R"({"mediumurl": "http://img/m.jpg", "bigurl": "http://img/b.jpg", "url": "http://img/u.jpg"})"),
         QStringLiteral("http://img/m.jpg")},
        {"medium missing", withPhoto(R"({"bigurl": "http://img/b.jpg", "url": "http://img/u.jpg"})"),
         QStringLiteral("http://img/b.jpg")},
        {"medium null counts as missing",
         withPhoto(R"({"mediumurl": null, "bigurl": "http://img/b.jpg", "url": "http://img/u.jpg"})"),
         QStringLiteral("http://img/b.jpg")},
        {"medium and big null",
         withPhoto(R"({"mediumurl": null, "bigurl": null, "url": "http://img/u.jpg?a=1&b=2"})"),
         QStringLiteral("http://img/u.jpg?a=1&b=2")},
        {"all null", withPhoto(R"({"mediumurl": null, "bigurl": null, "url": null})"), QString()},
        {"no address of text kind", withPhoto(R"({"mediumurl": 5, "bigurl": [], "url": {}})"), QString()},
        {"only the first photo counts", withPhoto(R"({"other": 1}, {"url": "http://img/second.jpg"})"),
         QString()},
        {"a first photo that is no object", withPhoto(R"("http://img/x.jpg")"), QString()},
        {"no photos", withPhoto(""), QString()},
        {"photo null", R"({"data": {"photo": null}})", QString()},
        {"no data", R"({"error": "size", "result": 0})", QString()},
        {"an array", R"([{"url": "http://img/u.jpg"}])", QString()},
        {"an error page", "<html><body><h1>413 Request Entity Too Large</h1></body></html>", QString()},
        {"nothing", "", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = answer(c.body);
        // Even the HTML error page and the empty body must yield a parser. A failed upload shows
        // only as a null address from the call below, so callers have to test that address and not
        // the parser.
        ASSERT_TRUE(parser);
        const QString address = parser->parserPostImageResult();
        EXPECT_EQ(str(address), str(c.expected));
    }
}

TEST(AccountParserUpload, ErrorAndResultAreKept)
{
    auto parser = answer(withPhoto(R"({"url": "http://img/u.jpg"})"));
    // The returned address is dropped here: the call is made for what it stores, and mError and
    // mResutl are read only after it.
    parser->parserPostImageResult();
    EXPECT_EQ(parser->mError(), QVariant(0));
    EXPECT_EQ(parser->mResutl(), QVariant(QStringLiteral("ok")));

    // With a QVariant, isValid tells a key that is present from one that is missing, while isNull
    // is also true for a present null. Both checks are needed to tell {"error": null} from an
    // answer without the key.
    auto nulls = answer(R"({"error": null})");
    nulls->parserPostImageResult();
    EXPECT_TRUE(nulls->mError().isValid()); // present, as JSON null
    EXPECT_TRUE(nulls->mError().isNull());
    EXPECT_FALSE(nulls->mResutl().isValid()); // missing

    // An answer that is no JSON object clears what an earlier one left.
    auto broken = answer(withPhoto(R"({"url": "http://img/u.jpg"})"));
    broken->parserPostImageResult();
    ASSERT_TRUE(broken->mError().isValid());
    auto page = answer("<html><body>busy</body></html>");
    page->parserPostImageResult();
    EXPECT_FALSE(page->mError().isValid());
    EXPECT_FALSE(page->mResutl().isValid());
}

} // namespace
