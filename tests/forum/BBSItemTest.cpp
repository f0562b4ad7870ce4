/*
 * Checks how list items are stored, read back and compared. Objects go through BBSCoder into maps
 * of named values, in most round trips on through KeyedArchive into bytes, and back into objects
 * whose class is chosen from the archive. The tests fix the key names, the values given to missing
 * keys, and the handling of unknown or foreign classes. The rest covers isEqual, which depends on
 * the item it is called on, and the rules for a valid item.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

#include "forum/model/BBSCoder.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSMsgItem.h"
#include "forum/model/BBSTopic.h"
#include "platform/KeyedArchive.h"

namespace {

// Through the byte form, as the stores keep it.
template <class T>
QSharedPointer<T> roundTrip(const T &object)
{
    // KeyedArchive works on a map of named values, so the object's own map is stored under one
    // "root" key and taken out again under the same key.
    QVariantMap root;
    root.insert(QStringLiteral("root"), BBSCoder::archive(object));
    const auto read = platform::KeyedArchive::unarchive(platform::KeyedArchive::archive(root));
    // Bytes that cannot be read give a null pointer, which the callers check before they use the
    // result.
    if (!read)
        return {};
    return BBSCoder::unarchive<T>(read->value(QStringLiteral("root")));
}

// A null argument means that the setter is not called at all, so the item keeps the state it was
// made with. An empty string is set as a value.
BBSItemPtr item(const QString &url, const QString &title)
{
    BBSItemPtr it(new BBSItem);
    if (!url.isNull())
        it->setUrlString(url);
    if (!title.isNull())
        it->setTitle(title);
    return it;
}

} // namespace

TEST(ModelBBSItem, NewItemStartsAtPageOneWithUnknownReplies)
{
    BBSItem fresh;
    EXPECT_EQ(fresh.mLastPageIndex(), 1);
    // This is the largest 64-bit unsigned number, 2 to the 64th less 1. It marks the reply count
    // as unknown, so that a real count of 0 stays distinct.
    EXPECT_EQ(fresh.mReplyNumber(), 18446744073709551615ULL);
    EXPECT_FALSE(fresh.isTopItem());
    EXPECT_TRUE(fresh.mainPoster().isNull());
    EXPECT_TRUE(fresh.title().isNull());

    // The unknown mark must come through the byte form unchanged. Stored as a signed or a floating
    // value it could turn into another number.
    const auto back = roundTrip(fresh);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mLastPageIndex(), 1);
    EXPECT_EQ(back->mReplyNumber(), std::numeric_limits<quint64>::max());
}

TEST(ModelBBSItem, ArchiveWithoutKeysReadsBlank)
{
    // Decoding does not start from the defaults of a new item: a missing page index reads as 0,
    // not 1, and a missing reply count as 0, not as unknown.
    const BBSItem decoded{QVariantMap()};
    EXPECT_EQ(decoded.mLastPageIndex(), 0);
    EXPECT_EQ(decoded.mReplyNumber(), 0u);
    EXPECT_TRUE(decoded.title().isNull());
    EXPECT_TRUE(decoded.urlString().isNull());
    EXPECT_FALSE(decoded.unread());

    // A value of the wrong kind counts as missing.
    QVariantMap wrong;
    // A number where a text belongs, and a text where a number belongs. Neither is converted, so
    // "7" does not become 7.
    wrong.insert(QStringLiteral("title"), 12);
    wrong.insert(QStringLiteral("mReplyNumber"), QStringLiteral("7"));
    const BBSItem odd{wrong};
    EXPECT_TRUE(odd.title().isNull());
    EXPECT_EQ(odd.mReplyNumber(), 0u);
}

TEST(ModelBBSItem, EveryFieldKeepsItsKeyAndValue)
{
    // Each field gets a value other than its default, since a field lost on the way would
    // otherwise look correct. The update date is set to an empty text for the same reason, to tell
    // it from null.
    BBSItem it;
    it.setUrlString(QStringLiteral("http://bbs.dravik.example/post-a-1-1.shtml"));
    it.setParentUrlString(QStringLiteral("http://bbs.dravik.example/list-a-1.shtml"));
    it.setOtherDes(QStringLiteral("板块"));
    it.setTitle(QStringLiteral("标题"));
    it.setAuthor(QStringLiteral("作者"));
    it.setAuthorid(QStringLiteral("42"));
    it.setAuthorLink(QStringLiteral("http://u/42"));
    it.setMHeadDes(QStringLiteral("head"));
    it.setPostDateString(QStringLiteral("2020-01-01"));
    it.setUpdateDateString(QStringLiteral(""));
    it.setMLastAccessURL(QStringLiteral("http://bbs.dravik.example/post-a-1-3.shtml"));
    // A negative index proves that the value stays signed and is not limited on the way.
    it.setMLastPageIndex(-3);
    it.setMAccessNumber(std::numeric_limits<quint64>::max() - 1);
    // Above the signed 64-bit range, and a double cannot hold it exactly: 2 to the 63rd plus 5
    // would be rounded to 2 to the 63rd. Only a true unsigned path brings the 5 back.
    it.setMReplyNumber((quint64(1) << 63) + 5);
    it.setMLastScrollOffset(1234);
    it.setMTotalPages(std::numeric_limits<qint32>::max());
    it.setCategoryID(QStringLiteral("a"));
    it.setThreadID(QStringLiteral("1"));
    it.setTopItem(true);
    it.setDetail(QStringLiteral("detail"));
    it.setThumbnail(QStringLiteral("http://img/1.jpg"));
    it.setContent(QStringLiteral("content"));
    it.setUnread(true);

    const QVariantMap coder = BBSCoder::archive(it);
    // These names are the stored format. They are written out here so that renaming a key, or
    // adding a field without listing it, fails the test before old archives stop being readable.
    // "$class" is the one entry that is not a field.
    const QStringList expectedKeys = {
        QStringLiteral("$class"),        QStringLiteral("urlString"),        QStringLiteral("parentUrlString"),
        QStringLiteral("otherDes"),      QStringLiteral("title"),            QStringLiteral("author"),
        QStringLiteral("authorid"),      QStringLiteral("authorLink"),       QStringLiteral("mHeadDes"),
        QStringLiteral("postDateString"), QStringLiteral("updateDateString"), QStringLiteral("mLastAccessURL"),
        QStringLiteral("mLastPageIndex"), QStringLiteral("mAccessNumber"),   QStringLiteral("mReplyNumber"),
        QStringLiteral("mLastScrollOffset"), QStringLiteral("mTotalPages"),  QStringLiteral("categoryID"),
        QStringLiteral("threadID"),      QStringLiteral("topItem"),          QStringLiteral("detail"),
        QStringLiteral("thumbnail"),     QStringLiteral("content"),          QStringLiteral("unread")};
    // The map returns its keys in sorted order and the list above follows the order of the fields,
    // so both are sorted and only the content counts.
    QStringList keys = coder.keys();
    QStringList sortedExpected = expectedKeys;
    keys.sort();
    sortedExpected.sort();
    EXPECT_EQ(keys, sortedExpected);

    const auto back = roundTrip(it);
    ASSERT_TRUE(back);
    // Compares the exact class, which a cast to a base pointer would not show.
    EXPECT_EQ(back->metaObject(), &BBSItem::staticMetaObject);
    EXPECT_EQ(back->urlString(), it.urlString());
    EXPECT_EQ(back->parentUrlString(), it.parentUrlString());
    EXPECT_EQ(back->otherDes(), it.otherDes());
    EXPECT_EQ(back->title(), it.title());
    EXPECT_EQ(back->author(), it.author());
    EXPECT_EQ(back->authorid(), it.authorid());
    EXPECT_EQ(back->authorLink(), it.authorLink());
    EXPECT_EQ(back->mHeadDes(), it.mHeadDes());
    EXPECT_EQ(back->postDateString(), it.postDateString());
    // An empty text stays a text, not nothing.
    EXPECT_FALSE(back->updateDateString().isNull());
    // The null check above and this one belong together, because isEmpty alone is also true for a
    // null text.
    EXPECT_TRUE(back->updateDateString().isEmpty());
    EXPECT_EQ(back->mLastAccessURL(), it.mLastAccessURL());
    EXPECT_EQ(back->mLastPageIndex(), -3);
    EXPECT_EQ(back->mAccessNumber(), std::numeric_limits<quint64>::max() - 1);
    EXPECT_EQ(back->mReplyNumber(), (quint64(1) << 63) + 5);
    EXPECT_EQ(back->mLastScrollOffset(), 1234);
    EXPECT_EQ(back->mTotalPages(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(back->categoryID(), it.categoryID());
    EXPECT_EQ(back->threadID(), it.threadID());
    EXPECT_TRUE(back->isTopItem());
    EXPECT_EQ(back->detail(), it.detail());
    EXPECT_EQ(back->thumbnail(), it.thumbnail());
    EXPECT_EQ(back->content(), it.content());
    EXPECT_TRUE(back->unread());
}

TEST(ModelBBSItem, MessageItemKeepsItsKindAndFields)
{
    // Fields of the base and of the derived class are both set, to show that the archive holds the
    // two layers together.
    BBSMsgItemPtr msg(new BBSMsgItem);
    msg->setUrlString(QStringLiteral("http://msg/1"));
    msg->setOtherAuthor(QStringLiteral("他"));
    msg->setOthreAuthorid(QStringLiteral("7"));
    msg->setOtherAuthorImg(QStringLiteral("http://face/7"));
    msg->setType(3);
    msg->setToOther(true);
    // Temporary objects show the defaults without touching msg. The last check shows that the page
    // index of the base still starts at 1.
    EXPECT_EQ(BBSMsgItem().type(), 0);
    EXPECT_FALSE(BBSMsgItem().toOther());
    EXPECT_EQ(BBSMsgItem().mLastPageIndex(), 1);

    // A list of items holds the message item as what it is.
    const QList<BBSItemPtr> list = {item(QStringLiteral("http://t/1"), QStringLiteral("t")), msg};
    // The list is read as BBSItem, the base, so the only source for the derived kind is the class
    // name stored with each entry.
    const auto back = BBSCoder::unarchiveList<BBSItem>(BBSCoder::archiveList(list));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0]->metaObject(), &BBSItem::staticMetaObject);
    // The cast gives null if the entry was rebuilt as a plain BBSItem, and the assertion then
    // stops before the pointer is used.
    const auto readMsg = back[1].dynamicCast<BBSMsgItem>();
    ASSERT_TRUE(readMsg);
    EXPECT_EQ(readMsg->urlString(), QStringLiteral("http://msg/1"));
    EXPECT_EQ(readMsg->otherAuthor(), QStringLiteral("他"));
    EXPECT_EQ(readMsg->othreAuthorid(), QStringLiteral("7"));
    EXPECT_EQ(readMsg->otherAuthorImg(), QStringLiteral("http://face/7"));
    EXPECT_EQ(readMsg->type(), 3);
    EXPECT_TRUE(readMsg->toOther());
}

TEST(ModelBBSItem, ArchiveClassDecidesTheKind)
{
    // A normal archive with only the class name changed, so the rest of it is still readable.
    QVariantMap unknown = BBSCoder::archive(*item(QStringLiteral("http://t/1"), QStringLiteral("t")));
    unknown.insert(BBSCoder::kClassKey, QStringLiteral("SomeLaterItem"));
    // A name that is not known falls back to the type asked for, and the shared fields are kept.
    // Items stored under a class this program lacks are therefore not lost.
    const auto asItem = BBSCoder::unarchive<BBSItem>(unknown);
    ASSERT_TRUE(asItem);
    EXPECT_EQ(asItem->urlString(), QStringLiteral("http://t/1"));

    // A board where an item is expected is another kind of archive.
    BBSTopic topic;
    // This class name is known but is not a kind of BBSItem, so there is no fallback and the
    // result is null. A value that is not a map at all ends the same way.
    EXPECT_TRUE(BBSCoder::unarchive<BBSItem>(BBSCoder::archive(topic)).isNull());
    EXPECT_TRUE(BBSCoder::unarchive<BBSItem>(QVariant(QStringLiteral("junk"))).isNull());
}

struct ItemEqualityCase
{
    // Free text for the reader. The name generator below turns it into something GoogleTest
    // accepts.
    const char *name;
    QString urlA, titleA, urlB, titleB;
    // The result expected from calling isEqual on item A with item B. The order matters, as the
    // cases with one missing address show.
    bool equal;
};

class ModelBBSItemEquality : public testing::TestWithParam<ItemEqualityCase>
{
};

TEST_P(ModelBBSItemEquality, FollowsAddressThenTitle)
{
    const auto &c = GetParam();
    // A null address or title in the case leaves that field unset, so the items differ from ones
    // with an empty text.
    const auto a = item(c.urlA, c.titleA);
    const auto b = item(c.urlB, c.titleB);
    EXPECT_EQ(a->isEqual(b.data()), c.equal) << c.name;
}

// A null text, used in the table for "not set", as opposed to the empty text of the last case.
const QString kNone;

// The receiver decides the rule. If it has an address, only the addresses count, so (u1, a) equals
// (u1, b) but not (u2, a) or an item without one. If it has none, the titles are compared, even
// when the other item has an address. Two null titles do not make a match, and an empty address
// still counts as an address.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelBBSItemEquality,
    testing::Values(
        ItemEqualityCase{"same address, other titles", QStringLiteral("u1"), QStringLiteral("a"),
                         QStringLiteral("u1"), QStringLiteral("b"), true},
        ItemEqualityCase{"other addresses, same titles", QStringLiteral("u1"), QStringLiteral("a"),
                         QStringLiteral("u2"), QStringLiteral("a"), false},
        ItemEqualityCase{"no address, same title as an item with one", kNone, QStringLiteral("a"),
                         QStringLiteral("u2"), QStringLiteral("a"), true},
        ItemEqualityCase{"address against none", QStringLiteral("u1"), QStringLiteral("a"), kNone,
                         QStringLiteral("a"), false},
        ItemEqualityCase{"no address, no titles", kNone, kNone, kNone, kNone, false},
        ItemEqualityCase{"case counts", QStringLiteral("U1"), kNone, QStringLiteral("u1"), kNone, false},
        ItemEqualityCase{"empty addresses are addresses", QStringLiteral(""), QStringLiteral("a"),
                         QStringLiteral(""), QStringLiteral("b"), true}),
    [](const testing::TestParamInfo<ItemEqualityCase> &info) {
        // Test names may hold only letters, digits and underscores, so "case counts" becomes
        // "case_counts".
        std::string name = info.param.name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ModelBBSItem, EqualityLooksAtTheReceiversClass)
{
    // Both share the address u1, so class is the only thing that can change the answer. A plain
    // item accepts a message item, since that is also a BBSItem, but not the other way round.
    // Equality is therefore not symmetric, and code that swaps the two sides can get another
    // result.
    const auto plain = item(QStringLiteral("u1"), QStringLiteral("a"));
    BBSMsgItemPtr msg(new BBSMsgItem);
    msg->setUrlString(QStringLiteral("u1"));
    EXPECT_TRUE(plain->isEqual(msg.data()));
    EXPECT_FALSE(msg->isEqual(plain.data()));
    EXPECT_FALSE(plain->isEqual(nullptr));
    EXPECT_TRUE(plain->isEqual(plain.data()));
    BBSTopic topic;
    // A topic is not a BBSItem at all and is refused, just as null is above.
    EXPECT_FALSE(plain->isEqual(&topic));
}

TEST(ModelBBSItem, ValidityAndHooks)
{
    BBSItem it;
    // Title and author alone are not enough, as the update date is still null.
    it.setTitle(QStringLiteral("t"));
    it.setAuthor(QStringLiteral("a"));
    EXPECT_FALSE(it.isValid());
    // An empty update date is accepted, it only has to be set. The author is stricter: an empty
    // one makes the item invalid again.
    it.setUpdateDateString(QStringLiteral(""));
    EXPECT_TRUE(it.isValid());
    it.setAuthor(QStringLiteral(""));
    EXPECT_FALSE(it.isValid());

    // The base item answers these with null even though it has an author set.
    EXPECT_TRUE(it.authorPostUrl().isNull());
    EXPECT_TRUE(it.getThumbnail().isNull());
    EXPECT_TRUE(it.getPhoto().isNull());
    // The description holds lines of name, colon and value. A null field still gets its line, with
    // nothing after the colon.
    EXPECT_TRUE(it.description().contains(QStringLiteral("title:t\n")));
    EXPECT_TRUE(it.description().startsWith(QStringLiteral("parentUrlString:\n")));
}
