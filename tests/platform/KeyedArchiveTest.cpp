#include "platform/KeyedArchive.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

using platform::KeyedArchive;

namespace {

QVariantMap sampleItem()
{
    const quint64 unset = std::numeric_limits<quint64>::max();
    return {
        {QStringLiteral("title"), QStringLiteral("测试帖子 title")},
        {QStringLiteral("replyCount"), QVariant::fromValue<quint64>(unset)},
        {QStringLiteral("visitCount"), QVariant::fromValue<quint64>(42)},
        {QStringLiteral("lastPage"), 3},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("favor"), true},
        {QStringLiteral("nilText"), QString()},
        {QStringLiteral("emptyText"), QStringLiteral("")},
        {QStringLiteral("bytes"), QByteArray("\x00\xff\x7f", 3)},
        {QStringLiteral("date"), QDateTime(QDate(2013, 5, 20), QTime(8, 30), QTimeZone(8 * 3600))},
        {QStringLiteral("cookies"),
         QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("sid")},
                                  {QStringLiteral("nested"), QVariantMap{{QStringLiteral("deep"), QVariantList{1, 2}}}}}}},
    };
}

} // namespace

TEST(KeyedArchiveTest, RoundTripKeepsTypesNestingAndNil)
{
    const QVariantMap item = sampleItem();
    const auto back = KeyedArchive::unarchive(KeyedArchive::archive(item));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, item);
    EXPECT_EQ(back->value(QStringLiteral("replyCount")).toULongLong(), std::numeric_limits<quint64>::max());
    EXPECT_EQ(back->value(QStringLiteral("replyCount")).metaType(), QMetaType::fromType<quint64>());
    EXPECT_TRUE(back->value(QStringLiteral("nilText")).toString().isNull());
    EXPECT_FALSE(back->value(QStringLiteral("emptyText")).toString().isNull());
    EXPECT_EQ(back->value(QStringLiteral("date")).toDateTime().offsetFromUtc(), 8 * 3600);

    const auto empty = KeyedArchive::unarchive(KeyedArchive::archive({}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST(KeyedArchiveTest, TruncatedCorruptedOrForeignDataReadsAsNothing)
{
    const QByteArray data = KeyedArchive::archive(sampleItem());
    for (qsizetype length = 0; length < data.size(); ++length)
        ASSERT_FALSE(KeyedArchive::unarchive(data.left(length)).has_value()) << "truncated to " << length;

    ASSERT_FALSE(KeyedArchive::unarchive(data + QByteArray(1, '\0')).has_value()) << "trailing byte";

    for (qsizetype at = 0; at < data.size(); ++at) {
        QByteArray flipped = data;
        flipped[at] = char(flipped[at] ^ 0x20);
        ASSERT_FALSE(KeyedArchive::unarchive(flipped).has_value()) << "byte flipped at " << at;
    }

    QRandomGenerator random(20240229);
    for (int i = 0; i < 500; ++i) {
        QByteArray garbage(random.bounded(0, 300), Qt::Uninitialized);
        for (char &c : garbage)
            c = char(random.bounded(256));
        ASSERT_FALSE(KeyedArchive::unarchive(garbage).has_value());
        // The same garbage behind our magic must not get any further.
        ASSERT_FALSE(KeyedArchive::unarchive(QByteArray("DRVKARCH") + garbage).has_value());
    }

    // A plain QDataStream of a map (no header) is foreign too.
    QByteArray bare;
    {
        QDataStream out(&bare, QIODevice::WriteOnly);
        out << sampleItem();
    }
    EXPECT_FALSE(KeyedArchive::unarchive(bare).has_value());
}

// A payload behind a well-formed header with its right checksum, as a
// crafted file would have it.
static QByteArray withHeader(const QByteArray &payload)
{
    QByteArray data("DRVKARCH");
    QDataStream out(&data, QIODevice::Append);
    out << KeyedArchive::formatVersion << quint32(QDataStream::Qt_6_4) << quint32(payload.size());
    const QByteArray sum = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    out.writeRawData(sum.constData(), int(sum.size()));
    out.writeRawData(payload.constData(), int(payload.size()));
    return data;
}

TEST(KeyedArchiveTest, SizesBeyondTheRemainingBytesReadAsNothing)
{
    // Once an allocation of gigabytes (found by fuzzing).
    const auto payload = [](const std::function<void(QDataStream &)> &write) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        write(out);
        return bytes;
    };
    const auto oneEntry = [](QDataStream &out, quint32 type) {
        out << quint32(1) << QStringLiteral("k") << type << qint8(0);
    };
    struct Case
    {
        const char *what;
        QByteArray payload;
    };
    const Case cases[] = {
        {"a map of four billion entries", payload([](QDataStream &out) { out << quint32(0xFFFFFFF0); })},
        {"a list of four billion elements",
         payload([&](QDataStream &out) { oneEntry(out, QMetaType::QVariantList), out << quint32(0xFFFFFFF0); })},
        {"a string list of a billion strings",
         payload([&](QDataStream &out) { oneEntry(out, QMetaType::QStringList), out << quint32(0x40000000); })},
        {"a text of two gigabytes",
         payload([&](QDataStream &out) { oneEntry(out, QMetaType::QString), out << quint32(0x80000000); })},
        {"bytes of four gigabytes",
         payload([&](QDataStream &out) { oneEntry(out, QMetaType::QByteArray), out << quint32(0xFFFFFFF0); })},
        {"a type nothing here writes",
         payload([&](QDataStream &out) { oneEntry(out, QMetaType::User), out << QByteArray("Custom"); })},
        {"lists nested past any use", payload([](QDataStream &out) {
             out << quint32(1) << QStringLiteral("k");
             for (int i = 0; i < 100000; ++i)
                 out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
         })},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(KeyedArchive::unarchive(withHeader(c.payload)).has_value()) << c.what;

    // The same header around a sound payload reads.
    QByteArray sound;
    {
        QDataStream out(&sound, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << sampleItem();
    }
    const auto back = KeyedArchive::unarchive(withHeader(sound));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, sampleItem());
}

TEST(KeyedArchiveTest, OtherFormatVersionsReadAsNothing)
{
    const QByteArray data = KeyedArchive::archive(sampleItem());
    for (quint32 version : {0u, KeyedArchive::formatVersion + 1, 0xffffffffu}) {
        QByteArray other = data;
        QByteArray field;
        QDataStream out(&field, QIODevice::WriteOnly);
        out << version;
        other.replace(8, 4, field); // the version follows the 8-byte magic
        EXPECT_FALSE(KeyedArchive::unarchive(other).has_value()) << "version " << version;
    }
}

TEST(KeyedArchiveTest, FilesAreWrittenWholeAndBadFilesReadAsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Documents/sub/history.archive"));
    ASSERT_TRUE(KeyedArchive::writeFile(path, sampleItem()));
    const auto back = KeyedArchive::readFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, sampleItem());

    // Overwriting replaces the file and leaves no temporary file behind.
    ASSERT_TRUE(KeyedArchive::writeFile(path, {{QStringLiteral("v"), 2}}));
    EXPECT_EQ(KeyedArchive::readFile(path)->value(QStringLiteral("v")).toInt(), 2);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Documents/sub"))).entryList(QDir::Files).size(), 1);

    EXPECT_FALSE(KeyedArchive::readFile(dir.filePath(QStringLiteral("missing"))).has_value());

    QFile broken(dir.filePath(QStringLiteral("broken")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(KeyedArchive::archive(sampleItem()).left(40));
    broken.close();
    EXPECT_FALSE(KeyedArchive::readFile(broken.fileName()).has_value());

    // A folder where the file should be: refused, nothing half-written.
    EXPECT_FALSE(KeyedArchive::writeFile(dir.filePath(QStringLiteral("Documents")), sampleItem()));
}
