#pragma once

#include "screens/thread/ReaderLinkHandler.h"

#include <QUrl>

class ReaderWebView;

// The page side of the reader web view's host: every navigation of the
// page is asked for, and the end of each load is told. A navigation that is
// refused still ends as a failed load.
class ReaderWebViewDelegate
{
public:
    virtual ~ReaderWebViewDelegate() = default;

    // True lets the web view go ahead. The base refuses nothing.
    virtual bool webViewShouldStartLoad(ReaderWebView *webView, const QUrl &url, ReaderNavigationType type)
    {
        return true;
    }
    virtual void webViewDidFinishLoad(ReaderWebView *webView, bool ok) {}
};
