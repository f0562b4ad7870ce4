#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

namespace platform {

class PanGestureRecognizer;
class ScrollViewDelegate;

// A view that shows a larger content through its bounds, moved by dragging
// (with a rubber band past the edges, a bounce back and momentum), by the
// mouse wheel, or by code.
//
// Geometry follows the phone platform: the content offset is the content
// point at the view's top-left corner; it rests between -inset.top and
// contentHeight + inset.bottom - height (and likewise across), so an inset
// lets the content rest below the top (a pull-to-refresh header shows there).
// Dragging down past the top gives a negative offset.
//
// Content subviews are placed in content coordinates with addSubview() and
// setSubviewFrame() and move with the offset; a frame above the content
// (negative y) shows when the content is pulled down. Plain children added
// otherwise stay put, over the content.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    // Not owned; clear it before the delegate goes away.
    ScrollViewDelegate *delegate() const { return mDelegate; }
    void setDelegate(ScrollViewDelegate *delegate) { mDelegate = delegate; }

    QPointF contentOffset() const { return mOffset; }
    // Any offset is accepted; an animated move takes 0.3 s and ends with
    // scrollViewDidEndScrollingAnimation.
    void setContentOffset(const QPointF &offset, bool animated = false);

    QSizeF contentSize() const { return mContentSize; }
    void setContentSize(const QSizeF &size);

    // Top, left, bottom, right as QMarginsF(left, top, right, bottom). At rest
    // an offset that sat at the old top edge follows the new one, and one
    // left out of range is brought back into it.
    QMarginsF contentInset() const { return mInset; }
    void setContentInset(const QMarginsF &inset);

    // The offset range at rest.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    // The part of the content shown: (offset, size of the view).
    QRectF visibleContentRect() const { return QRectF(mOffset, QSizeF(size())); }

    bool isDragging() const { return mDragging; }
    bool isDecelerating() const { return mDecelerating; }

    bool isScrollEnabled() const { return mScrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return mBounces; }
    void setBounces(bool bounces) { mBounces = bounces; }
    bool alwaysBounceVertical() const { return mAlwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce);
    bool alwaysBounceHorizontal() const { return mAlwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce);
    bool showsVerticalScrollIndicator() const { return mShowsIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { mShowsIndicator = shows; }

    PanGestureRecognizer *panGestureRecognizer() const { return mPan; }

    // Content subviews (see above). addSubview makes `widget` a child, shows
    // it and places it at `frame`.
    void addSubview(QWidget *widget, const QRect &frame);
    void setSubviewFrame(QWidget *widget, const QRect &frame);
    QRect subviewFrame(const QWidget *widget) const;
    bool isSubview(const QWidget *widget) const { return mFrames.contains(widget); }
    // Stops placing `widget` by content coordinates (it stays a child).
    void removeSubview(QWidget *widget);

    // A point of the view in content coordinates, and back.
    QPointF contentPointFromView(const QPointF &p) const { return p + mOffset; }
    QPointF viewPointFromContent(const QPointF &p) const { return p - mOffset; }

protected:
    // Runs after every change of the offset or the view's size, before the
    // delegate hears of it; subclasses lay out what depends on it.
    virtual void layoutContent() {}

    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // The offset without the delegate's scrollViewDidScroll or layoutContent
    // (subclasses that adjust it inside their own layout).
    void setOffsetQuietly(const QPointF &offset);
    void placeSubviews();
    void raiseOverlays();

private:
    void applyOffset(const QPointF &offset);
    void panned();
    void startDeceleration(const QPointF &velocity);
    void stopDeceleration(bool notify);
    void tick();
    void settleInstantly();
    bool outOfRange() const;
    void updatePanAxes();
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    void flashIndicator();
    void placeIndicator();

    ScrollViewDelegate *mDelegate = nullptr;
    PanGestureRecognizer *mPan = nullptr;
    QPointF mOffset;
    QSizeF mContentSize;
    QMarginsF mInset;
    QHash<const QObject *, QRect> mFrames;

    bool mScrollEnabled = true;
    bool mBounces = true;
    bool mAlwaysBounceVertical = false;
    bool mAlwaysBounceHorizontal = false;
    bool mShowsIndicator = true;

    bool mDragging = false;
    QPointF mDragStart;
    bool mDecelerating = false;
    QPointF mVelocity;
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLastTick = 0;
    bool mAnimatingOffset = false;
    int mOffsetAnimation = 0;

    QWidget *mIndicator = nullptr;
    QTimer mIndicatorTimer;
};

} // namespace platform
