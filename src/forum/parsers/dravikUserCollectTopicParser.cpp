#include "forum/parsers/dravikUserCollectTopicParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "foundation/NSStringFilter.h"

dravikUserCollectTopicParser::dravikUserCollectTopicParser() = default;
dravikUserCollectTopicParser::~dravikUserCollectTopicParser() = default;

std::optional<QList<BBSItemPtr>> dravikUserCollectTopicParser::getAllItems()
{
    QList<BBSItemPtr> items;
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return items;
    const auto rows = body.nodesForXPath(QStringLiteral("//table[contains(@class, 'tab-bbs-list')]//tr"));
    for (const HTMLNode &row : rows.value_or(QList<HTMLNode>())) {
        const HTMLNode link = row.nodeForXPath(QStringLiteral("//td[1]//a[2]"));
        if (link.isNull())
            continue;
        auto item = BBSItemPtr::create();
        item->setTitle(
            NSStringFilter::filterControlString(NSStringFilter::StringFlattenHTML(link.allContents())));
        item->setUrlString(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
        item->setAuthor(
            row.nodeForXPath(QStringLiteral("//td[2]//a")).getAttributeNamed(QStringLiteral("title")));
        const HTMLNode date = row.nodeForXPath(QStringLiteral("//td[4]"));
        if (!date.isNull())
            item->setUpdateDateString(date.allContents());
        items.append(item);
    }
    return items;
}

BBSLinkPtr dravikUserCollectTopicParser::getLinkInfo()
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return {};
    const HTMLNode next =
        body.nodeForXPath(QStringLiteral("//div[@id='main']//div[@class='links']//a[text()='下一页']"));
    if (next.isNull())
        return {};
    auto info = BBSLinkPtr::create();
    info->setNextPageLink(addURLPath(next.getAttributeNamed(QStringLiteral("href"))));
    return info;
}
