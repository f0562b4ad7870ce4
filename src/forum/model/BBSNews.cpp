/*
 * Gives news items their pictures, from the item's cache or through a background download. A
 * getter that finds no cached picture asks startDownload, which checks the address and moves to
 * the main thread, where one shared loader queues the request. The loader ties the answer to its
 * item by a serial number and posts a notification. It does not fill the item's cache; that is
 * done through the cache setters.
 */
#include "forum/model/BBSNews.h"

#include "forum/model/BBSCoder.h"
#include "forum/model/Settings.h"
#include "foundation/net/DownloadImage.h"
#include "foundation/net/HttpRequest.h"
#include "platform/AppFolders.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QUrl>

const QString BBSNews::kDownloadPhotoNotification = QStringLiteral("vantrel_download_photo");
const QString BBSNews::kDownloadThumbnailNotification = QStringLiteral("vantrel_download_thumbnail");

namespace {

const QString kPhoto = QStringLiteral("photo");
const QString kPhotoWidth = QStringLiteral("photoWidth");
const QString kPhotoHeight = QStringLiteral("photoHeight");
const QString kThumbHeight = QStringLiteral("thumbHeight");
const QString kThumbWidth = QStringLiteral("thumbWidth");
const QString kDownloadId = QStringLiteral("newsDownloadId");

// Runs during static initialization, so the class is registered with the coder before main()
// starts.
const bool gRegistered = [] {
    BBSCoder::registerClass<BBSNews>();
    return true;
}();

// The news items' own download centre (the shared one reports to the
// application). The addresses come from the list: a refused one fails like
// a download that failed. Lives on the main thread.
class NewsImageLoader : public QObject, public DownloadImageDelegate
{
public:
    // Must be called on the main thread with an application present; startDownload sees to both.
    // The application owns the loader, and the QPointer turns null when it is destroyed, so a
    // later call builds a new one instead of using a dead pointer.
    static NewsImageLoader *instance()
    {
        static QPointer<NewsImageLoader> loader;
        if (!loader) {
            loader = new NewsImageLoader();
            // The move comes first because Qt does not move an object that has a parent, and a
            // parent must live in the same thread as its child.
            loader->moveToThread(QCoreApplication::instance()->thread());
            loader->setParent(QCoreApplication::instance());
        }
        return loader;
    }

    void fetch(BBSNews *item, const QUrl &url, const QString &notification)
    {
        // Ids start at 1, so the 0 that toULongLong() gives for a missing id matches no pending
        // entry.
        const quint64 id = ++mSerial;
        // Recorded before the request is queued, so the answer finds its entry. The QPointer does
        // not keep the item alive.
        mPending.insert(id, Pending{QPointer<BBSNews>(item), notification});
        auto *request = new HttpRequest(url);
        request->setUserInfo({{kDownloadId, id}});
        mCenter.addOption(request);
    }

    void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                       const std::optional<HttpError> &error) override
    {
        // take() also removes the entry, so an answer is delivered once and the table does not
        // grow with finished downloads.
        const Pending pending = mPending.take(request->userInfo().value(kDownloadId).toULongLong());
        // The item was deleted while its picture was loading, or the id is unknown; nobody is
        // notified.
        if (!pending.item)
            return;
        QVariantMap info;
        // Data that does not decode gives a null image, and the notification then goes out without
        // "image".
        const QImage image = result ? QImage::fromData(*result) : QImage();
        if (!image.isNull())
            info.insert(QStringLiteral("image"), image);
        if (error && !error->isNull())
            info.insert(QStringLiteral("error"),
                        error->message.isEmpty() ? QStringLiteral("failed") : error->message);
        info.insert(QStringLiteral("finished"), true);
        platform::NotificationCenter::defaultCenter()->post(
            pending.notification, QVariant::fromValue(static_cast<QObject *>(pending.item.data())), info);
    }

private:
    struct Pending
    {
        QPointer<BBSNews> item;
        QString notification;
    };

