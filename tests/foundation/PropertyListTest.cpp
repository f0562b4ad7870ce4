#include "foundation/PropertyList.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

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

// A binary list made by hand. References are two bytes, offsets four (the
// trailer may claim other widths, which the bytes then follow); the offset
// table's entry i points at object table[i] (so several entries may point at
// one object), and the top object is entry `top`.
struct HandList
{
    QList<QByteArray> objects;
    QList<int> table;
    int top = 0;
    int offsetSize = 4;
    int refSize = 2;

    static QByteArray header(int kind, qsizetype count)
    {
        if (count < 15)
            return QByteArray(1, char(kind << 4 | int(count)));
        return QByteArray(1, char(kind << 4 | 0xf)) + QByteArray(1, char(0x12)) + bigEndian(quint64(count), 4);
    }
    static QByteArray refs(const QList<int> &entries, int size = 2)
    {
        QByteArray out;
        for (int entry : entries)
            out += bigEndian(quint64(entry), size);
        return out;
    }
    static QByteArray array(const QList<int> &entries, int refSize = 2)
    {
        return header(0xA, entries.size()) + refs(entries, refSize);
    }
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
            out += bigEndian(offsets.at(object), offsetSize);
        out += QByteArray(6, '\0') + char(offsetSize) + char(refSize) + bigEndian(quint64(table.size()), 8)
            + bigEndian(quint64(top), 8) + bigEndian(tableAt, 8);
        return out;
    }
};

// Runs `read` on a thread with a 1 MB stack, as small as a platform's
// smallest default: what can't be read on it must be refused before the
// library's recursive reader or freer sees it. The time it took.
qint64 onSmallStack(const std::function<void()> &read)
{
    qint64 elapsed = -1;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QElapsedTimer timer;
        timer.start();
        read();
        elapsed = timer.elapsed();
    }));
    thread->setStackSize(1024 * 1024);
    thread->start();
    thread->wait();
    return elapsed;
}

// The deepest container level of a tree, the root being the first.
int maxDepthOf(const QVariant &value)
{
    QVariantList children;
    if (value.typeId() == QMetaType::QVariantMap)
        children = value.toMap().values();
    else if (value.typeId() == QMetaType::QVariantList)
        children = value.toList();
    else
        return 0;
    int deepest = 0;
    for (const QVariant &child : std::as_const(children))
        deepest = std::max(deepest, maxDepthOf(child));
    return 1 + deepest;
}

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

// The XML reader builds its whole tree before the conversion sees it and
// frees it recursively: a million levels (15 MB), as a local file could hold,
// overflowed the stack in the freer. The levels are counted on the bytes, so
// the library never builds a deep tree.
TEST(HelpersPropertyList, DeepXmlIsRefusedBeforeTheLibraryReadsIt)
{
    const QByteArray deep = deepXml(1000000);
    std::optional<QVariant> tree = QVariant();
    const qint64 ms = onSmallStack([&] { tree = PropertyList::parse(deep); });
    EXPECT_FALSE(tree.has_value());
    // A pass over the bytes: well under a second where each level costs a
    // node, a generous bound for loaded and instrumented builds.
    EXPECT_LT(ms, 5000);
}

