/*
 * Downloads the picture of an item and reports the outcome to a delegate. obtainImage() starts at
 * most one request at a time; its signals lead to the finished, failed or cancelled handler, and
 * each of these schedules the release of the request. The release is queued because the handlers
 * run inside the request's signal, and it clears the working flag so that a new download can
 * start. Delegate calls go through onMainThread().
 */
#include "forum/model/BBSPicItem.h"

#include "forum/model/BBSCoder.h"
#include "foundation/net/DownloadImage.h"
#include "foundation/net/HttpRequest.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

const QString kImageURL = QStringLiteral("imageURL");

// Shared by all picture items and atomic, so it can be set from another thread. A request reads it
// once, when it is created.
std::atomic<double> gTimeOutSeconds{60.0};

// Archives of picture items read back as picture items.
const bool gRegistered = [] {
    BBSCoder::registerClass<BBSPicItem>();
    return true;
}();

} // namespace

BBSPicItem::BBSPicItem()
{
    Q_UNUSED(gRegistered);
}

BBSPicItem::BBSPicItem(const QVariantMap &coder)
    : BBSItem(coder), mPhotoURL(BBSCoder::decodeText(coder, kImageURL))
{}

BBSPicItem::~BBSPicItem()
{
    if (HttpRequest *request = mPostRequest.data()) {
        // Cleared first, so that nothing reached from the cancellation finds the old request
        // through this item.
        mPostRequest = nullptr;
        if (request->isExecuting())
            request->clearDelegatesAndCancel();
        // The item may go away inside the request's own signal.
        request->deleteLater();
    }
}

HttpRequest *BBSPicItem::postRequest() const
{
    return mPostRequest.data();
}

double BBSPicItem::downloadTimeOutSeconds()
{
    return gTimeOutSeconds.load();
}

void BBSPicItem::setDownloadTimeOutSeconds(double seconds)
{
    gTimeOutSeconds.store(seconds);
}

void BBSPicItem::obtainImage()
{
    // Does nothing while a request is pending, once a picture is held, or without an address.
    if (mWorkingInBackground || !mPhotoImage.isNull() || mPhotoURL.isEmpty())
        return;
    auto *request = new HttpRequest(QUrl(mPhotoURL));
    request->requestHeaders() = HttpHeaders();
    // The picture's own address is sent as the referrer.
    request->addRequestHeader("Referer", request->url().toEncoded());
    request->setTimeOutSeconds(downloadTimeOutSeconds());
    request->setPublicOnly(true);
    connect(request, &HttpRequest::finished, this, &BBSPicItem::requestFinished);
    // A cancelled request also arrives through failed(), so the two cases are separated here.
    connect(request, &HttpRequest::failed, this, [this](HttpRequest *r) {
        if (r->isCancelled())
            requestCancel(r);
        else
            requestFailed(r);
    });
    // The pointer and the flag are set before the start, so a handler that runs early already sees
    // them.
    mPostRequest = request;
    mWorkingInBackground = true;
    request->startAsynchronous();
}

void BBSPicItem::requestFinished(HttpRequest *request)
{
    const QImage image = QImage::fromData(NeedResponseData(request));
    // Stored before the delegate is called, so the delegate can already use the picture.
    mPhotoImage = image;
    if (!image.isNull()) {
        onMainThread([this] {
            if (mDelegate)
                mDelegate->photoDidFinishLoading(this);
        });
    }
    scheduleRelease();
}

void BBSPicItem::requestFailed(HttpRequest *request)
{
    Q_UNUSED(request);
    onMainThread([this] {
        if (mDelegate)
            mDelegate->photoDidFailToLoad(this);
    });
    scheduleRelease();
}

// A cancellation is not reported to the delegate; only the request is released.
void BBSPicItem::requestCancel(HttpRequest *request)
{
    Q_UNUSED(request);
    scheduleRelease();
}

// Can be called repeatedly: without a request it only clears the flag.
void BBSPicItem::releaseRequest()
{
    if (HttpRequest *request = mPostRequest.data()) {
        mPostRequest = nullptr;
        if (mWorkingInBackground && request->isExecuting())
            request->clearDelegatesAndCancel();
        request->deleteLater();
    }
    mWorkingInBackground = false;
}

// With the picture gone and the flag cleared, the next obtainImage() downloads again.
void BBSPicItem::releasePhoto()
{
    mPhotoImage = QImage();
    releaseRequest();
}

QByteArray BBSPicItem::NeedResponseData(const HttpRequest *request)
{
    if (!request)
        return QByteArray();
    return DownloadImage::NeedResponseData(request).value_or(QByteArray());
}

// Returns only after `call` has run, which is why callers may capture a plain `this`. The thread
// test is required: a blocking queued call to the current thread would deadlock.
void BBSPicItem::onMainThread(const std::function<void()> &call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        call();
    else
        QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

void BBSPicItem::scheduleRelease()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Never inside the request's own signal: the request is still running it.
    QMetaObject::invokeMethod(
        app,
        [item = QPointer<BBSPicItem>(this)] {
            // The item may have been deleted before the event loop gets here.
            if (item)
                item->releaseRequest();
        },
        Qt::QueuedConnection);
}

void BBSPicItem::encodeWithCoder(QVariantMap &coder) const
{
    BBSItem::encodeWithCoder(coder);
    BBSCoder::encodeText(coder, kImageURL, mPhotoURL);
}

// An address on the receiver decides alone: if the other item has none, they differ even with
// equal titles. Without one, an equal title or an equal picture address is enough, so items titled
// "A" and "B" that share a picture address are equal.
bool BBSPicItem::isEqual(const QObject *other) const
{
    if (other == this)
        return true;
    if (!BBSModel::isKindOfReceiverClass(this, other))
        return false;
    const auto *item = static_cast<const BBSPicItem *>(other);
    if (!urlString().isNull())
        return BBSModel::sameText(urlString(), item->urlString());
    return BBSModel::sameText(title(), item->title()) || BBSModel::sameText(mPhotoURL, item->photoURL());
}
