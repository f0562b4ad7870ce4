/*
 * Saves images as PNG, cuts out rectangles and blends images towards white. The three functions
 * are independent and leave their input image unchanged.
 */
#include "foundation/UIImageTddf.h"

#include "platform/PrivateFile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace UIImageTddf {

bool savePNGToPath(const QImage &image, const QString &path, bool atomically)
{
    if (image.isNull() || path.isEmpty())
        return false;
    // Encoding goes to memory first, so an image that can't be encoded leaves an existing file
    // untouched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    if (atomically) {
        QSaveFile file(path);
        // The order counts: commit replaces the target only after every byte was accepted, and
        // without it QSaveFile discards its temporary file.
        return platform::PrivateFile::open(file) && file.write(png) == png.size() && file.commit();
    }
    QFile file(path);
    constexpr QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Truncating drops the old content at once, so unlike the atomic branch a failed write does
    // not keep it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, owner))
        return false;
    // An older file keeps its permissions when opened: it is restricted too.
    return file.setPermissions(owner) && file.write(png) == png.size();
}

QImage getImagePartRect(const QImage &image, const QRect &rect)
{
    if (image.isNull())
        return {};
    // Without clipping, copy would fill the outside area with blank pixels. A 20-wide rectangle
    // starting at x = 90 of a 100-wide image yields 10 columns.
    const QRect part = rect.intersected(image.rect());
    if (part.isEmpty())
        return {};
    return image.copy(part);
}

QImage imageBlendWhiteColor(const QImage &image, float alpha)
{
    if (image.isNull())
        return {};
    // The loop reads each pixel as a QRgb with unpremultiplied channels, which this format
    // guarantees.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    out.setDevicePixelRatio(image.devicePixelRatio());
    const double a = std::clamp(double(alpha), 0.0, 1.0);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const double as = qAlpha(in[x]) / 255.0;
            // The backdrop: white at `alpha`, clipped by the image's alpha.
            const double ab = a * as;
            // Hue of the image over white keeps white's saturation (none) and
            // luminosity (full): the blend result is white. Mixed by the
            // backdrop's coverage, then composited source-over.
            auto channel = [&](int c) {
                const double cs = c / 255.0;
                // Opaque black at alpha 0.5 has ab = 0.5 and cs = 0, so mixed is 0.5 and the
                // stored channel is 128.
                const double mixed = (1.0 - ab) * cs + ab * 1.0;
                return as * mixed + (1.0 - as) * ab;  // premultiplied
            };
            const double ao = as + ab * (1.0 - as);
            // A fully transparent pixel has no coverage at all, and dividing by ao would be 0/0.
            if (ao <= 0.0) {
                dst[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            const auto unpremultiply = [&](double premultiplied) {
                // Division by the output coverage restores straight channels; adding 0.5 rounds to
                // the nearest byte.
                return int(std::clamp(premultiplied / ao, 0.0, 1.0) * 255.0 + 0.5);
            };
            dst[x] = qRgba(unpremultiply(channel(qRed(in[x]))), unpremultiply(channel(qGreen(in[x]))),
                           unpremultiply(channel(qBlue(in[x]))), int(ao * 255.0 + 0.5));
        }
    }
    return out;
}

} // namespace UIImageTddf
