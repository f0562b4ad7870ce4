/*
 * Converts between a page's scroll offset and a thumb's place on a strip, in both directions.
 * calcNeedShowSlider turns the stored content size and offset into the thumb's length and top; a
 * drag or long press moves the thumb, and followThumb does the reverse sum and sends the offset to
 * the scroller. Both use the figures of the last calculation, so it has to run before a drag can
 * move the page.
 */
#include "uikit/VTWebScrollView.h"

#include "uikit/VTScrollTarget.h"
#include "uikit/VTSlider.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

VTWebScrollView::VTWebScrollView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    mSlider = new VTSlider(this);
    setThumbFrame(QRectF(0, 0, kSliderWidth, kMinSliderLength));
}

VTWebScrollView::~VTWebScrollView() = default;

void VTWebScrollView::setThumbFrame(const QRectF &frame)
{
    // The fractional frame is the one that later sums use; only the widget is rounded, so small
    // drags do not add up rounding errors.
    mThumb = frame;
    mSlider->setGeometry(frame.toRect());
}

void VTWebScrollView::setMSliderPositon(int position)
{
    if (position == mPosition)
        return;
    mPosition = position;
    const qreal room = std::abs(qreal(width()) - mThumb.width());
    qreal x = 0;
    if (position == 1)
        x = room;
    else if (position != 0)
        x = room / 2;
    setThumbFrame(QRectF(x, mThumb.y(), mThumb.width(), mThumb.height()));
}

bool VTWebScrollView::calcNeedShowSlider()
{
    if (mContentSize.width() == 0 && mContentSize.height() == 0) {
        mNeedShowSlider = false;
    } else {
        mG = qreal(height()) - 2 * kTrackInset;
        mD = mOriginalHeight;
        mH = mContentSize.height();
        mO = mContentOffset.y();
        // With a track of 460 and a page of 460, content of 2300 gives a length of 92; content of
        // 4600 gives 46, raised to 60. The track length caps both.
        mB = std::min(std::max(mH > 0 ? mD * mG / mH : mG, kMinSliderLength), mG);
        if (mH > mD) {
            // Continuing with 92, the 368 free points of track stand for 1840 points of scrolling,
            // so an offset of 920 puts the top at 184 + 5 = 189.
            mP = (mG - mB) * mO / (mH - mD) + kTrackInset;
            // Hidden while the page is pulled down beyond its top, unless the
            // thumb's length changed now.
            mNeedShowSlider = mO >= 0;
            const qreal oldLength = mThumb.height();
            setThumbFrame(QRectF(mThumb.x(), mP, kSliderWidth, mB));
            if (oldLength != mB)
                mNeedShowSlider = true;
        } else {
            mNeedShowSlider = false;
        }
    }
    mSlider->setDrawSlider(mNeedShowSlider);
    return mNeedShowSlider;
}

void VTWebScrollView::updateDisplaySlider()
{
    if (calcNeedShowSlider())
        mSlider->update();
}

qreal VTWebScrollView::clampCentre(qreal y) const
{
    // On a strip 470 high, a thumb of 92 gives a half of 51, so the centre stays within 51 to 419
    // and the thumb within 5 to 465. If the strip is too short, the centre stays at low.
    const qreal half = (mB + 2 * kTrackInset) / 2;
    const qreal low = half;
    const qreal high = qreal(height()) - half;
    return std::max(low, std::min(y, std::max(low, high)));
}

bool VTWebScrollView::moveThumbCentre(qreal y)
{
    const qreal centre = clampCentre(y);
    if (centre == mThumb.center().y())
        return false;
    QRectF frame = mThumb;
    frame.moveCenter(QPointF(mThumb.center().x(), centre));
    setThumbFrame(frame);
    return true;
}

void VTWebScrollView::followThumb()
{
    // A thumb that fills the track has no travel, and the division below would be by zero.
    if (!(mB < mG))
        return;
    const qreal range = std::max<qreal>(0, mH - mD);
    mO = (mThumb.y() - kTrackInset) * (mH - mD) / (mG - mB);
    mO = std::max<qreal>(0, std::min(mO, range));
    mContentOffset = QPointF(0, mO);
    if (mScrollView)
        mScrollView->setContentOffset(QPointF(0, mO));
}

void VTWebScrollView::touchesBegan(const QPointF &pos, double time)
{
    mTouchDown = false;
    if (mNeedShowSlider) {
        mFirstYPosition = pos.y();
        const QRectF band(mThumb.x(), mThumb.y() - kThumbBandMargin, qreal(width()),
                          mThumb.height() + 2 * kThumbBandMargin);
        mTouchDown = band.contains(pos);
    }
    mTouchStartTimestamp = time;
}

void VTWebScrollView::touchesMoved(const QPointF &pos, double)
{
    if (!mNeedShowSlider || !mTouchDown)
        return;
    const qreal dy = pos.y() - mFirstYPosition;
    // The reference moves with the pointer, so dy is the step since the last event, not since the
    // press.
    mFirstYPosition = pos.y();
    if (moveThumbCentre(mThumb.center().y() + dy))
        mIsMoving = true;
    followThumb();
}

void VTWebScrollView::touchesEnded(const QPointF &pos, double time)
{
    // The jump is decided on release, without a timer, and a drag that moved the thumb rules it
    // out.
    const bool longPress = time - mTouchStartTimestamp > kJumpPressSeconds;
    if (longPress && !mIsMoving && std::abs(pos.y() - mFirstYPosition) <= kJumpSlop) {
        if (moveThumbCentre(pos.y()))
            mIsMoving = true;
        followThumb();
        mTouchDown = false;
    }
    mIsMoving = false;
    mTouchDown = false;
    mTouchStartTimestamp = time;
}

void VTWebScrollView::touchesCancelled()
{
    mTouchDown = false;
    mIsMoving = false;
}

void VTWebScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    touchesBegan(event->position(), double(event->timestamp()) / 1000.0);
    event->accept();
}

void VTWebScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    touchesMoved(event->position(), double(event->timestamp()) / 1000.0);
    event->accept();
}

void VTWebScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    touchesEnded(event->position(), double(event->timestamp()) / 1000.0);
    event->accept();
}
