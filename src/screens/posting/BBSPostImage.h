#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

// One picture picked while composing: saved to a file in the temporary
// folder, then known by the address the photo host gave it.
class BBSPostImage
{
public:
    // A picked picture is scaled so that its longer side is at most this,
    // and refused when its encoded form is still larger than the upload
    // limit.
    static constexpr int kMaxSide = 2048;
    static constexpr qint64 kMaxUploadBytes = 5 * 1024 * 1024;
    static constexpr int kJpegQuality = 75;

    BBSPostImage() = default;
    explicit BBSPostImage(const QString &localPath) : mImageLocalPath(localPath) {}

    // A new identifier in its standard text form; null when none could be
    // made.
    static QString UUID();

    bool saveJPEGImageToLocalTemp(const QImage &image);
    bool saveImageToLocalTemp(const QImage &image);
    // Saves ready JPEG bytes (a prepared picture) the same way.
    bool saveJPEGDataToLocalTemp(const QByteArray &jpeg);
    // "<img src="address">"; null without a server address.
    QString imgNodeForServerURL() const;

    // The plain values a draft keeps, and back.
    QVariantMap toDraft() const;
    static BBSPostImage fromDraft(const QVariantMap &values);

    QString mImageLocalPath;
    QString mImageServerURL;
    QString mImageDes;
    QString mImageServerHTMLNode;

private:
    bool saveData(const QByteArray &data, const char *suffix);
};

// A picked file made ready for the upload off the interface thread: read
// (orientation applied), scaled to BBSPostImage::kMaxSide, encoded as JPEG.
struct PreparedPicture
{
    QByteArray jpeg;
    QSize size;
    // Empty on success; else the tip to show.
    QString error;
};

namespace PostImagePreparer {

// The work itself (any thread).
PreparedPicture prepare(const QString &filePath);
// Runs prepare() on the thread pool and hands the result to `done` on the
// receiver's thread, unless `receiver` is gone by then.
void prepareAsync(const QString &filePath, QObject *receiver, std::function<void(PreparedPicture)> done);

} // namespace PostImagePreparer
