/*
 * Reads a table of hot threads into items and works out the address of the page after it. Items
 * come from the configured rules first, and only when these yield none is the table read directly.
 * The next link follows the same pattern: a rule's address is used if it passes the address check,
 * else one is built from the page number in the current address. Neither method leaves a value
 * behind for the other.
 */
#include "forum/parsers/dravikNewStyleHotParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikTopicRulePass.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/IcuRegex.h"
#include "foundation/net/ServiceHosts.h"

const QString dravikNewStyleHotParser::kUnknownBoard = QStringLiteral("未知版块");

namespace {

// The row's last element child (the date cell).
HTMLNode lastElementChild(const HTMLNode &row)
{
    const QList<HTMLNode> children = row.children();
    // Goes backwards because text nodes, such as white space after the last cell, can follow it
    // among the children. Without an element child the result is a null node.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (it->htmlNode() && it->htmlNode()->type == XML_ELEMENT_NODE)
            return *it;
    }
    return HTMLNode();
}

QString hotPage(quint64 number)
{
    return QStringLiteral("http://%1/hotArticle.jsp?pn=%2").arg(ServiceHosts::forumHost()).arg(number);
}

} // namespace

dravikNewStyleHotParser::dravikNewStyleHotParser() = default;
dravikNewStyleHotParser::~dravikNewStyleHotParser() = default;

std::optional<QList<BBSItemPtr>> dravikNewStyleHotParser::getAllItems()
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return std::nullopt;

    QList<BBSItemPtr> items = dravikTopicRulePass::items(*this, QStringLiteral("/topic/hot/parsers/wrap"),
                                                          dravikTopicRulePass::Clean::None);
    // A non-empty rule result is final; the table below is never merged into it.
    if (!items.isEmpty())
        return items;

    const HTMLNode table = body.findChildWithAttribute(QStringLiteral("class"), QStringLiteral("tab-bbs-list"), true);
    if (table.isNull())
        return std::nullopt;
    const std::optional<QList<HTMLNode>> rows = table.nodesForXPath(QStringLiteral("//tr"));
    for (const HTMLNode &row : rows.value_or(QList<HTMLNode>())) {
        const HTMLNode cell = row.nodeForXPath(QStringLiteral("/td[@class='td-title']"));
        const HTMLNode link = cell.isNull() ? HTMLNode() : cell.nodeForXPath(QStringLiteral("/a"));
        const HTMLNode author = row.nodeForXPath(QStringLiteral("//a[@class='author']"));
        // A row that lacks the title link or the author, such as a row of headings, is no thread.
        if (link.isNull() || author.isNull())
            continue;

        QString title = link.contents();
        QString board = kUnknownBoard;
        // "[abc]Title" has its closing bracket at 4, so the board is "abc" and the title "Title".
        // Without a closing bracket the title stays whole and the board stays kUnknownBoard.
        if (title.startsWith(QLatin1Char('['))) {
            const qsizetype close = title.indexOf(QLatin1Char(']'), 1);
            if (close > 0) {
                board = title.mid(1, close - 1);
                title = title.mid(close + 1);
            }
        }
        auto item = BBSItemPtr::create();
        item->setTitle(title);
        item->setOtherDes(board);
        item->setUrlString(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
        item->setAuthor(author.allContents());
        const HTMLNode date = lastElementChild(row);
        // The date is optional: a row without one still becomes an item.
        if (!date.isNull())
            item->setUpdateDateString(date.contents());
        items.append(item);
    }
    return items;
}

BBSLinkPtr dravikNewStyleHotParser::getLinkInfo()
{
    const BBSParserCenter *center = BBSParserCenter::shareInstance();
    // The rule's address is taken as it comes, when it is on the forum.
    QString next = center
                       ->parserPath(QStringLiteral("/topic/hot/parsers/nextLink/path"), QVariant(), HTMLNode(),
                                    mHTMLParser().body(), mHtmlUrl())
                       .text();
    if (!BBSParserCenter::isAllowedAddress(next)) {
        static const IcuRegex pageNumber(QStringLiteral("hotArticle.jsp\\?pn=(\\d+)"));
        const QString current = pageNumber.capture(mHtmlUrl(), 1);
        // An address with "hotArticle.jsp?pn=3" leads to page 4. One without a number is taken as
        // the first page and leads to page 2.
        next = current.isNull() ? hotPage(2) : hotPage(dravikTopicRulePass::countValue(current) + 1);
    }
    auto info = BBSLinkPtr::create();
    info->setNextPageLink(next);
    return info;
}
