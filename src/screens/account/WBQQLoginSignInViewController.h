#pragma once

#include "screens/account/SignInProviders.h"
#include "uikit/DownloadViewController.h"

#include "foundation/net/HttpRequest.h"
#include "uikit/NavigationView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineView>
#include <QUrl>

class WBQQLoginInViewControllerDelegate;

// The sign-in page of a provider: its authorisation page in a web view; the
// redirect back to the passport that carries the authorisation code is not
// loaded but replayed as a request of our own, whose answer goes to the
// delegate (the login screen), which gives it to the account.
//
// Only an address with the scheme, host, port and path of the configured
// redirect address is caught, and only with the "state" value this page
// put into the authorisation request; the replay follows no redirect, so
// the cookies the account takes come from the passport's own answer.
class WBQQLoginSignInViewController : public DownloadViewController
{
    Q_OBJECT

public:
    static const QString kLoadingPage; // the page shown before the first load
    static const QString kFailedTitle;
    static const QString kAccept;

    // What a navigation to an address does.
    enum class Decision { Load, Replay, Refuse };

    explicit WBQQLoginSignInViewController(QObject *parent = nullptr);
    ~WBQQLoginSignInViewController() override;

    WBQQLoginInViewControllerDelegate *sidelegate() const { return mSidelegate; }
    void setSidelegate(WBQQLoginInViewControllerDelegate *delegate) { mSidelegate = delegate; }
    int loginType() const { return mProvider.type; }
    QString appId() const { return mProvider.appId; }
    QString redirectURI() const { return mProvider.redirectURI; }
    void setProvider(const SignInProviders::Provider &provider) { mProvider = provider; }
    // The value the authorisation request carries and the callback must
    // return; new for every page.
    QString state() const { return mState; }
    HttpRequest *loginRequest() const { return mLoginRequest; }
    QString webLastRequestURLString() const { return mWebLastRequestURLString; }
    bool needHide() const { return mNeedHide; }
    QWebEngineView *webView() const { return mWebView; }
    QPushButton *refreshBtn() const { return mRefreshBtn; }

    // The authorisation page's address; empty for an unknown provider.
    QUrl authorizeRequestURL() const;
    // The Referer of a replay.
    QString refURL() const;
    // The page's title for a document title.
    QString titleForDocument(const QString &documentTitle) const;
    // What a navigation to the address does (without doing it).
    Decision decisionForURL(const QUrl &url) const;
    // The hook before every load: false refuses it; a caught redirect is
    // replayed.
    bool shouldStartLoadWithRequest(const QUrl &url);

    // Loads the authorisation page afresh.
    void refresh();
    // Replays a caught redirect.
    void authorToURL(const QUrl &url);
    // Cancels the replay and leaves.
    void backAction();
    void popCurrentViewController() { backAction(); }
    void rightBtnAction() override { refresh(); }

    void webViewDidFinishLoad(bool ok, const QString &documentTitle);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void handleCustomTopViewAtViewDidLoad() override;

Q_SIGNALS:
    // An error alert was shown (tests).
    void failedPrompt(const QString &text);

private:
    void replayFinished(HttpRequest *request);
    void replayFailed(HttpRequest *request);
    void dropReplay();
    void showFailure(const QString &text);
    void layoutPage();

    WBQQLoginInViewControllerDelegate *mSidelegate = nullptr;
    SignInProviders::Provider mProvider;
    QString mState;
    QPointer<HttpRequest> mLoginRequest;
    QString mWebLastRequestURLString;
    bool mNeedHide = true;
    QPointer<QWebEngineView> mWebView;
    QPointer<NavigationView> mCustomNavBar;
    QPointer<QLabel> mTitleLabel;
    QPointer<QPushButton> mBackBtn;
    QPointer<QPushButton> mRefreshBtn;
};