    NewsImageLoader()
    {
        mCenter.setMDelegate(this);
        mCenter.setPublicOnly(true);
    }
    // The centre is a member and outlives this body, so it must first forget the delegate that is
    // being destroyed.
    ~NewsImageLoader() override { mCenter.setMDelegate(nullptr); }

    DownloadImage mCenter;
    QHash<quint64, Pending> mPending;
    quint64 mSerial = 0;
};

// Only web addresses are fetched.
QUrl webAddress(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

void startDownload(BBSNews *item, const QString &address, const QString &notification)
{
    const QUrl url = webAddress(address);
    if (url.isEmpty())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The item may be deleted before a queued call runs, so the lambda holds a weak pointer and
    // tests it on the main thread.
    auto start = [item = QPointer<BBSNews>(item), url, notification] {
        if (item)
            NewsImageLoader::instance()->fetch(item, url, notification);
    };
    // On the main thread the fetch starts before this function returns; from another thread it
    // waits for the main event loop.
    if (QThread::currentThread() == app->thread())
        start();
    else
        QMetaObject::invokeMethod(app, start, Qt::QueuedConnection);
}

// In night mode "photo_loading" becomes "photo_loading_nt.png"; without settings the day picture
// "photo_loading.png" is used.
QImage loadingImage(const QString &name)
{
    const Settings *settings = Settings::defaultSetting();
    const bool night = settings && settings->night();
    return QImage(
        platform::AppFolders::resource(name + (night ? QStringLiteral("_nt.png") : QStringLiteral(".png"))));
}

} // namespace

BBSNews::BBSNews()
{
    Q_UNUSED(gRegistered);
}

BBSNews::BBSNews(const QVariantMap &coder) : BBSItem(coder)
{
    using namespace BBSCoder;
    // Optional keys: a missing one leaves the field blank.
    if (containsValueForKey(coder, kPhoto))
        mPhoto = decodeText(coder, kPhoto);
    if (containsValueForKey(coder, kPhotoWidth))
        mPhotoWidth = decodeInt32(coder, kPhotoWidth);
    if (containsValueForKey(coder, kPhotoHeight))
        mPhotoHeight = decodeInt32(coder, kPhotoHeight);
    if (containsValueForKey(coder, kThumbHeight))
        mThumbHeight = decodeInt32(coder, kThumbHeight);
    if (containsValueForKey(coder, kThumbWidth))
        mThumbWidth = decodeInt32(coder, kThumbWidth);
}

BBSNews::~BBSNews() = default;

QImage BBSNews::getPhoto()
{
    if (!mCacheImage.isNull())
        return mCacheImage;
    if (mPhoto.isEmpty())
        return QImage();
    // While the cache stays empty, each call asks for the download again.
    downloadPhotoInBackground();
    return loadingImage(QStringLiteral("photo_loading"));
}

QImage BBSNews::getThumbnail()
{
    if (!mCacheThumbnail.isNull())
        return mCacheThumbnail;
    // The address is the inherited thumbnail field, which BBSItem archives, so it has no key in
    // this file.
    if (thumbnail().isEmpty())
        return QImage();
    downloadThumbnailInBackground();
    return loadingImage(QStringLiteral("thumbnail_loading"));
}

void BBSNews::downloadPhotoInBackground()
{
    startDownload(this, mPhoto, kDownloadPhotoNotification);
}

void BBSNews::downloadThumbnailInBackground()
{
    startDownload(this, thumbnail(), kDownloadThumbnailNotification);
}

// The cached pictures are not written, so a decoded item has to download them again.
void BBSNews::encodeWithCoder(QVariantMap &coder) const
{
    using namespace BBSCoder;
    BBSItem::encodeWithCoder(coder);
    encodeText(coder, kPhoto, mPhoto);
    encodeInt32(coder, kPhotoWidth, mPhotoWidth);
    encodeInt32(coder, kPhotoHeight, mPhotoHeight);
    encodeInt32(coder, kThumbHeight, mThumbHeight);
    encodeInt32(coder, kThumbWidth, mThumbWidth);
}
