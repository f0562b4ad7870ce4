/*
 * Collects the threads of a hot page by walking three fixed tabs of its body and turning each
 * complete list entry into an item. getAllItems() finds the tabs by id and hands them one by one
 * to getHotItems(), which labels what it reads with the tab's title. The class adds no fields of
 * its own, so the result depends on the page alone.
 */
#include "forum/parsers/dravikNewHotParser.h"

#include "forum/model/BBSItem.h"

namespace {

const QString kClass = QStringLiteral("class");

} // namespace

dravikNewHotParser::dravikNewHotParser() = default;
dravikNewHotParser::~dravikNewHotParser() = default;

std::optional<QList<BBSItemPtr>> dravikNewHotParser::getAllItems()
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return std::nullopt;
    static const QList<QPair<QString, QString>> tabs = {
        {QStringLiteral("hot-tab1"), QStringLiteral("主版")},
        {QStringLiteral("hot-tab2"), QStringLiteral("副版")},
        {QStringLiteral("hot-tab3"), QStringLiteral("城市")},
    };
    QList<BBSItemPtr> items;
    for (const auto &[id, title] : tabs) {
        const HTMLNode tab = body.findChildWithAttribute(QStringLiteral("id"), id, false);
        // A missing tab comes back as nothing and value_or() makes that an empty list, so a page
        // with only hot-tab2 still yields that tab's threads.
        items.append(getHotItems(tab, title).value_or(QList<BBSItemPtr>()));
    }
    return items;
}

std::optional<QList<BBSItemPtr>> dravikNewHotParser::getHotItems(const HTMLNode &tab,
                                                                 const QString &title) const
{
    if (tab.isNull())
        return std::nullopt;
    QList<BBSItemPtr> items;
    const HTMLNode list = tab.findChildWithAttribute(kClass, QStringLiteral("bbstime-list"), false);
    // A tab without the list element counts as empty, not as missing.
    if (list.isNull())
        return items;
    for (const HTMLNode &entry : list.findChildTags(QStringLiteral("li"))) {
        const HTMLNode link = entry.findChildWithAttribute(kClass, QStringLiteral("bbstitle"), false);
        const QString threadTitle = link.contents();
        const QString address = link.getAttributeNamed(QStringLiteral("href"));
        const QString date =
            entry.findChildTag(QStringLiteral("h2")).findChildTag(QStringLiteral("a")).contents();
        const QString author =
            entry.findChildWithAttribute(kClass, QStringLiteral("author"), false).contents();
        // One null among the four texts drops the whole entry. An empty text that is not null
        // still passes.
        if (threadTitle.isNull() || address.isNull() || date.isNull() || author.isNull())
            continue;
        auto item = BBSItemPtr::create();
        item->setTitle(threadTitle);
        item->setUrlString(address);
        item->setParentUrlString(mHtmlUrl());
        item->setOtherDes(title);
        item->setUpdateDateString(date);
        item->setAuthor(author);
        items.append(item);
    }
    return items;
}
