#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QObject;
namespace platform {
class BarButtonItem;
}

// The small pictures of the interface kit by their file names
// ("nav_btn_back.png", "nav_title_down_nt.png", ...). A picture shipped in
// the resources folder under that name wins; otherwise the kit draws its own
// artwork for the names it knows. Unknown names give a null pixmap. Pictures
// are made once and kept.
namespace UIKitImages {

QPixmap imageNamed(const QString &name);

// A bar button showing the picture `imageName`, or `title` where there is
// no such picture.
platform::BarButtonItem *barButton(const QString &imageName, const QString &title, std::function<void()> action,
                                   QObject *parent);

} // namespace UIKitImages
