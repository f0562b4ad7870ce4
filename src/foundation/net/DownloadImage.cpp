/*
 * Hands requests to a queue it owns and passes each one's end to the delegate, if one is set. The
 * constructor puts the callbacks on the queue, so requests added later report here: a success with
 * its body, a failure with its error. Two file-level variables, used without a lock, hold the
 * shared centre and whether it was dropped for good.
 */
#include "foundation/net/DownloadImage.h"

#include "foundation/net/DownloadObject.h"
#include "foundation/net/HttpRequest.h"

#include <QCoreApplication>

namespace {

DownloadImage *gShared = nullptr;
bool gSharedCleared = false;

} // namespace

DownloadImage::DownloadImage(QObject *parent) : QObject(parent), mQueue(new HttpRequestQueue(this))
{
    readly();
}

DownloadImage::~DownloadImage()
{
    // Done while the members and the queue, a child that QObject's destructor deletes, still
    // exist, as the callbacks use this object.
    cancelAllNetWorkRequest();
    if (gShared == this)
        gShared = nullptr;
}

DownloadImage *DownloadImage::defaultCenter()
{
    if (!gShared && !gSharedCleared) {
        gShared = new DownloadImage(QCoreApplication::instance());
        gShared->setPublicOnly(true);
    }
    return gShared;
}

void DownloadImage::ExistClear()
{
    // Set first, so that defaultCenter() makes no new centre while the old one waits for its
    // deletion.
    gSharedCleared = true;
    if (DownloadImage *shared = gShared) {
        gShared = nullptr;
        shared->setMDelegate(nullptr);
        shared->deleteLater();
    }
}

void DownloadImage::readly()
{
    reset();
    mQueue->setRequestDidStart([this](HttpRequest *r) { requestStarted(r); });
    mQueue->setRequestDidFail([this](HttpRequest *r) { requestFailed(r); });
    mQueue->setRequestDidFinish([this](HttpRequest *r) { requestFinished(r); });
    mQueue->setQueueDidFinish([this](HttpRequestQueue *q) { QueueStarted(q); });
}

void DownloadImage::reset()
{
    mQueue->reset();
}

void DownloadImage::addOption(HttpRequest *request)
{
    addOptionNORun(request);
    go();
}

void DownloadImage::addOptionNORun(HttpRequest *request)
{
    // Marked before queueing, so the rule holds before anything is sent.
    if (mPublicOnly && request)
        request->setPublicOnly(true);
    mQueue->addOperation(request);
}

void DownloadImage::go()
{
    mQueue->go();
}

void DownloadImage::setSuspended(bool suspended)
{
    mQueue->setSuspended(suspended);
}

bool DownloadImage::isSuspended() const
{
    return mQueue->isSuspended();
}

void DownloadImage::setMaxQueueCount(unsigned count)
{
    // Capped before the cast: 4294967295 becomes 1024, where int() alone would give -1.
    mQueue->setMaxConcurrentOperationCount(int(qMin(count, 1024u)));
}

QList<HttpRequest *> DownloadImage::operations() const
{
    return mQueue->operations();
}

int DownloadImage::operationCount() const
{
    return mQueue->operationCount();
}

void DownloadImage::waitUntilAllOperationsAreFinished()
{
    mQueue->waitUntilAllOperationsAreFinished();
}

void DownloadImage::cancelAllNetWorkRequest()
{
    if (mQueue->operationCount() > 0)
        mQueue->cancelAllOperations();
}

std::optional<QByteArray> DownloadImage::NeedResponseData(const HttpRequest *request)
{
    return DownloadObject::NeedResponseData(request);
}

void DownloadImage::requestStarted(HttpRequest *)
{
}

void DownloadImage::QueueStarted(HttpRequestQueue *)
{
}

void DownloadImage::requestFailed(HttpRequest *request)
{
    if (mDelegatePtr)
        mDelegatePtr->WOptionResult(request, std::nullopt, request->error());
}

void DownloadImage::requestFinished(HttpRequest *request)
{
    // A finished request may have no body either, so only the error tells success from failure.
    if (mDelegatePtr)
        mDelegatePtr->WOptionResult(request, NeedResponseData(request), std::nullopt);
}
