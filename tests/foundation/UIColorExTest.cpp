/*
 * Checks colours read from hexadecimal text, written back as text, tested for null and set on a
 * painter. Reading treats the text as one 32-bit number with red in the top byte and alpha in the
 * lowest, which explains the results for short, long and malformed input. Writing drops alpha and
 * gives a null text for colours it cannot express. The palette is checked as a whole, for opaque
 * and distinct entries.
 */
#include "foundation/UIColorColorC.h"
#include "foundation/UIColorEx.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace UIColorEx;

namespace {

// Channels as integers from 0 to 255, so that a failed comparison names the channel and its value.
struct Rgba
{
    int r, g, b, a;
};

Rgba bytes(const QColor &c)
{
    return {c.red(), c.green(), c.blue(), c.alpha()};
}

TEST(HelpersUIColorEx, ReadsRedGreenBlueAlphaTexts)
{
    struct Case
    {
        const char *text;
        Rgba expected;
    };
    // Short text is not padded on the right: "A54A00" is the number 0x00A54A00, so red is 0 and A5
    // moves to green. Leading spaces and 0x are accepted, and reading stops at the first character
    // that is no digit, which leaves 0 if there was none before it.
    const Case cases[] = {
        {"A54A00FF", {0xA5, 0x4A, 0x00, 0xFF}},
        {"a54a00ff", {0xA5, 0x4A, 0x00, 0xFF}},
        {"#A54A00FF", {0, 0, 0, 0}},           // "#" is no digit: transparent black
        {"A54A00", {0, 0xA5, 0x4A, 0x00}},     // six digits land in green, blue and alpha
        {"  0xFF0000FF", {0xFF, 0, 0, 0xFF}},
        {"123456789", {0xFF, 0xFF, 0xFF, 0xFF}}, // more than 32 bits: all ones
        {"0000000080", {0, 0, 0, 0x80}},       // leading zeros are no overflow
        {"FF00FF80zz", {0xFF, 0, 0xFF, 0x80}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const Rgba got = bytes(vt_colorWithString(QString::fromLatin1(c.text)));
        EXPECT_EQ(got.r, c.expected.r) << c.text;
        EXPECT_EQ(got.g, c.expected.g) << c.text;
        EXPECT_EQ(got.b, c.expected.b) << c.text;
        EXPECT_EQ(got.a, c.expected.a) << c.text;
    }
    // The ARGB form puts alpha first, so FF moves from the end to the front for the same colour.
    EXPECT_EQ(colorWithARGBString(QStringLiteral("FFA54A00")), vt_colorWithString(QStringLiteral("A54A00FF")));
    EXPECT_FLOAT_EQ(vt_colorWithString(QStringLiteral("A54A00FF")).redF(), 0xA5 / 255.0f);
}

TEST(HelpersUIColorEx, HtmlAndHexTexts)
{
    EXPECT_EQ(htmlHexString(QColor(Qt::white)), QStringLiteral("#ffffff"));
    EXPECT_EQ(htmlHexString(vt_colorWithString(QStringLiteral("A54A00FF"))), QStringLiteral("#a54a00"));
    // 0.5 * 255 is 127.5, which is cut to 127, or 7f. Rounding would give 80, the result for the
    // integer 128 in the next check.
    EXPECT_EQ(htmlHexString(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#7f7f7f")); // fraction dropped
    EXPECT_EQ(htmlHexString(QColor(128, 128, 128)), QStringLiteral("#808080"));
    // An HSV colour is converted to RGB before writing, but a CMYK one gives a null text, as an
    // invalid colour does.
    EXPECT_EQ(htmlHexString(QColor::fromHsv(0, 255, 255)), QStringLiteral("#ff0000"));
    EXPECT_TRUE(htmlHexString(QColor()).isNull());
    EXPECT_TRUE(htmlHexString(QColor::fromCmyk(0, 0, 0, 255)).isNull());

    EXPECT_EQ(hexStringFromColor(vt_colorWithString(QStringLiteral("A54A00FF"))), QStringLiteral("#A54A00"));
    // Channels outside 0 to 1 are clamped before scaling: 1.5 becomes FF and -0.2 becomes 00.
    EXPECT_EQ(hexStringFromColor(QColor::fromRgbF(1.5f, -0.2f, 0.5f)), QStringLiteral("#FF007F"));
}

TEST(HelpersUIColorEx, NullColours)
{
    EXPECT_TRUE(isNull(QColor()));
    EXPECT_TRUE(isNull(vt_colorWithString(QStringLiteral("00000000"))));
    EXPECT_FALSE(isNull(vt_colorWithString(QStringLiteral("000000FF"))));
    // Blue is 1 and alpha 0 here. The colour is invisible but not null, since null needs all four
    // channels at zero, not just alpha.
    EXPECT_FALSE(isNull(vt_colorWithString(QStringLiteral("00000100"))));
    EXPECT_TRUE(isNull(QColor::fromCmyk(10, 10, 10, 10)));
}

TEST(HelpersUIColorEx, PaletteAndComponents)
{
    EXPECT_EQ(htmlHexString(lightGrayExColor()), QStringLiteral("#bababa"));
    const QList<QColor> palette = {
        lightBlueExColor(), redExColor(),      greenExColor(),      blueExColor(),       yellowExColor(),
        magentaExColor(),   cyanExColor(),     grayExColor(),       blackExColor(),      orangeExColor(),
        darkGreenExColor(), tealExColor(),     tanExColor(),        brownExColor(),      violetExColor(),
        goldExColor(),      darkBlueExColor(), pinkExColor(),       lavenderExColor(),   brickRedExColor(),
        peachExColor(),     burgundyExColor(), grassGreenExColor(), ochreExColor(),      purpleExColor(),
        lightGrayExColor(), charcoalExColor(), gridBlueExColor(),   gridOrangeExColor(), fiestaExColor(),
        lightOliveExColor(), lipstickExColor(), cuteTealExColor(), sulphurExColor(),    gridGreenExColor(),
        whiteExColor(),
    };
    for (qsizetype i = 0; i < palette.size(); ++i) {
        EXPECT_EQ(palette.at(i).alpha(), 255);
        // Starting at i + 1 compares each pair once and no colour with itself. A new palette entry
        // must differ from all the others to pass.
        for (qsizetype j = i + 1; j < palette.size(); ++j)
            EXPECT_NE(palette.at(i), palette.at(j)) << i << " and " << j;
    }
    const QColor dark = darkGreenExColor();
    EXPECT_GT(dark.green(), dark.red());
    EXPECT_LT(dark.lightness(), 128);

    // Red, green and blue are given from 0 to 255 but alpha from 0 to 1.
    EXPECT_EQ(UIColorColorC::colorFromRGBIntegers(255, 0, 128, 0.5f), QColor::fromRgbF(1.0f, 0.0f, 128 / 255.0f, 0.5f));
    // QColor stores channels in 16 bits, so 0.25 comes back as 16384 / 65535, about 0.250004, and
    // needs a tolerance.
    EXPECT_NEAR(UIColorColorC::createCopyWithAlpha(redExColor(), 0.25f).alphaF(), 0.25, 1e-4);
    EXPECT_EQ(UIColorColorC::createCopyWithAlpha(redExColor(), 0.25f).red(), 255);
}

TEST(HelpersUIColorEx, SetsFillAndStroke)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    // One call sets both brush and pen. Only the painter's state is read back, so the image's
    // pixels need no initial value.
    setToContext(redExColor(), &painter);
    EXPECT_EQ(painter.brush().color(), redExColor());
    EXPECT_EQ(painter.pen().color(), redExColor());
    setFullToContext(QColor(), &painter); // an invalid colour changes nothing
    EXPECT_EQ(painter.pen().color(), redExColor());
    // A null painter is accepted and the call does nothing.
    setToContext(blueExColor(), nullptr);
    painter.end();
}

} // namespace
