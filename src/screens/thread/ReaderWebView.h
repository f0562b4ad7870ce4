#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;
class ReaderWebViewDelegate;
class VTWebDelegate;

// The web view as the reader screens use it. VTWebView is the one on the web
// engine; tests put a recording one in its place.
//
// Script answers always come later, on the main thread. Scripts asked for
// while a document is loading wait until it has loaded, in order.
class ReaderWebView
{
public:
    using ScriptAnswer = std::function<void(const QVariant &)>;

    virtual ~ReaderWebView() = default;

    // The widget to place in the screen.
    virtual QWidget *view() = 0;

    // Not owned; the host clears them before it goes.
    virtual void setVtWebDelegate(VTWebDelegate *delegate) = 0;
    virtual void setPageDelegate(ReaderWebViewDelegate *delegate) = 0;

    // Loads a document of the host's own making, relative addresses resolved
    // against `baseURL`.
    virtual void loadHTMLString(const QString &html, const QUrl &baseURL) = 0;
    virtual void stopLoading() = 0;
    // Runs a script in the page; `answer` gets its result.
    virtual void evaluateJavaScript(const QString &script, ScriptAnswer answer = {}) = 0;

    // The page's vertical scroll offset, in points.
    virtual qreal scrollOffsetY() const = 0;
    // One screen down, keeping the bottom margin of the old screen in view.
    virtual void scrollByPage() = 0;
    virtual void scrollToTop() = 0;

    // The fast-scroll slider and the pull header.
    virtual void setSliderMarginTop(qreal top) = 0;
    virtual void updateScrollBar() = 0;
    virtual void updateDisplaySlider() = 0;
    virtual void updatePulldownWithTheme() = 0;

    // The colour behind the page.
    virtual void setPageBackgroundColor(const QColor &color) = 0;

    // The selected text of the page; null when nothing is selected. The
    // user's clipboard is never touched.
    virtual QString getCurrentHtmlSelectedString() const = 0;
};
