/*
 * Holds a board's texts, favourite mark and two optional lists of entries, and keeps each entry's
 * back-reference in step with the list that took it. Every change to a list goes through
 * assignList(), whether it comes from decoding, a setter, copy() or updata(). Entries are shared
 * between boards rather than cloned, so the board that took an entry last is the one it refers to.
 * The factories all end in the six-argument initWithValue().
 */
#include "forum/model/BBSTopic.h"

#include "forum/model/BBSCoder.h"
#include "forum/model/BBSTopicSub.h"

namespace {
const QString kName = QStringLiteral("name");
const QString kDesc = QStringLiteral("desc");
const QString kLink = QStringLiteral("link");
const QString kFavor = QStringLiteral("favor");
const QString kIndex = QStringLiteral("index");
const QString kSections = QStringLiteral("mSections");
const QString kThreadTypes = QStringLiteral("threadTypes");
const QString kSectionid = QStringLiteral("sectionid");
const QString kSectionDes = QStringLiteral("sectionDes");

// A missing key or a value that is not a list gives nullopt, which stays distinct from a list
// without entries.
std::optional<BBSTopicSubList> decodeSubs(const QVariantMap &coder, const QString &key)
{
    if (!BBSCoder::isList(coder, key))
        return std::nullopt;
    return BBSCoder::unarchiveList<BBSTopicSub>(coder.value(key));
}

void encodeSubs(QVariantMap &coder, const QString &key, const std::optional<BBSTopicSubList> &list)
{
    // For nullopt no key is written, so decodeSubs() gives nullopt again on reading; an empty list
    // does get its key.
    if (list)
        coder.insert(key, BBSCoder::archiveList(*list));
}
} // namespace

BBSTopic::BBSTopic() = default;

BBSTopic::BBSTopic(const QVariantMap &coder)
    : mName(BBSCoder::decodeText(coder, kName))
    , mDesc(BBSCoder::decodeText(coder, kDesc))
    , mLink(BBSCoder::decodeText(coder, kLink))
    , mFavor(BBSCoder::decodeBool(coder, kFavor))
    , mIndex(BBSCoder::decodeText(coder, kIndex))
    , mSectionid(BBSCoder::decodeText(coder, kSectionid))
    , mSectionDes(BBSCoder::decodeText(coder, kSectionDes))
{
    // Set here through the setters, not in the initialiser list, so that the decoded entries refer
    // to this board.
    setMSections(decodeSubs(coder, kSections));
    setThreadTypes(decodeSubs(coder, kThreadTypes));
}

// Entries that outlive the board need no clearing: they hold it in a QPointer, which becomes null
// when the board is destroyed.
BBSTopic::~BBSTopic() = default;

BBSTopicPtr BBSTopic::initWithValue(const QString &name, const QString &link, const QString &index, bool favor,
                                    const QString &sectionid, const QString &sectionDes)
{
    // The description stays null and both lists stay nullopt; callers set them afterwards if
    // needed.
    BBSTopicPtr topic(new BBSTopic);
    topic->setName(name);
    topic->setLink(link);
    topic->setIndex(index);
    topic->setFavor(favor);
    topic->setSectionid(sectionid);
    topic->setSectionDes(sectionDes);
    return topic;
}

BBSTopicPtr BBSTopic::initWithValue(const QString &name, const QString &link, const QString &index, bool favor)
{
    // The section texts are null here, not "".
    return initWithValue(name, link, index, favor, QString(), QString());
}

BBSTopicPtr BBSTopic::initWithValue(const QString &name, const QString &link, const QString &index)
{
    return initWithValue(name, link, index, false);
}

BBSTopicPtr BBSTopic::initWithValue(const QString &name, const QString &link)
{
    // The index is empty but not null, and isEqual() compares names only when both indexes are
    // null, so such a board is never matched by name.
    return initWithValue(name, link, QStringLiteral(""), false);
}

BBSTopicPtr BBSTopic::initWithValueIndex(const QString &name, const QString &index)
{
    return initWithValue(name, QStringLiteral(""), index, false);
}

BBSTopicPtr BBSTopic::initWithValueIndex(const QString &name, const QString &index, const QString &sectionid,
                                         const QString &sectionDes, const QString &link)
{
    return initWithValue(name, link, index, false, sectionid, sectionDes);
}

BBSTopicPtr BBSTopic::initWithValue(const QString &name)
{
    return initWithValue(name, QStringLiteral(""), QStringLiteral(""), false);
}

