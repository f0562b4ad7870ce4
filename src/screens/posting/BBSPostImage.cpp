#include "screens/posting/BBSPostImage.h"

#include "foundation/AtomicFile.h"
#include "platform/AppFolders.h"
#include "platform/PoolWork.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QUuid>

QString BBSPostImage::UUID()
{
    const QUuid id = QUuid::createUuid();
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces).toUpper();
}

bool BBSPostImage::saveData(const QByteArray &data, const char *suffix)
{
    if (data.isEmpty())
        return false;
    const QString id = UUID();
    if (id.isNull())
        return false;
    const QString path = QDir(platform::AppFolders::temp()).filePath(id + QLatin1String(suffix));
    if (!AtomicFile::write(path, data))
        return false;
    mImageLocalPath = path;
    return true;
}

bool BBSPostImage::saveJPEGImageToLocalTemp(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    if (image.isNull() || !image.save(&buffer, "JPEG", kJpegQuality))
        return false;
    return saveData(data, ".jpg");
}

bool BBSPostImage::saveImageToLocalTemp(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return false;
    return saveData(data, ".png");
}

bool BBSPostImage::saveJPEGDataToLocalTemp(const QByteArray &jpeg)
{
    return saveData(jpeg, ".jpg");
}

QString BBSPostImage::imgNodeForServerURL() const
{
    if (mImageServerURL.isEmpty())
        return {};
    return QStringLiteral("<img src=\"%1\">").arg(mImageServerURL);
}

QVariantMap BBSPostImage::toDraft() const
{
    return {{QStringLiteral("mImageLocalPath"), mImageLocalPath}, {QStringLiteral("mImageServerURL"), mImageServerURL}};
}

BBSPostImage BBSPostImage::fromDraft(const QVariantMap &values)
{
    BBSPostImage image;
    image.mImageLocalPath = values.value(QStringLiteral("mImageLocalPath")).toString();
    image.mImageServerURL = values.value(QStringLiteral("mImageServerURL")).toString();
    return image;
}

PreparedPicture PostImagePreparer::prepare(const QString &filePath)
{
    PreparedPicture result;
    QImageReader reader(filePath);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        result.error = QStringLiteral("所选文件不是图片，无法上传。");
        return result;
    }
    // Scaled while decoding: a large photo is never held at full size.
    QSize size = reader.size();
    if (size.isValid() && qMax(size.width(), size.height()) > BBSPostImage::kMaxSide) {
        size.scale(BBSPostImage::kMaxSide, BBSPostImage::kMaxSide, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        result.error = QStringLiteral("图片无法读取，请换一张。");
        return result;
    }
    if (qMax(image.width(), image.height()) > BBSPostImage::kMaxSide)
        image = image.scaled(BBSPostImage::kMaxSide, BBSPostImage::kMaxSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QBuffer buffer(&result.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(BBSPostImage::kJpegQuality);
    if (!writer.write(image)) {
        result.jpeg.clear();
        result.error = QStringLiteral("图片无法读取，请换一张。");
        return result;
    }
    result.size = image.size();
    if (result.jpeg.size() > BBSPostImage::kMaxUploadBytes) {
        result.jpeg.clear();
        result.error = QStringLiteral("图片太大，无法上传。");
    }
    return result;
}

void PostImagePreparer::prepareAsync(const QString &filePath, QObject *receiver,
                                     std::function<void(PreparedPicture)> done)
{
    if (!receiver)
        return;
    // Delivered on the receiver's thread, and only while it lives.
    platform::PoolWork::start(
        receiver, [filePath] { return prepare(filePath); },
        [done = std::move(done)](const PreparedPicture &prepared) { done(prepared); });
}
