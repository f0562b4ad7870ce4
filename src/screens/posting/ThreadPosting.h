#pragma once

#include "forum/model/BBSModel.h"
#include "screens/posting/ReplyTextThreadProtocal.h"
#include "screens/posting/ReplyWebViewController.h"
#include "screens/posting/ReportThreadProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class HttpRequest;
class ThreadViewController;

// The thread screen's side of posting: the reply delegate of the posting
// forms (login, picture upload, the reply request and its answer, verify
// codes), the report request and its answer, the quote that opens a reply,
// the activation prompt and the bookmark copy of a favourite.
//
// One per thread screen, made on first use as the screen's child
// (ThreadPosting::of), so the pending verify code lives as long as the
// screen. Main thread only.
class ReportThreadViewController;

class ThreadPosting : public QObject, public ReplyTextThreadProtocal, public ReportThreadProtocol
{
    Q_OBJECT
public:
    // The login step waits for the page to reload in slices of this
    // length, at most kReloadSlices of them.
    static constexpr int kReloadSliceMs = 1000;
    static constexpr int kReloadSlices = 20;

    explicit ThreadPosting(ThreadViewController *screen);
    ~ThreadPosting() override;

    // The screen's posting side, made on first use.
    static ThreadPosting *of(ThreadViewController *screen);

    ThreadViewController *screen() const { return mScreen; }
    QString lastVerifyCode() const { return mLastVerifyCode; }
    void setLastVerifyCode(const QString &code) { mLastVerifyCode = code; }

    // --- ReplyTextThreadProtocal ---
    std::optional<QString> ReplyPostWithHandleLogin(ReplyTextViewController *form, qint32 *status) override;
    std::optional<bool> ReplyPostInsertImage(ReplyTextViewController *form, BBSPostImage *image, bool isLocal,
                                             qint32 *status) override;
    PostRequestAnswer ReplyPostRequestMessage(ReplyTextViewController *form, const QString &text,
                                              QString *message, qint32 *status) override;
    std::optional<QString> ReplyPostHandleResult(ReplyTextViewController *form, HttpRequest *request,
                                                 qint32 *status) override;
    void ReplyPostCancel(ReplyTextViewController *form) override {}
    void ReplyPostFinish(ReplyTextViewController *form) override {}
    std::optional<bool> getVerifyCode(ReplyTextViewController *form) override;

    // --- ReportThreadProtocol ---
    std::optional<QString> ReportPostWithHandleLogin(ReportThreadViewController *form, qint32 *status) override;
    PostRequestAnswer ReportPostRequestMessage(ReportThreadViewController *form, const QString &text,
                                               QString *message, qint32 *status) override;
    std::optional<QString> ReportPostHandleResult(ReportThreadViewController *form, HttpRequest *request,
                                                  qint32 *status) override;
    void ReportPostCancel(ReportThreadViewController *) override { ReplyPostCancel(nullptr); }
    void ReportPostFinish(ReportThreadViewController *) override { ReplyPostFinish(nullptr); }
    // The report form for a floor, over the thread screen.
    ReportThreadViewController *gotoReportViewController(const BBSPostPtr &post);

    // --- reports ---
    // The report of a floor with the reason; null when not logged in or a
    // value the service needs is missing.
    std::unique_ptr<HttpRequest> reportRequest(const BBSPostPtr &post, const QString &reason);
    // The report's answer: "0" and "1" are successes.
    QString reportResult(HttpRequest *request, qint32 *status);

    // --- services of the thread screen ---
    // The quote of a floor that opens a reply.
    static QString doCustomReply(const BBSPostPtr &post);
    // Offers to activate the account on the passport's page in the system
    // browser.
    void activeUserID();
    // Adds a favourite thread to the account's bookmarks on the service
    // when logged in; always true.
    bool customFavoryThread(const BBSItemPtr &item);

    // --- the web reply page ---
    // Whether replies are written on the service's reply page (this
    // edition's thread screen) rather than the native form.
    bool haveWebReply() const;
    // The mobile reply page of the thread; null without a board or thread
    // id.
    ReplyWebViewController::PageRequest getReplyRequest() const;
    static QString getReplyCustomCss();
    static QString getReplyJavascript(const QString &text);
    // Opens the reply with the starting text: nothing before a page is
    // parsed; the login question without an account.
    void private_gotoReplyViewController(const QString &text);
    // The reply page over the thread screen, with the text in its text area.
    ReplyWebViewController *gotoWebReplyViewController(const QString &text);
    // The native reply form (a screen without the web reply page): made by
    // replyViewController, it starts with the text and replies through this
    // side.
    static ReplyTextViewController *replyViewController();
    ReplyTextViewController *gotoReplyViewController(const QString &text);
    // A reply that quotes the floor (the floor's reply link).
    void replyToPost(const BBSPostPtr &post);

private:
    QPointer<ThreadViewController> mScreen;
    QString mLastVerifyCode;
};
