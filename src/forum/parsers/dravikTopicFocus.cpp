/*
 * Turns a JSON list of notes into thread items, forming each address from a category table shipped
 * with the application. getAllItems() checks the shape of the answer and calls comURLFrom() for
 * each complete note; that method looks the category up in TopicList(), which loads the table on
 * first use and keeps it in the parser. Notes without an address are left out.
 */
#include "forum/parsers/dravikTopicFocus.h"

#include "forum/model/BBSItem.h"
#include "forum/parsers/dravikSiteHosts.h"
#include "forum/parsers/dravikUserCenter.h"
#include "foundation/NSDictionaryEX.h"
#include "foundation/NSStringFilter.h"
#include "foundation/PropertyList.h"
#include "foundation/Utility.h"
#include "foundation/net/ServiceHosts.h"

#include <QDebug>

dravikTopicFocus::dravikTopicFocus() = default;
dravikTopicFocus::~dravikTopicFocus() = default;

QVariantList dravikTopicFocus::TopicList()
{
    if (!mTopicList) {
        const std::optional<QVariant> table =
            PropertyList::readFile(Utility::appResourceFile(QStringLiteral("TopList.plist")));
        // A file that is missing or holds no list is remembered as an empty table, so it is not
        // read again by this parser.
        mTopicList = table && table->typeId() == QMetaType::QVariantList ? table->toList() : QVariantList();
    }
    return *mTopicList;
}

// The first row whose "s" equals the category decides, and its "c" selects host and path. With a
// row of "s" 100 and "c" "p", note abc gives "/publicforum/content/100/1/abc.shtml" on the www
// host. The parts are filled in by a single arg() call, because with chained calls a "%2" inside
// an escaped id could be taken for a place marker.
QString dravikTopicFocus::comURLFrom(const QString &categoryId, const QString &noteId)
{
    if (categoryId.isNull() || noteId.isNull())
        return QString();
    for (const QVariant &entry : TopicList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap category = entry.toMap();
        if (dravikUserCenter::jsonText(category, QStringLiteral("s")) != categoryId)
            continue;
        const QString kind = dravikUserCenter::jsonText(category, QStringLiteral("c"));
        QString base;
        if (kind == QLatin1String("p"))
            base = QStringLiteral("http://%1/publicforum/content").arg(ServiceHosts::wwwHost());
        else if (kind == QLatin1String("t"))
            base = QStringLiteral("http://%1/techforum/content").arg(ServiceHosts::wwwHost());
        else if (kind == QLatin1String("c"))
            base = QStringLiteral("http://%1/dravikcity/Content").arg(dravikSiteHosts::cityHost());
        else
            return QString();
        // The ids come from the answer: escaped so that they stay one path
        // segment each.
        return QStringLiteral("%1/%2/1/%3.shtml")
            .arg(base, BBSHtmlParser::urlEncodeValue(categoryId), BBSHtmlParser::urlEncodeValue(noteId));
    }
    return QString();
}

std::optional<QList<BBSItemPtr>> dravikTopicFocus::getAllItems()
{
    const QVariant answer = jsonResultObject();
    // A top-level list gets a warning in the log; other wrong types end in the same result
    // silently.
    if (answer.typeId() == QMetaType::QVariantList) {
        qWarning().noquote() << "dravikTopicFocus: a list where an object was expected:" << answer;
        return std::nullopt;
    }
    if (answer.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const std::optional<QVariantList> list =
        NSDictionaryEX::arrayValueForKey(answer.toMap(), QStringLiteral("list"));
    // Only a missing or empty "list" gives nothing. If entries exist but all are skipped, the
    // result is an empty list.
    if (!list || list->isEmpty())
        return std::nullopt;

    const QString parent = dravikSiteHosts::root(dravikSiteHosts::Site::Focus).toString();
    QList<BBSItemPtr> items;
    for (const QVariant &entry : *list) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap note = entry.toMap();
        const QString categoryId = dravikUserCenter::jsonText(note, QStringLiteral("categoryId"));
        const QString noteId = dravikUserCenter::jsonText(note, QStringLiteral("noteId"));
        const QString title = dravikUserCenter::jsonText(note, QStringLiteral("title"));
        // The author is not required and may stay null in the item.
        if (categoryId.isNull() || noteId.isNull() || title.isNull())
            continue;
        const QString address = comURLFrom(categoryId, noteId);
        if (address.isNull())
            continue;
        auto item = BBSItemPtr::create();
        item->setParentUrlString(parent);
        item->setTitle(NSStringFilter::filterAllWarningString(title));
        item->setAuthor(dravikUserCenter::jsonText(note, QStringLiteral("author")));
        item->setUrlString(address);
        items.append(item);
    }
    return items;
}
