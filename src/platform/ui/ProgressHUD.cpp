/*
 * Fades a small square with a spinner in and out by driving one opacity effect from animation
 * callbacks. show() and hide() each take a new value of the shared mFade counter, and their
 * callbacks compare it before acting, so the latest call wins and an overtaken fade goes quiet. A
 * fade starts from the opacity reached so far, so reversing one midway does not jump. The widget
 * stays visible until a fade out completes, while mShowing turns false at once.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace platform {

namespace {

constexpr int kBox = 80;
constexpr double kFade = 0.3;

// The dark rounded square in the middle of the overlay. The widget is a
// point wider and taller than the square, which an odd overlay size puts
// half a point off the grid.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;

    void setBox(const QRectF &box)
    {
        mBox = box;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(mBox, 10, 10);
        painter.fillPath(path, QColor(0, 0, 0, 204));
    }

private:
    QRectF mBox;
};

} // namespace

ProgressHUD::ProgressHUD(QWidget *parent) : QWidget(parent)
{
    mPanel = new Panel(this);
    mSpinner = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, mPanel);
    // The square and its spinner fade as one picture.
    mOpacity = new QGraphicsOpacityEffect(mPanel);
    mOpacity->setOpacity(1.0);
    mPanel->setGraphicsEffect(mOpacity);
    QWidget::hide();
}

void ProgressHUD::show(bool animated)
{
    mShowing = true;
    const int fade = ++mFade;
    // Read before QWidget::show() below, which can make it true; a hidden overlay must fade in
    // from 0.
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
            // A show() during the fade out has taken the next number, so the spinner keeps turning
            // and the overlay stays.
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
    const QRectF box((width() - kBox) / 2.0, (height() - kBox) / 2.0, kBox, kBox);
    // An overlay 101 points wide puts the box at 10.5: the panel starts at 10, and the box spans
    // 0.5 to 80.5 within its 81 points.
    const QRect panel(QPoint(qFloor(box.left()), qFloor(box.top())), QSize(kBox + 1, kBox + 1));
    mPanel->setGeometry(panel);
    static_cast<Panel *>(mPanel)->setBox(box.translated(-panel.topLeft()));
    mSpinner->move(QPoint((width() - mSpinner->width()) / 2, (height() - mSpinner->height()) / 2) -
                   panel.topLeft());
}

} // namespace platform
