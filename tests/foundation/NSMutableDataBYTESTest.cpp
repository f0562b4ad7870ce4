/*
 * Checks several small helpers: byte-order appends and checksums, screen-name forwarding, number
 * comparison and formatting, and log positions. Three tests change process-wide state, namely the
 * screen handler, ICU's default locale and Qt's message handler. They reset it before they end, so
 * that later tests don't run with it.
 */
#include "foundation/NSMutableDataBYTES.h"
#include "foundation/NSNumberCTEX.h"
#include "foundation/ScreenTracker.h"
#include "foundation/UIViewControllerTracker.h"
#include "foundation/ZNLog.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cmath>
#include <limits>

namespace {

using namespace NSMutableDataBYTES;

TEST(HelpersNSMutableDataBYTESTest, AppendsInTheStatedByteOrder)
{
    QByteArray data;
    append16BE(data, 0x1234);
    append16LE(data, 0x1234);
    append32BE(data, int(0x89ABCDEF));
    // Just the low byte is kept, so 0x1FF becomes ff.
    appendByte(data, 0x1FF);
    append8B(data, -1);
    appendU8B(data, 0x80);
    // Appends the two UTF-8 bytes c3 a9, with no length before them and no terminator after.
    appendUTF8String(data, QStringLiteral("é"));
    EXPECT_EQ(data.toHex(), "12343412" "89abcdef" "ff" "ff" "80" "c3a9");
}

TEST(HelpersNSMutableDataBYTESTest, Checksums)
{
    EXPECT_EQ(crc16("123456789"), 0x4B37) << "the CRC-16/MODBUS check value";
    // With no bytes to process, the result is the starting value.
    EXPECT_EQ(crc16(QByteArray("")), 0xFFFF);
    QByteArray longer;
    for (int i = 0; i < 300; ++i)
        longer.append(char((i * 7) & 0xFF));
    EXPECT_EQ(crc16(longer), 0x62C4) << "every byte counts, also past 255";

    EXPECT_EQ(crc8(QByteArray::fromHex("010204")), 0x07);
    EXPECT_EQ(crc8(QByteArray::fromHex("5a")), 0x5A);
    // An empty array that isn't null gives 0, unlike the null one below.
    EXPECT_EQ(crc8(QByteArray("")), 0);
    EXPECT_EQ(crc8(QByteArray()), 255) << "no byte storage";
}

TEST(HelpersScreenTrackerTest, ForwardsNamedScreensToTheHandler)
{
    QStringList seen;
    // Relies on no handler being set when the test starts. The name is dropped and isn't replayed
    // once a handler arrives.
    UIViewControllerTracker::trackCategory(QStringLiteral("ignored: no handler yet"));
    ScreenTracker::setHandler([&](const QString &name) { seen.append(name); });
    UIViewControllerTracker::trackCategory(QStringLiteral("看帖"));
    UIViewControllerTracker::trackCategory(QString());
    UIViewControllerTracker::trackCategory(QStringLiteral(""));
    // The handler holds a reference to seen, so it must be removed before seen goes out of scope.
    ScreenTracker::setHandler({});
    EXPECT_FALSE(ScreenTracker::hasHandler());
    UIViewControllerTracker::trackCategory(QStringLiteral("after"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("看帖")}));
}

TEST(HelpersNSNumberCTEXTest, Comparisons)
{
    using namespace NSNumberCTEX;
    struct Case
    {
        QVariant a, b;
        bool lt, le, gt, ge;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The 64-bit pair is 2^53 + 1 and 2^53, which become equal as doubles, so whole numbers have
    // to be compared as integers. NaN is unordered: even the two or-equal forms are false.
    const Case cases[] = {
        {3, 3, false, true, false, true},
        {1, 1.5, true, true, false, false},
        {qint64(9007199254740993LL), qint64(9007199254740992LL), false, false, true, true},
        {2.0, 2, false, true, false, true},
        {nan, 1.0, false, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isLessThan(c.a, c.b), c.lt) << c.a.toString().toStdString();
        EXPECT_EQ(isLessThanOrEqualTo(c.a, c.b), c.le) << c.a.toString().toStdString();
        EXPECT_EQ(isGreaterThan(c.a, c.b), c.gt) << c.a.toString().toStdString();
        EXPECT_EQ(isGreaterThanOrEqualTo(c.a, c.b), c.ge) << c.a.toString().toStdString();
    }
}

TEST(HelpersNSNumberCTEXTest, DecimalFormatting)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale saved = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    // The second argument sizes the groups left of the last three digits: 2 gives 12,34,567 and 3
    // gives 1,234,567.
    EXPECT_EQ(NSNumberCTEX::stringOfDecimalCount(1234567, 2), "12,34,567");
    EXPECT_EQ(NSNumberCTEX::stringOfDecimalCount(1234567, 3), "1,234,567");
    EXPECT_EQ(NSNumberCTEX::stringOfDecimalCount(2.0005, 3), "2.001") << "half up, not half even";
    EXPECT_EQ(NSNumberCTEX::stringOfDecimalCount(-1234.5, 3), "-1,234.5");
    EXPECT_TRUE(NSNumberCTEX::stringOfDecimalCount(QStringLiteral("x"), 3).isNull());
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this restore.
    icu::Locale::setDefault(saved, status);
}

// A global, because qInstallMessageHandler takes a plain function pointer, which can't capture a
// local list.
QStringList gLogged;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    gLogged.append(message);
}

TEST(HelpersZNLogTest, PutsThePositionBeforeTheMessage)
{
    gLogged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    ZNLog::file("/some/dir/Source.cpp", "load", 42, "got %d items from %s", 5, "cache");
    // A null format logs nothing, hence the single entry expected below.
    ZNLog::file("/some/dir/Source.cpp", "load", 43, nullptr);
    qInstallMessageHandler(previous);
    EXPECT_EQ(gLogged, QStringList({"Source.cpp:42 load; got 5 items from cache"}));
}

} // namespace
