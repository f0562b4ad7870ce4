/*
 * Keeps a thread's listing data together with the reader's position in it, archives both, and can
 * refresh that position from the saved lists. The constructor and encodeWithCoder() mirror each
 * other field by field on top of the base class's three texts, so a new field needs a key and a
 * line in each. getHistoryUrl() links an item freshly read from a page to its saved counterpart:
 * it matches by address, copies the saved state in and returns the address last visited.
 */
#include "forum/model/BBSItem.h"

#include "forum/model/BBSCoder.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"

namespace {
// These strings are the archive format and are not uniform: some carry the "m" prefix and others
// don't. They share one map with the base class's keys, so a new key must not repeat one of those.
const QString kTitle = QStringLiteral("title");
const QString kAuthor = QStringLiteral("author");
const QString kAuthorid = QStringLiteral("authorid");
const QString kAuthorLink = QStringLiteral("authorLink");
const QString kHeadDes = QStringLiteral("mHeadDes");
const QString kPostDateString = QStringLiteral("postDateString");
const QString kUpdateDateString = QStringLiteral("updateDateString");
const QString kLastAccessURL = QStringLiteral("mLastAccessURL");
const QString kLastPageIndex = QStringLiteral("mLastPageIndex");
const QString kAccessNumber = QStringLiteral("mAccessNumber");
const QString kReplyNumber = QStringLiteral("mReplyNumber");
const QString kLastScrollOffset = QStringLiteral("mLastScrollOffset");
const QString kTotalPages = QStringLiteral("mTotalPages");
const QString kCategoryID = QStringLiteral("categoryID");
const QString kThreadID = QStringLiteral("threadID");
const QString kTopItem = QStringLiteral("topItem");
const QString kDetail = QStringLiteral("detail");
const QString kThumbnail = QStringLiteral("thumbnail");
const QString kContent = QStringLiteral("content");
const QString kUnread = QStringLiteral("unread");

// Returns the first match in list order, or null. The result shares ownership with the list, so it
// stays valid even if the list drops the entry.
BBSItemPtr firstWithUrl(const QList<BBSItemPtr> &list, const QString &url)
{
    for (const BBSItemPtr &entry : list) {
        if (entry && BBSModel::sameText(entry->urlString(), url))
            return entry;
    }
    return {};
}
} // namespace

BBSItem::BBSItem()
{
    // A new item starts on page 1 with its reply count marked unknown, which keeps it distinct
    // from a thread known to have no replies.
    mFields.mLastPageIndex = 1;
    mFields.mReplyNumber = kUnknownReplyNumber;
}

// The default constructor's starting values don't apply here: an archive without the page or reply
// key gives 0 for it, not 1 or kUnknownReplyNumber.
BBSItem::BBSItem(const QVariantMap &coder) : BBSBase(coder)
{
    using namespace BBSCoder;
    mFields.title = decodeText(coder, kTitle);
    mFields.author = decodeText(coder, kAuthor);
    mFields.authorid = decodeText(coder, kAuthorid);
    mFields.authorLink = decodeText(coder, kAuthorLink);
    mFields.mHeadDes = decodeText(coder, kHeadDes);
    mFields.postDateString = decodeText(coder, kPostDateString);
    mFields.updateDateString = decodeText(coder, kUpdateDateString);
    mFields.mLastAccessURL = decodeText(coder, kLastAccessURL);
    mFields.mLastPageIndex = decodeInt32(coder, kLastPageIndex);
    // Each number must be read at the width it is written with; a 32-bit read of this counter
    // would drop its high bits.
    mFields.mAccessNumber = decodeUInt64(coder, kAccessNumber);
    mFields.mReplyNumber = decodeUInt64(coder, kReplyNumber);
    mFields.mLastScrollOffset = decodeInt32(coder, kLastScrollOffset);
    mFields.mTotalPages = decodeInt32(coder, kTotalPages);
    mFields.categoryID = decodeText(coder, kCategoryID);
    mFields.threadID = decodeText(coder, kThreadID);
    mFields.topItem = decodeBool(coder, kTopItem);
    mFields.detail = decodeText(coder, kDetail);
    mFields.thumbnail = decodeText(coder, kThumbnail);
    mFields.content = decodeText(coder, kContent);
    mFields.unread = decodeBool(coder, kUnread);
}

BBSItem::~BBSItem() = default;

