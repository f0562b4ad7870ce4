#pragma once

#include <QWidget>

// The progress ring of the pull-to-refresh header: one red circle of radius
// 14 around the view's origin, drawn from the top counter-clockwise up to
// its stroke end (0 to 1). setDragProgress animates the end.
class PullRefreshRingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kRadius = 14;
    static constexpr qreal kLineWidth = 0.6;

    explicit PullRefreshRingView(QWidget *parent = nullptr);

    // The stroke end shown now, and the one it goes to.
    qreal strokeEnd() const { return mStrokeEnd; }
    qreal targetStrokeEnd() const { return mTarget; }

    // Above 1 counts as 1; a negative value or not-a-number changes nothing.
    // Otherwise the end moves from where it is shown to `progress` over
    // |from - to| x 0.25 + 0.35 seconds, easing out, and stays there.
    void setDragProgress(qreal progress);

    // The centre of the ring in its parent: the view is placed so that the
    // ring, which reaches kRadius around the origin, fits inside it.
    void setCenter(const QPointF &center);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal mStrokeEnd = 0;
    qreal mTarget = 0;
    int mAnimation = 0;
};
