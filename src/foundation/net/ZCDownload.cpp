#include "foundation/net/ZCDownload.h"

#include "foundation/net/DownloadObject.h"
#include "foundation/net/HttpRequest.h"

ZCDownload::ZCDownload(const QUrl &url, QObject *parent) : QObject(parent), mAddress(url)
{
}

ZCDownload *ZCDownload::initWithURL(const QUrl &url, QObject *parent)
{
    if (url.isEmpty())
        return nullptr;
    return new ZCDownload(url, parent);
}

ZCDownload::~ZCDownload()
{
    mDelegate = nullptr;
    cancel();
}

void ZCDownload::startDownload()
{
    cancel();
    if (mAddress.isEmpty())
        return;
    auto *request = new HttpRequest(mAddress, this);
    request->setTimeOutSeconds(kTimeOutSeconds);
    request->setCachePolicy(HttpRequest::DoNotReadFromCacheCachePolicy);
    connect(request, &HttpRequest::finished, this, &ZCDownload::requestFinished);
    connect(request, &HttpRequest::failed, this, &ZCDownload::requestFailed);
    mConnection = request;
    request->startAsynchronous();
}

void ZCDownload::cancel()
{
    HttpRequest *request = mConnection.data();
    mConnection = nullptr;
    if (!request)
        return;
    request->clearDelegatesAndCancel();
    request->deleteLater();
}

void ZCDownload::requestFinished(HttpRequest *request)
{
    if (request != mConnection)
        return;
    if (mDelegate)
        mDelegate->ZCDownload(this, DownloadObject::NeedResponseData(request), std::nullopt);
}

void ZCDownload::requestFailed(HttpRequest *request)
{
    if (request != mConnection)
        return;
    if (mDelegate)
        mDelegate->ZCDownload(this, std::nullopt, request->error());
}