void BBSItem::encodeWithCoder(QVariantMap &coder) const
{
    using namespace BBSCoder;
    // The base texts go into the same map, which the constructor hands whole to BBSBase. Null
    // texts leave no key, while numbers and flags are written even when 0 or false.
    BBSBase::encodeWithCoder(coder);
    encodeText(coder, kTitle, mFields.title);
    encodeText(coder, kAuthor, mFields.author);
    encodeText(coder, kAuthorid, mFields.authorid);
    encodeText(coder, kAuthorLink, mFields.authorLink);
    encodeText(coder, kHeadDes, mFields.mHeadDes);
    encodeText(coder, kPostDateString, mFields.postDateString);
    encodeText(coder, kUpdateDateString, mFields.updateDateString);
    encodeText(coder, kLastAccessURL, mFields.mLastAccessURL);
    encodeInt32(coder, kLastPageIndex, mFields.mLastPageIndex);
    encodeUInt64(coder, kAccessNumber, mFields.mAccessNumber);
    encodeUInt64(coder, kReplyNumber, mFields.mReplyNumber);
    encodeInt32(coder, kLastScrollOffset, mFields.mLastScrollOffset);
    encodeInt32(coder, kTotalPages, mFields.mTotalPages);
    encodeText(coder, kCategoryID, mFields.categoryID);
    encodeText(coder, kThreadID, mFields.threadID);
    encodeBool(coder, kTopItem, mFields.topItem);
    encodeText(coder, kDetail, mFields.detail);
    encodeText(coder, kThumbnail, mFields.thumbnail);
    encodeText(coder, kContent, mFields.content);
    encodeBool(coder, kUnread, mFields.unread);
}

bool BBSItem::isEqual(const QObject *other) const
{
    if (other == this)
        return true;
    if (!BBSModel::isKindOfReceiverClass(this, other))
        return false;
    const auto *item = static_cast<const BBSItem *>(other);
    // The receiver's address picks the test: once it is set, titles are not consulted, so two
    // threads with the same title but different addresses stay distinct.
    if (!urlString().isNull())
        return BBSModel::sameText(urlString(), item->urlString());
    return BBSModel::sameText(mFields.title, item->title());
}

// Not a plain getter: a match overwrites six of this item's fields. Without a match they stay as
// they are, and the item's own last address is returned, which may be null.
QString BBSItem::getHistoryUrl()
{
    const QString url = urlString();
    BBSItemPtr found;
    // An item without an address can't be identified in the saved lists, so the search is skipped.
    if (!url.isNull()) {
        // Favourites take precedence: if a thread is saved in both lists with page 3 there and
        // page 7 in the history, the item gets page 3.
        found = firstWithUrl(Favories::defaultFavories()->list(), url);
        if (!found)
            found = firstWithUrl(History::defaultHistory()->list(), url);
    }
    if (found) {
        mFields.mLastPageIndex = found->mLastPageIndex();
        mFields.mLastScrollOffset = found->mLastScrollOffset();
        mFields.mLastAccessURL = found->mLastAccessURL();
        mFields.mAccessNumber = found->mAccessNumber();
        mFields.mReplyNumber = found->mReplyNumber();
        // The author is replaced even if the saved entry has none; title, dates and total pages
        // keep the values this item already had.
        mFields.author = found->author();
    }
    return mFields.mLastAccessURL;
}

QString BBSItem::authorPostUrl() const
{
    return {};
}

QImage BBSItem::getThumbnail()
{
    // The stored thumbnail text plays no part here; the result is a null image.
    return {};
}

QImage BBSItem::getPhoto()
{
    return {};
}

bool BBSItem::isValid() const
{
    // The update date is held to a looser test than the other two: it must be non-null but may be
    // empty, while an empty title or author makes the item invalid.
    return !mFields.title.isEmpty() && !mFields.author.isEmpty() && !mFields.updateDateString.isNull();
}

QString BBSItem::description() const
{
    // The base class's three lines come first, then five of this class's fields, one per line;
    // counters and reading position are left out.
    return BBSBase::description() + QStringLiteral("title:") + mFields.title + QStringLiteral("\n")
        + QStringLiteral("author:") + mFields.author + QStringLiteral("\n") + QStringLiteral("authorLink:")
        + mFields.authorLink + QStringLiteral("\n") + QStringLiteral("postDateString:")
        + mFields.postDateString + QStringLiteral("\n") + QStringLiteral("updateDateString:")
        + mFields.updateDateString + QStringLiteral("\n");
}
