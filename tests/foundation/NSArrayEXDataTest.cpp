/*
 * Checks list access that tolerates bad indexes and wrong types, the round trip of a list through
 * property-list bytes, and deep copies of nested variants.
 */
#include "foundation/NSArrayEXData.h"
#include "foundation/NSObjectMutableDeepCopy.h"
#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

using namespace NSArrayEXData;

namespace {

TEST(HelpersNSArrayEXData, CheckedElementAccess)
{
    QVariantMap dict;
    dict.insert(QStringLiteral("k"), 1);
    // The last element wraps a null pointer but is still a valid QVariant, so index 3 counts as an
    // object; only -1 and 4, outside the list, do not.
    const QVariantList list{QStringLiteral("text"), 5, dict, QVariant::fromValue(nullptr)};
    struct Case
    {
        qsizetype index;
        bool object;
        bool string;
        bool dictionary;
    };
    const Case cases[] = {
        {-1, false, false, false}, {0, true, true, false}, {1, true, false, false},
        {2, true, false, true},    {3, true, false, false}, {4, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(safe_objectAtIndex(list, c.index).isValid(), c.object) << c.index;
        EXPECT_EQ(!safe_stringAtIndex(list, c.index).isNull(), c.string) << c.index;
        EXPECT_EQ(safe_dictionaryAtIndex(list, c.index).has_value(), c.dictionary) << c.index;
    }
    EXPECT_EQ(safe_stringAtIndex(list, 0), QStringLiteral("text"));
}

TEST(HelpersNSArrayEXData, PropertyListData)
{
    const QVariantList list{QStringLiteral("a"), qlonglong(2), true};
    const QByteArray bytes = data(list);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(arrayFromSerializationData(bytes), list);
    EXPECT_FALSE(arrayFromSerializationData(QByteArray()).has_value());
    EXPECT_FALSE(arrayFromSerializationData("junk").has_value());
    QVariantMap notAList;
    notAList.insert(QStringLiteral("a"), 1);
    // Well-formed bytes whose root is a map are refused too, so a result that has a value is a
    // list.
    EXPECT_FALSE(arrayFromSerializationData(PropertyList::serialize(notAList)).has_value());
    // One invalid element makes the whole list fail, reported as a null byte array.
    EXPECT_TRUE(data({QVariant()}).isNull());
}

TEST(HelpersNSObjectMutableDeepCopy, CopiesAreIndependentAtEveryDepth)
{
    QVariantMap inner;
    inner.insert(QStringLiteral("x"), QVariantList{1, 2});
    const QVariant original = QVariantList{inner, QStringList{QStringLiteral("s")}};

    QVariant copy = NSObjectMutableDeepCopy::mutableDeepCopy(original);
    EXPECT_EQ(copy, original);
    // toList() and toMap() return copies, so each changed level is put back into its parent by
    // hand. The changed list grows to 3 numbers while the original must keep 2.
    QVariantList outer = copy.toList();
    QVariantMap nested = outer[0].toMap();
    QVariantList numbers = nested[QStringLiteral("x")].toList();
    numbers.append(3);
    nested[QStringLiteral("x")] = numbers;
    outer[0] = nested;
    EXPECT_EQ(original.toList().at(0).toMap().value(QStringLiteral("x")).toList().size(), 2);
    // A string list keeps its own type in the copy and does not become a list of variants.
    EXPECT_EQ(copy.toList().at(1).metaType().id(), QMetaType::QStringList);
    EXPECT_EQ(NSObjectMutableDeepCopy::mutableDeepCopy(QStringLiteral("t")), QVariant(QStringLiteral("t")));
}

} // namespace
