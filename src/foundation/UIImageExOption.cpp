/*
 * Turns a stored bitmap upright and then shrinks it to fit a target size. The order matters: a
 * quarter turn swaps width and height, so the fit is measured on the turned image.
 */
#include "foundation/UIImageExOption.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

bool isQuarterTurn(UIImageOrientation orientation)
{
    switch (orientation) {
    case UIImageOrientation::Left:
    case UIImageOrientation::Right:
    case UIImageOrientation::LeftMirrored:
    case UIImageOrientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

QImage upright(const QImage &image, UIImageOrientation orientation)
{
    switch (orientation) {
    case UIImageOrientation::Up:
        return image;
    case UIImageOrientation::Down:
        return image.transformed(QTransform().rotate(180));
    case UIImageOrientation::Left:
        return image.transformed(QTransform().rotate(-90));
    case UIImageOrientation::Right:
        return image.transformed(QTransform().rotate(90));
    case UIImageOrientation::UpMirrored:
        return image.mirrored(true, false);
    case UIImageOrientation::DownMirrored:
        return image.mirrored(false, true);
    case UIImageOrientation::LeftMirrored:
        // Mirroring must come first: turning first and mirroring afterwards would give the
        // RightMirrored result.
        return image.mirrored(true, false).transformed(QTransform().rotate(-90));
    case UIImageOrientation::RightMirrored:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    }
    // A value outside the enumeration gives a null image, which the scaling function passes on.
    return {};
}

} // namespace

namespace UIImageExOption {

QSizeF uprightSize(const QSizeF &size, UIImageOrientation orientation)
{
    return isQuarterTurn(orientation) ? size.transposed() : size;
}

QImage scaledCopyOfSize(const QImage &image, const QSizeF &size, UIImageOrientation orientation)
{
    // The negated comparisons also reject NaN, and sides of at least 1 keep the upper clamp bounds
    // below from falling under 1.
    if (image.isNull() || !(size.width() >= 1.0) || !(size.height() >= 1.0))
        return {};
    const QImage turned = upright(image, orientation);
    if (turned.isNull())
        return {};
    const double w = turned.width();
    const double h = turned.height();
    // One factor for both sides: the image keeps its shape, fits the target
    // in both directions and is never enlarged.
    const double factor = std::min({size.width() / w, size.height() / h, 1.0});
    if (factor >= 1.0)
        return turned;
    // 4000 x 3000 into 1000 x 1000 has factor 0.25 and gives 1000 x 750. The clamp keeps a very
    // thin image at least one pixel wide, and stops rounding from passing a fractional target:
    // 100.6 rounds to 101 but is held at 100.
    const int outW = std::clamp(int(std::lround(w * factor)), 1, int(std::floor(size.width())));
    const int outH = std::clamp(int(std::lround(h * factor)), 1, int(std::floor(size.height())));
    return turned.scaled(outW, outH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace UIImageExOption
