/*
 * Lays a picture of the view over it as a sibling widget and repaints it as an animation moves
 * mProgress from 0 to 1. No list of transitions is kept: running() finds one by searching the
 * parent's children for the view it covers. mFinished marks one that has ended but is not yet
 * deleted.
 */
#include "screens/thread/PageTransition.h"

#include "forum/model/Settings.h"
#include "platform/ui/ViewAnimation.h"

#include <QLinearGradient>
#include <QPainter>

PageTransition::PageTransition(QWidget *view, Kind kind, const QPixmap &picture)
    : QWidget(view->parentWidget()), mView(view), mKind(kind), mPicture(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // View and transition share a parent, so the view's geometry fits here unchanged.
    setGeometry(view->geometry());
    // The picture goes with the view.
    connect(view, &QObject::destroyed, this, [this] { delete this; });
}

PageTransition *PageTransition::running(const QWidget *view)
{
    if (!view || !view->parentWidget())
        return nullptr;
    for (PageTransition *transition :
         view->parentWidget()->findChildren<PageTransition *>(Qt::FindDirectChildrenOnly)) {
        if (transition->mView == view && !transition->mFinished)
            return transition;
    }
    return nullptr;
}

void PageTransition::run(QWidget *view, Kind kind)
{
    if (!view || !view->parentWidget() || !view->isVisible() || view->size().isEmpty())
        return;
    // Comes before the check for instant animations, so a transition still in progress is removed
    // even when no new one follows.
    delete running(view);
    if (platform::ViewAnimation::instant())
        return;
    // The grab takes the view as it looks now, so run() must be called while the old page is still
    // showing.
    auto *transition = new PageTransition(view, kind, view->grab());
    transition->show();
    transition->raise();
    const bool turn = kind == Kind::TurnUp || kind == Kind::TurnDown;
    platform::ViewAnimation::animate(
        transition, turn ? kTurnSeconds : kPushSeconds,
        [transition](qreal progress) {
            transition->mProgress = progress;
            transition->update();
        },
        [transition] {
            // deleteLater waits for the event loop, and until then the widget is still a child of
            // the parent. The flag keeps running() from returning it.
            transition->mFinished = true;
            transition->hide();
            transition->deleteLater();
        },
        turn ? QEasingCurve::InOutQuad : QEasingCurve::OutCubic);
}

void PageTransition::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal w = width();
    const qreal h = height();
    switch (mKind) {
    case Kind::PushFromRight:
        // The old page moves out to the left: at half progress a 400 pixel wide picture is drawn
        // at -200.
        painter.drawPixmap(QPointF(-w * mProgress, 0), mPicture);
        return;
    case Kind::PushFromLeft:
        painter.drawPixmap(QPointF(w * mProgress, 0), mPicture);
        return;
    case Kind::TurnUp:
    case Kind::TurnDown:
        break;
    }
    // The old page peels off: the part still lying flat, then the curled
    // back of the page, a band that narrows as the fold runs out.
    const qreal flat = h * (1 - mProgress);
    // The band is never taller than the flat part that is left. With a height of 800, half
    // progress gives a flat part of 400 and a curl of 32; at 0.99 the flat part is 8 and caps the
    // curl, which would be 8.48.
    const qreal curl = std::min(flat, 48 * (1 - mProgress) + 8);
    // Source rectangles are in the picture's own pixels, so widget lengths are scaled: 400 wide at
    // a ratio of 2 reads 800.
    const qreal dpr = mPicture.devicePixelRatio();
    // The back of a light page by day, of a dark one at night.
    const bool night = Settings::defaultSetting()->night();
    const auto shade = [night](QLinearGradient &back) {
        back.setColorAt(0, night ? QColor(24, 24, 24, 0) : QColor(250, 250, 250, 0));
        back.setColorAt(0.6, night ? QColor(44, 44, 44, 235) : QColor(235, 235, 235, 235));
        back.setColorAt(1, night ? QColor(0, 0, 0, 200) : QColor(120, 120, 120, 200));
    };
    if (mKind == Kind::TurnUp) {
        const QRectF kept(0, 0, w, flat);
        painter.drawPixmap(kept, mPicture, QRectF(0, 0, w * dpr, flat * dpr));
        // The gradient runs from clear on the flat side to its darkest at the fold, which here is
        // the lower edge.
        QLinearGradient back(0, flat - curl, 0, flat);
        shade(back);
        painter.fillRect(QRectF(0, flat - curl, w, curl), back);
    } else {
        // The mirror case: the bottom part stays and the fold moves down. Source and target start
        // at the same offset, so the page lies still while it is uncovered; at a quarter of the
        // way through 800 pixels both start at 200.
        const QRectF kept(0, h - flat, w, flat);
        painter.drawPixmap(kept, mPicture, QRectF(0, (h - flat) * dpr, w * dpr, flat * dpr));
        QLinearGradient back(0, h - flat + curl, 0, h - flat);
        shade(back);
        painter.fillRect(QRectF(0, h - flat, w, curl), back);
    }
}
