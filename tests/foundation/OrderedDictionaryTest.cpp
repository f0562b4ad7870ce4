/*
 * Checks a dictionary that remembers the order in which its keys were added. The tests go through
 * adding, moving and removing entries, then through the archive, which stores the key order and
 * the values separately and has to bring them together again on reading. The last test fixes the
 * text form.
 */
#include "foundation/OrderedDictionary.h"

#include "foundation/NSDictionaryEX.h"

#include <gtest/gtest.h>

namespace {

// Three entries in a known order. The object comes first and the key second in each call, as in
// all the adding methods here.
OrderedDictionary subLists()
{
    OrderedDictionary d;
    d.setObject(QStringLiteral("http://bbs.dravik.example/f1"), QStringLiteral("全部"));
    d.setObject(QStringLiteral("http://bbs.dravik.example/f2"), QStringLiteral("精华"));
    d.setObject(QStringLiteral("http://bbs.dravik.example/f3"), QStringLiteral("投票"));
    return d;
}

// Collects the keys through the dictionary's own iteration, which yields keys and not values, so
// the range loop is tested along with the order.
QStringList keys(const OrderedDictionary &d)
{
    QStringList out;
    for (const QString &key : d)
        out << key;
    return out;
}

TEST(HelpersOrderedDictionary, KeepsTheOrderOfAdding)
{
    OrderedDictionary d = subLists();
    EXPECT_EQ(keys(d), QStringList({QStringLiteral("全部"), QStringLiteral("精华"), QStringLiteral("投票")}));

    d.setObject(QStringLiteral("new"), QStringLiteral("全部")); // keeps its place
    EXPECT_EQ(d.keyAtIndex(0), QStringLiteral("全部"));
    EXPECT_EQ(d.objectAtIndex(0).toString(), QStringLiteral("new"));

    d.addObject(QStringLiteral("moved"), QStringLiteral("全部")); // goes last
    EXPECT_EQ(d.allKeys(), QStringList({QStringLiteral("精华"), QStringLiteral("投票"), QStringLiteral("全部")}));
    EXPECT_EQ(d.count(), 3);

    // Inserting a key that is already present moves it, here from place 1 to 0, and the count
    // stays 3.
    EXPECT_TRUE(d.insertObject(QStringLiteral("x"), QStringLiteral("投票"), 0));
    EXPECT_EQ(d.allKeys(), QStringList({QStringLiteral("投票"), QStringLiteral("精华"), QStringLiteral("全部")}));
    // An index equal to the count is allowed for a new key and appends it.
    EXPECT_TRUE(d.insertObject(QStringLiteral("y"), QStringLiteral("新"), 3));
    EXPECT_EQ(d.keyAtIndex(3), QStringLiteral("新"));
    // Past the end: refused, nothing changed.
    EXPECT_FALSE(d.insertObject(QStringLiteral("z"), QStringLiteral("投票"), 4));
    // Index 4 equals the count, but the key was already in, and moving it would leave only three
    // others. The refusal comes without taking the key out of its old place.
    EXPECT_EQ(d.keyAtIndex(0), QStringLiteral("投票"));
    EXPECT_EQ(d.count(), 4);
    EXPECT_FALSE(d.insertObject(QStringLiteral("z"), QString(), 0));

    d.removeObjectForKey(QStringLiteral("精华"));
    EXPECT_EQ(d.reverseKeyEnumerator(), QStringList({QStringLiteral("新"), QStringLiteral("全部"), QStringLiteral("投票")}));
    // The values come as an optional, which is empty once the dictionary has no entries. Reads
    // outside the range give a null key or an invalid value.
    EXPECT_EQ(d.allValues()->size(), 3);
    EXPECT_TRUE(d.keyAtIndex(3).isNull());
    EXPECT_FALSE(d.objectAtIndex(-1).isValid());

    d.removeAllObjects();
    EXPECT_FALSE(d.allValues().has_value());
    EXPECT_FALSE(OrderedDictionary().allValues().has_value());
}

TEST(HelpersOrderedDictionary, ArchiveKeepsTheOrder)
{
    OrderedDictionary d;
    // Added against the alphabet, so a sorted map would lose the order.
    for (const char *key : {"z", "b", "y", "a"})
        d.setObject(QString::fromLatin1(key).toUpper(), QString::fromLatin1(key));
    const std::optional<OrderedDictionary> back = OrderedDictionary::OrderedDictionaryForUnarchivedData(d.archivedData());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->allKeys(), d.allKeys());
    EXPECT_EQ(*back, d);

    // Another dictionary's archive, or junk, is not one.
    EXPECT_FALSE(OrderedDictionary::OrderedDictionaryForUnarchivedData(
                     NSDictionaryEX::keyedArchiverData(d.copy()))
                     .has_value());
    EXPECT_FALSE(OrderedDictionary::OrderedDictionaryForUnarchivedData("junk").has_value());
}

TEST(HelpersOrderedDictionary, ReadingAMismatchedArchiveKeepsBothHalvesInStep)
{
    // The archive map holds the ordered keys under "array" and the entries under "dictionary". The
    // test joins the "array" of one dictionary with the "dictionary" of another to make halves
    // that disagree.
    QVariantMap coder;
    subLists().encodeWithCoder(coder);
    // Keys the values lack are dropped; values the keys lack come after.
    QVariantMap values = OrderedDictionary::initWithCoder(coder).copy();
    values.insert(QStringLiteral("extra"), 1);
    QVariantMap mixed;
    mixed.insert(QStringLiteral("array"), coder.value(QStringLiteral("array")));
    OrderedDictionary withValues;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        withValues.setObject(it.value(), it.key());
    // Leaves a key in the order list that has no value, next to "extra", a value that has no place
    // in the order.
    withValues.removeObjectForKey(QStringLiteral("精华"));
    QVariantMap other;
    withValues.encodeWithCoder(other);
    mixed.insert(QStringLiteral("dictionary"), other.value(QStringLiteral("dictionary")));

    const OrderedDictionary read = OrderedDictionary::initWithCoder(mixed);
    // Of the three listed keys the second has no value and drops out, the other two keep their
    // order, and "extra" follows at the end.
    EXPECT_EQ(read.allKeys(), QStringList({QStringLiteral("全部"), QStringLiteral("投票"), QStringLiteral("extra")}));
    EXPECT_EQ(OrderedDictionary::initWithCoder(QVariantMap()).count(), 0);
}

TEST(HelpersOrderedDictionary, Description)
{
    OrderedDictionary d;
    d.setObject(QStringLiteral("1"), QStringLiteral("b"));
    d.setObject(7, QStringLiteral("a"));
    // Entries appear in the order of adding, "b" before "a". The argument is the nesting level:
    // each level shifts all the lines, braces included, by four spaces.
    EXPECT_EQ(d.descriptionWithLocale(0), QStringLiteral("{\n    b = 1;\n    a = 7;\n}\n"));
    EXPECT_EQ(d.descriptionWithLocale(1), QStringLiteral("    {\n        b = 1;\n        a = 7;\n    }\n"));
}

} // namespace
