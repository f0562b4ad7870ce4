/*
 * Checks typed reads from a QVariantMap like one parsed from JSON, plus its storage as property
 * list, keyed archive and file. A typed getter looks the key up, converts the value if it can and
 * otherwise returns the default, so missing keys, JSON nulls and unexpected containers don't fail.
 * Readers of stored data return an empty optional for bad input. Several tests share one sample
 * answer, so changing it affects them together.
 */
#include "foundation/NSDictionaryEX.h"

#include "foundation/NSArrayEXData.h"
#include "foundation/PropertyList.h"
#include "platform/AppFolders.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>

using namespace NSDictionaryEX;

namespace {

// A QVariant holding nullptr is what a JSON null turns into; it is valid, unlike the invalid
// QVariant that safe_objectForKey returns for a missing key.
const QVariant kNull = QVariant::fromValue(nullptr);

QVariantMap answer()
{
    // What a JSON answer reads as.
    return QJsonDocument::fromJson(R"({
        "uid": "42abc", "count": 7, "ratio": 3.9, "on": true, "off": false,
        "none": null, "name": "论坛", "list": [1, 2], "dict": {"a": 1},
        "yes": "yes", "zeros": "007", "huge": "99999999999", "Content-Type": "text/html"
    })").toVariant().toMap();
}

TEST(HelpersNSDictionaryEX, ScalarGettersWithDefaults)
{
    const QVariantMap d = answer();
    struct IntCase
    {
        const char *key;
        qint32 expected;
    };
    // Text is read up to the first non-digit, so "42abc" gives 42; fractions are cut, so 3.9 gives
    // 3; and "99999999999" is held at the 32-bit maximum instead of wrapping. A null or a
    // container gives the default.
    const IntCase ints[] = {
        {"missing", -1}, {"none", -1}, {"uid", 42}, {"count", 7}, {"ratio", 3},
        {"on", 1},       {"list", -1}, {"dict", -1}, {"huge", std::numeric_limits<qint32>::max()},
    };
    for (const IntCase &c : ints)
        EXPECT_EQ(intValueForKey(d, QString::fromLatin1(c.key), -1), c.expected) << c.key;
    EXPECT_EQ(intValueForKey(d, QString(), 5), 5);
    // The same text fits in 64 bits, so nothing is clamped.
    EXPECT_EQ(longLongValueForKey(d, QStringLiteral("huge")), 99999999999LL);
    EXPECT_DOUBLE_EQ(doubleValueForKey(d, QStringLiteral("ratio")), 3.9);
    EXPECT_DOUBLE_EQ(doubleValueForKey(d, QStringLiteral("uid"), 1.5), 42.0);
    EXPECT_DOUBLE_EQ(doubleValueForKey(d, QStringLiteral("none"), 1.5), 1.5);

    // Text counts as true for "yes" and for "007", whose leading zeros don't decide; the name,
    // neither a number nor a yes, is false.
    const std::pair<const char *, bool> bools[] = {
        {"on", true}, {"off", false}, {"yes", true}, {"zeros", true}, {"name", false}, {"count", true},
    };
    for (const auto &[key, expected] : bools)
        EXPECT_EQ(boolValueForKey(d, QString::fromLatin1(key)), expected) << key;
    EXPECT_TRUE(boolValueForKey(d, QStringLiteral("missing"), true));
    EXPECT_TRUE(boolValueForKey(d, QStringLiteral("none"), true));
}