// What the XML reader skips (comments, processing instructions, the document
// type, attribute values, text and CDATA sections) can't hide end tags from
// the count, and empty elements open no level. Each fragment stands inside
// every level but the innermost: as deep as allowed reads whole, one more
// level is refused.
TEST(HelpersPropertyList, XmlLevelsAreCountedAsTheReaderReadsThem)
{
    struct Case {
        const char *name;
        QByteArray fragment;
        int below; // the levels its containers take below the level holding it
    };
    const std::vector<Case> cases = {
        {"comment", "<!-- </array></array> -->", 0},
        {"comment with a quote", "<!-- \" </array> -->", 0},
        {"processing instruction quoting its end", "<?pi a=\"?></array>\" ?>", 0},
        {"empty processing instruction", "<?>", 0},
        {"document type", "<!DOCTYPE plist \"></array>\">", 0},
        {"document type with a quoted end of its subset", "<!DOCTYPE x [ <!ENTITY e \"]></array>\"> ]>", 0},
        {"string with a comment and CDATA", "<string>a<!-- </array> --><![CDATA[</array><x>]]>b</string>", 0},
        {"key and values", "<key>k</key><integer> 1 </integer><true></true><false/><date/><data>AA==</data>",
         0},
        {"attribute quoting an end", "<array x=\"></array>\"/>", 1},
        {"empty elements", "<array/><dict/><array  /><true/>", 1},
        {"end tags with blanks", "<array ></array ><array></array/>", 1},
        {"container", "<array><array/></array>", 2},
    };
    constexpr int limit = PropertyList::kMaxDepth;
    for (const Case &c : cases) {
        // The deepest fragment stands one level above the innermost.
        const int levels = limit - std::max(0, c.below - 1);
        auto nested = [&](int depth) -> QByteArray {
            const QByteArray opening = QByteArray(c.fragment + "<array>").repeated(depth - 1);
            return "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>" + opening
                + QByteArray("</array>").repeated(depth) + "</plist>";
        };
        const std::optional<QVariant> allowed = PropertyList::parse(nested(levels));
        ASSERT_TRUE(allowed.has_value()) << c.name;
        EXPECT_EQ(maxDepthOf(*allowed), limit) << c.name;
        EXPECT_FALSE(PropertyList::parse(nested(levels + 1)).has_value()) << c.name;
        // And deep enough to overflow the stack: refused all the same.
        EXPECT_FALSE(PropertyList::parse(nested(100000)).has_value()) << c.name;
    }

    // An empty first element takes the elements after it, even past the end
    // of the plist element: it is a level of its own.
    const QByteArray emptyFirst = "<plist><array/></plist>" + QByteArray("<array>").repeated(limit - 1)
        + QByteArray("</array>").repeated(limit - 1);
    const std::optional<QVariant> underEmpty = PropertyList::parse(emptyFirst);
    ASSERT_TRUE(underEmpty.has_value());
    EXPECT_EQ(maxDepthOf(*underEmpty), limit);
    EXPECT_FALSE(PropertyList::parse("<plist><array/>" + QByteArray("<array>").repeated(limit)).has_value());
    // After a first container is closed the reader stops, and so does the count.
    const std::optional<QVariant> first =
        PropertyList::parse("<plist><array/></plist><plist>" + QByteArray("<array>").repeated(100000));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->toList().isEmpty());
    // What the reader would refuse is refused before it reads: an unknown
    // tag, an end tag that isn't the open one, a section that doesn't end,
    // a tag name holding a NUL character (which the reader cuts there).
    for (const QByteArray &broken :
         {QByteArray("<plist><array><arrayx><array/></array></plist>"),
          QByteArray("<plist><array><dict></array></dict></plist>"),
          QByteArray("<plist><array><!-- </array></plist>"),
          QByteArray("<?xml a=\"?>\"<plist><array/></plist>"),
          QByteArray("<plist><array><array\0x><array/></array></array></plist>", 55),
          QByteArray("<plist><array><![CDATA[x]]></array></plist>"), QByteArray("  x<plist/>")})
        EXPECT_FALSE(PropertyList::parse(broken).has_value()) << broken.constData();
}

