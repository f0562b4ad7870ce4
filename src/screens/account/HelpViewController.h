#pragma once

#include "screens/thread/ReaderWebViewDelegate.h"
#include "uikit/BaseModalViewController.h"

#include <QPointer>

#include "screens/thread/VTWebView.h"

// The help page: the shipped page in a reader web view, in the colours of
// the reading theme. A link the reader taps opens in the system browser;
// the page's own loads stay in the view.
class HelpViewController : public BaseModalViewController, public ReaderWebViewDelegate
{
    Q_OBJECT

public:
    // The shipped page, with two placeholders "%@": the background, then
    // the text colour.
    static const QString kPageResource; // "HelpPage.html"

    explicit HelpViewController(QObject *parent = nullptr);
    ~HelpViewController() override;

    VTWebView *webView() const { return mWebView; }

    // The page filled for the theme: each placeholder replaced in turn, the
    // rest of the page left exactly as it is.
    static QString pageHtml(const QString &page, bool night);
    // Whether a navigation goes to the system browser instead.
    static bool opensOutside(const QUrl &url, ReaderNavigationType type);
    void updateFromTheme();

    bool webViewShouldStartLoad(ReaderWebView *webView, const QUrl &url, ReaderNavigationType type) override;
    void webViewDidFinishLoad(ReaderWebView *webView, bool ok) override {}

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<VTWebView> mWebView;
};
