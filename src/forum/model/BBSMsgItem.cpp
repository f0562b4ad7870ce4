/*
 * Adds the message fields to the archive form of an item. Decoding and encoding both run the
 * BBSItem part first and then use the same keys in the same map, so a key changed on one side only
 * would lose its field.
 */
#include "forum/model/BBSMsgItem.h"

#include "forum/model/BBSCoder.h"

namespace {
const QString kOtherAuthorImg = QStringLiteral("otherAuthorImg");
const QString kOtherAuthor = QStringLiteral("otherAuthor");
// The spelling is part of the stored format; a corrected key would no longer find values archived
// under this one.
const QString kOthreAuthorid = QStringLiteral("othreAuthorid");
const QString kType = QStringLiteral("type");
const QString kToOther = QStringLiteral("toOther");
} // namespace

BBSMsgItem::BBSMsgItem() = default;

BBSMsgItem::BBSMsgItem(const QVariantMap &coder)
    : BBSItem(coder)
    , mOtherAuthorImg(BBSCoder::decodeText(coder, kOtherAuthorImg))
    , mOtherAuthor(BBSCoder::decodeText(coder, kOtherAuthor))
    , mOthreAuthorid(BBSCoder::decodeText(coder, kOthreAuthorid))
    , mType(BBSCoder::decodeInt32(coder, kType))
    , mToOther(BBSCoder::decodeBool(coder, kToOther))
{
}

BBSMsgItem::~BBSMsgItem() = default;

void BBSMsgItem::encodeWithCoder(QVariantMap &coder) const
{
    BBSItem::encodeWithCoder(coder);
    BBSCoder::encodeText(coder, kOtherAuthorImg, mOtherAuthorImg);
    BBSCoder::encodeText(coder, kOtherAuthor, mOtherAuthor);
    BBSCoder::encodeText(coder, kOthreAuthorid, mOthreAuthorid);
    BBSCoder::encodeInt32(coder, kType, mType);
    BBSCoder::encodeBool(coder, kToOther, mToOther);
}