// Binary lists with offset or reference widths other than 1, 2, 4 and 8: the
// library reads such a width as one byte and went down a chain recursively
// and quadratically (80,600 levels with widths 9/3 took 12.8 s) or overflowed
// its stack (100,000 levels with widths 16/4 or 4/16).
TEST(HelpersPropertyList, BinaryWidthsAreThoseOfTheFormat)
{
    struct Case {
        int offsetSize;
        int refSize;
    };
    const Case cases[] = {{9, 3}, {16, 4}, {4, 16}, {3, 2}, {4, 5}, {0, 2}, {4, 0}};
    for (const Case &c : cases) {
        HandList chain;
        chain.offsetSize = c.offsetSize;
        chain.refSize = c.refSize;
        constexpr int depth = 100000;
        // Each level holds the next, its reference written in the claimed
        // width; the last holds nothing.
        for (int level = 0; level < depth - 1; ++level)
            chain.add(HandList::array({level + 1}, c.refSize));
        chain.add(HandList::array({}));
        const QByteArray bytes = chain.bytes();
        std::optional<QVariant> tree = QVariant();
        const qint64 ms = onSmallStack([&] { tree = PropertyList::parse(bytes); });
        EXPECT_FALSE(tree.has_value()) << c.offsetSize << "/" << c.refSize;
        EXPECT_LT(ms, 2000) << c.offsetSize << "/" << c.refSize;
    }
    // Every width of the format reads.
    for (int width : {1, 2, 4, 8}) {
        HandList list;
        list.offsetSize = width;
        list.refSize = width;
        const int value = list.add(HandList::ascii("v"));
        list.top = list.add(HandList::array({value, value}, width));
        const std::optional<QVariant> tree = PropertyList::parse(list.bytes());
        ASSERT_TRUE(tree.has_value()) << width;
        EXPECT_EQ(tree->toList(), (QVariantList{QStringLiteral("v"), QStringLiteral("v")})) << width;
    }
    // An offset table that doesn't fit between the header and the trailer.
    const QByteArray good = deepBinary(3);
    ASSERT_TRUE(PropertyList::parse(good).has_value());
    auto withTrailer = [&](int at, quint64 value) {
        QByteArray bytes = good;
        bytes.replace(bytes.size() - 32 + at, 8, bigEndian(value, 8));
        return bytes;
    };
    const quint64 tableAt = quint64(good.size() - 32 - 3 * 4);
    EXPECT_FALSE(PropertyList::parse(withTrailer(8, 4)).has_value());           // more entries than it holds
    EXPECT_FALSE(PropertyList::parse(withTrailer(24, tableAt + 1)).has_value()); // running into the trailer
    EXPECT_FALSE(PropertyList::parse(withTrailer(24, 2)).has_value());           // inside the header
    EXPECT_FALSE(PropertyList::parse(withTrailer(8, 0)).has_value());           // no objects
    EXPECT_FALSE(PropertyList::parse(good.left(39)).has_value());               // no room for a trailer
}

// A chain whose every level is first reached from near the top passed the
// check, though the library copies shared objects where each reference
// stands: a level reaching the chain's head 32 levels down nests it 32 levels
// deeper, and 12,000 levels overflowed a small stack. An object reached again
// counts its height where it is reached.
TEST(HelpersPropertyList, SharedChainsNestWhereTheyAreReached)
{
    auto strided = [](int length, int stride) {
        HandList list;
        // Level i holds level i - 1; the top holds every stride-th level, in
        // rising order, so each is first reached just below the top.
        list.add(HandList::array({}));
        for (int level = 1; level < length; ++level)
            list.add(HandList::array({level - 1}));
        QList<int> entries;
        for (int level = stride - 1; level < length; level += stride)
            entries.append(level);
        list.top = list.add(HandList::array(entries));
        return list;
    };
    constexpr int limit = PropertyList::kMaxDepth;
    // The top's levels below it, then the shared chain's: as deep as allowed.
    const std::optional<QVariant> allowed = PropertyList::parse(strided(limit - 1, limit - 1).bytes());
    ASSERT_TRUE(allowed.has_value());
    EXPECT_EQ(maxDepthOf(*allowed), limit);
    EXPECT_FALSE(PropertyList::parse(strided(2 * 32, 32).bytes()).has_value());

    // 12,000 levels in strides of 32: 2.3 million copies, so the bytes are
    // padded to leave the expansion within them.
    HandList deep = strided(12000, 32);
    deep.add(HandList::header(0x4, 2400000) + QByteArray(2400000, 'x'));
    const QByteArray bytes = deep.bytes();
    std::optional<QVariant> tree = QVariant();
    const qint64 ms = onSmallStack([&] { tree = PropertyList::parse(bytes); });
    EXPECT_FALSE(tree.has_value());
    EXPECT_LT(ms, 2000);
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
