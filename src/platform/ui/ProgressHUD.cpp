#include "platform/ui/ProgressHUD.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

constexpr int kBox = 80;
constexpr double kFade = 0.3;

} // namespace

ProgressHUD::ProgressHUD(QWidget *parent) : QWidget(parent)
{
    mSpinner = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this);
    mOpacity = new QGraphicsOpacityEffect(this);
    mOpacity->setOpacity(1.0);
    setGraphicsEffect(mOpacity);
    QWidget::hide();
}

void ProgressHUD::show(bool animated)
{
    mShowing = true;
    const int fade = ++mFade;
    const bool wasVisible = isVisible();
    mSpinner->startAnimating();
    const qreal from = !animated ? 1.0 : (wasVisible ? mOpacity->opacity() : 0.0);
    mOpacity->setOpacity(from);
    QWidget::show();
    raise();
    ViewAnimation::animate(this, animated ? kFade : 0.0, [this, fade, from](qreal p) {
        if (fade == mFade)
            mOpacity->setOpacity(from + (1.0 - from) * p);
    });
}

void ProgressHUD::hide(bool animated)
{
    mShowing = false;
    const int fade = ++mFade;
    const qreal from = mOpacity->opacity();
    ViewAnimation::animate(
        this, animated && isVisible() ? kFade : 0.0,
        [this, fade, from](qreal p) {
            if (fade == mFade)
                mOpacity->setOpacity(from * (1.0 - p));
        },
        [this, fade]() {
            if (fade != mFade)
                return;
            mSpinner->stopAnimating();
            QWidget::hide();
            mOpacity->setOpacity(1.0);
        });
}

void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    // The screen under the overlay is busy.
    event->accept();
}

void ProgressHUD::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mSpinner->move((width() - mSpinner->width()) / 2, (height() - mSpinner->height()) / 2);
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box((width() - kBox) / 2.0, (height() - kBox) / 2.0, kBox, kBox);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    painter.fillPath(path, QColor(0, 0, 0, 204));
}

} // namespace platform
