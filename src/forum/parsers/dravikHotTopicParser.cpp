/*
 * Reads threads and the next-page link out of one list box, which getAllItems() and getLinkInfo()
 * both reach through get_bbs_more_box(). Whichever runs first does the search and the other reuses
 * its result, so their order is free. Without the box both answer nothing, while an incomplete row
 * is dropped alone and leaves the other rows in place.
 */
#include "forum/parsers/dravikHotTopicParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"

namespace {

const QString kClass = QStringLiteral("class");

QString firstLinkText(const HTMLNode &node)
{
    return node.findChildTag(QStringLiteral("a")).contents();
}

} // namespace

dravikHotTopicParser::dravikHotTopicParser() = default;
dravikHotTopicParser::~dravikHotTopicParser() = default;

HTMLNode dravikHotTopicParser::get_bbs_more_box()
{
    // The flag, not the node, records that the search ran, so a null result is kept as well. The
    // page therefore has to be loaded before the first call.
    if (mBoxSearched)
        return bbs_more_box;
    mBoxSearched = true;
    HTMLNode node = mHTMLParser().body();
    if (!node.isNull())
        node = node.findChildWithAttribute(QStringLiteral("id"), QStringLiteral("forumWrapper"), false);
    if (!node.isNull())
        node = node.findChildWithAttribute(QStringLiteral("id"), QStringLiteral("mainDiv"), false);
    if (!node.isNull())
        node = node.findChildWithAttribute(kClass, QStringLiteral("bbs_more_box"), false);
    bbs_more_box = node;
    return bbs_more_box;
}

std::optional<QList<BBSItemPtr>> dravikHotTopicParser::getAllItems()
{
    const HTMLNode box = get_bbs_more_box();
    if (box.isNull())
        return std::nullopt;
    const HTMLNode listbox = box.findChildWithAttribute(kClass, QStringLiteral("listbox"), false);
    if (listbox.isNull())
        return std::nullopt;

    QList<BBSItemPtr> items;
    for (const HTMLNode &row : listbox.findChildTags(QStringLiteral("ul"))) {
        if (!row.getAttributeNamed(kClass).isNull())
            continue;
        QString board, title, address, author, date;
        // Cells are told apart by their whole class value, not by position. A cell with a second
        // class beside the expected one is ignored, and of two cells of one kind the later wins.
        for (const HTMLNode &cell : row.children()) {
            const QString kind = cell.getAttributeNamed(kClass);
            if (kind == QLatin1String("listbox_bbsname")) {
                board = firstLinkText(cell);
            } else if (kind == QLatin1String("listbox_bbs_subject")) {
                const HTMLNode link = cell.findChildTag(QStringLiteral("a"));
                title = link.contents();
                address = link.getAttributeNamed(QStringLiteral("href"));
            } else if (kind == QLatin1String("listbox_author")) {
                author = firstLinkText(cell);
            } else if (kind == QLatin1String("listbox_time")) {
                date = cell.contents();
            }
        }
        // A string still null here means that its cell, link or attribute gave nothing. Text that
        // is empty but not null passes.
        if (board.isNull() || title.isNull() || address.isNull() || author.isNull() || date.isNull())
            continue;
        auto item = BBSItemPtr::create();
        item->setTitle(title);
        item->setUrlString(address);
        item->setParentUrlString(mHtmlUrl());
        item->setOtherDes(board);
        item->setUpdateDateString(date);
        item->setAuthor(author);
        items.append(item);
    }
    return items;
}

BBSLinkPtr dravikHotTopicParser::getLinkInfo()
{
    const HTMLNode box = get_bbs_more_box();
    if (box.isNull())
        return {};
    const HTMLNode tab = box.findChildWithAttribute(kClass, QStringLiteral("page_num_tab"), false);
    if (tab.isNull())
        return {};
    // From here on the answer is not null: a tab without a matching link, as on a last page, gives
    // a link object whose next address was never set.
    auto info = BBSLinkPtr::create();
    for (const HTMLNode &link : tab.findChildTags(QStringLiteral("a"))) {
        if (link.contents() == QStringLiteral("下一页")) {
            info->setNextPageLink(link.getAttributeNamed(QStringLiteral("href")));
            break;
        }
    }
    return info;
}
