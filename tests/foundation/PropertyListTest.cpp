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
