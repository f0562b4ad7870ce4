#pragma once

#include <QUrl>
#include <memory>

namespace platform {

// Everything handed to the system to open: web pages in the browser, mail,
// phone and store addresses.
class UrlOpener
{
public:
    virtual ~UrlOpener();

    // False when the address is not valid or nothing could open it.
    virtual bool open(const QUrl &url) = 0;

    // The process-wide opener (a DesktopUrlOpener unless replaced).
    static std::shared_ptr<UrlOpener> shared();
    // Replaces the shared opener and answers the previous one; nullptr goes
    // back to the desktop opener.
    static std::shared_ptr<UrlOpener> setShared(std::shared_ptr<UrlOpener> opener);
};

class RecordingUrlOpener;

// For tests: installs a RecordingUrlOpener for its lifetime.
class ScopedUrlOpener
{
public:
    ScopedUrlOpener();
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener &) = delete;
    ScopedUrlOpener &operator=(const ScopedUrlOpener &) = delete;

    RecordingUrlOpener &opener() const { return *mOpener; }

private:
    std::shared_ptr<RecordingUrlOpener> mOpener;
    std::shared_ptr<UrlOpener> mPrevious;
};

} // namespace platform