void BBSTopic::assignList(std::optional<BBSTopicSubList> &slot, const std::optional<BBSTopicSubList> &value,
                          BBSTopic *owner)
{
    // An equal list returns early and leaves the back-references as they are, even if another
    // board has taken the entries since. updata() clears its lists first for this reason.
    if (slot == value)
        return;
    // Old entries are released before new ones are claimed. Replacing {A, B} by {B, C} leaves A
    // without a board, while B is cleared and then set again; the other order would leave B
    // without one.
    if (slot) {
        for (const BBSTopicSubPtr &sub : *slot) {
            if (sub)
                sub->setMBeTopic(nullptr);
        }
    }
    slot = value;
    // A null entry may stay in the list; it is skipped here and above.
    if (slot) {
        for (const BBSTopicSubPtr &sub : *slot) {
            if (sub)
                sub->setMBeTopic(owner);
        }
    }
}

void BBSTopic::setMSections(const std::optional<BBSTopicSubList> &value)
{
    assignList(mSectionsList, value, this);
}

void BBSTopic::setThreadTypes(const std::optional<BBSTopicSubList> &value)
{
    assignList(mThreadTypesList, value, this);
}

BBSTopicPtr BBSTopic::copy() const
{
    BBSTopicPtr topic(new BBSTopic);
    topic->mName = mName;
    topic->mDesc = mDesc;
    topic->mIndex = mIndex;
    topic->mLink = mLink;
    topic->mSectionid = mSectionid;
    topic->mSectionDes = mSectionDes;
    topic->mFavor = mFavor;
    // The setters redirect the shared entries to the copy, although this method is const.
    // value_or() turns nullopt into an empty list, so the copy archives both list keys even where
    // this board writes neither.
    topic->setThreadTypes(mThreadTypesList.value_or(BBSTopicSubList()));
    topic->setMSections(mSectionsList.value_or(BBSTopicSubList()));
    return topic;
}

void BBSTopic::updata(const BBSTopic *other)
{
    // Updating from itself must stop here, since clearing the lists below would also empty the
    // source.
    if (!other || other == this)
        return;
    mIndex = other->mIndex;
    mName = other->mName;
    mDesc = other->mDesc;
    mLink = other->mLink;
    // Fresh lists even when the entries are the same, so that every entry
    // refers to this board afterwards.
    setMSections(std::nullopt);
    setThreadTypes(std::nullopt);
    // The other board keeps its lists, but their entries now refer to this board.
    setMSections(other->mSectionsList);
    setThreadTypes(other->mThreadTypesList);
}

void BBSTopic::encodeWithCoder(QVariantMap &coder) const
{
    using namespace BBSCoder;
    encodeText(coder, kName, mName);
    encodeText(coder, kDesc, mDesc);
    encodeText(coder, kLink, mLink);
    encodeBool(coder, kFavor, mFavor);
    encodeText(coder, kIndex, mIndex);
    encodeSubs(coder, kSections, mSectionsList);
    encodeSubs(coder, kThreadTypes, mThreadTypesList);
    encodeText(coder, kSectionid, mSectionid);
    encodeText(coder, kSectionDes, mSectionDes);
}

bool BBSTopic::isEqual(const QObject *other) const
{
    if (other == this)
        return true;
    // Must precede the static_cast, which does no check of its own.
    if (!BBSModel::isKindOfReceiverClass(this, other))
        return false;
    const auto *topic = static_cast<const BBSTopic *>(other);
    if (BBSModel::sameText(mLink, topic->mLink))
        return true;
    if (BBSModel::sameText(mIndex, topic->mIndex))
        return true;
    // Reached only when neither link nor index matched. With one index null and the other set, the
    // result is false even for equal names.
    if (mIndex.isNull() && topic->mIndex.isNull())
        return BBSModel::sameText(mName, topic->mName);
    return false;
}

QString BBSTopic::description() const
{
    // The class name comes from the meta-object, so a subclass with its own Q_OBJECT shows its own
    // name.
    const QString base = QStringLiteral("<%1: 0x%2>")
                             .arg(QString::fromLatin1(metaObject()->className()))
                             .arg(reinterpret_cast<quintptr>(this), 0, 16);
    // The texts are appended rather than passed to arg(), so a "%1" inside a name stays as
    // written.
    return base + QStringLiteral(" name:") + mName + QStringLiteral(",index:") + mIndex + QStringLiteral(",link:")
        + mLink + QStringLiteral(",desc:") + mDesc;
}
