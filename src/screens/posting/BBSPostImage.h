#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <memory>

// One picture attached to a post: the file it was saved to before the
// upload and the address the photo host gave it after.
class BBSPostImage
{
public:
    BBSPostImage() = default;
    explicit BBSPostImage(const QString &localPath) : mLocalPath(localPath) {}

    // Saves the picture into the temporary folder (PNG or JPEG) under a new
    // name; null when it can't be written.
    static std::unique_ptr<BBSPostImage> initWithImage(const QImage &image, bool png);

    QString mImageLocalPath() const { return mLocalPath; }
    void setMImageLocalPath(const QString &path) { mLocalPath = path; }
    QString mImageServerURL() const { return mServerURL; }
    void setMImageServerURL(const QString &url) { mServerURL = url; }

private:
    QString mLocalPath;
    QString mServerURL;
};
