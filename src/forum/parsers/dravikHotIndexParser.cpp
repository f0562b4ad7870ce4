/*
 * Turns the links of the page's right-hand ranking list into boards, one per link, with the link
 * text as name and the href completed through addURLPath(). A page without a body or a matching
 * link gives an empty list, never std::nullopt.
 */
#include "forum/parsers/dravikHotIndexParser.h"

#include "forum/model/BBSTopic.h"

dravikHotIndexParser::dravikHotIndexParser() = default;
dravikHotIndexParser::~dravikHotIndexParser() = default;

std::optional<QList<QSharedPointer<QObject>>> dravikHotIndexParser::getAllAreas()
{
    QList<QSharedPointer<QObject>> boards;
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return boards;
    const auto links =
        body.nodesForXPath(QStringLiteral("//div[@id='right']//ul[@class='block-ranking']/li/a"));
    for (const HTMLNode &link : links.value_or(QList<HTMLNode>())) {
        auto board = BBSTopicPtr::create();
        board->setName(link.contents());
        board->setLink(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
        boards.append(board);
    }
    return boards;
}
