#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class HttpRequest;

// A queue of requests run side by side, at most maxConcurrentOperationCount()
// at once (4 unless set). It starts suspended; go() resumes it. A failed
// request does not cancel the others.
//
// The queue owns the requests added to it and deletes each (later) once its
// end has been reported. The callbacks run on the queue's thread.
class HttpRequestQueue : public QObject
{
    Q_OBJECT

public:
    using RequestCallback = std::function<void(HttpRequest *)>;
    using QueueCallback = std::function<void(HttpRequestQueue *)>;

    static constexpr int kDefaultMaxConcurrentOperationCount = 4;

    explicit HttpRequestQueue(QObject *parent = nullptr);
    // Cancels what is left, without telling anyone.
    ~HttpRequestQueue() override;

    void addOperation(HttpRequest *request);
    void go() { setSuspended(false); }
    void setSuspended(bool suspended);
    bool isSuspended() const { return mSuspended; }
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const { return mMaxConcurrent; }

    // Requests waiting or running.
    QList<HttpRequest *> operations() const;
    int operationCount() const { return int(mWaiting.size() + mRunning.size()); }
    int runningCount() const { return int(mRunning.size()); }

    // Cancels every request, waiting or running; each reports its failure.
    void cancelAllOperations();
    // Runs the event loop until nothing is left; returns at once when the
    // queue is suspended with nothing running (it could never empty).
    void waitUntilAllOperationsAreFinished();

    // Cancels everything, drops the callbacks and suspends the queue.
    void reset();

    void setRequestDidStart(RequestCallback callback) { mDidStart = std::move(callback); }
    void setRequestDidFail(RequestCallback callback) { mDidFail = std::move(callback); }
    void setRequestDidFinish(RequestCallback callback) { mDidFinish = std::move(callback); }
    void setQueueDidFinish(QueueCallback callback) { mQueueDidFinish = std::move(callback); }

Q_SIGNALS:
    // After each request's end has been reported.
    void requestEnded();

private:
    void startWaiting();
    void onEnded(HttpRequest *request, bool failed);

    bool mSuspended = true;
    int mCancelling = 0;
    int mMaxConcurrent = kDefaultMaxConcurrentOperationCount;
    QList<QPointer<HttpRequest>> mWaiting;
    QList<QPointer<HttpRequest>> mRunning;
    RequestCallback mDidStart;
    RequestCallback mDidFail;
    RequestCallback mDidFinish;
    QueueCallback mQueueDidFinish;
};
