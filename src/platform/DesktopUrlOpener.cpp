#include "platform/DesktopUrlOpener.h"

#include <QDebug>
#include <QDesktopServices>

namespace platform {

bool DesktopUrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || url.isRelative()) {
        qWarning().noquote() << "url is invalid:" << url.toString();
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        qWarning().noquote() << "nothing opens url:" << url.toString();
        return false;
    }
    return true;
}

} // namespace platform
