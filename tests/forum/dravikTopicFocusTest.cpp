// The JSON focus list: thread addresses formed through the category table.
#include "forum/parsers/dravikTopicFocus.h"

#include "SiteParserTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace siteparser;

namespace {

// Flattens each item to "title | author | address | parent address". The two marker strings keep
// the stages apart: "<no parser>" means the answer was not taken at all, "<nothing>" that a parser
// exists but gave no list.
std::vector<std::string> itemsOf(const QByteArray &json)
{
    auto parser = BBSHtmlParser::initWithGBKData<dravikTopicFocus>(json);
    if (!parser)
        return {"<no parser>"};
    const auto items = parser->getAllItems();
    if (!items)
        return {"<nothing>"};
    std::vector<std::string> out;
    for (const BBSItemPtr &item : *items)
        out.push_back(str(item->title()) + " | " + str(item->author()) + " | " + str(item->urlString()) +
                      " | " + str(item->parentUrlString()));
    return out;
}

TEST(AccountParserFocus, ThreadsOfKnownCategories)
{
    // Four of the seven entries come out. The unknown category, the note without a noteId and the
    // bare string are dropped without ending the list. A noteId may be a number (1001) or a string
    // ("88"), and the title loses its outer blanks and line break.
    const QByteArray answer = R"({"list": [
        {"categoryId": "free", "noteId": 1001, "title": " 春天的第一场雨\n", "author": "听雨人"},
        {"categoryId": "digital", "noteId": "88", "title": "新手机"},
        {"categoryId": "city", "noteId": "5", "title": "城事", "author": null},
        {"categoryId": "unknown", "noteId": "1", "title": "无类"},
        {"categoryId": "free", "title": "无编号"},
        {"categoryId": "free", "noteId": "../../x?y=1", "title": "奇怪的编号"},
        "not a note"]})";
    EXPECT_EQ(
        itemsOf(answer),
        (std::vector<std::string>{
            "春天的第一场雨 | 听雨人 | http://www.dravik.example/publicforum/content/free/1/1001.shtml | "
            "http://focus.dravik.example/",
            "新手机 | <null> | http://www.dravik.example/techforum/content/digital/1/88.shtml | "
            "http://focus.dravik.example/",
            "城事 | <null> | http://city.dravik.example/dravikcity/Content/city/1/5.shtml | "
            "http://focus.dravik.example/",
            // Ids from the answer stay inside their path segment.
            "奇怪的编号 | <null> | "
            "http://www.dravik.example/publicforum/content/free/1/..%2F..%2Fx%3Fy%3D1.shtml | "
            "http://focus.dravik.example/"}));

    // An empty list is reported as no list, not as a list of size zero, and so is a null one. In
    // the third answer the entry itself is complete, but it sits in a top-level array instead of
    // under "list".
    EXPECT_EQ(itemsOf(R"({"list": []})"), std::vector<std::string>{"<nothing>"});
    EXPECT_EQ(itemsOf(R"({"list": null})"), std::vector<std::string>{"<nothing>"});
    EXPECT_EQ(itemsOf(R"([{"categoryId": "free", "noteId": 1, "title": "t"}])"),
              std::vector<std::string>{"<nothing>"});
}

TEST(AccountParserFocus, WithoutTheCategoryTableNothingIsFormed)
{
    QTemporaryDir resources;
    // Points the resource lookup at an empty directory. It has to come before the parser is built,
    // so that the parser cannot pick up the real table, and after the QTemporaryDir, which is
    // destroyed last and so outlasts the setting.
    test::ScopedEnv env("DRAVIK_RESOURCES", resources.path().toUtf8());
    dravikTopicFocus parser;
    EXPECT_TRUE(parser.TopicList().isEmpty());
    // The category "free" gives an address in the test above, so the null here comes from the
    // missing table and not from the arguments.
    EXPECT_TRUE(parser.comURLFrom(QStringLiteral("free"), QStringLiteral("1")).isNull());
    EXPECT_FALSE(parser.getLinkInfo());
    EXPECT_FALSE(parser.getAllPicItems().has_value());
}

} // namespace
