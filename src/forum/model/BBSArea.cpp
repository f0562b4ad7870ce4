/*
 * Builds board groups, edits their topic lists and carries them to and from keyed archives. The
 * topic list is optional, and absent differs from empty: it appears with the first added topic, a
 * stored list or setList(), and an absent one writes no key, so the difference survives a round
 * trip. Adding and removing both rely on containsTopic(), so an entry's own isEqual() decides what
 * counts as a duplicate.
 */
#include "forum/model/BBSArea.h"

#include "forum/model/BBSCoder.h"
#include "forum/model/BBSTopic.h"

namespace {
const QString kName = QStringLiteral("name");
const QString kIndex = QStringLiteral("index");
const QString kList = QStringLiteral("list");
const QString kCollapse = QStringLiteral("collapse");
const QString kLinker = QStringLiteral("linker");
} // namespace

BBSArea::BBSArea() = default;

// A missing key leaves its text null and collapse false, although the shorter factories below
// start groups collapsed.
BBSArea::BBSArea(const QVariantMap &coder)
    : mName(BBSCoder::decodeText(coder, kName))
    , mIndex(BBSCoder::decodeText(coder, kIndex))
    , mCollapse(BBSCoder::decodeBool(coder, kCollapse))
    , mLinker(BBSCoder::decodeText(coder, kLinker))
{
    // Only a stored list becomes a list; anything else leaves it absent.
    if (BBSCoder::isList(coder, kList))
        mList = BBSCoder::unarchiveList<BBSTopic>(coder.value(kList));
}

BBSArea::~BBSArea() = default;

BBSAreaPtr BBSArea::initWithValue(const QString &name, const QString &index, bool collapse)
{
    BBSAreaPtr area(new BBSArea);
    area->setName(name);
    area->setIndex(index);
    area->setCollapse(collapse);
    return area;
}

BBSAreaPtr BBSArea::initWithValue(const QString &name, const QString &index)
{
    return initWithValue(name, index, true);
}

BBSAreaPtr BBSArea::initWithValueCollapse(const QString &name, bool collapse)
{
    return initWithValue(name, QStringLiteral(""), collapse);
}

BBSAreaPtr BBSArea::initWithValue(const QString &name)
{
    return initWithValue(name, QStringLiteral(""), true);
}

bool BBSArea::containsTopic(const BBSTopic *topic) const
{
    if (!topic || !mList)
        return false;
    for (const BBSTopicPtr &entry : *mList) {
        // The stored entry is the receiver, so a subclass's own notion of equality applies; null
        // entries are passed over.
        if (entry && entry->isEqual(topic))
            return true;
    }
    return false;
}

void BBSArea::addObject(const BBSTopicPtr &topic)
{
    if (!topic)
        return;
    // The first topic needs no duplicate check, since the new list has nothing to compare with.
    if (!mList)
        mList = BBSTopicList();
    else if (containsTopic(topic))
        return;
    mList->append(topic);
}

void BBSArea::removeObject(const BBSTopicPtr &topic)
{
    if (!topic || !mList)
        return;
    if (!containsTopic(topic))
        return;
    // Removing the last topic leaves an empty list, not an absent one, so hasList() stays true and
    // an empty list is archived.
    mList->removeIf([&](const BBSTopicPtr &entry) { return entry && entry->isEqual(topic.data()); });
}

void BBSArea::encodeWithCoder(QVariantMap &coder) const
{
    BBSCoder::encodeText(coder, kName, mName);
    BBSCoder::encodeText(coder, kIndex, mIndex);
    if (mList)
        coder.insert(kList, BBSCoder::archiveList(*mList));
    BBSCoder::encodeBool(coder, kCollapse, mCollapse);
    BBSCoder::encodeText(coder, kLinker, mLinker);
}

bool BBSArea::isEqual(const QObject *other) const
{
    if (other == this)
        return true;
    // The kind check must precede the static_cast, which verifies nothing itself.
    if (!BBSModel::isKindOfReceiverClass(this, other))
        return false;
    const auto *area = static_cast<const BBSArea *>(other);
    if (BBSModel::sameText(mIndex, area->mIndex))
        return true;
    // Names count only if both indexes are null; an index on one side alone keeps two groups of
    // the same name apart.
    if (mIndex.isNull() && area->mIndex.isNull())
        return BBSModel::sameText(mName, area->mName);
    return false;
}
