#pragma once

#include <QBrush>
#include <QColor>
#include <QString>

class QPainter;

// Colours from and to texts. Colours are kept as text in eight hexadecimal
// digits, red, green, blue, alpha ("A54A00FF"), without "#".
namespace UIColorEx {

// The colour of an RRGGBBAA text, read as one 32-bit hexadecimal number:
// leading blanks and a "0x" are skipped, reading stops at the first
// character that is not a hexadecimal digit, no digit reads as 0 and more
// than 32 bits read as all ones. So "#A54A00FF" is transparent black and a
// six-digit text lands in green, blue and alpha.
QColor vt_colorWithString(const QString &text);
// The same with the digits in alpha, red, green, blue order.
QColor colorWithARGBString(const QString &text);

// "#rrggbb" (lowercase), each component times 255 with the fraction dropped;
// a null text for an invalid or CMYK colour.
QString htmlHexString(const QColor &color);
// "#RRGGBB" (uppercase), components clamped to 0.0-1.0 first.
QString hexStringFromColor(const QColor &color);
// True for an invalid or CMYK colour and for one whose red, green, blue and
// alpha are all 0.
bool isNull(const QColor &color);

// Makes the colour the painter's fill and stroke; nothing for a null painter
// or an invalid colour.
void setToContext(const QColor &color, QPainter *painter);
void setFullToContext(const QColor &color, QPainter *painter);
// A brush painting the shipped image `name` as a pattern (no brush when the
// image can't be read).
QBrush imageColor(const QString &name);

// Kept for callers of the older interface; they report nothing.
void colorlog(const QColor &color);
QString getStringForHSL(float hue, float saturation, float lightness);
QString getStringForRGB(const QColor &color);

// The palette (opaque).
QColor lightBlueExColor();
QColor redExColor();
QColor greenExColor();
QColor blueExColor();
QColor yellowExColor();
QColor magentaExColor();
QColor cyanExColor();
QColor grayExColor();
QColor blackExColor();
QColor orangeExColor();
QColor darkGreenExColor();
QColor tealExColor();
QColor tanExColor();
QColor brownExColor();
QColor violetExColor();
QColor goldExColor();
QColor darkBlueExColor();
QColor pinkExColor();
QColor lavenderExColor();
QColor brickRedExColor();
QColor peachExColor();
QColor burgundyExColor();
QColor grassGreenExColor();
QColor ochreExColor();
QColor purpleExColor();
QColor lightGrayExColor();
QColor charcoalExColor();
QColor gridBlueExColor();
QColor gridOrangeExColor();
QColor fiestaExColor();
QColor lightOliveExColor();
QColor lipstickExColor();
QColor cuteTealExColor();
QColor sulphurExColor();
QColor gridGreenExColor();
QColor whiteExColor();

} // namespace UIColorEx
