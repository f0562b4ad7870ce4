/*
 * Turns queued items into HTTP requests and hands their outcome to virtual hooks. mOptions ties
 * each request to its item from addOptionNORun() until the request fails or finishes. Call
 * readly() before adding items: it installs the callbacks that lead to the hooks, and its reset
 * would forget items added earlier.
 */
#include "weather/ZASIQueueManager.h"

#include "foundation/net/HttpRequest.h"
#include "foundation/net/HttpRequestQueue.h"
#include "weather/ZWQueueOption.h"

ZASIQueueManager::ZASIQueueManager(QObject *parent) : QObject(parent), mQueue(new HttpRequestQueue(this))
{
}

ZASIQueueManager::~ZASIQueueManager() = default;

std::shared_ptr<ZWQueueOption> ZASIQueueManager::optionOf(HttpRequest *request)
{
    // Taking the entry out means a request's end is reported once at most; an unknown request
    // gives null, and the callbacks skip it.
    return mOptions.take(request);
}

void ZASIQueueManager::addOptionNORun(const std::shared_ptr<ZWQueueOption> &option)
{
    if (!option)
        return;
    auto *request = new HttpRequest(option->optionURL());
    request->setTimeOutSeconds(kTimeOutSeconds);
    request->setCachePolicy(HttpRequest::DoNotReadFromCacheCachePolicy);
    request->setMaxAnswerBytes(kMaxAnswerBytes);
    // Entered before the queue gets the request, so even the earliest callback finds its item.
    mOptions.insert(request, option);
    mQueue->addOperation(request);
}

void ZASIQueueManager::addOption(const std::shared_ptr<ZWQueueOption> &option)
{
    addOptionNORun(option);
    go();
}

void ZASIQueueManager::readly()
{
    reset();
    mQueue->setRequestDidStart([this](HttpRequest *request) {
        // Looked up without removal, because the end of the request still needs the entry.
        if (auto option = mOptions.value(request))
            requestNetStarted(option);
    });
    mQueue->setRequestDidFail([this](HttpRequest *request) {
        if (auto option = optionOf(request))
            requestNetFailed(option, request->error());
    });
    mQueue->setRequestDidFinish([this](HttpRequest *request) {
        if (auto option = optionOf(request))
            requestNetFinished(option, request->takeResponseData());
    });
    // Despite its name, this hook is called when the queue has finished.
    mQueue->setQueueDidFinish([this](HttpRequestQueue *) { requestQueueStarted(); });
}

void ZASIQueueManager::reset()
{
    mQueue->reset();
    mOptions.clear();
}

void ZASIQueueManager::go()
{
    mQueue->go();
}

void ZASIQueueManager::setSuspended(bool suspended)
{
    mQueue->setSuspended(suspended);
}

bool ZASIQueueManager::isSuspended() const
{
    return mQueue->isSuspended();
}

int ZASIQueueManager::operationCount() const
{
    return mQueue->operationCount();
}

void ZASIQueueManager::cancelAllNetWorkRequest()
{
    // mOptions is left alone, so a failure reported for a cancelled request still finds its item.
    if (mQueue->operationCount() > 0)
        mQueue->cancelAllOperations();
}

void ZASIQueueManager::waitUntilAllOperationsAreFinished()
{
    mQueue->waitUntilAllOperationsAreFinished();
}

void ZASIQueueManager::setMaxQueueCount(int count)
{
    mQueue->setMaxConcurrentOperationCount(count);
}
