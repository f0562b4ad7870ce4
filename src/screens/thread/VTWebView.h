#pragma once

#include "screens/thread/ReaderWebView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QWebEngineView>
#include <functional>

class QAction;
class QLabel;
class QWebEngineProfile;
class PullRefreshRingView;
class VTWebPage;
class VTWebScrollView;

namespace platform {
class GestureRecognizer;
}

// The reader's web view, on the web engine, with what the reader needs
// beside the page:
// - the fast-scroll slider (VTWebScrollView) on the side the settings name
//   ("webSliderLeft": 0 left, 1 right, 2 the engine's own scroll bar), shown
//   while the page scrolls and faded out a second after the last scroll;
// - pull-to-reload feedback above the page: turning the wheel on past the
//   top (or the end) of the page pulls it; the text and the ring follow, and
//   letting go (the wheel resting for a moment) 80 points or more past the
//   top reports pullFromTop (more than 80 past the end: pullFromBottom);
// - tap, double-tap and swipe reports to the VTWebDelegate;
// - page-down and back-to-top, page queries by script, the selected text;
// - an edit-menu policy that keeps the engine's copy, cut, paste and select
//   items out of the context menu while disableWebMenu() is set, so that a
//   host's own items stand alone.
//
// Pages live on one off-the-record profile. Scripts asked for while a
// document loads are kept and run, in order, once it has loaded. A click or
// a key press (Return, Enter, Space) in the page is what lets a locked
// page's next followed link through. Main thread only.
class VTWebView : public QWebEngineView, public ReaderWebView
{
    Q_OBJECT
public:
    static constexpr qreal kPullThreshold = 80.0;
    static constexpr qreal kSliderStripWidth = 40.0;
    // A wheel at rest this long lets go of a pull.
    static constexpr int kPullReleaseMs = 300;
    // Points pulled per wheel notch.
    static constexpr qreal kPullPerNotch = 40.0;
    static constexpr int kSliderHideDelayMs = 1000;
    static constexpr double kSliderFadeSeconds = 0.55;
    // A right swipe starting this close to the left edge is the screen's
    // back gesture.
    static constexpr qreal kBackSwipeEdge = 100.0;
    static constexpr qreal kDoubleTapSlop = 20.0;

    // Pages live on `profile`, the reader's profile when null; a page on the
    // reader's profile is locked (VTWebPage).
    explicit VTWebView(QWidget *parent = nullptr, QWebEngineProfile *profile = nullptr);
    ~VTWebView() override;

    // --- ReaderWebView ---
    QWidget *view() override { return this; }
    void setVtWebDelegate(VTWebDelegate *delegate) override { mVtWebDelegate = delegate; }
    VTWebDelegate *vtWebDelegate() const { return mVtWebDelegate; }
    void setPageDelegate(ReaderWebViewDelegate *delegate) override { mPageDelegate = delegate; }
    void loadHTMLString(const QString &html, const QUrl &baseURL) override;
    void stopLoading() override;
    void evaluateJavaScript(const QString &script, ScriptAnswer answer = {}) override;
    qreal scrollOffsetY() const override { return pageContentOffset().y(); }
    void scrollByPage() override;
    void scrollToTop() override;
    // The end of the page (the End key).
    void scrollToEnd();
    // What a pull from the top does (F5, Ctrl+R).
    void pullToReload();
    void setSliderMarginTop(qreal top) override { mSliderTopValue = top; }
    void updateScrollBar() override;
    void updateDisplaySlider() override;
    void updatePulldownWithTheme() override;
    void setPageBackgroundColor(const QColor &color) override;
    QString getCurrentHtmlSelectedString() const override;

    // Whether the document asked for last has loaded.
    bool isDocumentLoaded() const { return !mDocumentPending; }
    // Ready for another host: no delegates, no host menu items, no scripts
    // waiting, no pull or slider showing, the mouse let through to the page
    // again, and no answer still due to the old host's scripts reaches
    // anyone. The document stays until the next load.
    void resetForReuse();