TEST(HelpersNSDictionaryEX, TextGetters)
{
    const QVariantMap d = answer();
    // Numbers become text, but a list doesn't and falls back to the default. Without a default, a
    // null value gives a null string.
    EXPECT_EQ(stringValueForKey(d, QStringLiteral("count")), QStringLiteral("7"));
    EXPECT_EQ(stringValueForKey(d, QStringLiteral("ratio")), QStringLiteral("3.9"));
    EXPECT_EQ(stringValueForKey(d, QStringLiteral("name")), QStringLiteral("论坛"));
    EXPECT_TRUE(stringValueForKey(d, QStringLiteral("none")).isNull());
    EXPECT_EQ(stringValueForKey(d, QStringLiteral("list"), QStringLiteral("d")), QStringLiteral("d"));

    // A JSON null is text here, not nothing.
    EXPECT_EQ(safe_stringObjectForKey(d, QStringLiteral("none")), QStringLiteral("<null>"));
    EXPECT_EQ(safe_stringObjectForKey(d, QStringLiteral("count")), QStringLiteral("7"));
    EXPECT_TRUE(safe_stringObjectForKey(d, QStringLiteral("missing")).isNull());

    EXPECT_FALSE(safe_objectForKey(d, QStringLiteral("missing")).isValid());
    // The two lookups report a missing key differently: the one above gives an invalid QVariant,
    // this one a valid QVariant holding nullptr, the same as a stored JSON null.
    EXPECT_EQ(private_safe_objectForKey(d, QStringLiteral("missing")).metaType().id(), QMetaType::Nullptr);
    // The key is what counts here, so one that holds null is still contained.
    EXPECT_TRUE(isContainOfKey(d, QStringLiteral("none")));
    EXPECT_FALSE(isContainOfKey(d, QString()));
}

TEST(HelpersNSDictionaryEX, ContainersAndCaseFreeKeys)
{
    const QVariantMap d = answer();
    EXPECT_EQ(arrayValueForKey(d, QStringLiteral("list"))->size(), 2);
    EXPECT_FALSE(arrayValueForKey(d, QStringLiteral("dict")).has_value());
    EXPECT_EQ(dictionaryValueForKey(d, QStringLiteral("dict"))->value(QStringLiteral("a")).toInt(), 1);
    EXPECT_FALSE(dictionaryValueForKey(d, QStringLiteral("none")).has_value());
    const QVariantList fallback{1};
    // A stored null is treated like a missing key, so the fallback comes back.
    EXPECT_EQ(arrayObjectForKey(d, QStringLiteral("none"), fallback), fallback);

    EXPECT_EQ(objectForNoCaseKey(d, QStringLiteral("content-type")).toString(), QStringLiteral("text/html"));
    EXPECT_TRUE(isContainOfNoCaseKey(d, QStringLiteral("CONTENT-TYPE")));
    // The whole key has to match, ignoring case; a prefix isn't enough.
    EXPECT_FALSE(isContainOfNoCaseKey(d, QStringLiteral("content")));
}

TEST(HelpersNSDictionaryEX, TimeValues)
{
    // This is 1393899630. The entries below name the same instant in several forms; 10:20:30
    // +0800, for one, is 02:20:30 UTC. Milliseconds and seconds both arrive as digit text and as
    // whole numbers, so the value's type can't tell them apart. Fractions of a second are cut.
    const qint32 when = qint32(QDateTime(QDate(2014, 3, 4), QTime(2, 20, 30), Qt::UTC).toSecsSinceEpoch());
    QVariantMap d;
    d.insert(QStringLiteral("ms"), QStringLiteral("1393899630123"));
    d.insert(QStringLiteral("s"), QStringLiteral("1393899630"));
    d.insert(QStringLiteral("msNumber"), qlonglong(1393899630123));
    d.insert(QStringLiteral("sNumber"), 1393899630);
    d.insert(QStringLiteral("sDouble"), 1393899630.7);
    d.insert(QStringLiteral("twitter"), QStringLiteral("Tue Mar 04 10:20:30 +0800 2014"));
    d.insert(QStringLiteral("mail"), QStringLiteral("Tue, 04 Mar 2014 02:20:30 +0000"));
    d.insert(QStringLiteral("bad"), QStringLiteral("yesterday"));
    d.insert(QStringLiteral("none"), kNull);
    for (const char *key : {"ms", "s", "msNumber", "sNumber", "sDouble", "twitter", "mail"})
        EXPECT_EQ(timeValueForKey(d, QString::fromLatin1(key)), when) << key;
    // Text in no known date form gives the default, as a null does.
    EXPECT_EQ(timeValueForKey(d, QStringLiteral("bad"), 9), 9);
    EXPECT_EQ(timeValueForKey(d, QStringLiteral("none"), 9), 9);
    EXPECT_EQ(timeValueForKey(d, QStringLiteral("missing")), 0);
}

