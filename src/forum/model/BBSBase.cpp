/*
 * Stores three texts under fixed keys and reads them back through the same constants. The strings
 * are part of the archive format: after renaming one, values saved under the old key read back as
 * null. Subclasses extend both directions by calling this constructor and encodeWithCoder() before
 * handling their own fields.
 */
#include "forum/model/BBSBase.h"

#include "forum/model/BBSCoder.h"

namespace {
const QString kUrlString = QStringLiteral("urlString");
const QString kParentUrlString = QStringLiteral("parentUrlString");
const QString kOtherDes = QStringLiteral("otherDes");
} // namespace

BBSBase::BBSBase() = default;

BBSBase::BBSBase(const QVariantMap &coder)
    : mUrlString(BBSCoder::decodeText(coder, kUrlString))
    , mParentUrlString(BBSCoder::decodeText(coder, kParentUrlString))
    , mOtherDes(BBSCoder::decodeText(coder, kOtherDes))
{
}

BBSBase::~BBSBase() = default;

void BBSBase::encodeWithCoder(QVariantMap &coder) const
{
    BBSCoder::encodeText(coder, kUrlString, mUrlString);
    BBSCoder::encodeText(coder, kParentUrlString, mParentUrlString);
    BBSCoder::encodeText(coder, kOtherDes, mOtherDes);
}

bool BBSBase::isEqual(const QObject *other) const
{
    return other == this;
}

QString BBSBase::description() const
{
    // A null text adds nothing after its label, so the three lines are present even for a blank
    // object.
    return QStringLiteral("parentUrlString:") + mParentUrlString + QStringLiteral("\n")
        + QStringLiteral("urlString:") + mUrlString + QStringLiteral("\n")
        + QStringLiteral("otherDes:") + mOtherDes + QStringLiteral("\n");
}
