#include "screens/posting/Smile.h"

#include "foundation/AtomicFile.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"

#include <QDir>
#include <QFileInfo>

QString Smile::imagePath() const
{
    // The name comes from a data file: a bare file name only.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return QDir(Utility::AppDocumentSmileDir()).filePath(name);
}

bool Smile::fetchIcon(const QString &path)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    HttpRequest request(address);
    request.setTimeOutSeconds(kFetchTimeOutSeconds);
    request.setUseCookiePersistence(false);
    request.addRequestHeader("Referer", address.toEncoded());
    request.startSynchronous();
    const QByteArray data = request.responseData();
    if (request.responseStatusCode() != 200 || data.isEmpty() || QImage::fromData(data).isNull())
        return false;
    return AtomicFile::write(path, data);
}

QImage Smile::localImage() const
{
    const QString path = imagePath();
    return path.isNull() ? QImage() : QImage(path);
}

QImage Smile::getSmileImage()
{
    const QString path = imagePath();
    if (path.isNull())
        return {};
    QImage icon(path);
    if (icon.isNull() && fetchIcon(path))
        icon.load(path);
    return icon;
}

QUrl Smile::getSmileImageLocalURL()
{
    const QString path = imagePath();
    if (path.isNull())
        return {};
    if (!QFileInfo::exists(path) && !fetchIcon(path))
        return {};
    return QUrl::fromLocalFile(path);
}
