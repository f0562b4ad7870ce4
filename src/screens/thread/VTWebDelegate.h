#pragma once

#include <QPoint>
#include <QPointF>
#include <QUrl>

class ReaderWebView;

// What the reader web view reports to its host. Every method is optional:
// the base bodies do nothing. Positions are in the web view's coordinates.
class VTWebDelegate
{
public:
    virtual ~VTWebDelegate() = default;

    // A single tap that is not on the slider, once a double tap has failed.
    virtual void singleTapOnWeb(ReaderWebView *webView, const QPointF &location) {}
    virtual void doubleTapOnWeb(ReaderWebView *webView, const QPointF &location) {}
    // A finished long press (no long-press gesture is attached).
    virtual void singleTapAndHoldOnWeb(ReaderWebView *webView, const QPointF &location) {}
    // A right click on a picture of the page; true when the host showed a
    // menu of its own (the engine's then shows none).
    virtual bool pictureMenuOnWeb(ReaderWebView *webView, const QUrl &picture, const QPoint &globalPosition)
    {
        return false;
    }
    virtual void leftSwipeOnWeb(ReaderWebView *webView) {}
    // Only for swipes that start more than 100 points from the left edge, on
    // a phone.
    virtual void rightSwipeOnWeb(ReaderWebView *webView) {}
    // The page was let go while pulled down 80 points or more.
    virtual void pullFromTop(ReaderWebView *webView) {}
    // The page was let go while pulled more than 80 points past its end.
    virtual void pullFromBottom(ReaderWebView *webView) {}
};
