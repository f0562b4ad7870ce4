#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the browsing screens by file name: the favourite marks
// ("topic_btn_favor.png", "topic_btn_unfavor.png" and their "_nt" night
// forms) and the write button ("nav_btn_write.png", "nav_btn_write_nt.png").
// A picture of the interface kit or the resources folder of that name wins;
// otherwise the screens draw their own. Unknown names give a null pixmap.
namespace BrowseImages {

QPixmap imageNamed(const QString &name);

} // namespace BrowseImages
