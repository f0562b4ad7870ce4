#pragma once

#include <QPixmap>
#include <QString>

// The shell's pictures by file name: the tab icons "tab_site_hot.png",
// "tab_bbs_site_nt_s.png", ... (a base name, "_nt" for night, "_s" for
// selected). A picture shipped in the resources folder under that name
// wins; otherwise the shell draws its own 30 x 30 point icon in the tab
// title colour of that mode and state. Unknown names give a null pixmap.
// Pictures are made once and kept.
namespace ShellImages {

QPixmap imageNamed(const QString &name);

// The tab icon base names the shell can draw.
QStringList drawnTabIconNames();

} // namespace ShellImages