    // --- Margins and texts ---
    qreal mSliderMeginTop() const { return mSliderTopValue; }
    void setMSliderMeginTop(qreal top) { mSliderTopValue = top; }
    qreal mSliderMeginBottom() const { return mSliderBottomValue; }
    void setMSliderMeginBottom(qreal bottom) { mSliderBottomValue = bottom; }
    // Null texts stand for the defaults.
    QString mPullUpText() const { return mPullUpTextValue; }
    void setMPullUpText(const QString &text) { mPullUpTextValue = text; }
    QString mPullDownText() const { return mPullDownTextValue; }
    void setMPullDownText(const QString &text) { mPullDownTextValue = text; }
    static QString defaultPullUpText();
    static QString defaultPullDownText();
    bool disableWebMenu() const { return mDisableWebMenu; }
    void setDisableWebMenu(bool disable) { mDisableWebMenu = disable; }
    // The host's own items of the context menu.
    void setCustomMenuActions(const QList<QAction *> &actions) { mCustomMenuActions = actions; }
    // Whether an edit action may show in the menu (see the class comment).
    bool canPerformAction(QWebEnginePage::WebAction action) const;

    // --- Parts ---
    VTWebScrollView *webscrollView() const { return mWebScrollView; }
    QWidget *refreshHeaderView() const { return mRefreshHeaderView; }
    QLabel *refreshLabel() const { return mRefreshLabel; }
    PullRefreshRingView *progressRing() const { return mRing; }
    bool isDragging() const { return mIsDragging; }

    // The page scroller as the slider and the pull see it: the page's scroll
    // position, less the pull at the top (plus the pull past the end).
    QPointF pageContentOffset() const;
    QSizeF pageContentSize() const;

    // --- Page queries (answers come later) ---
    void getCurrentHtmlDocumentTitle(std::function<void(const QString &)> answer);
    void getCurrentHtmlDocument(std::function<void(const QString &)> answer);
    void windowSize(std::function<void(const QSize &)> answer);
    void scrollOffset(std::function<void(const QPoint &)> answer);
    void contentSize(std::function<void(const QSize &)> answer);
    // The first JPEG picture inside the selection; a null image when there
    // is none. The picture is fetched again; the clipboard is not used.
    void getCurrentHtmlSelectedImage(std::function<void(const QImage &)> answer);
    // The first JPEG picture of a web-archive property list; null for none.
    static QImage unArchive(const QByteArray &data);

    // --- Slider ---
    // Gives the slider the script-measured size and offset and recomputes it.
    void updateScrollBarDataSource();
    // Takes the slider off the screen.
    void stopScrolling();
    // Fades the slider out.
    void hideSlider();
    // Animates the pull ring towards a fill of 0..1.
    void setDragProgress(qreal progress);

    // --- The pull, as the wheel drives it (tests drive it too) ---
    void scrollViewWillBeginDragging();
    // Pulled by `distance` points: positive past the top, negative past the
    // end.
    void setPullDistance(qreal distance);
    qreal pullDistance() const { return mPull; }
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();

    // --- Gesture reports (the recognizers call these) ---
    void handleTap(const QPointF &location);
    void handleSwipe(bool left, const QPointF &start);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void initWebView();
    void addPullView();
    void placeSlider();
    void placeHeader();
    void flushScripts();
    void runScript(const QString &script, const ScriptAnswer &answer);
    void scrollPageTo(const QPointF &offset, bool animated);
    bool wheelPull(QWheelEvent *event);
    void reportSingleTap();

    VTWebPage *mPage = nullptr;
    VTWebDelegate *mVtWebDelegate = nullptr;
    ReaderWebViewDelegate *mPageDelegate = nullptr;

    bool mDocumentPending = false;
    QList<QPair<QString, ScriptAnswer>> mPendingScripts;
    // Counts resets: a script answer is delivered only in the host's time.
    quint64 mHostGeneration = 0;

    VTWebScrollView *mWebScrollView = nullptr;
    QWidget *mRefreshHeaderView = nullptr;
    QLabel *mRefreshLabel = nullptr;
    PullRefreshRingView *mRing = nullptr;
    QColor mPageBackground = Qt::white;

    bool mIsDragging = false;
    qreal mPull = 0;
    QTimer mPullRelease;

    qreal mSliderTopValue = 20;
    qreal mSliderBottomValue = 60;
    QString mPullUpTextValue;
    QString mPullDownTextValue;
    bool mDisableWebMenu = true;
    QList<QAction *> mCustomMenuActions;
    int mSliderSide = 0;

    // A tap waits for a possible second one.
    QTimer mSingleTapTimer;
    QPointF mPendingTap;
    QElapsedTimer mLastTap;

    class Scroller;
    Scroller *mScroller = nullptr;
    QPointer<QWidget> mFilteredChild;
};
