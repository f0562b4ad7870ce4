#include "screens/posting/PostSendSequence.h"

#include "forum/session/BBSUser.h"
#include "foundation/net/HttpRequest.h"
#include "platform/NotificationCenter.h"
#include "screens/posting/BBSPostImage.h"
#include "screens/posting/PostNewThreadProtocal.h"
#include "screens/posting/ReplyTextThreadProtocal.h"
#include "screens/posting/ReportThreadProtocol.h"
#include "uikit/NLBaseAlert.h"

#include <QClipboard>
#include <QGuiApplication>

PostSendSequence::PostSendSequence(Form form, Host *host, QObject *parent)
    : QObject(parent), mForm(form), mHost(host)
{
}

PostSendSequence::~PostSendSequence()
{
    // A request still running belongs to a send further up the stack, which
    // finds the sequence gone and returns.
    if (mRequest)
        mRequest->cancel();
}

void PostSendSequence::setReplyDelegate(ReplyTextThreadProtocal *delegate, ReplyTextViewController *form)
{
    mReplyDelegate = delegate;
    mReplyForm = form;
}

void PostSendSequence::setPostDelegate(PostNewThreadProtocal *delegate, NewThreadViewController *form)
{
    mPostDelegate = delegate;
    mNewThreadForm = form;
}

void PostSendSequence::setReportDelegate(ReportThreadProtocol *delegate, ReportThreadViewController *form)
{
    mReportDelegate = delegate;
    mReportForm = form;
}

void PostSendSequence::cancel()
{
    mCanceled = true;
    if (mRequest)
        mRequest->cancel();
}

void PostSendSequence::sendmessage(const QString &text)
{
    if (mSending || mCanceled)
        return;
    const QPointer<PostSendSequence> alive(this);
    mSending = true;
    mOutcome = Outcome();
    for (;;) {
        qint32 status = PostingStatus::GoOn;
        QString message;
        bool silent = false;
        const bool again = runOnce(text, &status, &message, &silent);
        if (!alive)
            return;
        if (again)
            continue;
        mSending = false;
        mOutcome.status = status;
        if (!silent)
            Q_EMIT sendFinished(status, mOutcome.shown);
        return;
    }
}

