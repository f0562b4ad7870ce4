// The user centre and the search against the fake service's sample forum:
// the addresses the poster object gives, fetched, read by the parsers its
// hooks name.
#include "forum/model/BBSLink.h"
#include "forum/model/BBSMsgItem.h"
#include "forum/parsers/BBSParserRegistry.h"
#include "forum/parsers/BBSTopicJSONParser.h"
#include "forum/parsers/BBSTopicParser.h"
#include "forum/parsers/dravikBBSAuthor.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "forum/parsers/dravikPostThreadParser.h"
#include "forum/parsers/dravikSiteHosts.h"

#include "FakeSearchSite.h"
#include "SiteParserTestSupport.h"

using namespace siteparser;

namespace {

using Strings = std::vector<std::string>;

// The titles of a list page, whichever kind of list parser reads it.
Strings titlesOf(const QString &parserClass, const QByteArray &bytes, const QString &url,
                 BBSLinkPtr *next = nullptr)
{
    // Both kinds of parser may answer with no list at all. value_or below turns that into an empty
    // list, so a tab with no list and a tab with an empty one both come out as {}.
    std::optional<QList<BBSItemPtr>> items;
    // The class name is tried as an HTML list parser first and as a JSON one second; a null result
    // from the first attempt is what leads to the other.
    if (auto html = BBSParserRegistry::createAs<BBSTopicParser>(parserClass, bytes, url)) {
        items = html->getAllItems();
        if (next)
            *next = html->getLinkInfo();
    } else if (auto json = BBSParserRegistry::createAs<BBSTopicJSONParser>(parserClass, bytes, url)) {
        items = json->getAllItems();
        if (next)
            *next = json->getLinkInfo();
    } else {
        // The marker keeps a class name that yields neither kind of parser from passing as an
        // empty tab: {} is what four of the seven thread tabs expect.
        return {"<no parser>"};
    }
    Strings out;
    for (const BBSItemPtr &item : items.value_or(QList<BBSItemPtr>())) {
        // A message item is shown by sender and text, as in "山野: 周末一起去爬山吗？", and other items by
        // title and address, so one helper serves both the thread and the message tabs.
        if (auto message = item.dynamicCast<BBSMsgItem>())
            out.push_back(str(message->otherAuthor()) + ": " + str(message->content()));
        else
            out.push_back(str(item->title()) + " @ " + str(item->urlString()));
    }
    return out;
}

using AccountParserEndToEnd = SampleSiteFixture;
using SearchParserEndToEnd = SampleSiteFixture;

// Chains what the poster object hands out for a tab: its address is fetched, the bytes go to the
// parser class it names, and the titles are compared with that tab's entry.
TEST_F(AccountParserEndToEnd, UserCentreTabsOfTheReader)
{
    dravikBBSAuthor me;
    // With the login flag set the poster is the reader, which puts the favourites in front of the
    // six list tabs and opens the two message tabs.
    me.setAuthor_login(true);
    me.setAuthor_id(QStringLiteral("501"));
    me.setAuthor_name(QStringLiteral("听雨人"));

    // Indexed by tab: the favourites, then three article lists, then three reply lists.
    const std::vector<Strings> expected = {
        {"春天的第一场雨 @ http://bbs.dravik.example/post-free-1001-1.shtml",
         "山里的小镇，慢下来的三天 @ http://bbs.dravik.example/post-travel-2001-1.shtml"},
        {"春天的第一场雨 @ http://bbs.dravik.example/post-free-1001-1.shtml",
         "老街上的那家面馆还在吗 & 附近的小吃 @ http://bbs.dravik.example/post-free-1002-1.shtml"},
        {},
        {},
        {"周末去爬山，有同行的吗？ @ http://bbs.dravik.example/post-free-1003-1.shtml",
         "山里的小镇，慢下来的三天 @ http://bbs.dravik.example/post-travel-2001-1.shtml"},
        {},
        {},
    };
    // Fatal on purpose: the loop indexes expected by tab number, and a longer channel would read
    // past its end.
    ASSERT_EQ(me.getThreadChannel().size(), qsizetype(expected.size()));
    for (qint32 tab = 0; tab < me.getThreadChannel().size(); ++tab) {
        SCOPED_TRACE(me.getThreadChannel().at(tab).toStdString());
        const QString address = me.getThreadRequest(tab);
        BBSLinkPtr next;
        EXPECT_EQ(titlesOf(me.getThreadParserClass(tab), fetch(address), address, &next),
                  expected[size_t(tab)]);
        // A filled list must not offer a next page here either, so the link is checked for every
        // tab.
        EXPECT_FALSE(next);
    }

    const std::vector<Strings> messages = {
        {"岫原论坛: 欢迎加入岫原论坛！请先阅读<版规>。", "版务: 您的帖子《春天的第一场雨》被设为精华。"},
        {"山野: 周末一起去爬山吗？", "面条控: 面馆还在，老板换了。"},
    };
    for (qint32 tab = 0; tab < me.getMessageChannel().size(); ++tab) {
        SCOPED_TRACE(me.getMessageChannel().at(tab).toStdString());
        const QString address = me.getMessageRequest(tab);
        EXPECT_EQ(titlesOf(me.getMessageParserClass(tab), fetch(address), address), messages[size_t(tab)]);
    }
}

TEST_F(AccountParserEndToEnd, UploadAnswerNamesThePicture)
{
    const QString address = QStringLiteral("http://upload.dravik.example/photo?act=uploadphoto&watermark=1");
    auto parser = BBSParserRegistry::createAs<dravikPostThreadParser>(
        QStringLiteral("dravikPostThreadParser"), fetch(address), address);
    // The parser is dereferenced below, so a failed creation has to end the test here.
    ASSERT_TRUE(parser);
    // The medium address is null in the answer: the big one stands in.
    EXPECT_EQ(parser->parserPostImageResult(), QStringLiteral("http://img.dravik.example/photo/1001-a.png"));
    EXPECT_EQ(parser->mResutl().toInt(), 1);
}

TEST_F(SearchParserEndToEnd, ResultsPageOnUntilTheLastPage)
{
    // The address starts at pn=1 because the search parser builds the next address by raising an
    // existing pn. The q value is 雨 percent-encoded as UTF-8.
    QString address = dravikSiteHosts::root(dravikSiteHosts::Site::Search).toString() +
                      QStringLiteral("bbs?pn=1&s=0&f=0&pid=&q=%E9%9B%A8");
    Strings titles;
    int pages = 0;
    // A missing link leaves a null address, which ends the loop. The limit of five stops a pager
    // that would go on for ever, and the page count below then fails.
    while (!address.isNull() && pages < 5) {
        ++pages;
        auto parser = BBSParserRegistry::createAs<BBSSearchParser>(QStringLiteral("dravikBBSSearchParser"),
                                                                   fetch(address), address);
        ASSERT_TRUE(parser);
        for (const BBSItemPtr &item : parser->searchResultList().value_or(QList<BBSItemPtr>()))
            titles.push_back(str(item->title()) + " (" + str(item->author()) + ", " +
                             std::to_string(item->mReplyNumber()) + ")");
        const BBSLinkPtr next = parser->getLinkInfo();
        address = next ? next->nextPageLink() : QString();
    }
    EXPECT_EQ(pages, FakeSearchSite::kPages);
    // Fatal because front() and back() need a filled vector; a lost or repeated page also shows in
    // this product.
    ASSERT_EQ(titles.size(), size_t(FakeSearchSite::kPages * FakeSearchSite::kResultsPerPage));
    EXPECT_EQ(titles.front(), "全文：关于雨的第1帖 (网友1, 3)");
    EXPECT_EQ(titles.back(), "全文：关于雨的第30帖 (网友30, 90)");
}

} // namespace
