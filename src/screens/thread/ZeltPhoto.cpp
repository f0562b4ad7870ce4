/*
 * Holds one picture that comes from memory, a file or a web address, and gets it either at once or
 * in the background. Background work runs from obtainImageInBackgroundAndNotify through an
 * optional download to decodeInBackground, which tries for a screen-sized picture early, then to
 * decodeWhole and finish, where the delegate hears the result. mGeneration ties the steps
 * together: each one carries the number it started with and drops its result if a cancel or a
 * newer request has raised the count since. The flags mWorkingInBackground and mSynDownloading
 * hold off a second background request until finish or a cancel clears them.
 */
#include "screens/thread/ZeltPhoto.h"

#include "foundation/net/ContentAddress.h"
#include "foundation/net/HttpClient.h"
#include "platform/PoolWork.h"
#include "screens/thread/ZeltPhotoDelegate.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ZeltPhotoPtr ZeltPhoto::photoWithImage(const QImage &image)
{
    ZeltPhotoPtr photo(new ZeltPhoto);
    photo->mPhotoImage = image;
    // Marks the picture as having no source to load it from again, so releasePhoto keeps it.
    photo->mInMemory = true;
    return photo;
}

ZeltPhotoPtr ZeltPhoto::photoWithFilePath(const QString &path)
{
    ZeltPhotoPtr photo(new ZeltPhoto);
    photo->mPhotoPath = path;
    return photo;
}

ZeltPhotoPtr ZeltPhoto::photoWithURL(const QUrl &url)
{
    ZeltPhotoPtr photo(new ZeltPhoto);
    photo->mPhotoURL = url;
    return photo;
}

ZeltPhoto::~ZeltPhoto()
{
    // Cancelling while the photo still exists lets the finished handler run during the abort and
    // schedule the reply's deletion; that connection goes away with the photo.
    cancelCurrentImageLoad();
}

