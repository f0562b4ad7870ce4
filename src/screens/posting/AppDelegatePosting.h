#pragma once

#include "forum/model/BBSModel.h"
#include "screens/posting/AreaSelectControllerEx.h"
#include "screens/posting/PostNewThreadProtocal.h"
#include "screens/posting/ReplyTextThreadProtocal.h"
#include "screens/posting/ReplyWebViewController.h"
#include "screens/posting/TopicSelectDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The application delegate's side of posting: the new-thread flow that the
// lists' write button starts (AppDelegate::postNewThread), with the board
// picker and the web compose page, and the verify code of new threads.
//
// The shell can't see the screens, so the application installs this as the
// delegate's new-thread handler (install()). One instance for the process;
// main thread only.
class AppDelegatePosting : public QObject,
                           public PostNewThreadProtocal,
                           public ReplyTextThreadProtocal,
                           public TopicSelectDelegate
{
    Q_OBJECT
public:
    static constexpr int kOpenDelayMs = 1000;

    static AppDelegatePosting *shared();
    // Makes AppDelegate::postNewThread open the compose page.
    static void install();

    // Without a stored account, the login question; with a board, its
    // compose page a second later; without one, the board picker first.
    void postNewThread(const BBSTopicPtr &board);
    // The board picked in the picker.
    void didTopicSelected(const BBSTopicPtr &board) override;
    // The compose page of the board, presented over the application.
    ReplyWebViewController *gotoPostThread(const BBSTopicPtr &board);

    // The board's mobile compose page; null when the board's link names no
    // board id.
    static ReplyWebViewController::PageRequest getPostRequest(const BBSTopicPtr &board);
    static QString getPostCustomCss();
    static QString getPostJavascript(const QString &text);

    // --- PostNewThreadProtocal (the native new-thread forms) ---
    bool PostNewThreadInsertImage(NewThreadViewController *form, BBSPostImage *image, bool isLocal,
                                  qint32 *status) override;
    std::unique_ptr<HttpRequest> PostNewThreadRequestMessage(NewThreadViewController *form, const QString &text,
                                                             QString *message, qint32 *status) override;
    QString PostNewThreadHandleResult(NewThreadViewController *form, HttpRequest *request, qint32 *status) override;
    std::optional<QString> PostNewThreadWithHandleLogin(NewThreadViewController *form, qint32 *status) override;
    // Shows the text in a system alert.
    void PostNewThreadResult(const QString &text, const QVariantMap &userInfo);

    // The verify code of the next new thread (the desktop compose page is
    // the panel's referer).
    std::optional<bool> getVerifyCode(ReplyTextViewController *form) override;
    QString lastVerifyCode() const { return mLastVerifyCode; }
    void setLastVerifyCode(const QString &code) { mLastVerifyCode = code; }

    // The picker while one is shown, and the last compose page.
    AreaSelectControllerEx *picker() const { return mPicker; }
    ReplyWebViewController *composePage() const { return mComposePage; }

private:
    AppDelegatePosting() = default;

    QString mLastVerifyCode;
    QPointer<AreaSelectControllerEx> mPicker;
    QPointer<ReplyWebViewController> mComposePage;
};
