#include "screens/posting/BBSPostImage.h"

#include "platform/AppFolders.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

std::unique_ptr<BBSPostImage> BBSPostImage::initWithImage(const QImage &image, bool png)
{
    if (image.isNull())
        return nullptr;
    const QString folder = platform::AppFolders::temp();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return nullptr;
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + (png ? u".png" : u".jpg");
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, png ? "PNG" : "JPEG") || !file.commit())
        return nullptr;
    return std::make_unique<BBSPostImage>(path);
}