QNetworkAccessManager *ZeltPhoto::network()
{
    // The manager belongs to the application object and dies with it. The QPointer then reads
    // null, so a later call makes a new manager instead of using a dangling one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

QImage ZeltPhoto::decode(const QByteArray &bytes, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is read ahead of the pixels, so an oversized picture is scaled down as it is
    // decoded. The bound is square, so it holds whichever way the orientation turns the picture:
    // one twice as wide as the cap and less high comes out at half its width and height.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxDimension || size.height() > kMaxDimension))
        reader.setScaledSize(size.scaled(kMaxDimension, kMaxDimension, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

QSize ZeltPhoto::fittedSize(const QSize &size, const QSize &bounds)
{
    // Fits the picture inside the bounds but enlarges it at most four times. For 100x50 in
    // 1000x1000, the fit of 1000x500 is cut to 400x200.
    return size.scaled(bounds, Qt::KeepAspectRatio).boundedTo(size * 4);
}

// A quick route to the screen-sized picture. A null result means only that the shortcut does not
// apply, and decodeWhole then makes the fit from the full picture. A negative maxPixels sets no
// limit.
QImage ZeltPhoto::decodeFitted(const QByteArray &bytes, const QSize &bounds, qint64 maxPixels)
{
    if (bounds.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // JPEG decodes at a half, a quarter or an eighth of its size at once,
    // when the sides divide evenly (else the reader scales after a full
    // decode, as it does for the other formats). A picture turned upright is
    // left to the full decode.
    if (reader.format() != "jpeg")
        return QImage();
    const QSize size = reader.size();
    // The flag is part of every quarter turn, mirrored ones included. Those swap width and height,
    // so a target worked out from the stored size would have the wrong shape.
    if (!size.isValid() || (reader.transformation() & QImageIOHandler::TransformationRotate90))
        return QImage();
    if (maxPixels >= 0 && qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    const QSize target = fittedSize(size, bounds);
    int factor = 1;
    // Takes the strongest reduction that still covers the target, so the last scaling step never
    // enlarges. For 4000x3000 in 800x800 the target is 800x600: an eighth gives 500x375, too
    // small, while a quarter gives 1000x750, so factor is 4.
    for (int f = 8; f > 1 && factor == 1; f /= 2) {
        if (size.width() % f == 0 && size.height() % f == 0 && size.width() / f >= target.width() &&
            size.height() / f >= target.height())
            factor = f;
    }
    if (factor == 1)
        return QImage();
    reader.setScaledSize(size / factor);
    const QImage reduced = reader.read();
    if (reduced.isNull())
        return QImage();
    return reduced.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ZeltPhoto::fittedImage(const QSize &bounds) const
{
    // A fit made for other bounds is not handed out, so a caller whose size has changed gets a
    // null image.
    return bounds == mFittedFor ? mFittedImage : QImage();
}

// Failure shows in error, which must not be null, and not in the returned bytes: an empty file
// gives empty bytes with no error and fails later, in decode.
QByteArray ZeltPhoto::readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("Photo from file error: %1").arg(file.errorString());
        *error = file.errorString();
        return QByteArray();
    }
    if (file.size() > kMaxBytes) {
        *error = tooLargeText();
        return QByteArray();
    }
    // Read no more than the cap, in case the file grows meanwhile.
    QByteArray bytes = file.read(kMaxBytes + 1);
    // The one byte asked for beyond the cap tells a file of exactly kMaxBytes, which passes, from
    // a longer one.
    if (bytes.size() > kMaxBytes) {
        *error = tooLargeText();
        return QByteArray();
    }
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        *error = file.errorString();
    return bytes;
}

QString ZeltPhoto::tooLargeText()
{
    return QStringLiteral("图片超过%1MB").arg(kMaxBytes / (1024 * 1024));
}

QString ZeltPhoto::refusedAddressText()
{
    return QStringLiteral("图片地址在本机或局域网上");
}

// Returns the picture in hand or decodes the file on the calling thread, blocking until done. For
// a web address it only starts the download and returns a null image; the picture is there on a
// later call, once finish has stored it.
QImage ZeltPhoto::obtainImage()
{
    if (!mPhotoImage.isNull())
        return mPhotoImage;
    if (!mPhotoPath.isEmpty()) {
        QString error;
        const QByteArray bytes = readFile(mPhotoPath, &error);
        if (error.isEmpty())
            mPhotoImage = decode(bytes, &error);
        if (mPhotoImage.isNull())
            mFailureReason = error;
        return mPhotoImage;
    }
    if (!mPhotoURL.isEmpty())
        startDownload();
    return mPhotoImage;
}

void ZeltPhoto::obtainImageInBackgroundAndNotify(ZeltPhotoDelegate *delegate)
{
    // A request made while work is under way is dropped whole: its delegate is not stored and gets
    // no report from the running load.
    if (mWorkingInBackground || mSynDownloading)
        return;
    mDelegate = delegate;
    mWorkingInBackground = true;
    mFailureReason = QString();
    const quint64 generation = ++mGeneration;
    // The report is queued even for a picture already in hand, so the delegate is never called
    // before this method has returned. The generation check covers a cancel made in between.
    if (!mPhotoImage.isNull()) {
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == mGeneration)
                    finish(mPhotoImage, QString());
            },
            Qt::QueuedConnection);
        return;
    }
    if (!mPhotoPath.isEmpty()) {
        decodeInBackground(QByteArray(), mPhotoPath);
        return;
    }
    startDownload();
}

// Refuses anything but an http or https address that ContentAddress lets through, and reports the
// refusal through the event loop like any other failure. A photo with neither path nor address
// ends here too, since an empty URL has no scheme.
void ZeltPhoto::startDownload()
{
    const QString scheme = mPhotoURL.scheme().toLower();
    mWorkingInBackground = true;
    const quint64 generation = mGeneration;
    const bool web = mPhotoURL.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!web || !ContentAddress::mayFetch(mPhotoURL)) {
        const QString reason = web ? refusedAddressText() : QStringLiteral("不是网络图片地址");
        QMetaObject::invokeMethod(
            this,
            [this, generation, reason] {
                if (generation == mGeneration)
                    finish(QImage(), reason);
            },
            Qt::QueuedConnection);
        return;
    }
    mSynDownloading = true;
    QNetworkRequest request(mPhotoURL);
    if (!mReferURL.isEmpty())
        request.setRawHeader("Referer", mReferURL.toUtf8());
    // Each redirect is looked at first: never from https to http, never to
    // an address the client may not fetch.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setPriority(QNetworkRequest::LowPriority);
    QNetworkReply *reply = network()->get(request);
    mReply = reply;
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &next) {
        const bool downgrade = reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
            && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
        if (downgrade || !ContentAddress::mayFetch(next)) {
            // The abort also ends in the finished signal; the property lets that handler give the
            // refusal as the reason instead of a plain cancelled error.
            reply->setProperty("refusedRedirect", true);
            reply->abort();
            return;
        }
        Q_EMIT reply->redirectAllowed();
    });
    // A picture past the cap stops as soon as its size is known: from its
    // announced length, else from what has come.
    HttpClient::limitAnswer(reply, kMaxBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        // A cancelled load ends here. It must not touch mReply, which may already belong to a
        // newer download.
        if (generation != mGeneration)
            return;
        mReply = nullptr;
        if (HttpClient::answerTooLong(reply)) {
            finish(QImage(), tooLargeText());
            return;
        }
        if (reply->property("refusedRedirect").toBool()) {
            finish(QImage(), refusedAddressText());
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            // A status with a body is read as a picture (and fails there);
            // a transport error is a failure as it is.
            if (reply->error() > QNetworkReply::UnknownNetworkError && reply->error() < QNetworkReply::ProtocolUnknownError) {
                const QByteArray body = reply->readAll();
                if (!body.isEmpty()) {
                    decodeInBackground(body);
                    return;
                }
            }
            finish(QImage(), reply->errorString());
            return;
        }
        decodeInBackground(reply->readAll());
    });
}

