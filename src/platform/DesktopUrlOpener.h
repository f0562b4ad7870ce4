#pragma once

#include "platform/UrlOpener.h"

namespace platform {

// Opens addresses with the desktop's handlers (QDesktopServices).
class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

} // namespace platform
