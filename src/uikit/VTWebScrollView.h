#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class VTScrollTarget;
class VTSlider;

// The reader's fast-scroll slider: a transparent strip laid over one side of
// the page. It draws nothing itself; its thumb (VTSlider) mirrors the page's
// scroll position and the share of the page in view. Dragging the thumb, or
// pressing and holding on the strip for more than half a second, moves the
// page through the scroller it was given.
//
// The host passes the page's scroller, content size and offset on every
// scroll and asks calcNeedShowSlider(); the strip only ever moves the page
// through that scroller. Positions are in points of the strip; times in
// seconds. Main thread only.
class VTWebScrollView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kSliderWidth = 16.0;
    static constexpr qreal kMinSliderLength = 60.0;
    // The thumb keeps this far inside both ends of the strip.
    static constexpr qreal kTrackInset = 5.0;
    static constexpr qreal kDefaultOriginalHeight = 460.0;
    // A press longer than this that stays put jumps the thumb there.
    static constexpr double kJumpPressSeconds = 0.5;
    static constexpr qreal kJumpSlop = 5.0;
    // The band around the thumb that takes a drag.
    static constexpr qreal kThumbBandMargin = 20.0;

    explicit VTWebScrollView(QWidget *parent = nullptr);
    ~VTWebScrollView() override;

    // The page scroller the thumb moves (kept while it lives).
    VTScrollTarget *scrollView() const { return mScrollView; }
    void setScrollView(VTScrollTarget *scrollView) { mScrollView = scrollView; }
    QSizeF contentSize() const { return mContentSize; }
    void setContentSize(const QSizeF &size) { mContentSize = size; }
    QPointF contentOffset() const { return mContentOffset; }
    void setContentOffset(const QPointF &offset) { mContentOffset = offset; }
    // The visible height of the page.
    qreal originalHeight() const { return mOriginalHeight; }
    void setOriginalHeight(qreal height) { mOriginalHeight = height; }

    // Side of the thumb in the strip: 0 left edge, 1 right edge, any other
    // value centred.
    int mSliderPositon() const { return mPosition; }
    void setMSliderPositon(int position);

    VTSlider *slider() const { return mSlider; }
    // The thumb's frame in the strip (fractional; the widget is rounded).
    QRectF sliderFrame() const { return mThumb; }
    bool needShowSlider() const { return mNeedShowSlider; }

    // Recomputes the thumb from the values passed in and answers whether it
    // must show; the thumb draws itself only then.
    bool calcNeedShowSlider();
    void beginUpdateSlider() { calcNeedShowSlider(); }
    // Recomputes and redraws the thumb when it shows (colours after a theme
    // change).
    void updateDisplaySlider();

    // The figures of the last computation: track length, page height,
    // content height, content offset, thumb length, thumb top.
    qreal trackLength() const { return mG; }
    qreal pageHeight() const { return mD; }
    qreal contentHeight() const { return mH; }
    qreal offsetY() const { return mO; }
    qreal sliderLength() const { return mB; }
    qreal sliderTop() const { return mP; }

    // Touches in the strip's coordinates, with the event's time in seconds.
    void touchesBegan(const QPointF &pos, double time);
    void touchesMoved(const QPointF &pos, double time);
    void touchesEnded(const QPointF &pos, double time);
    void touchesCancelled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setThumbFrame(const QRectF &frame);
    qreal clampCentre(qreal y) const;
    // Moves the thumb's centre to y (clamped); true when it moved.
    bool moveThumbCentre(qreal y);
    // The page follows the thumb.
    void followThumb();

    QPointer<VTScrollTarget> mScrollView;
    QSizeF mContentSize;
    QPointF mContentOffset;
    qreal mOriginalHeight = kDefaultOriginalHeight;
    int mPosition = 0;
    VTSlider *mSlider = nullptr;
    QRectF mThumb;
    bool mNeedShowSlider = false;
    bool mTouchDown = false;
    bool mIsMoving = false;
    qreal mFirstYPosition = 0;
    double mTouchStartTimestamp = 0;
    qreal mG = 0;
    qreal mD = 0;
    qreal mH = 0;
    qreal mO = 0;
    qreal mB = 0;
    qreal mP = 0;
};
