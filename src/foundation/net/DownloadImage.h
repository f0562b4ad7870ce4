#pragma once

#include "foundation/net/DownloadImageDelegate.h"
#include "foundation/net/HttpRequestQueue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <optional>

class HttpRequest;

// The download centre: runs ready-made requests side by side on its queue
// and tells its delegate of each one's end, with the body or the error. The
// request's user info travels with it to the delegate untouched.
//
// A centre for addresses taken from outside content (the pictures of pages,
// lists and answers) is public-only: every request put on it asks the one
// address rule (ContentAddress::mayFetch) for its address and each redirect,
// and one it refuses fails as a picture that could not be had, with nothing
// sent. The shared centre, which saves the pictures of posts, is one.
//
// There is a shared centre; owners may make private ones. The delegate is
// not owned: its owner clears it before going away. Main thread.
class DownloadImage : public QObject
{
    Q_OBJECT

public:
    explicit DownloadImage(QObject *parent = nullptr);
    // Cancels every request (the delegate is told) and drops the queue.
    ~DownloadImage() override;

    // The shared centre, made on first use; null after ExistClear().
    static DownloadImage *defaultCenter();
    // Clears the shared centre's delegate and drops it for good.
    static void ExistClear();

    // reset(), then puts this object's callbacks on the queue.
    void readly();
    // Cancels every request, drops the queue's callbacks and suspends it;
    // only readly() makes it report again.
    void reset();

    // Whether the requests put on the centre from now on are made
    // public-only (HttpRequest::setPublicOnly). Off for a new centre.
    bool publicOnly() const { return mPublicOnly; }
    void setPublicOnly(bool on) { mPublicOnly = on; }

    // Takes the request (the centre owns it from now on) and resumes.
    void addOption(HttpRequest *request);
    // Takes the request without resuming the queue.
    void addOptionNORun(HttpRequest *request);
    void go();
    void setSuspended(bool suspended);
    void suspended() { setSuspended(true); }
    bool isSuspended() const;
    // Most requests at once; 0 puts back the default of 4.
    void setMaxQueueCount(unsigned count);

    QList<HttpRequest *> operations() const;
    int operationCount() const;
    void waitUntilAllOperationsAreFinished();
    void cancelAllNetWorkRequest();

    // The body: the response data, else the download destination file's
    // contents, else nothing.
    static std::optional<QByteArray> NeedResponseData(const HttpRequest *request);

    DownloadImageDelegate *mDelegate() const { return mDelegatePtr; }
    void setMDelegate(DownloadImageDelegate *delegate) { mDelegatePtr = delegate; }

    HttpRequestQueue *networkQueue() const { return mQueue; }

    void requestStarted(HttpRequest *request);
    void QueueStarted(HttpRequestQueue *queue);
    void requestFailed(HttpRequest *request);
    void requestFinished(HttpRequest *request);

private:
    HttpRequestQueue *mQueue;
    DownloadImageDelegate *mDelegatePtr = nullptr;
    bool mPublicOnly = false;
};
