/*
 * Moves requests from a waiting list to a running list while the queue is not suspended and the
 * limit leaves room, and takes them off when their finished or failed signal arrives. onEnded() is
 * the common end: it reports the request, emits requestEnded(), starts the next ones and, with
 * nothing left, tells the queue's finish callback. Callbacks may re-enter the queue, so the lists
 * are updated before they are called.
 */
#include "foundation/net/HttpRequestQueue.h"

#include "foundation/net/HttpRequest.h"

#include <QEventLoop>

HttpRequestQueue::HttpRequestQueue(QObject *parent) : QObject(parent)
{
}

HttpRequestQueue::~HttpRequestQueue()
{
    const auto all = mRunning + mWaiting;
    mRunning.clear();
    mWaiting.clear();
    for (const QPointer<HttpRequest> &request : all) {
        if (request)
            request->clearDelegatesAndCancel();
    }
}

void HttpRequestQueue::addOperation(HttpRequest *request)
{
    if (!request)
        return;
    request->setParent(this);
    connect(request, &HttpRequest::started, this, [this](HttpRequest *r) {
        if (const RequestCallback callback = mDidStart)
            callback(r);
    });
    connect(request, &HttpRequest::finished, this, [this](HttpRequest *r) { onEnded(r, false); });
    connect(request, &HttpRequest::failed, this, [this](HttpRequest *r) { onEnded(r, true); });
    mWaiting.append(request);
    startWaiting();
}

void HttpRequestQueue::setSuspended(bool suspended)
{
    mSuspended = suspended;
    startWaiting();
}

void HttpRequestQueue::setMaxConcurrentOperationCount(int count)
{
    // Lowering the limit stops nothing: with 4 running and a new limit of 2, the next request
    // starts once running has dropped to 1.
    mMaxConcurrent = count > 0 ? count : kDefaultMaxConcurrentOperationCount;
    startWaiting();
}

QList<HttpRequest *> HttpRequestQueue::operations() const
{
    QList<HttpRequest *> out;
    for (const auto &r : mRunning) {
        if (r)
            out.append(r);
    }
    for (const auto &r : mWaiting) {
        if (r)
            out.append(r);
    }
    return out;
}

void HttpRequestQueue::startWaiting()
{
    if (mCancelling > 0)
        return;
    while (!mSuspended && mRunning.size() < mMaxConcurrent && !mWaiting.isEmpty()) {
        QPointer<HttpRequest> request = mWaiting.takeFirst();
        if (!request)
            continue;
        // Listed as running before the start, so that an end reported from within it is still
        // recognised by onEnded().
        mRunning.append(request);
        request->startAsynchronous();
    }
}

void HttpRequestQueue::onEnded(HttpRequest *request, bool failed)
{
    // A cancel may end a request that never started.
    const bool known = mRunning.removeAll(request) + mWaiting.removeAll(request) > 0;
    if (!known)
        return;
    disconnect(request, nullptr, this, nullptr);
    // The request is still emitting its signal here, so it can't be deleted on the spot.
    request->deleteLater();
    // The callback may drop the queue's owner, and the queue with it: call a
    // copy, and touch nothing afterwards unless the queue is still there.
    QPointer<HttpRequestQueue> self(this);
    const RequestCallback callback = failed ? mDidFail : mDidFinish;
    if (callback)
        callback(request);
    if (!self)
        return;
    Q_EMIT requestEnded();
    if (!self)
        return;
    startWaiting();
    // A callback that added another request keeps the count above 0 and so postpones this.
    if (operationCount() == 0 && mQueueDidFinish) {
        const QueueCallback done = mQueueDidFinish;
        done(this);
    }
}

void HttpRequestQueue::cancelAllOperations()
{
    // Waiting requests must not start while the running ones are cancelled.
    QPointer<HttpRequestQueue> self(this);
    const auto all = mRunning + mWaiting;
    // A counter, not a flag: a callback may cancel again, and the inner call's return must not
    // lift the outer block.
    ++mCancelling;
    for (const QPointer<HttpRequest> &request : all) {
        if (request)
            request->cancel();
        if (!self)
            return;
    }
    --mCancelling;
}

void HttpRequestQueue::waitUntilAllOperationsAreFinished()
{
    QEventLoop loop;
    auto stuck = [this] { return operationCount() == 0 || (mSuspended && mRunning.isEmpty()); };
    if (stuck())
        return;
    QMetaObject::Connection c = connect(this, &HttpRequestQueue::requestEnded, &loop, [&] {
        if (stuck())
            loop.quit();
    });
    // User input is held back meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(c);
}

void HttpRequestQueue::reset()
{
    // Cancelled before the callbacks are dropped, so these failures still reach them.
    cancelAllOperations();
    mDidStart = nullptr;
    mDidFail = nullptr;
    mDidFinish = nullptr;
    mQueueDidFinish = nullptr;
    mSuspended = true;
}
