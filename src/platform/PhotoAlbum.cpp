#include "platform/PhotoAlbum.h"

#include "platform/PicturesFolderAlbum.h"

#include <QMutex>

namespace platform {
namespace {

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::shared_ptr<PhotoAlbum> &current()
{
    static std::shared_ptr<PhotoAlbum> album;
    return album;
}

} // namespace

PhotoAlbum::~PhotoAlbum() = default;

std::shared_ptr<PhotoAlbum> PhotoAlbum::shared()
{
    QMutexLocker locker(&sharedLock());
    if (!current())
        current() = std::make_shared<PicturesFolderAlbum>();
    return current();
}

std::shared_ptr<PhotoAlbum> PhotoAlbum::setShared(std::shared_ptr<PhotoAlbum> album)
{
    QMutexLocker locker(&sharedLock());
    std::swap(current(), album);
    return album;
}

} // namespace platform
