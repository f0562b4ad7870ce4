/*
 * Reads an ordinary board page: its threads, its sub-board tabs and the link to the next page.
 * Each of the three methods asks the configured rules first and searches the page with fixed XPath
 * queries only when the rules give nothing usable. Rule addresses for tabs and next links must
 * also pass the allowed-address check. The methods keep no results in the parser, so each can be
 * called on its own.
 */
#include "forum/parsers/dravikTopicParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikTopicRulePass.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/NSStringFilter.h"

namespace {

QString cleaned(const QString &text)
{
    // Null is passed through unchanged, because callers use it to tell a missing value from an
    // empty one.
    return text.isNull() ? text : NSStringFilter::filterControlString(text);
}

QString cellText(const HTMLNode &row, const char *xpath)
{
    const HTMLNode cell = row.nodeForXPath(QString::fromLatin1(xpath));
    return cell.isNull() ? QString() : cleaned(cell.allContents());
}

QVariantMap tab(const QString &name, const QString &link)
{
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("link"), link}};
}

} // namespace

dravikTopicParser::dravikTopicParser() = default;
dravikTopicParser::~dravikTopicParser() = default;

std::optional<QList<BBSItemPtr>> dravikTopicParser::getAllItems()
{
    QList<BBSItemPtr> items = dravikTopicRulePass::items(*this, QStringLiteral("/topic/normal/parsers/wrap"),
                                                          dravikTopicRulePass::Clean::All);
    if (!items.isEmpty())
        return items;

    const HTMLNode body = mHTMLParser().body();
    // A missing body gives an empty list here, not an absent one.
    if (body.isNull())
        return items;
    const std::optional<QList<HTMLNode>> rows =
        body.nodesForXPath(QStringLiteral("//table[contains(@class, 'tab-bbs-list')]//tr"));
    if (!rows)
        return items;
    for (const HTMLNode &row : *rows) {
        const HTMLNode titleLink = row.nodeForXPath(QStringLiteral("//td[1]//a"));
        if (titleLink.isNull())
            continue;
        const QString title = cleaned(titleLink.allContents());
        const QString url = addURLPath(cleaned(titleLink.getAttributeNamed(QStringLiteral("href"))));
        // Rows without a usable title or address are dropped, while the other cells may be
        // missing.
        if (title.isEmpty() || url.isEmpty())
            continue;
        auto item = BBSItemPtr::create();
        item->setTitle(title);
        item->setUrlString(url);
        // The fixed query relies on the column order: title, author, access count, reply count,
        // date. A changed table layout needs new cell numbers here.
        item->setUpdateDateString(cellText(row, "//td[5]"));
        item->setAuthor(cellText(row, "//td[2]//a"));
        item->setMAccessNumber(dravikTopicRulePass::countValue(cellText(row, "//td[3]")));
        item->setMReplyNumber(dravikTopicRulePass::countValue(cellText(row, "//td[4]")));
        items.append(item);
    }
    return items;
}

std::optional<QVariantList> dravikTopicParser::getTopicSubItem()
{
    QVariantList tabs;
    const HTMLNode body = mHTMLParser().body();
    const QString pageUrl = mHtmlUrl();
    const BBSParserCenter *center = BBSParserCenter::shareInstance();

    if (const auto wrappers = center->itemsForPath(QStringLiteral("/topic/normal/parsers/subtopic"))) {
        for (const QVariant &wrapper : *wrappers) {
            // "/path" selects the nodes of one wrapper, and the "/item" paths below are then
            // evaluated once for each node. A wrapper whose path yields anything but nodes is
            // skipped.
            const BBSRuleValue list = center->parserPath(QStringLiteral("/path"), wrapper, HTMLNode(), body, pageUrl);
            if (!list.isNodes())
                continue;
            for (const HTMLNode &node : list.nodes()) {
                const BBSRuleValue filters =
                    center->parserPath(QStringLiteral("/item/filters"), wrapper, node, body, pageUrl);
                const QString name = cleaned(
                    center->parserPath(QStringLiteral("/item/name"), wrapper, node, body, pageUrl).text());
                const QString link = addURLPath(
                    center->parserPath(QStringLiteral("/item/url"), wrapper, node, body, pageUrl).text());
                if (name.isNull() || link.isNull() || !BBSParserCenter::isAllowedAddress(link))
                    continue;
                // The rule's filters are names to leave out, compared whole with the cleaned name;
                // a name that merely contains a filter text stays.
                if (filters.isTexts() && filters.texts().contains(name))
                    continue;
                tabs.append(tab(name, link));
            }
        }
    }

    // Reached with no tabs either because no rule matched or because all its results were skipped.
    // The query takes entries without a class and the current one, so entries with other classes
    // stay out.
    if (tabs.isEmpty() && !body.isNull()) {
        const std::optional<QList<HTMLNode>> entries = body.nodesForXPath(QStringLiteral(
            "//div[@id='main']/div[@class='bbs-type']/div[contains(@class,'tab-list')]//li[not(@class) or @class='curr']"));
        for (const HTMLNode &entry : entries.value_or(QList<HTMLNode>())) {
            const HTMLNode link = entry.nodeForXPath(QStringLiteral("//a"));
            if (link.isNull())
                continue;
            const QString name = cleaned(link.allContents());
            // These two labels are left out by exact comparison, as the filters do for the rules.
            if (name == QStringLiteral("人物") || name == QStringLiteral("成员"))
                continue;
            const QString address = addURLPath(link.getAttributeNamed(QStringLiteral("href")));
            if (address.isNull())
                continue;
            tabs.append(tab(name, address));
        }
    }

    // Callers get nothing instead of an empty list, so a returned list has at least one tab.
    if (tabs.isEmpty())
        return std::nullopt;
    return tabs;
}

BBSLinkPtr dravikTopicParser::getLinkInfo()
{
    const HTMLNode body = mHTMLParser().body();
    const BBSParserCenter *center = BBSParserCenter::shareInstance();
    QString next = addURLPath(
        center->parserPath(QStringLiteral("/topic/normal/parsers/nextLink/path"), QVariant(), HTMLNode(), body,
                           mHtmlUrl())
            .text());
    // A rejected address is made null, since the tests below use isNull(); the page's own link
    // then gets its turn.
    if (!BBSParserCenter::isAllowedAddress(next))
        next = QString();

    if (next.isNull() && !body.isNull()) {
        // The link is found by its exact label, so extra white space or a nested element around
        // the text would keep it from matching.
        const HTMLNode link =
            body.nodeForXPath(QStringLiteral("//div[@id='main']//div[@class='links']//a[text()='下一页']"));
        if (!link.isNull())
            next = addURLPath(link.getAttributeNamed(QStringLiteral("href")));
    }
    // With no address from either source the caller gets a null link, which marks the end of the
    // paging.
    if (next.isNull())
        return {};
    auto info = BBSLinkPtr::create();
    info->setNextPageLink(next);
    return info;
}
