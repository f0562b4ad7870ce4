/*
 * Keeps one floor's fields, moves them to and from a keyed map, and turns the HTML body into short
 * plain text for quoting. Archiving and decoding share one set of keys. The body and the local id
 * stay outside that map, so a decoded floor yields no text until a body is set. Quoting runs from
 * the stored HTML through contentText(), which converts, cuts and filters, to referContent(),
 * which adds the tags.
 */
#include "forum/model/BBSPost.h"

#include <QTextDocumentFragment>
#include <bitset>

#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLParser.h"
#include "forum/model/BBSCoder.h"
#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"

namespace {
// Both the decoding constructor and encodeWithCoder() use these keys; changing one makes values
// already archived under the old key unreadable.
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

// Counted in UTF-16 units, so a character stored as a surrogate pair counts as two.
constexpr qsizetype kQuoteLimit = 100;

} // namespace

BBSPost::BBSPost()
{
    // The only place the local id is set; there is no setter for it.
    mFields.mPostID = Utility::UUID();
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
    // Two floors with identical fields still differ, and null equals no floor.
    return other == this;
}

QString BBSPost::contentText() const
{
    // Only a null body stops here; an empty one goes through the conversion.
    if (mFields.mContentString.isNull())
        return {};
    // The converter turns line and paragraph separators into line breaks,
    // which the filter below drops; those the floor's text holds as
    // characters stay, so they travel through it as private-use characters
    // the text does not hold.
    QString html = mFields.mContentString;
    constexpr char16_t kFirst = 0xE000;
    constexpr char16_t kLast = 0xF8FF;
    // One bit for each of the 6400 private-use code units, set when the body already contains it.
    std::bitset<kLast - kFirst + 1> used;
    for (const QChar c : std::as_const(html)) {
        if (c.unicode() >= kFirst && c.unicode() <= kLast)
            used.set(c.unicode() - kFirst);
    }
    QChar standIns[2];
    std::size_t next = 0;
    for (QChar &standIn : standIns) {
        while (next + 1 < used.size() && used.test(next))
            ++next;
        standIn = QChar(char16_t(kFirst + next++));
    }
    html.replace(QChar::LineSeparator, standIns[0]).replace(QChar::ParagraphSeparator, standIns[1]);
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    // Must come before the filter, and each swap is one character for one, so the length compared
    // below is unaffected.
    text.replace(standIns[0], QChar::LineSeparator).replace(standIns[1], QChar::ParagraphSeparator);
    // Markup the converter renders as nothing may still hold text.
    if (text.isEmpty())
        text = HTMLParser::initWithString(mFields.mContentString).doc().allContents();
    if (text.isEmpty())
        return text;
    if (text.size() <= kQuoteLimit)
        return NSStringFilter::filterControlString(text);
    // For 101 units the cut is 99. If the unit at index 98 is a high surrogate, its partner at
    // index 99 would be lost, so the cut becomes 98.
    qsizetype cut = kQuoteLimit - 1;
    // Never leave half of a surrogate pair at the cut.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return NSStringFilter::filterControlString(text.left(cut)) + QStringLiteral("...");
}

QString BBSPost::referContent() const
{
    // A floor without a body gives "[quote][/quote]".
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
    // Tests for null, not for empty: a floor whose user name is "" still counts as valid.
    return !mFields.rpUserName.isNull();
}