bool PostSendSequence::runOnce(const QString &text, qint32 *status, QString *message, bool *silent)
{
    const QPointer<PostSendSequence> alive(this);
    *status = mForm == Form::Report ? PostingStatus::Done : PostingStatus::GoOn;
    std::unique_ptr<HttpRequest> request = loginAndBuild(text, status, message);
    if (!alive)
        return false;

    if (request) {
        if (mCanceled) {
            // The form closed while the request was being made.
            mHost->hideMBActive();
            *silent = true;
            return false;
        }
        mRequest = request.get();
        request->setTimeOutSeconds(mRequestTimeout);
        mHost->setRequestCurrentUserAgent(request.get());
        ++mOutcome.requestsRun;
        request->startSynchronous();
        if (!alive)
            return false;
        mRequest = nullptr;
        if (mCanceled || request->isCancelled()) {
            mHost->hideMBActive();
            *silent = true;
            return false;
        }
        if (!request->error().isNull()) {
            // The service never answered: a network failure, whatever a
            // judge would make of the missing answer.
            *status = PostingStatus::NetworkError;
            *message = QString();
        } else if (std::optional<QString> judged = judge(request.get(), status)) {
            if (!alive)
                return false;
            *message = *judged;
        }
    } else if (message->isEmpty() && *status == PostingStatus::GoOn) {
        *message = PostingStatus::noRequestMessage(mForm);
    }

    mHost->hideMBActive();
    if (mCanceled) {
        *silent = true;
        return false;
    }

    if (*status == PostingStatus::Done) {
        finish();
        if (!alive)
            return false;
        mHost->deleteCacheData();
        mHost->autoPopViewController();
        if (!message->isEmpty())
            show(*message);
        return false;
    }

    if (*status == PostingStatus::NeedVerifyCode && mForm != Form::Report) {
        if (askVerifyCode())
            return alive && !mCanceled;
        if (!alive)
            return false;
        if (mForm == Form::NewThread && !message->isEmpty())
            show(*message);
        return false;
    }

    if (PostingStatus::copiesText(mForm, *status) && !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    if (*status != PostingStatus::Silent)
        show(message->isEmpty() ? PostingStatus::defaultMessage(mForm, *status) : *message);
    return false;
}

std::unique_ptr<HttpRequest> PostSendSequence::loginAndBuild(const QString &text, qint32 *status,
                                                             QString *message)
{
    const QPointer<PostSendSequence> alive(this);
    std::unique_ptr<HttpRequest> request;
    switch (mForm) {
    case Form::Reply: {
        if (!mReplyDelegate)
            break;
        if (PostRequestAnswer ready = mReplyDelegate->postReplyContentToServer(text, status)) {
            request = std::move(*ready);
        } else if (std::optional<QString> login = mReplyDelegate->ReplyPostWithHandleLogin(mReplyForm, status)) {
            *message = *login;
            if (message->isEmpty() && *status != PostingStatus::GoOn)
                *message = PostingStatus::defaultMessage(mForm, PostingStatus::LoginFailed);
        }
        if (!alive || mCanceled || *status != PostingStatus::GoOn)
            break;
        QString built;
        if (PostRequestAnswer answer = mReplyDelegate->ReplyPostRequestMessage(mReplyForm, text, &built, status)) {
            *message = built;
            request = std::move(*answer);
        }
        break;
    }
    case Form::NewThread: {
        if (!mPostDelegate)
            break;
        if (std::optional<QString> login = mPostDelegate->PostNewThreadWithHandleLogin(mNewThreadForm, status)) {
            *message = *login;
            if (*status != PostingStatus::GoOn) {
                if (message->isEmpty())
                    *message = PostingStatus::defaultMessage(mForm, PostingStatus::LoginFailed);
                break;
            }
        }
        if (!alive || mCanceled || *status != PostingStatus::GoOn)
            break;
        QString built;
        request = mPostDelegate->PostNewThreadRequestMessage(mNewThreadForm, text, &built, status);
        *message = built;
        break;
    }
    case Form::Report: {
        // The login step must leave the status at 1. A delegate that does
        // not answer it has logged nobody in: that is a failed login, not a
        // finished report.
        std::optional<QString> login;
        if (mReportDelegate)
            login = mReportDelegate->ReportPostWithHandleLogin(mReportForm, status);
        if (!alive)
            break;
        if (*status != PostingStatus::GoOn) {
            if (*status == PostingStatus::Done)
                *status = PostingStatus::LoginFailed;
            *message = PostingStatus::defaultMessage(mForm, PostingStatus::LoginFailed);
            break;
        }
        if (mCanceled)
            break;
        QString built;
        if (PostRequestAnswer answer = mReportDelegate->ReportPostRequestMessage(mReportForm, text, &built, status)) {
            *message = built;
            request = std::move(*answer);
        }
        break;
    }
    }
    return request;
}

std::optional<QString> PostSendSequence::judge(HttpRequest *request, qint32 *status)
{
    switch (mForm) {
    case Form::Reply:
        if (mReplyDelegate)
            return mReplyDelegate->ReplyPostHandleResult(mReplyForm, request, status);
        break;
    case Form::NewThread:
        if (mPostDelegate)
            return mPostDelegate->PostNewThreadHandleResult(mNewThreadForm, request, status);
        break;
    case Form::Report:
        if (mReportDelegate)
            return mReportDelegate->ReportPostHandleResult(mReportForm, request, status);
        break;
    }
    return std::nullopt;
}

bool PostSendSequence::askVerifyCode()
{
    if (!mReplyDelegate)
        return false;
    return mReplyDelegate->getVerifyCode(mReplyForm).value_or(false);
}

void PostSendSequence::finish()
{
    switch (mForm) {
    case Form::Reply:
        if (mReplyDelegate)
            mReplyDelegate->ReplyPostFinish(mReplyForm);
        break;
    case Form::NewThread:
        if (mPostDelegate)
            mPostDelegate->PostNewThreadFinish(mNewThreadForm);
        break;
    case Form::Report:
        if (mReportDelegate)
            mReportDelegate->ReportPostFinish(mReportForm);
        break;
    }
}

void PostSendSequence::show(const QString &text)
{
    if (text.isEmpty())
        return;
    mOutcome.shown = text;
    if (PostingStatus::channel(mForm) == PostingStatus::Channel::StatusBar)
        platform::NotificationCenter::defaultCenter()->post(BBSUser::kStatusBarMessageNotification, text);
    else
        NLBaseAlert::SystemAlert(text);
}

bool PostSendSequence::performPostImageToServere(std::unique_ptr<BBSPostImage> image)
{
    const QPointer<PostSendSequence> alive(this);
    const auto end = [&](bool uploaded) {
        if (alive)
            mHost->hideMBActive();
        return uploaded;
    };
    if (!image || mForm == Form::Report)
        return end(false);

    qint32 status = PostingStatus::GoOn;
    if (mForm == Form::Reply) {
        // The reply form uploads only for a delegate that answers the login.
        if (!mReplyDelegate || !mReplyDelegate->ReplyPostWithHandleLogin(mReplyForm, &status))
            return end(false);
    } else if (mPostDelegate) {
        mPostDelegate->PostNewThreadWithHandleLogin(mNewThreadForm, &status);
    }
    if (!alive)
        return false;
    if (status != PostingStatus::GoOn) {
        mHost->hideMBActive();
        NLBaseAlert::SystemAlert(PostingStatus::defaultMessage(mForm, PostingStatus::LoginFailed));
        return false;
    }

    // The upload is the delegate's: one that does not answer it uploads
    // nothing, and nothing has failed.
    std::optional<bool> uploaded;
    if (mForm == Form::Reply)
        uploaded = mReplyDelegate->ReplyPostInsertImage(mReplyForm, image.get(), true, &status);
    else if (mPostDelegate)
        uploaded = mPostDelegate->PostNewThreadInsertImage(mNewThreadForm, image.get(), true, &status);
    if (!alive)
        return false;
    mHost->hideMBActive();
    if (!uploaded)
        return false;
    if (!*uploaded) {
        NLBaseAlert::SystemAlert(QStringLiteral("上传图片失败！"));
        return false;
    }
    const QString address = image->mImageServerURL;
    mHost->addPostImage(std::move(image));
    mHost->addImageInfoToReplayTextField(address);
    return true;
}
