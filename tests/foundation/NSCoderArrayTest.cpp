/*
 * Checks that lists and maps survive being stored in a coder, which here is a plain QVariantMap,
 * and read back by key. Encoding turns a collection into archive bytes held under its key;
 * decoding unpacks them and checks the kind of collection. A failed decode gives an empty
 * optional, so it stays distinct from an empty list.
 */
#include "foundation/NSCoderArray.h"

#include "platform/KeyedArchive.h"

#include <gtest/gtest.h>

using namespace NSCoderArray;

namespace {

TEST(HelpersNSCoderArray, CollectionsRoundTripAsNestedArchives)
{
    QVariantMap coder;
    // The list mixes a map and a text, so elements of different types have to come back unchanged.
    const QVariantList cookies{QVariantMap{{QStringLiteral("name"), QStringLiteral("sid")}}, QStringLiteral("x")};
    const QVariantMap values{{QStringLiteral("版块"), QStringLiteral("http://bbs.dravik.example/f1")}};
    encodeArray(coder, cookies, QStringLiteral("array"));
    encodeDictionary(coder, values, QStringLiteral("dictionary"));
    EXPECT_EQ(coder.value(QStringLiteral("array")).metaType().id(), QMetaType::QByteArray);

    // The coder itself goes through a keyed archive, as an object's would.
    const std::optional<QVariantMap> read = platform::KeyedArchive::unarchive(platform::KeyedArchive::archive(coder));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(decodeArrayForKey(*read, QStringLiteral("array")), cookies);
    EXPECT_EQ(decodeDictionaryForKey(*read, QStringLiteral("dictionary")), values);
}

TEST(HelpersNSCoderArray, WrongOrMissingValuesDecodeAsNothing)
{
    QVariantMap coder;
    encodeArray(coder, std::nullopt, QStringLiteral("missing"));
    // A missing list still writes its entry, with empty bytes. This comparison would also pass for
    // an absent key, so the size check below is what pins the entry.
    EXPECT_EQ(coder.value(QStringLiteral("missing")).toByteArray(), QByteArray());
    encodeDictionary(coder, QVariantMap{{QStringLiteral("a"), 1}}, QStringLiteral("dict"));
    encodeArray(coder, QVariantList{1}, QStringLiteral("list"));
    coder.insert(QStringLiteral("text"), QStringLiteral("not bytes"));
    coder.insert(QStringLiteral("junk"), QByteArray("not an archive"));
    encodeArray(coder, QVariantList{}, QString()); // no key: nothing written

    EXPECT_FALSE(decodeArrayForKey(coder, QStringLiteral("missing")).has_value());
    EXPECT_FALSE(decodeArrayForKey(coder, QStringLiteral("dict")).has_value());
    EXPECT_FALSE(decodeDictionaryForKey(coder, QStringLiteral("list")).has_value());
    EXPECT_FALSE(decodeArrayForKey(coder, QStringLiteral("text")).has_value());
    EXPECT_FALSE(decodeArrayForKey(coder, QStringLiteral("junk")).has_value());
    EXPECT_FALSE(decodeArrayForKey(coder, QStringLiteral("absent")).has_value());
    EXPECT_FALSE(decodeArrayForKey(coder, QString()).has_value());
    // missing, dict, list, text and junk make five: the null key added nothing, and neither did
    // the failed lookups.
    EXPECT_EQ(coder.size(), 5);
    // An empty collection is not a missing one.
    encodeArray(coder, QVariantList{}, QStringLiteral("empty"));
    EXPECT_EQ(decodeArrayForKey(coder, QStringLiteral("empty")), QVariantList{});
}

} // namespace
