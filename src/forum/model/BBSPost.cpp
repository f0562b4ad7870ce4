#include "forum/model/BBSPost.h"

#include <QTextDocumentFragment>
#include <QUuid>

#include "forum/model/BBSCoder.h"

namespace {
const QString kRootWirter = QStringLiteral("bRootWirter");
const QString kRpUserID = QStringLiteral("rpUserID");
const QString kRpUserName = QStringLiteral("rpUserName");
const QString kRpUserAccount = QStringLiteral("rpUserAccount");
const QString kRpDateString = QStringLiteral("rpDateString");
const QString kRpUserVCardImageUrl = QStringLiteral("rpUserVCardImageUrl");
const QString kRpUserMainPageUrl = QStringLiteral("rpUserMainPageUrl");
const QString kFloor = QStringLiteral("mFloor");
const QString kReplyID = QStringLiteral("mReplyID");
const QString kRpPostID = QStringLiteral("rpPostID");

constexpr qsizetype kQuoteLimit = 100;

// Line breaks and tabs go everywhere, control characters and blanks at the ends.
QString filterControlString(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('\r')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && out.at(start).category() == QChar::Other_Control)
        ++start;
    while (end > start && out.at(end - 1).category() == QChar::Other_Control)
        --end;
    while (start < end && (out.at(start) == QLatin1Char(' ') || out.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (out.at(end - 1) == QLatin1Char(' ') || out.at(end - 1) == QLatin1Char('\t')))
        --end;
    return out.mid(start, end - start);
}
} // namespace

BBSPost::BBSPost()
{
    mFields.mPostID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

BBSPost::BBSPost(const QVariantMap &coder)
{
    using namespace BBSCoder;
    mFields.bRootWirter = decodeBool(coder, kRootWirter);
    mFields.rpUserID = decodeText(coder, kRpUserID);
    mFields.rpUserName = decodeText(coder, kRpUserName);
    mFields.rpUserAccount = decodeText(coder, kRpUserAccount);
    mFields.rpDateString = decodeText(coder, kRpDateString);
    mFields.rpUserVCardImageUrl = decodeText(coder, kRpUserVCardImageUrl);
    mFields.rpUserMainPageUrl = decodeText(coder, kRpUserMainPageUrl);
    mFields.mFloor = decodeText(coder, kFloor);
    mFields.mReplyID = decodeText(coder, kReplyID);
    mFields.rpPostID = decodeText(coder, kRpPostID);
}

BBSPost::~BBSPost() = default;

void BBSPost::encodeWithCoder(QVariantMap &coder) const
{
    using namespace BBSCoder;
    encodeBool(coder, kRootWirter, mFields.bRootWirter);
    encodeText(coder, kRpUserID, mFields.rpUserID);
    encodeText(coder, kRpUserName, mFields.rpUserName);
    encodeText(coder, kRpUserAccount, mFields.rpUserAccount);
    encodeText(coder, kRpDateString, mFields.rpDateString);
    encodeText(coder, kRpUserVCardImageUrl, mFields.rpUserVCardImageUrl);
    encodeText(coder, kRpUserMainPageUrl, mFields.rpUserMainPageUrl);
    encodeText(coder, kFloor, mFields.mFloor);
    encodeText(coder, kReplyID, mFields.mReplyID);
    encodeText(coder, kRpPostID, mFields.rpPostID);
}

bool BBSPost::isEqual(const QObject *other) const
{
    return other == this;
}

QString BBSPost::contentText() const
{
    if (mFields.mContentString.isNull())
        return {};
    QString text = QTextDocumentFragment::fromHtml(mFields.mContentString).toPlainText();
    if (text.isEmpty())
        return text;
    if (text.size() <= kQuoteLimit)
        return filterControlString(text);
    qsizetype cut = kQuoteLimit - 1;
    // Never leave half of a surrogate pair at the cut.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return filterControlString(text.left(cut)) + QStringLiteral("...");
}

QString BBSPost::referContent() const
{
    QString text = contentText();
    if (text.isNull())
        text = QStringLiteral("");
    return QStringLiteral("[quote]") + text + QStringLiteral("[/quote]");
}

QByteArray BBSPost::contentData() const
{
    if (mFields.mContentString.isNull())
        return {};
    return mFields.mContentString.toUtf8();
}

bool BBSPost::isValid() const
{
    return !mFields.rpUserName.isNull();
}
