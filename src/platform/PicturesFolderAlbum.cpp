#include "platform/PicturesFolderAlbum.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

PicturesFolderAlbum::PicturesFolderAlbum(const QString &folder) : mFolder(folder)
{
}

QString PicturesFolderAlbum::folder() const
{
    if (!mFolder.isEmpty())
        return mFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() + QStringLiteral("/Pictures") : pictures;
}

void PicturesFolderAlbum::saveImage(const QImage &image, Completion done)
{
    QString error;
    const QString dir = folder();
    if (image.isNull()) {
        error = QStringLiteral("图片无效，无法保存");
    } else if (!QDir().mkpath(dir)) {
        error = QStringLiteral("无法打开相册文件夹");
    } else {
        const QString stem = QStringLiteral("dravik-") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString path = dir + QLatin1Char('/') + stem + QStringLiteral(".png");
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = dir + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".png");
        if (image.save(path, "PNG"))
            mLastSaved = path;
        else
            error = QStringLiteral("图片保存失败");
    }
    if (done)
        done(error);
}

} // namespace platform
