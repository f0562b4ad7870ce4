/*
 * Builds colours from float components; the alpha helper works on a copy, so its argument is
 * untouched.
 */
#include "foundation/UIColorColorC.h"

namespace UIColorColorC {

QColor createRGBValue(float red, float green, float blue, float alpha)
{
    return QColor::fromRgbF(red, green, blue, alpha);
}

QColor colorFromRGBIntegers(float red, float green, float blue, float alpha)
{
    // 51 becomes 0.2 here, while alpha goes through unscaled.
    return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, alpha);
}

QColor createCopyWithAlpha(const QColor &color, float alpha)
{
    QColor copy = color;
    copy.setAlphaF(alpha);
    return copy;
}

} // namespace UIColorColorC
