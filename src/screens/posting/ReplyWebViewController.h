#pragma once

#include "uikit/VTProgressViewController.h"

#include <QList>
#include <QNetworkCookie>
#include <QPointer>
#include <QString>
#include <QUrl>

class QLabel;
class QToolButton;
class QVBoxLayout;
class QWebEngineProfile;
class QWebEngineUrlRequestInfo;
class QWebEngineView;
class NavigationView;

// The service's own mobile compose or reply page inside the application.
// It loads the page with the account's session cookies, hides the page's
// header and footer with a style sheet of its own, fills the text area
// once, and closes itself with a success message when a post leads to the
// service's post or list page.
//
// Success is recognised only for a main-frame navigation to the configured
// forum host (compared exactly) under its "/m/post" or "/m/list" paths that
// follows a form submit, or a script's post from the page on screen (which
// then moves on by setting its address, reported like a tapped link); the
// navigation is refused, so that page is never loaded. A link tapped in the
// page to a thread is no success, nor is one tapped after a script post.
//
// The page's Referer goes on in a request interceptor of the page, where
// the engine lets the header through.
//
// The pages live on an off-the-record profile of their own whose cookies
// are the account's session cookies set at opening and removed when the
// screen goes away, so a logged-out account leaves no forum cookies there.
class ReplyWebViewController : public VTProgressViewController
{
    Q_OBJECT
public:
    // The page's address and the Referer it is loaded with.
    struct PageRequest
    {
        QUrl url;
        QByteArray referer;
        bool isNull() const { return !url.isValid(); }
    };

    explicit ReplyWebViewController(QObject *parent = nullptr);
    ~ReplyWebViewController() override;

    // The compose pages' profile.
    static QWebEngineProfile *composeProfile();

    QWebEngineView *webView() const { return mWebView; }
    NavigationView *nav() const { return mNav; }
    QToolButton *btnBack() const { return mBtnBack; }
    QLabel *labTitle() const { return mLabTitle; }

    PageRequest replyRequest() const { return mReplyRequest; }
    void setReplyRequest(const PageRequest &request) { mReplyRequest = request; }
    QString customCss() const { return mCustomCss; }
    void setCustomCss(const QString &css) { mCustomCss = css; }
    QString customJavascript() const { return mCustomJavascript; }
    void setCustomJavascript(const QString &script) { mCustomJavascript = script; }
    // The success test, a regular expression over the whole address.
    QString urlVerifyReg() const { return mUrlVerifyReg; }
    void setUrlVerifyReg(const QString &pattern) { mUrlVerifyReg = pattern; }
    QString topTitleString() const { return mTopTitleString; }
    void setTopTitleString(const QString &title) { mTopTitleString = title; }
    QString successMsgString() const { return mSuccessMsgString; }
    void setSuccessMsgString(const QString &message) { mSuccessMsgString = message; }
    // The session cookies the page is loaded with.
    void setSessionCookies(const QList<QNetworkCookie> &cookies) { mCookies = cookies; }

    // The success test of the compose pages: the configured forum host,
    // exactly, and its "/m/post" or "/m/list" paths.
    static QString getUrlVerifyReg();
    // "回复成功！" unless a message was set.
    QString successMsg() const;
    // The style-sheet script for a page being created.
    static QString appendCssScript(const QString &css);
    // The script that focuses the text area and sets the text in it.
    static QString textAreaScript(const QString &text);

    // Whether a navigation ends the compose: it is the success address.
    bool isSuccessNavigation(const QUrl &url, bool mainFrame) const;
    bool hasSubmitted() const { return mSubmitted; }
    // Whether the page on screen posted by script since the user last
    // tapped or typed.
    bool hasScriptPosted() const { return mScriptPosted; }
    // The page's loads, in order: true for each successful one.
    int finishedLoads() const { return mFinishedLoads; }

    void loadView() override;
    void viewDidLoad() override;
    void vt_viewDidLoad() override;
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;

Q_SIGNALS:
    void pageLoaded(bool ok);
    void succeeded(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ReplyWebPage;
    friend class ReplyWebRequestInterceptor;
    // A request of the page as the engine sends it.
    void interceptRequest(QWebEngineUrlRequestInfo &info);
    // The web page's navigation question; false refuses it.
    bool shouldStartLoad(const QUrl &url, int type, bool mainFrame);
    void webViewDidFinishLoad(bool ok);
    void close();

    QWebEngineView *mWebView = nullptr;
    NavigationView *mNav = nullptr;
    QToolButton *mBtnBack = nullptr;
    QLabel *mLabTitle = nullptr;
    QVBoxLayout *mLayout = nullptr;
    PageRequest mReplyRequest;
    QString mCustomCss;
    QString mCustomJavascript;
    QString mUrlVerifyReg;
    QString mTopTitleString;
    QString mSuccessMsgString;
    QList<QNetworkCookie> mCookies;
    bool mSubmitted = false;
    bool mScriptPosted = false;
    bool mScriptRun = false;
    bool mDone = false;
    int mFinishedLoads = 0;
};
