#pragma once

#include "screens/thread/ReaderWebViewDelegate.h"
#include "screens/thread/VTWebDelegate.h"
#include "uikit/VTProgressViewController.h"

#include <QList>
#include <QNetworkCookie>
#include <QPointer>
#include <QString>
#include <QUrl>

class NavigationView;
class QLabel;
class QToolButton;
class QWebEngineProfile;
class ReaderTextMenu;
class VTWebView;

namespace platform {
class ActivityIndicatorView;
}

// The in-app browser: shows an outside page with back, forward, reload
// (button or pull-down), an address sheet (copy the address, open it in the
// system browser) and a text menu (copy, save as a stock phrase, web
// search).
//
// The opener sets url (required) and, as it needs, urlRef (sent as Referer
// with the starting address), mDefaultCookies (sent to the starting
// address's host; cookiesForLink() chooses them) and the desktop-agent
// flags. With autoUserAgent (the default) the desktop agent is always used.
// The browser's pages live in an off-the-record profile of their own, so
// neither its agent nor its cookies reach the reader or another browser;
// the desktop-agent override is on for the browser's life.
class InsideWebViewController : public VTProgressViewController,
                                public VTWebDelegate,
                                public ReaderWebViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;
    // Shown until a page gives a title.
    static QString defaultTitle() { return QStringLiteral("岚舟书简"); }

    explicit InsideWebViewController(QObject *parent = nullptr);
    ~InsideWebViewController() override;

    QString url() const { return mUrl; }
    void setUrl(const QString &url) { mUrl = url; }
    QString urlRef() const { return mUrlRef; }
    void setUrlRef(const QString &ref) { mUrlRef = ref; }
    QList<QNetworkCookie> mDefaultCookies() const { return mCookies; }
    void setMDefaultCookies(const QList<QNetworkCookie> &cookies) { mCookies = cookies; }
    bool mPCUserAgent() const { return mPCAgent; }
    void setMPCUserAgent(bool on) { mPCAgent = on; }
    bool autoUserAgent() const { return mAutoUserAgent; }
    void setAutoUserAgent(bool on) { mAutoUserAgent = on; }

    // The session cookies that may go with a link the thread screen opens:
    // only for a link on the thread's own forum host (the same host, or a
    // host under it at a dot), and of those only the cookies whose domain,
    // path, secure flag and expiry let them go to the link.
    static QList<QNetworkCookie> cookiesForLink(const QList<QNetworkCookie> &cookies, const QUrl &link,
                                                const QUrl &thread);

    // Loads an address: the starting address's host gets the cookies, and
    // with urlRef the starting address gets the Referer.
    void gotoURL(const QUrl &url);
    void prePage();
    // Back as Escape, Alt+Left and the mouse's back button go: a page back
    // in the history, else out of the browser (backAction).
    void goBack();
    void nextPage();
    void reflush();
    // The address sheet.
    void saveAction();

    VTWebView *webView() const { return mWebView; }
    QWebEngineProfile *profile() const { return mProfile; }
    QLabel *mTopTitleLabel() const { return mTitleLabel; }
    QToolButton *mBarBtnBackItem() const { return mBackButton; }
    QToolButton *mBarBtnNextItem() const { return mNextButton; }
    ReaderTextMenu *textMenu() const { return mTextMenu; }
    bool isLoading() const { return mLoading; }

    // --- Life cycle ---
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool lightStatusBar() const override;

    // --- VTWebDelegate, ReaderWebViewDelegate ---
    void pullFromTop(ReaderWebView *webView) override { reflush(); }
    // Every navigation goes ahead; a new window opens here instead.
    bool webViewShouldStartLoad(ReaderWebView *webView, const QUrl &url, ReaderNavigationType type) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // A load ended; ok false for a failure or a stopped load.
    void loadEnded(bool ok);

private:
    void loadStarted();
    void loadFinished(bool ok, bool stopped, const QString &error);
    void updateButtons();
    void layoutViews();
    void showSpinner();
    void hideSpinner();
    void startLoad(const QUrl &url);

    QString mUrl;
    QString mUrlRef;
    QList<QNetworkCookie> mCookies;
    bool mPCAgent = false;
    bool mAutoUserAgent = true;
    bool mOverrideOn = false;
    bool mLoading = false;
    bool mStartingLoad = true;

    QWebEngineProfile *mProfile = nullptr;
    VTWebView *mWebView = nullptr;
    NavigationView *mNavigationView = nullptr;
    QLabel *mTitleLabel = nullptr;
    QToolButton *mCloseButton = nullptr;
    QWidget *mNavToolBar = nullptr;
    QToolButton *mBackButton = nullptr;
    QToolButton *mNextButton = nullptr;
    QToolButton *mReloadButton = nullptr;
    QToolButton *mActionButton = nullptr;
    platform::ActivityIndicatorView *mActivityView = nullptr;
    ReaderTextMenu *mTextMenu = nullptr;
};
