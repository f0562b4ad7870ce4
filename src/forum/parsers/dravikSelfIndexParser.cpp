/*
 * Builds folded groups of board links from the blocks of an index page. getAllAreas() selects the
 * blocks with two queries and passes each result to getSubAreas(), which makes a group from a
 * block's heading and its list links.
 */
#include "forum/parsers/dravikSelfIndexParser.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "foundation/NSStringFilter.h"

dravikSelfIndexParser::dravikSelfIndexParser() = default;
dravikSelfIndexParser::~dravikSelfIndexParser() = default;

std::optional<QList<QSharedPointer<QObject>>> dravikSelfIndexParser::getAllAreas()
{
    QList<QSharedPointer<QObject>> areas;
    const HTMLNode body = mHTMLParser().body();
    // The optional always holds a list here, so callers see a page without a body as an empty
    // index.
    if (body.isNull())
        return areas;
    // The order of the queries sets the order of the groups, wherever the blocks stand on the
    // page.
    for (const QString &xpath :
         {QStringLiteral("//div[@id='hot_block']"), QStringLiteral("//div[@class='new_block']")}) {
        const auto blocks = body.nodesForXPath(xpath);
        for (const BBSAreaPtr &area : getSubAreas(blocks.value_or(QList<HTMLNode>())))
            areas.append(area);
    }
    return areas;
}

QList<BBSAreaPtr> dravikSelfIndexParser::getSubAreas(const QList<HTMLNode> &blocks) const
{
    QList<BBSAreaPtr> areas;
    for (const HTMLNode &block : blocks) {
        const HTMLNode heading = block.nodeForXPath(QStringLiteral("//div[@class='tusko_block-type']/h3"));
        if (heading.isNull())
            continue;
        auto area = BBSAreaPtr::create();
        area->setName(NSStringFilter::filterControlString(heading.allContents()));
        area->setCollapse(true);
        BBSTopicList boards;
        const auto links = block.nodesForXPath(QStringLiteral("//li//a"));
        // A block with a heading but no links still gives a group, with an empty board list.
        for (const HTMLNode &link : links.value_or(QList<HTMLNode>())) {
            auto board = BBSTopicPtr::create();
            board->setName(NSStringFilter::filterControlString(link.allContents()));
            board->setLink(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
            boards.append(board);
        }
        area->setList(boards);
        areas.append(area);
    }
    return areas;
}
