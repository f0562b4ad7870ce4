#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// Image edits that need no views. The snapshots of windows and views are in
// the UI kit (UIImageTddfViews).
namespace UIImageTddf {

// Writes the image as PNG; `atomically` writes a temporary file first and
// renames it. False for a null image or a failed write.
bool savePNGToPath(const QImage &image, const QString &path, bool atomically);

// The part of the image inside `rect` (in pixels, cut to the image); a null
// image when nothing of it is inside or the image is null.
QImage getImagePartRect(const QImage &image, const QRect &rect);

// A new image of the same size: white at `alpha`, masked by the image's own
// alpha, with the image drawn over it in the hue blend mode (the image's hue
// on white: its opaque parts turn white, its translucent parts lighten).
QImage imageBlendWhiteColor(const QImage &image, float alpha);

} // namespace UIImageTddf
