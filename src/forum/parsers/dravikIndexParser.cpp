/*
 * Builds folded groups of boards from one of two sources. getAllAreas() reads the page's blocks
 * first and turns to shippedAreas() only when they give no group at all, so the two are not mixed.
 * The shipped list goes through areasFromList(), which checks the type of what it reads and skips
 * entries of the wrong shape instead of giving up the whole list.
 */
#include "forum/parsers/dravikIndexParser.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "foundation/PropertyList.h"
#include "foundation/Utility.h"

namespace {

// Answers null when the key is absent or holds another type. The type test comes first because
// toString() alone would convert: a stored number 5 would become the name "5".
QString textValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

dravikIndexParser::dravikIndexParser() = default;
dravikIndexParser::~dravikIndexParser() = default;

std::optional<QList<QSharedPointer<QObject>>> dravikIndexParser::getAllAreas()
{
    QList<QSharedPointer<QObject>> areas;
    const HTMLNode body = mHTMLParser().body();
    if (!body.isNull()) {
        const auto blocks = body.nodesForXPath(QStringLiteral("//*[@class='bbs-block-detail']"));
        for (const HTMLNode &block : blocks.value_or(QList<HTMLNode>())) {
            auto area = BBSAreaPtr::create();
            area->setName(block.getAttributeNamed(QStringLiteral("_type")));
            area->setCollapse(true);
            BBSTopicList boards;
            const auto links = block.nodesForXPath(QStringLiteral("//li//a"));
            for (const HTMLNode &link : links.value_or(QList<HTMLNode>())) {
                auto board = BBSTopicPtr::create();
                board->setName(link.contents());
                board->setLink(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
                boards.append(board);
            }
            area->setList(boards);
            areas.append(area);
        }
    }
    // Groups are counted, not boards: a single block without links still makes an area with an
    // empty list, and that is enough to keep the shipped list out.
    if (!areas.isEmpty())
        return areas;
    for (const BBSAreaPtr &area : shippedAreas())
        areas.append(area);
    return areas;
}

QList<BBSAreaPtr> dravikIndexParser::shippedAreas()
{
    const std::optional<QVariant> list =
        PropertyList::readFile(Utility::appResourceFile(QStringLiteral("index.plist")));
    if (!list)
        return {};
    return areasFromList(*list);
}

QList<BBSAreaPtr> dravikIndexParser::areasFromList(const QVariant &list)
{
    QList<BBSAreaPtr> areas;
    if (list.typeId() != QMetaType::QVariantList)
        return areas;
    for (const QVariant &entry : list.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap group = entry.toMap();
        auto area = BBSAreaPtr::create();
        area->setName(textValue(group, QStringLiteral("area")));
        area->setCollapse(true);
        BBSTopicList boards;
        // A group whose "list" is absent or no array stays, with no boards. A row that is no map
        // is dropped, but one lacking "topic" or "url" still becomes a board with null text there.
        const QVariant stored = group.value(QStringLiteral("list"));
        if (stored.typeId() == QMetaType::QVariantList) {
            for (const QVariant &row : stored.toList()) {
                if (row.typeId() != QMetaType::QVariantMap)
                    continue;
                const QVariantMap map = row.toMap();
                auto board = BBSTopicPtr::create();
                board->setName(textValue(map, QStringLiteral("topic")));
                // Stored addresses are absolute already.
                board->setLink(textValue(map, QStringLiteral("url")));
                boards.append(board);
            }
        }
        area->setList(boards);
        areas.append(area);
    }
    return areas;
}
