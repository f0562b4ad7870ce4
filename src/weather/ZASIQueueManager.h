#pragma once

#include "foundation/net/HttpError.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class HttpRequest;
class HttpRequestQueue;
class ZWQueueOption;

// A request queue over the HTTP client's queue, in which a failed request
// does not cancel the others. Each item becomes a GET of its address
// (25 s time-out, never answered from a cache); the hooks report each
// request's start, failure and answer and the end of the queue. An answer
// longer than kMaxAnswerBytes is stopped as soon as that shows and fails
// its request (HttpError::tooLong()).
class ZASIQueueManager : public QObject
{
    Q_OBJECT
public:
    static constexpr double kTimeOutSeconds = 25.0;
    // Weather answers are a few kilobytes, the city page a few hundred.
    static constexpr qint64 kMaxAnswerBytes = 2 * 1024 * 1024;

    explicit ZASIQueueManager(QObject *parent = nullptr);
    ~ZASIQueueManager() override;

    void addOptionNORun(const std::shared_ptr<ZWQueueOption> &option);
    void addOption(const std::shared_ptr<ZWQueueOption> &option);

    // Resets the queue and installs its callbacks.
    void readly();
    void reset();
    void go();
    bool suspended() const { return isSuspended(); }
    void setSuspended(bool suspended);
    bool isSuspended() const;
    int operationCount() const;
    void cancelAllNetWorkRequest();
    void waitUntilAllOperationsAreFinished();
    void setMaxQueueCount(int count);

protected:
    virtual void requestNetStarted(const std::shared_ptr<ZWQueueOption> &option) { Q_UNUSED(option) }
    virtual void requestNetFailed(const std::shared_ptr<ZWQueueOption> &option, const HttpError &error)
    {
        Q_UNUSED(option)
        Q_UNUSED(error)
    }
    virtual void requestNetFinished(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data)
    {
        Q_UNUSED(option)
        Q_UNUSED(data)
    }
    // The queue ran empty.
    virtual void requestQueueStarted() {}

private:
    std::shared_ptr<ZWQueueOption> optionOf(HttpRequest *request);

    HttpRequestQueue *mQueue = nullptr;
    QHash<HttpRequest *, std::shared_ptr<ZWQueueOption>> mOptions;
};
