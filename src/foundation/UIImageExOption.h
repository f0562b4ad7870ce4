#pragma once

#include <QImage>
#include <QSizeF>

// How a bitmap is turned to be seen upright (the camera's orientation).
enum class UIImageOrientation {
    Up,            // as stored
    Down,          // turned half round
    Left,          // turned a quarter counter-clockwise
    Right,         // turned a quarter clockwise
    UpMirrored,    // mirrored left to right
    DownMirrored,  // mirrored top to bottom
    LeftMirrored,  // mirrored, then turned counter-clockwise
    RightMirrored, // mirrored, then turned clockwise
};

namespace UIImageExOption {

// An upright copy of the image that fits within `size` keeping its aspect
// ratio: never larger than the image itself and never larger than `size` in
// either direction (the fit is made on the upright size). A null image for a
// null image or a target without area.
QImage scaledCopyOfSize(const QImage &image, const QSizeF &size,
                        UIImageOrientation orientation = UIImageOrientation::Up);

// The upright size of a bitmap of `size` in that orientation.
QSizeF uprightSize(const QSizeF &size, UIImageOrientation orientation);

} // namespace UIImageExOption
