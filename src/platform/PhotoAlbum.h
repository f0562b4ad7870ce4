#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// The user's photo album. Main thread.
class PhotoAlbum
{
public:
    // Called once the picture is written: a null error on success, else a
    // description fit to show the user.
    using Completion = std::function<void(const QString &error)>;

    virtual ~PhotoAlbum();

    virtual void saveImage(const QImage &image, Completion done) = 0;

    // The process-wide album (a PicturesFolderAlbum on the user's Pictures
    // folder unless replaced).
    static std::shared_ptr<PhotoAlbum> shared();
    // Replaces the shared album and answers the previous one; nullptr goes
    // back to the default.
    static std::shared_ptr<PhotoAlbum> setShared(std::shared_ptr<PhotoAlbum> album);
};

} // namespace platform
