// The two older hot-list layouts: list-box rows and the three-tab list.
#include "forum/parsers/dravikHotTopicParser.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikNewHotParser.h"

#include "SiteParserTestSupport.h"

#include <gtest/gtest.h>

using namespace siteparser;

namespace {

// Passed to the parsers as the page address; it comes back as the last field of each described
// item, the parent URL.
const QString kHot = QStringLiteral("http://bbs.dravik.example/hot.jsp");

// Flattens items to one string each, six fields joined by " | ", so a single vector comparison
// checks content, count and order together.
std::vector<std::string> describe(const std::optional<QList<BBSItemPtr>> &items)
{
    // An absent list becomes a marker row, while a present but empty list gives an empty vector,
    // so the two cases can't be confused.
    if (!items)
        return {"<nothing>"};
    std::vector<std::string> out;
    for (const BBSItemPtr &item : *items)
        out.push_back(str(item->otherDes()) + " | " + str(item->title()) + " | " + str(item->urlString()) +
                      " | " + str(item->author()) + " | " + str(item->updateDateString()) + " | " +
                      str(item->parentUrlString()));
    return out;
}

// The pager goes after the listbox div closes but still inside bbs_more_box; with the default
// argument nothing is added there.
QString listBox(const QString &rows, const QString &pager = QString())
{
    return QStringLiteral(
               "<div id='forumWrapper'><div id='mainDiv'><div class='bbs_more_box'><div class='listbox'>") +
           rows + QStringLiteral("</div>") + pager + QStringLiteral("</div></div></div>");
}

TEST(AccountParserHotList, ListBoxRowsWithAllFiveParts)
{
    const QString row =
        QStringLiteral("<ul><li class='listbox_bbsname'><a href='/list-free-1.shtml'>自由闲谈</a></li>"
                       "<li class='listbox_bbs_subject'><a href='/post-free-1-1.shtml'>标题</a></li>"
                       "<li class='listbox_author'><a href='/u/1'>作者</a></li><li "
                       "class='listbox_time'>04-01 10:00</li></ul>");
    // Lacks the listbox_author cell, and the expected result has no row for it: an incomplete row
    // is dropped, not returned with a blank author.
    const QString noAuthor = QStringLiteral("<ul><li class='listbox_bbsname'><a>版</a></li><li "
                                            "class='listbox_bbs_subject'><a href='/p'>缺作者</a></li>"
                                            "<li class='listbox_time'>04-01</li></ul>");
    const QString classed =
        QStringLiteral("<ul class='head'><li class='listbox_bbsname'><a>版</a></li></ul>");
    // The complete row sits between two that yield no item, so a rejected row must not stop the
    // scan.
    auto parser = BBSHtmlParser::initWithGBKData<dravikHotTopicParser>(
        page(listBox(classed + row + noAuthor,
                     QStringLiteral("<div class='page_num_tab'><a href='/hot.jsp?p=1'>1</a>"
                                    "<a href='/hot.jsp?p=2'>下一页</a></div>"))),
        kHot);
    ASSERT_TRUE(parser);
    // The item URL comes from the subject cell, not from the board link /list-free-1.shtml or the
    // author link /u/1, and stays relative as in the href.
    EXPECT_EQ(describe(parser->getAllItems()),
              (std::vector<std::string>{"自由闲谈 | 标题 | /post-free-1-1.shtml | 作者 | 04-01 10:00 | " +
                                        str(kHot)}));
    const BBSLinkPtr link = parser->getLinkInfo();
    ASSERT_TRUE(link);
    // Of the two pager anchors, the one labelled 下一页 supplies the link.
    EXPECT_EQ(link->nextPageLink(), QStringLiteral("/hot.jsp?p=2"));
    EXPECT_FALSE(parser->get_bbs_more_box().isNull());

    // The last page: a tab without "下一页"; a page without the box.
    auto last = BBSHtmlParser::initWithGBKData<dravikHotTopicParser>(
        page(listBox(row, QStringLiteral("<div class='page_num_tab'><a href='/a'>1</a></div>"))), kHot);
    // On the last page the link object still exists; only its next-page string is null.
    ASSERT_TRUE(last->getLinkInfo());
    EXPECT_TRUE(last->getLinkInfo()->nextPageLink().isNull());
    auto none = BBSHtmlParser::initWithGBKData<dravikHotTopicParser>(
        page(QStringLiteral("<div id='mainDiv'><div class='bbs_more_box'></div></div>")), kHot);
    EXPECT_FALSE(none->getAllItems().has_value());
    EXPECT_FALSE(none->getLinkInfo());
}

TEST(AccountParserHotList, ThreeTabsInOrderWithTheirTitles)
{
    auto tab = [](const QString &id, const QString &entries) {
        return QStringLiteral("<div id='%1'><ul class='bbstime-list'>%2</ul></div>").arg(id, entries);
    };
    // The author digit also ends the date, so author "3" gives "04-03". Passing both values to one
    // arg call substitutes them in a single pass, so a title containing "%2" would stay intact.
    auto entry = [](const QString &title, const QString &author) {
        return QStringLiteral(
                   "<li><a class='bbstitle' href='/post-%1.shtml'>%1</a><h2><span><a>04-0%2</a></span></h2>"
                   "<span class='author'>%2</span></li>")
            .arg(title, author);
    };
    // The tabs are deliberately out of order, 3, 1, 2. The second entry of hot-tab1 has no h2 date
    // and is dropped, and hot-tab2 has no list, so it adds nothing.
    const QString body =
        tab(QStringLiteral("hot-tab3"), entry(QStringLiteral("城"), QStringLiteral("3"))) +
        tab(QStringLiteral("hot-tab1"), entry(QStringLiteral("主"), QStringLiteral("1")) +
                                            QStringLiteral("<li><a class='bbstitle' href='/x'>无日期</a>"
                                                           "<span class='author'>9</span></li>")) +
        QStringLiteral("<div id='hot-tab2'><p>空</p></div>");
    auto parser = BBSHtmlParser::initWithGBKData<dravikNewHotParser>(page(body), kHot);
    ASSERT_TRUE(parser);
    // Results follow tab number, not document order: hot-tab1 comes first under 主版, then hot-tab3
    // under 城市.
    EXPECT_EQ(describe(parser->getAllItems()),
              (std::vector<std::string>{"主版 | 主 | /post-主.shtml | 1 | 04-01 | " + str(kHot),
                                        "城市 | 城 | /post-城.shtml | 3 | 04-03 | " + str(kHot)}));
    // A default-constructed node gives no list at all, even with a valid title.
    EXPECT_FALSE(parser->getHotItems(HTMLNode(), QStringLiteral("主版")).has_value());

    // Empty input must still produce a parser, since it is dereferenced next; the absence shows up
    // in its item list.
    auto empty = BBSHtmlParser::initWithGBKData<dravikNewHotParser>(QByteArray(""), kHot);
    EXPECT_FALSE(empty->getAllItems().has_value());
}

} // namespace
