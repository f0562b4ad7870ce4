#include "foundation/PropertyList.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

namespace {

QVariantMap sampleTree()
{
    QVariantMap inner;
    inner.insert(QStringLiteral("flag"), true);
    inner.insert(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3));
    QVariantMap root;
    root.insert(QStringLiteral("标题"), QStringLiteral("中文 & <tags>"));
    root.insert(QStringLiteral("count"), qlonglong(42));
    root.insert(QStringLiteral("negative"), qlonglong(-5));
    root.insert(QStringLiteral("ratio"), 0.25);
    root.insert(QStringLiteral("when"), QDateTime(QDate(2014, 3, 4), QTime(10, 20, 30), Qt::UTC));
    root.insert(QStringLiteral("list"), QVariantList{QStringLiteral("a"), qlonglong(1), inner});
    root.insert(QStringLiteral("empty"), QString(QLatin1String("")));
    return root;
}

TEST(HelpersPropertyList, RoundTripsEveryKindInBothFormats)
{
    for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const QByteArray bytes = PropertyList::serialize(sampleTree(), format);
        ASSERT_FALSE(bytes.isEmpty());
        const std::optional<QVariant> back = PropertyList::parse(bytes);
        ASSERT_TRUE(back.has_value());
        const QVariantMap map = back->toMap();
        EXPECT_EQ(map.value(QStringLiteral("标题")).toString(), QStringLiteral("中文 & <tags>"));
        EXPECT_EQ(map.value(QStringLiteral("count")).toLongLong(), 42);
        EXPECT_EQ(map.value(QStringLiteral("negative")).toLongLong(), -5);
        EXPECT_DOUBLE_EQ(map.value(QStringLiteral("ratio")).toDouble(), 0.25);
        EXPECT_EQ(map.value(QStringLiteral("when")).toDateTime(), sampleTree().value(QStringLiteral("when")).toDateTime());
        const QVariantList list = map.value(QStringLiteral("list")).toList();
        ASSERT_EQ(list.size(), 3);
        EXPECT_EQ(list.at(2).toMap().value(QStringLiteral("bytes")).toByteArray(), QByteArray("\x00\x01\xff", 3));
        EXPECT_EQ(list.at(2).toMap().value(QStringLiteral("flag")).metaType().id(), QMetaType::Bool);
        EXPECT_TRUE(map.value(QStringLiteral("empty")).toString().isEmpty());
    }
}

TEST(HelpersPropertyList, RefusesWhatIsNotAPropertyList)
{
    QVariantMap withNull;
    withNull.insert(QStringLiteral("x"), QVariant::fromValue(nullptr));
    EXPECT_FALSE(PropertyList::isValid(withNull));
    EXPECT_TRUE(PropertyList::serialize(withNull).isNull());
    EXPECT_FALSE(PropertyList::isValid(QVariant()));
    EXPECT_FALSE(PropertyList::isValid(QVariantList{QVariant()}));

    EXPECT_FALSE(PropertyList::parse(QByteArray()).has_value());
    EXPECT_FALSE(PropertyList::parse("not a plist").has_value());
    EXPECT_FALSE(PropertyList::parse("<?xml version=\"1.0\"?><plist><dict><key>a</key>").has_value());
}

// Binary bytes of `tree` with the first UTF-16 "Q" (00 51) after a CJK
// character turned into a NUL character: the writer can't store one itself.
QByteArray binaryWithNul(const QVariantMap &tree)
{
    QByteArray bytes = PropertyList::serialize(tree, PropertyList::Format::Binary);
    const qsizetype at = bytes.indexOf(QByteArray("\x4e\x2d\x00\x51", 4));
    if (at >= 0)
        bytes[at + 3] = 0;
    return bytes;
}

TEST(HelpersPropertyList, ReadsStringsWithNulCharactersWhole)
{
    // Once an abort inside the library's string getter.
    const char xmlText[] = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"
                           "<string>x\0y</string></dict></plist>";
    const QByteArray xml(xmlText, sizeof(xmlText) - 1);
    const std::optional<QVariant> fromXml = PropertyList::parse(xml);
    ASSERT_TRUE(fromXml.has_value());
    // The library's XML reader keeps the string's length but not what
    // follows the NUL.
    const QString text = fromXml->toMap().value(QStringLiteral("a")).toString();
    EXPECT_EQ(text.size(), 3);
    EXPECT_TRUE(text.startsWith(QLatin1Char('x')));
    EXPECT_EQ(text.at(1), QChar(0));

    const QByteArray binary = binaryWithNul({{QStringLiteral("a"), QStringLiteral("中Q")}});
    const std::optional<QVariant> fromBinary = PropertyList::parse(binary);
    ASSERT_TRUE(fromBinary.has_value());
    EXPECT_EQ(fromBinary->toMap().value(QStringLiteral("a")).toString(), QString::fromUtf16(u"中\0", 2));

    // A key can't be a name with a NUL in it: the list is unreadable.
    EXPECT_FALSE(PropertyList::parse(binaryWithNul({{QStringLiteral("中Q"), QStringLiteral("v")}})).has_value());
    // Damaged binary lists are refused, whatever their trailer claims.
    QByteArray cut = PropertyList::serialize(sampleTree(), PropertyList::Format::Binary);
    for (const qsizetype size : {qsizetype(8), qsizetype(40), cut.size() - 1}) {
        QByteArray head = cut.left(size);
        EXPECT_FALSE(PropertyList::parse(head).has_value()) << size;
    }
    QByteArray huge = cut;
    for (qsizetype i = huge.size() - 24; i < huge.size(); ++i)
        huge[i] = char(0xff);
    EXPECT_FALSE(PropertyList::parse(huge).has_value());
}

TEST(HelpersPropertyList, WritesFilesWhole)
{
    test::ScopedHome home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("conf.plist"));
    ASSERT_TRUE(PropertyList::writeFile(path, sampleTree(), PropertyList::Format::Binary));
    const std::optional<QVariant> back = PropertyList::readFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toMap().value(QStringLiteral("count")).toLongLong(), 42);
    // An invalid tree leaves the old file alone.
    EXPECT_FALSE(PropertyList::writeFile(path, QVariant::fromValue(nullptr)));
    EXPECT_TRUE(PropertyList::readFile(path).has_value());
    EXPECT_FALSE(PropertyList::readFile(path + QStringLiteral(".missing")).has_value());
}

} // namespace
