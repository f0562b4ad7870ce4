#pragma once

#include <QColor>

// Colours from numeric components (RGB, 0.0-1.0 unless said otherwise).
namespace UIColorColorC {

QColor createRGBValue(float red, float green, float blue, float alpha);
// Red, green and blue from 0 to 255; alpha from 0.0 to 1.0.
QColor colorFromRGBIntegers(float red, float green, float blue, float alpha);
QColor createCopyWithAlpha(const QColor &color, float alpha);

} // namespace UIColorColorC
