/*
 * Holds one entry of a board's lists: three texts, a selected mark and a weak link to the board.
 * The texts and the mark are archived, while the link is set by BBSTopic whenever one of its lists
 * takes or drops the entry.
 */
#include "forum/model/BBSTopicSub.h"

#include "forum/model/BBSCoder.h"
#include "forum/model/BBSTopic.h"

namespace {
const QString kName = QStringLiteral("name");
const QString kLink = QStringLiteral("link");
const QString kIndex = QStringLiteral("index");
const QString kIsSelected = QStringLiteral("isSelected");
} // namespace

BBSTopicSub::BBSTopicSub() = default;

// The entry has no board yet; the decoding BBSTopic sets it when it stores the list.
BBSTopicSub::BBSTopicSub(const QVariantMap &coder)
    : mName(BBSCoder::decodeText(coder, kName))
    , mLink(BBSCoder::decodeText(coder, kLink))
    , mIndex(BBSCoder::decodeText(coder, kIndex))
    , mIsSelected(BBSCoder::decodeBool(coder, kIsSelected))
{
}

BBSTopicSub::~BBSTopicSub() = default;

BBSTopicSubPtr BBSTopicSub::initWithValue(const QString &name, const QString &link, const QString &index)
{
    // The entry starts unselected and without a board.
    BBSTopicSubPtr sub(new BBSTopicSub);
    sub->setName(name);
    sub->setLink(link);
    sub->setIndex(index);
    return sub;
}

BBSTopicSubPtr BBSTopicSub::initWithValue(const QString &name, const QString &link)
{
    return initWithValue(name, link, QStringLiteral(""));
}

BBSTopicSubPtr BBSTopicSub::initWithValueIndex(const QString &name, const QString &index)
{
    return initWithValue(name, QStringLiteral(""), index);
}

BBSTopicSubPtr BBSTopicSub::initWithValue(const QString &name)
{
    return initWithValue(name, QStringLiteral(""), QStringLiteral(""));
}

BBSTopic *BBSTopicSub::mBeTopic() const
{
    // The cast holds because setMBeTopic(), the only writer, accepts nothing but a BBSTopic. The
    // result is null once the board is destroyed.
    return static_cast<BBSTopic *>(mBeTopicRef.data());
}

void BBSTopicSub::setMBeTopic(BBSTopic *value)
{
    // Changes this side only; the board's lists are not touched.
    mBeTopicRef = value;
}

void BBSTopicSub::encodeWithCoder(QVariantMap &coder) const
{
    BBSCoder::encodeText(coder, kName, mName);
    BBSCoder::encodeText(coder, kLink, mLink);
    BBSCoder::encodeText(coder, kIndex, mIndex);
    BBSCoder::encodeBool(coder, kIsSelected, mIsSelected);
}

bool BBSTopicSub::isEqual(const QObject *other) const
{
    if (other == this)
        return true;
    if (!BBSModel::isKindOfReceiverClass(this, other))
        return false;
    const auto *sub = static_cast<const BBSTopicSub *>(other);
    // One match is enough: entries named "A" and "B" that share index "1" are equal. The mark and
    // the board play no part.
    return BBSModel::sameText(mName, sub->name()) || BBSModel::sameText(mIndex, sub->index())
        || BBSModel::sameText(mLink, sub->link());
}
