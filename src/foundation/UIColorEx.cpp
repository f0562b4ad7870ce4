/*
 * Converts between hexadecimal text and colours, applies colours to painters and supplies a fixed
 * palette. Parsing turns the text into one 32-bit number, cuts that into four bytes and assigns
 * them to channels, so the two parsers differ only in where they look for alpha. Formatting goes
 * the other way: it first rejects colours without RGB components, then scales each channel to a
 * byte and drops alpha. Nothing is remembered between calls.
 */
#include "foundation/UIColorEx.h"

#include "platform/AppFolders.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <cctype>
#include <cmath>

namespace UIColorEx {
namespace {

// The platform scanner's reading of a hexadecimal number.
quint32 scanHex(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    auto isHex = [](QChar c) { return c.unicode() < 128 && isxdigit(c.toLatin1()); };
    // The prefix is skipped only when a hexadecimal digit follows it. "0x1F" is read from the "1",
    // while "0xZZ" is read as its leading "0" and stops at the "x".
    if (i + 2 < n && text.at(i) == QLatin1Char('0')
        && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')) && isHex(text.at(i + 2)))
        i += 2;
    quint64 value = 0;
    bool overflow = false;
    for (; i < n; ++i) {
        // A character outside Latin-1 becomes 0 here, which is no digit, so it ends the number
        // like any other stray character.
        const char c = text.at(i).toLatin1();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + quint64(digit);
        // Cutting back to 32 bits on each round keeps the 64-bit value from wrapping on a long
        // text, and the flag remembers that something was lost. "100000000" (nine digits) sets it
        // and ends as FFFFFFFF; leading zeros never do.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value &= 0xFFFFFFFFull;
        }
    }
    return overflow ? 0xFFFFFFFFu : quint32(value);
}

// The four bytes arrive in text order and the flag decides which is alpha. 80, FF, 00, 00 is
// half-transparent red with alpha first, but a fully transparent yellow-green with alpha last.
QColor fromBytes(quint32 first, quint32 second, quint32 third, quint32 fourth, bool alphaFirst)
{
    const float a = float(alphaFirst ? first : fourth) / 255.0f;
    const float r = float(alphaFirst ? second : first) / 255.0f;
    const float g = float(alphaFirst ? third : second) / 255.0f;
    const float b = float(alphaFirst ? fourth : third) / 255.0f;
    return QColor::fromRgbF(r, g, b, a);
}

QColor fromNumber(quint32 v, bool alphaFirst)
{
    // The highest byte is the first pair of an eight-digit text: A54A00FF is passed on as A5, 4A,
    // 00, FF.
    return fromBytes((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, alphaFirst);
}

bool hasRgbComponents(const QColor &color)
{
    // HSV and HSL colours count because QColor converts them when a red, green or blue component
    // is read. CMYK and invalid colours fall to the default.
    switch (color.spec()) {
    case QColor::Rgb:
    case QColor::ExtendedRgb:
    case QColor::Hsv:
    case QColor::Hsl:
        return true;
    default:
        return false;
    }
}

// A 0.0-1.0 component as 0-255 with the fraction dropped; the tiny bias
// keeps 165/255 from reading back as 164 through rounding noise.
int to255(double component)
{
    // Extended RGB colours can hold components outside 0.0-1.0, so both ends are cut off before
    // scaling; otherwise a channel could need more than two digits.
    if (component <= 0.0)
        return 0;
    if (component >= 1.0)
        return 255;
    return int(std::floor(component * 255.0 + 1e-6));
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

} // namespace

QColor vt_colorWithString(const QString &text)
{
    return fromNumber(scanHex(text), false);
}

QColor colorWithARGBString(const QString &text)
{
    return fromNumber(scanHex(text), true);
}

QString htmlHexString(const QColor &color)
{
    if (!color.isValid() || !hasRgbComponents(color))
        return {};
    // Alpha is not written: the colour parsed from "A54A00FF" comes back as "#a54a00".
    return QString::asprintf("#%02x%02x%02x", to255(color.redF()), to255(color.greenF()), to255(color.blueF()));
}

QString hexStringFromColor(const QColor &color)
{
    if (!color.isValid() || !hasRgbComponents(color))
        return {};
    return QString::asprintf("#%02X%02X%02X", to255(color.redF()), to255(color.greenF()), to255(color.blueF()));
}

bool isNull(const QColor &color)
{
    if (!color.isValid() || !hasRgbComponents(color))
        return true;
    // Text without any leading digits parses to 0 and so counts as null here, just like
    // "00000000". Opaque black does not, because its alpha is 1.
    return color.redF() == 0 && color.greenF() == 0 && color.blueF() == 0 && color.alphaF() == 0;
}

void setToContext(const QColor &color, QPainter *painter)
{
    if (!painter || !color.isValid())
        return;
    painter->setBrush(color);
    // The current pen is changed and set again, so its width and style survive; only its colour is
    // new.
    QPen pen = painter->pen();
    pen.setColor(color);
    painter->setPen(pen);
}

void setFullToContext(const QColor &color, QPainter *painter)
{
    setToContext(color, painter);
}

QBrush imageColor(const QString &name)
{
    const QImage image(platform::AppFolders::resource(name));
    if (image.isNull())
        return QBrush();
    return QBrush(image);
}

void colorlog(const QColor &) {}
QString getStringForHSL(float, float, float) { return {}; }
QString getStringForRGB(const QColor &) { return {}; }

// Components are fractions of 1.0, not bytes. This one formats as "#4f99ff": 0.31 * 255 is 79.05,
// cut to 79 (4f), and 0.6 * 255 is 153 (99).
QColor lightBlueExColor() { return rgb(0.31, 0.6, 1.0); }
QColor redExColor() { return rgb(1.0, 0.0, 0.0); }
QColor greenExColor() { return rgb(0.31, 1.0, 0.31); }
QColor blueExColor() { return rgb(0.0, 0.0, 1.0); }
QColor yellowExColor() { return rgb(1.0, 1.0, 0.31); }
QColor magentaExColor() { return rgb(1.0, 0.31, 1.0); }
QColor cyanExColor() { return rgb(0.0, 1.0, 1.0); }
QColor grayExColor() { return rgb(0.5, 0.5, 0.5); }
QColor blackExColor() { return rgb(0.0, 0.0, 0.0); }
QColor orangeExColor() { return rgb(1.0, 0.4, 0.0); }
QColor darkGreenExColor() { return rgb(0.0, 0.4, 0.0); }
QColor tealExColor() { return rgb(0.0, 0.6, 0.6); }
QColor tanExColor() { return rgb(0.8, 0.6, 0.4); }
QColor brownExColor() { return rgb(0.6, 0.2, 0.0); }
QColor violetExColor() { return rgb(0.6, 0.2, 1.0); }
QColor goldExColor() { return rgb(1.0, 0.6, 0.0); }
QColor darkBlueExColor() { return rgb(0.0, 0.0, 0.53); }
QColor pinkExColor() { return rgb(1.0, 0.6, 0.8); }
QColor lavenderExColor() { return rgb(0.6, 0.6, 1.0); }
QColor brickRedExColor() { return rgb(0.6, 0.0, 0.0); }
QColor peachExColor() { return rgb(1.0, 0.6, 0.6); }
QColor burgundyExColor() { return rgb(0.6, 0.0, 0.2); }
QColor grassGreenExColor() { return rgb(0.6, 0.8, 0.0); }
QColor ochreExColor() { return rgb(0.6, 0.4, 0.0); }
QColor purpleExColor() { return rgb(0.4, 0.0, 0.4); }
QColor lightGrayExColor() { return rgb(0.73, 0.73, 0.73); }
QColor charcoalExColor() { return rgb(0.67, 0.64, 0.71); }
QColor gridBlueExColor() { return rgb(0.48, 0.73, 0.85); }
QColor gridOrangeExColor() { return rgb(1.0, 0.71, 0.42); }
QColor fiestaExColor() { return rgb(0.97, 0.35, 0.42); }
QColor lightOliveExColor() { return rgb(0.55, 0.65, 0.42); }
QColor lipstickExColor() { return rgb(0.81, 0.51, 0.71); }
QColor cuteTealExColor() { return rgb(0.51, 0.81, 0.76); }
QColor sulphurExColor() { return rgb(0.81, 0.81, 0.51); }
QColor gridGreenExColor() { return rgb(0.61, 0.87, 0.61); }
QColor whiteExColor() { return rgb(1.0, 1.0, 1.0); }

} // namespace UIColorEx
