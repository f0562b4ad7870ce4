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
    return mOptions.take(request);
}

void ZASIQueueManager::addOptionNORun(const std::shared_ptr<ZWQueueOption> &option)
{
    if (!option)
        return;
    auto *request = new HttpRequest(option->optionURL());
    request->setTimeOutSeconds(kTimeOutSeconds);
    request->setCachePolicy(HttpRequest::DoNotReadFromCacheCachePolicy);
    connect(request, &HttpRequest::downloadProgress, this, &ZASIQueueManager::stopWhenTooLong);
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
        if (auto option = mOptions.value(request))
            requestNetStarted(option);
    });
    mQueue->setRequestDidFail([this](HttpRequest *request) {
        const bool tooLong = mTooLong.remove(request);
        if (auto option = optionOf(request))
            requestNetFailed(option, tooLong ? tooLongError() : request->error());
    });
    mQueue->setRequestDidFinish([this](HttpRequest *request) {
        auto option = optionOf(request);
        if (!option)
            return;
        // An answer that gave no length on the way is measured whole.
        if (request->responseData().size() > kMaxAnswerBytes)
            requestNetFailed(option, tooLongError());
        else
            requestNetFinished(option, request->takeResponseData());
    });
    mQueue->setQueueDidFinish([this](HttpRequestQueue *) { requestQueueStarted(); });
}

void ZASIQueueManager::stopWhenTooLong(HttpRequest *request, qint64 received, qint64 total)
{
    if (received <= kMaxAnswerBytes && total <= kMaxAnswerBytes)
        return;
    if (!mOptions.contains(request) || mTooLong.contains(request))
        return;
    mTooLong.insert(request);
    request->cancel();
}

HttpError ZASIQueueManager::tooLongError()
{
    return HttpError{HttpError::Kind::Transport, QNetworkReply::UnknownContentError,
                     QStringLiteral("The answer is longer than %1 bytes").arg(kMaxAnswerBytes)};
}

void ZASIQueueManager::reset()
{
    mQueue->reset();
    mOptions.clear();
    mTooLong.clear();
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
