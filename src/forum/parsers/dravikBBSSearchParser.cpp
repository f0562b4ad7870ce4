/*
 * Reads a search result page into forum items, and works out the next page's address, the summary
 * line and the pager entries. Each method starts afresh from the parsed body and page address of
 * the base class, so none relies on another having run. A missing page or result block gives
 * nothing, while a result block whose entries are all skipped gives an empty list; callers can
 * thus tell a failed read from a search without hits.
 */
#include "forum/parsers/dravikBBSSearchParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "foundation/IcuRegex.h"
#include "foundation/NSStringFilter.h"

#include <limits>

const QString dravikBBSSearchParser::kNoResultNotice = QStringLiteral("欢迎您搜索其他关键词");

dravikBBSSearchParser::dravikBBSSearchParser() = default;
dravikBBSSearchParser::~dravikBBSSearchParser() = default;

std::optional<QList<BBSItemPtr>> dravikBBSSearchParser::searchResultList()
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return std::nullopt;
    // A page without the result block is not a result page (an error or
    // login page, a page in a charset that did not read).
    const HTMLNode block = body.nodeForXPath(QStringLiteral("//div[@class='searchListOne']"));
    if (block.isNull())
        return std::nullopt;
    const auto entries = block.nodesForXPath(QStringLiteral("//ul//li"));
    if (!entries)
        return std::nullopt;

    QList<BBSItemPtr> items;
    for (const HTMLNode &entry : *entries) {
        const HTMLNode heading = entry.nodeForXPath(QStringLiteral("//h3"));
        if (heading.isNull())
            continue;
        const QString title = heading.allContents();
        const QString link = addURLAllPath(
            heading.nodeForXPath(QStringLiteral("//a")).getAttributeNamed(QStringLiteral("href")));
        // The "nothing found" notice stands in the list like an ordinary entry, so it is
        // recognised by its text. When it is the only entry, the method returns an empty list and
        // not nullopt.
        if (title.isEmpty() || link.isNull() || title.contains(kNoResultNotice))
            continue;
        const HTMLNode source = entry.nodeForXPath(QStringLiteral("//p[@class='source']"));
        // Board, author, date and reply count all come from this paragraph, so an entry without it
        // is left out and not listed half filled.
        if (source.isNull())
            continue;

        // The position in the paragraph decides the meaning: first link board, second link author,
        // first span date, second span replies.
        const HTMLNode board = source.nodeForXPath(QStringLiteral("/a[1]"));
        const HTMLNode author = source.nodeForXPath(QStringLiteral("/a[2]"));
        const HTMLNode date = source.nodeForXPath(QStringLiteral("/span[1]"));
        const HTMLNode replies = source.nodeForXPath(QStringLiteral("/span[2]"));
        const HTMLNode summary = entry.nodeForXPath(QStringLiteral("//div/p"));

        auto item = BBSItemPtr::create();
        item->setTitle(title);
        item->setUrlString(link);
        // Board and author addresses are stored as the page writes them; only the thread's own
        // link goes through addURLAllPath.
        item->setParentUrlString(board.getAttributeNamed(QStringLiteral("href")));
        if (!date.isNull()) {
            // The span's own text comes with a blank where each tag stood.
            item->setUpdateDateString(date.onlyNodeContents().trimmed());
        }
        if (!author.isNull())
            item->setAuthor(author.allContents());
        item->setAuthorLink(author.getAttributeNamed(QStringLiteral("href")));
        const quint64 count = replies.isNull() ? 0 : scanUint64String(replies.allContents());
        // The cells hide a count of 0; a listed thread has at least its own post.
        item->setMReplyNumber(count == 0 ? 1 : count);
        item->setMHeadDes(board.contents());
        if (!summary.isNull())
            item->setOtherDes(summary.allContents());
        items.append(item);
    }
    return items;
}

BBSLinkPtr dravikBBSSearchParser::getLinkInfo()
{
    const HTMLNode body = mHTMLParser().body();
    const QString page = mHtmlUrl();
    if (body.isNull() || page.isEmpty())
        return {};
    // The link only shows that a next page exists. Its href is not read; the address is computed
    // from the current page's instead.
    if (body.nodeForXPath(QStringLiteral("//div[@class='long-pages']//a[contains(text(),'下一页')]"))
            .isNull())
        return {};

    static const IcuRegex pageNumber(QStringLiteral("pn=(\\d+)"));
    const QString captured = pageNumber.capture(page, 1);
    // \d also takes other scripts' digits; only ASCII ones make a page number.
    if (captured.isEmpty() || !NSStringFilter::isOnlyNumber(captured))
        return {};
    bool ok = false;
    const qulonglong number = captured.toULongLong(&ok);
    // Digits beyond 64 bits clear ok, and the second bound keeps number + 1 within the signed
    // 64-bit range.
    if (!ok || number >= quint64(std::numeric_limits<qint64>::max()))
        return {};
    // Only the number changes: "pn=9" becomes "pn=10" and the rest of the query, keyword included,
    // is kept.
    const QString next = pageNumber.replace(page, QStringLiteral("pn=") + QString::number(number + 1));

    auto info = BBSLinkPtr::create();
    info->setNextPageLink(addRelateURLPath(next));
    return info;
}

std::optional<QVariantMap> dravikBBSSearchParser::searchResultInformation()
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return std::nullopt;
    const HTMLNode info = body.findFirstChildWithAttribute(
        QStringLiteral("class"), QStringLiteral("topinfor"), false, QStringLiteral("div"));
    if (info.isNull())
        return std::nullopt;
    const HTMLNode span = info.findChildTag(QStringLiteral("span"));
    if (span.isNull())
        return std::nullopt;
    // The map's one entry has the block's own text as key and the span's contents as value, so
    // there is no fixed name to look it up by.
    return QVariantMap{{info.onlyNodeContents(), span.contents()}};
}

std::optional<QVariantMap> dravikBBSSearchParser::searchResultPages()
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return std::nullopt;
    const HTMLNode pager = body.findFirstChildWithAttribute(QStringLiteral("class"), QStringLiteral("pages"),
                                                            false, QStringLiteral("div"));
    if (pager.isNull())
        return std::nullopt;
    // Keys are link labels, and the map sorts them as text, so "10" comes before "2" and page
    // order is lost. A label that occurs twice keeps the later address.
    QVariantMap pages;
    const HTMLNode current = pager.findFirstChildWithAttribute(
        QStringLiteral("class"), QStringLiteral("current"), false, QStringLiteral("span"));
    // The current page has no address to store, so "CURRENT" holds a nested map whose single key
    // is the page's label, unlike the plain strings of the other entries.
    if (!current.isNull())
        pages.insert(QStringLiteral("CURRENT"),
                     QVariantMap{{current.contents(), QString(QLatin1String(""))}});
    for (const HTMLNode &link : pager.findChildrenTags(QStringLiteral("a"), QStringLiteral("href")))
        pages.insert(link.contents(), link.getAttributeNamed(QStringLiteral("href")));
    return pages;
}