void ZeltPhoto::decodeInBackground(const QByteArray &data, const QString &path)
{
    // First the bytes and a picture the size of the screen, shown as soon as
    // it is there; then the whole picture. Each result comes back here only
    // while the photo lives.
    struct Fitted
    {
        QByteArray bytes;
        QString readError;
        QImage fitted;
    };
    const quint64 generation = mGeneration;
    const QSize bounds = mFittingSize;
    // Small downloads are fitted right here, with no wait for the pool. The pixel limit is needed
    // beside the byte limit because a JPEG of few bytes can still unpack to a very large picture.
    if (path.isEmpty() && data.size() <= kFitAtOnceBytes) {
        const QImage fitted = decodeFitted(data, bounds, kFitAtOncePixels);
        if (!fitted.isNull()) {
            mFittedImage = fitted;
            mFittedFor = bounds;
        }
        // The whole picture is on its way before anyone hears of the fit.
        decodeWhole(data, fitted, bounds, generation);
        if (!fitted.isNull())
            Q_EMIT fittedImageReady();
        return;
    }
    // The work captures copies and calls only static functions, so the pool thread touches no
    // member of the photo.
    auto fit = [data, path, bounds] {
        Fitted out;
        out.bytes = path.isEmpty() ? data : readFile(path, &out.readError);
        if (out.readError.isEmpty())
            out.fitted = decodeFitted(out.bytes, bounds);
        return out;
    };
    platform::PoolWork::start(this, std::move(fit), [this, generation, bounds](const Fitted &first) {
        if (generation != mGeneration)
            return;
        if (!first.readError.isEmpty()) {
            finish(QImage(), first.readError);
            return;
        }
        if (!first.fitted.isNull()) {
            mFittedImage = first.fitted;
            mFittedFor = bounds;
            Q_EMIT fittedImageReady();
        }
        // Passes on the captured generation, not the current one: if a listener of
        // fittedImageReady cancelled the load, the whole picture comes back with an outdated
        // number and is dropped.
        decodeWhole(first.bytes, first.fitted, bounds, generation);
    });
}

void ZeltPhoto::decodeWhole(const QByteArray &bytes, const QImage &fitted, const QSize &bounds, quint64 generation)
{
    struct Whole
    {
        QImage image;
        QString error;
        QImage fitted;
    };
    auto decodeAll = [bytes, fitted, bounds] {
        Whole out;
        out.image = decode(bytes, &out.error);
        out.fitted = fitted;
        // Makes the fit from the full picture when the quick route gave none, as for other formats
        // or pictures turned on their side. A picture that already has the target size is shared,
        // not scaled.
        if (fitted.isNull() && !out.image.isNull() && !bounds.isEmpty()) {
            const QSize target = fittedSize(out.image.size(), bounds);
            out.fitted = target == out.image.size()
                             ? out.image
                             : out.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return out;
    };
    platform::PoolWork::start(this, std::move(decodeAll), [this, bounds, generation](const Whole &whole) {
        if (generation != mGeneration)
            return;
        if (!whole.fitted.isNull())
            mFittedFor = bounds;
        finish(whole.image, whole.error, whole.fitted);
    });
}

// The single end of a background load, good or bad. The failure reason is empty after a success
// and never empty after a failure.
void ZeltPhoto::finish(const QImage &image, const QString &error, const QImage &fitted)
{
    mPhotoImage = image;
    // A good picture without a fit leaves the earlier fit in place, as when the picture was
    // already in hand. A failure stores whatever fit came with it, so a null one clears the old.
    if (image.isNull() || !fitted.isNull())
        mFittedImage = fitted;
    mFailureReason = image.isNull() ? (error.isEmpty() ? QStringLiteral("图片无法读取") : error) : QString();
    mSynDownloading = false;
    mWorkingInBackground = false;
    // The flags and mDelegate are cleared before the call, so the delegate may ask for a new load
    // from inside its callback without being turned away or having its request wiped afterwards.
    ZeltPhotoDelegate *delegate = mDelegate;
    mDelegate = nullptr;
    if (!delegate)
        return;
    if (image.isNull())
        delegate->photoDidFailToLoad(this);
    else
        delegate->photoDidFinishLoading(this);
}

void ZeltPhoto::cancelCurrentImageLoad()
{
    // The count goes up and mReply is cleared before the abort, because abort can emit finished at
    // once and that handler must already see the load as outdated. The delegate hears nothing of a
    // cancel.
    ++mGeneration;
    if (mReply) {
        QNetworkReply *reply = mReply;
        mReply = nullptr;
        reply->abort();
    }
    mDelegate = nullptr;
    mSynDownloading = false;
    mWorkingInBackground = false;
}

void ZeltPhoto::releasePhoto()
{
    cancelCurrentImageLoad();
    // Pixels are dropped only when a path or an address remains to load them from again.
    if (!mInMemory && (!mPhotoPath.isEmpty() || !mPhotoURL.isEmpty())) {
        mPhotoImage = QImage();
        mFittedImage = QImage();
    }
}
