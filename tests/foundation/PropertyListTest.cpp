#include "foundation/PropertyList.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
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

// Lists as an attacker writes them: nested without end, or with objects
// shared by many references.

QByteArray deepXml(int depth)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth)
        + QByteArray("</array>").repeated(depth) + "</plist>";
}

QByteArray bigEndian(quint64 value, int size)
{
    QByteArray out(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xff);
    return out;
}

// A binary list made by hand. References are two bytes, offsets four; the
// offset table's entry i points at object table[i] (so several entries may
// point at one object), and the top object is entry `top`.
struct HandList
{
    QList<QByteArray> objects;
    QList<int> table;
    int top = 0;

    static QByteArray header(int kind, qsizetype count)
    {
        if (count < 15)
            return QByteArray(1, char(kind << 4 | int(count)));
        return QByteArray(1, char(kind << 4 | 0xf)) + QByteArray(1, char(0x12)) + bigEndian(quint64(count), 4);
    }
    static QByteArray refs(const QList<int> &entries)
    {
        QByteArray out;
        for (int entry : entries)
            out += bigEndian(quint64(entry), 2);
        return out;
    }
    static QByteArray array(const QList<int> &entries) { return header(0xA, entries.size()) + refs(entries); }
    static QByteArray dict(const QList<int> &keys, const QList<int> &values)
    {
        return header(0xD, keys.size()) + refs(keys) + refs(values);
    }
    static QByteArray ascii(const QByteArray &text) { return header(0x5, text.size()) + text; }
    static QByteArray integer(quint8 value) { return QByteArray(1, char(0x10)) + QByteArray(1, char(value)); }

    // One object per entry.
    int add(const QByteArray &object)
    {
        objects.append(object);
        table.append(int(objects.size() - 1));
        return int(table.size() - 1);
    }

    QByteArray bytes() const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray &object : objects) {
            offsets.append(quint64(out.size()));
            out += object;
        }
        const quint64 tableAt = quint64(out.size());
        for (int object : table)
            out += bigEndian(offsets.at(object), 4);
        out += QByteArray(6, '\0') + char(4) + char(2) + bigEndian(quint64(table.size()), 8)
            + bigEndian(quint64(top), 8) + bigEndian(tableAt, 8);
        return out;
    }
};

// Arrays `depth` deep, each holding the next.
QByteArray deepBinary(int depth)
{
    HandList list;
    for (int level = 0; level < depth - 1; ++level)
        list.add(HandList::array({level + 1}));
    list.add(HandList::array({}));
    return list.bytes();
}

int depthOf(const QVariant &value)
{
    const QVariantList list = value.toList();
    return list.isEmpty() ? 1 : 1 + depthOf(list.first());
}

TEST(HelpersPropertyList, NestingIsBounded)
{
    constexpr int limit = PropertyList::kMaxDepth;
    // As deep as allowed reads whole.
    for (const QByteArray &bytes : {deepXml(limit), deepBinary(limit)}) {
        const std::optional<QVariant> tree = PropertyList::parse(bytes);
        ASSERT_TRUE(tree.has_value());
        EXPECT_EQ(depthOf(*tree), limit);
    }
    // One more level, or 50,000 (about 750 KB of XML, which overflowed the
    // stack in the conversion), or 100,000 binary levels (which overflow the
    // library's own reader): unreadable.
    for (const QByteArray &bytes : {deepXml(limit + 1), deepBinary(limit + 1), deepXml(50000), deepBinary(100000)})
        EXPECT_FALSE(PropertyList::parse(bytes).has_value()) << bytes.size();
}

TEST(HelpersPropertyList, SharedObjectsAreVisitedOnce)
{
    // One dictionary of 2,000 keys, and 20,000 offset-table entries pointing
    // at it: the key check went through the dictionary once per entry.
    HandList list;
    const int value = list.add(HandList::integer(1));
    QList<int> keys;
    for (int k = 0; k < 2000; ++k)
        keys.append(list.add(HandList::ascii("key" + QByteArray::number(k))));
    const int dict = list.add(HandList::dict(keys, QList<int>(keys.size(), value)));
    QList<int> aliases;
    for (int i = 0; i < 20000; ++i) {
        list.table.append(list.table.at(dict));
        aliases.append(int(list.table.size() - 1));
    }
    QElapsedTimer timer;
    timer.start();
    // Read from the dictionary, the entries that alias it cost nothing.
    list.top = dict;
    const std::optional<QVariant> one = PropertyList::parse(list.bytes());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->toMap().size(), 2000);
    // An array of all the entries would expand into 40 million objects.
    list.top = list.add(HandList::array(aliases));
    EXPECT_FALSE(PropertyList::parse(list.bytes()).has_value());
    EXPECT_LT(timer.elapsed(), 2000);

    // Each level holding the next one twice doubles: 40 levels are a
    // trillion objects from 200 bytes.
    HandList doubling;
    for (int level = 0; level < 40; ++level)
        doubling.add(HandList::array({level + 1, level + 1}));
    doubling.add(HandList::integer(7));
    EXPECT_FALSE(PropertyList::parse(doubling.bytes()).has_value());
    // An array holding itself.
    HandList circle;
    circle.add(HandList::array({0}));
    EXPECT_FALSE(PropertyList::parse(circle.bytes()).has_value());

    // The writer shares equal values itself: such lists read as they are.
    const QVariantList same(5000, QStringLiteral("同一个"));
    const QByteArray written = PropertyList::serialize(QVariantMap{{QStringLiteral("list"), same}},
                                                       PropertyList::Format::Binary);
    ASSERT_LT(written.size(), 20000);
    const std::optional<QVariant> back = PropertyList::parse(written);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toMap().value(QStringLiteral("list")).toList(), same);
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
