#pragma once

#include "foundation/net/HttpRequest.h"
#include "screens/posting/PostingStatus.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class BBSPostImage;

class NewThreadViewController;
class PostNewThreadProtocal;
class ReplyTextThreadProtocal;
class ReplyTextViewController;
class ReportThreadProtocol;
class ReportThreadViewController;

// The send sequence of a posting form (reply, new thread, report): the
// delegate makes sure of a login, builds the request and judges the
// answer; the sequence runs the request and acts on the final status.
//
//   status 0           the delegate's finish, draft deleted, form closed,
//                      the message (if any) shown
//   8 (reply, thread)  the verify-code exchange; a typed code sends again
//   anything else      the text copied to the clipboard, then the message
//                      (the delegate's, else the form's default) shown
//
// Messages go to the status-bar message (reply form) or to a system alert
// (new-thread and report forms). A failed send never deletes the draft or
// closes the form.
//
// The request runs synchronously: a local event loop with a time-out, so
// the window keeps painting and taps keep coming. A back tap meanwhile
// closes the form through cancel(): the request is cancelled and the send
// ends without showing anything. The form may even be deleted during the
// wait; the sequence then returns without touching anything.
//
// Main thread only.
class PostSendSequence : public QObject
{
    Q_OBJECT
public:
    using Form = PostingStatus::Form;

    static constexpr double kRequestTimeoutSeconds = 60.0;

    // What the sequence asks of its form.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void hideMBActive() = 0;
        // Gives a request the User-Agent of the form's request base.
        virtual void setRequestCurrentUserAgent(HttpRequest *request) = 0;
        virtual void deleteCacheData() = 0;
        virtual void autoPopViewController() = 0;
        // The picture step: an uploaded picture joins the form's list and
        // its address goes into the text.
        virtual void addPostImage(std::unique_ptr<BBSPostImage> image) {}
        virtual void addImageInfoToReplayTextField(const QString &address) {}
    };

    // How the last send ended.
    struct Outcome
    {
        qint32 status = PostingStatus::GoOn;
        // The text shown (null when nothing was shown).
        QString shown;
        // Whether the delegate's request step ran its request.
        int requestsRun = 0;
    };

    PostSendSequence(Form form, Host *host, QObject *parent = nullptr);
    ~PostSendSequence() override;

    Form form() const { return mForm; }

    // The delegates and the form pointer handed to them (not owned). The
    // new-thread form also asks the reply delegate for verify codes.
    void setReplyDelegate(ReplyTextThreadProtocal *delegate, ReplyTextViewController *form);
    void setPostDelegate(PostNewThreadProtocal *delegate, NewThreadViewController *form);
    void setReportDelegate(ReportThreadProtocol *delegate, ReportThreadViewController *form);

    double requestTimeout() const { return mRequestTimeout; }
    void setRequestTimeout(double seconds) { mRequestTimeout = seconds; }

    // Runs the sequence with the text (the send button has shown the
    // progress overlay).
    void sendmessage(const QString &text);
    // The picture step once the picture is saved: login, upload, and the
    // picture added to the form; the progress overlay is hidden however it
    // ends. True when the picture was uploaded.
    bool performPostImageToServere(std::unique_ptr<BBSPostImage> image);

    // The form is closing: a running request is cancelled and a send in
    // progress ends silently. Nothing is sent any more.
    void cancel();
    bool isCanceled() const { return mCanceled; }

    bool isSending() const { return mSending; }
    // The request being sent; null when idle.
    HttpRequest *mReplyRequest() const { return mRequest; }
    const Outcome &lastOutcome() const { return mOutcome; }

Q_SIGNALS:
    // A send ended with this status (not emitted when it ended silently
    // because the form closed).
    void sendFinished(qint32 status, const QString &shownMessage);

private:
    // One pass of the steps; answers the final status and message.
    bool runOnce(const QString &text, qint32 *status, QString *message, bool *silent);
    std::unique_ptr<HttpRequest> loginAndBuild(const QString &text, qint32 *status, QString *message);
    std::optional<QString> judge(HttpRequest *request, qint32 *status);
    bool askVerifyCode();
    void finish();
    void show(const QString &text);

    const Form mForm;
    Host *mHost;
    ReplyTextThreadProtocal *mReplyDelegate = nullptr;
    ReplyTextViewController *mReplyForm = nullptr;
    PostNewThreadProtocal *mPostDelegate = nullptr;
    NewThreadViewController *mNewThreadForm = nullptr;
    ReportThreadProtocol *mReportDelegate = nullptr;
    ReportThreadViewController *mReportForm = nullptr;
    double mRequestTimeout = kRequestTimeoutSeconds;
    QPointer<HttpRequest> mRequest;
    bool mCanceled = false;
    bool mSending = false;
    Outcome mOutcome;
};
