#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class ZeltPhotoDelegate;

class ZeltPhoto;
using ZeltPhotoPtr = QSharedPointer<ZeltPhoto>;

// A picture held in memory, read from a file or downloaded from an address
// (with the thread's address as Referer). Loads run in the background: a
// download on the network, the decoding on a worker thread; the delegate is
// told on the main thread. Pictures larger than kMaxDimension on a side are
// decoded scaled down to it, so a huge picture never takes the memory a
// full decode would.
//
// A viewer that knows the size it shows the picture at sets it as the
// fitting size: a background load then also makes the picture fitted to it,
// so that nothing is scaled on the main thread, and where the format
// decodes at a reduced scale (JPEG), the fitted picture is decoded first and
// told by fittedImageReady() before the full picture follows. A small
// download's fitted picture (at most kFitAtOnceBytes and kFitAtOncePixels)
// is decoded on the main thread as the download ends: it takes about a
// millisecond, less than the way to a worker and back, and the viewer's
// first picture then waits on no other thread.
//
// A picture's bytes are read on the worker too (a file as well as a
// download's), and a picture of more than kMaxBytes is not taken: the
// download stops as soon as its size is known to be larger, and the load
// fails (the viewer shows "图片加载失败" with the reason).
//
// Only an address the client may fetch is asked (ContentAddress::mayFetch),
// the first and every redirect; another fails the load with nothing sent.
//
// One load per photo at a time. The photo lives on the main thread.
class ZeltPhoto : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxDimension = 4096;
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
    static constexpr qint64 kFitAtOnceBytes = 256 * 1024;
    static constexpr qint64 kFitAtOncePixels = 2 * 1024 * 1024;

    static ZeltPhotoPtr photoWithImage(const QImage &image);
    static ZeltPhotoPtr photoWithFilePath(const QString &path);
    static ZeltPhotoPtr photoWithURL(const QUrl &url);
    ~ZeltPhoto() override;

    QString referURL() const { return mReferURL; }
    void setReferURL(const QString &referer) { mReferURL = referer; }
    QString title() const { return mTitle; }
    void setTitle(const QString &title) { mTitle = title; }
    QString photoPath() const { return mPhotoPath; }
    QUrl photoURL() const { return mPhotoURL; }
    QString getPhotoURL() const { return mPhotoURL.toString(); }

    bool isImageAvailable() const { return !mPhotoImage.isNull(); }
    QImage image() const { return mPhotoImage; }
    bool workingInBackground() const { return mWorkingInBackground; }
    bool synDownloading() const { return mSynDownloading; }
    // Why the last load failed; null while none failed.
    QString failureReason() const { return mFailureReason; }

    // The box (device pixels) the picture is shown in; invalid when not
    // known. Used by the next load.
    QSize fittingSize() const { return mFittingSize; }
    void setFittingSize(const QSize &size) { mFittingSize = size; }
    // The picture fitted to `bounds` when it was made for those bounds, else
    // null. It may come before the full picture.
    QImage fittedImage(const QSize &bounds) const;

    // What can be had at once: a picture held, or a file read and decoded
    // on the calling thread (the viewer never asks for this on the
    // interface thread). An address starts its download and answers null.
    QImage obtainImage();
    // Starts a background load that tells `delegate` (not owned); nothing
    // while a load runs. A picture already held is told on the next turn.
    void obtainImageInBackgroundAndNotify(ZeltPhotoDelegate *delegate);
    // Cancels a running load and forgets its delegate.
    void cancelCurrentImageLoad();
    // Cancels the load and drops the picture when it can be had again (a
    // file or an address); a picture given in memory stays.
    void releasePhoto();

    // Decodes picture bytes, scaled to fit kMaxDimension; a null image with
    // `error` set when the bytes are no picture.
    static QImage decode(const QByteArray &bytes, QString *error = nullptr);
    // A picture file's bytes; empty with `error` set when it can't be read
    // or is larger than kMaxBytes.
    static QByteArray readFile(const QString &path, QString *error);
    // The reason a picture of `bytes` bytes is refused.
    static QString tooLargeText();
    // The reason a picture whose address (or a redirect of it) is on this
    // machine or the local network is not fetched (ContentAddress).
    static QString refusedAddressText();
    // Decodes picture bytes straight to their fit in `bounds` when the format
    // decodes at a reduced scale (JPEG) and the picture is at least twice as
    // large; null otherwise (the full decode is then as cheap), and null for
    // a picture of more than `maxPixels` (when that is not negative).
    static QImage decodeFitted(const QByteArray &bytes, const QSize &bounds, qint64 maxPixels = -1);
    // The size a picture of `size` is shown at in `bounds`: scaled to fit,
    // enlarged at most four times.
    static QSize fittedSize(const QSize &size, const QSize &bounds);

    // The network manager the downloads use (main thread).
    static QNetworkAccessManager *network();

Q_SIGNALS:
    // The fitted picture came ahead of the full one.
    void fittedImageReady();

private:
    ZeltPhoto() = default;
    void startDownload();
    // Decodes `bytes`, or the file at `path` when it is set, on a worker (a
    // small download's fitted picture at once).
    void decodeInBackground(const QByteArray &bytes, const QString &path = QString());
    // The whole picture, after its fitted one (null when none could be made).
    void decodeWhole(const QByteArray &bytes, const QImage &fitted, const QSize &bounds, quint64 generation);
    void finish(const QImage &image, const QString &error, const QImage &fitted = QImage());

    QString mPhotoPath;
    QUrl mPhotoURL;
    QImage mPhotoImage;
    bool mInMemory = false;
    bool mWorkingInBackground = false;
    bool mSynDownloading = false;
    QString mTitle;
    QString mReferURL;
    QString mFailureReason;
    QSize mFittingSize;
    QImage mFittedImage;
    // The fitting size mFittedImage was made for.
    QSize mFittedFor;
    ZeltPhotoDelegate *mDelegate = nullptr;
    QPointer<QNetworkReply> mReply;
    // Counts loads: an answer of a cancelled load is dropped.
    quint64 mGeneration = 0;
};
