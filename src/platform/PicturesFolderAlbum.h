#pragma once

#include "platform/PhotoAlbum.h"

namespace platform {

// The album as a folder: each picture becomes a new PNG file there, named
// after the time it was saved ("dravik-20240131-235959.png", with "-2",
// "-3", ... when that name is taken).
class PicturesFolderAlbum : public PhotoAlbum
{
public:
    // An empty folder means the user's Pictures folder.
    explicit PicturesFolderAlbum(const QString &folder = QString());

    void saveImage(const QImage &image, Completion done) override;

    QString folder() const;
    // The file the last successful save wrote.
    QString lastSavedPath() const { return mLastSaved; }

private:
    QString mFolder;
    QString mLastSaved;
};

} // namespace platform