TEST(HelpersNSDictionaryEX, PropertyListData)
{
    QVariantMap d;
    d.insert(QStringLiteral("review"), true);
    d.insert(QStringLiteral("review_v"), QStringLiteral("1.0"));
    const QByteArray xml = data(d);
    ASSERT_TRUE(xml.startsWith("<?xml"));
    EXPECT_EQ(dictionaryFromSerializationData(xml), d);
    // The reader takes binary property lists as well as XML, without being told the format.
    EXPECT_EQ(dictionaryWithContentsOfData(PropertyList::serialize(d, PropertyList::Format::Binary)), d);
    EXPECT_FALSE(dictionaryFromSerializationData(QByteArray()).has_value());
    // A well-formed property list whose root is an array isn't a dictionary, so the result is
    // empty.
    EXPECT_FALSE(dictionaryFromSerializationData(NSArrayEXData::data({1, 2})).has_value());

    // Property lists have no null, so one such value makes the whole map fail; the entry isn't
    // silently dropped.
    d.insert(QStringLiteral("none"), kNull);
    EXPECT_TRUE(data(d).isNull());
    EXPECT_TRUE(propertyListSerializationData(d).isNull());
}

TEST(HelpersNSDictionaryEX, KeyedArchivesAndArchiveFiles)
{
    test::ScopedHome home;
    QVariantMap d = answer();
    // JSON has no date type, so one is added to check that archives keep it, along with the null
    // the answer already holds.
    d.insert(QStringLiteral("when"), QDateTime(QDate(2014, 3, 4), QTime(1, 2, 3), Qt::UTC));
    const QByteArray bytes = keyedArchiverData(d);
    EXPECT_EQ(dictionaryFromKeyedArchiverData(bytes), d);
    EXPECT_FALSE(dictionaryFromKeyedArchiverData("garbage").has_value());
    EXPECT_FALSE(dictionaryFromKeyedArchiverData(QByteArray()).has_value());

    // The last argument names a folder below the documents folder; the test doesn't create it
    // beforehand.
    ASSERT_TRUE(archiverToUserDocumentArchiverFileName(d, QStringLiteral("scope.data"), QStringLiteral("search")));
    EXPECT_TRUE(QFile::exists(platform::AppFolders::documents() + QStringLiteral("/search/scope.data")));
    EXPECT_EQ(dictionaryWithFromUserDocumentArchiverFileName(QStringLiteral("scope.data"), QStringLiteral("search")), d);
    ASSERT_TRUE(archiverToAppCacheArchiverFileName(d, QStringLiteral("top.data")));
    EXPECT_EQ(dictionaryWithFromAppCacheArchiverFileName(QStringLiteral("top.data")), d);

    // A null or empty name is refused, and a file that doesn't exist reads as an empty optional.
    EXPECT_FALSE(archiverToUserDocumentArchiverFileName(d, QString()));
    EXPECT_FALSE(dictionaryWithFromUserDocumentArchiverFileName(QStringLiteral("")).has_value());
    EXPECT_FALSE(dictionaryWithFromAppCacheArchiverFileName(QStringLiteral("missing.data")).has_value());
}

TEST(HelpersNSDictionaryEX, RepeatedWeatherValuesAreAllKept)
{
    QVariantMap d;
    // The value comes before the key. The first value keeps the plain key and repeats get a
    // number, so nothing is overwritten.
    setXMLWeatherValue(d, QStringLiteral("first"), QStringLiteral("temp"));
    setXMLWeatherValue(d, QStringLiteral("second"), QStringLiteral("temp"));
    setXMLWeatherValue(d, QStringLiteral("third"), QStringLiteral("temp"));
    // "tempo" begins like "temp" but is its own key, so it mustn't be taken for a fourth repeat
    // and land in "temp3".
    setXMLWeatherValue(d, QStringLiteral("other"), QStringLiteral("tempo"));
    EXPECT_EQ(d.value(QStringLiteral("temp")).toString(), QStringLiteral("first"));
    EXPECT_EQ(d.value(QStringLiteral("temp1")).toString(), QStringLiteral("second"));
    EXPECT_EQ(d.value(QStringLiteral("temp2")).toString(), QStringLiteral("third"));
    EXPECT_EQ(d.value(QStringLiteral("tempo")).toString(), QStringLiteral("other"));
    EXPECT_EQ(d.size(), 4);
}

} // namespace
