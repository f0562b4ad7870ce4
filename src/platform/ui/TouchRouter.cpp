#include "platform/ui/TouchRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

TouchRouter &TouchRouter::shared()
{
    static TouchRouter *instance = new TouchRouter;
    return *instance;
}

void TouchRouter::ensureInstalled()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(&shared());
}

namespace {

// The widget an event goes to, or null.
QWidget *widgetOf(QObject *object)
{
    return object && object->isWidgetType() ? static_cast<QWidget *>(object) : nullptr;
}

// The same for key events, found among the application's widgets by
// address alone: key events also reach objects of the web engine's views
// while they are being destroyed, which may not be touched any more.
QWidget *keyWidgetOf(const QObject *object)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (static_cast<const QObject *>(widget) == object)
            return widget;
    }
    return nullptr;
}

} // namespace

bool TouchRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (mSendingCancel)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool backKey = (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
            || (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier) || key->key() == Qt::Key_Back;
        // Every other key goes on untouched, without looking its widget up
        // among all the application's.
        if (!backKey || mTracking)
            return false;
        QWidget *widget = keyWidgetOf(watched);
        // Keys typed into a text field (or an editable part of a page) stay
        // there: an Escape while writing must not close the screen.
        QWidget *focus = widget ? widget->window()->focusWidget() : nullptr;
        const bool typing = focus && focus->isVisible() && focus->testAttribute(Qt::WA_InputMethodEnabled);
        return widget && !typing && back(widget);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = widgetOf(watched);
        if (widget && mouse->button() == Qt::BackButton) {
            // The double click of a taken press goes with it.
            if (event->type() == QEvent::MouseButtonDblClick)
                return mBackButtonTaken;
            mBackButtonTaken = !mTracking && back(widget);
            return mBackButtonTaken;
        }
        if (!widget || mouse->button() != Qt::LeftButton)
            return false;
        return pressed(widget, mouse);
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!mTracking || !widgetOf(watched))
            return false;
        return moved(mouse);
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The release of a back button press that went back is taken too: a
        // widget below would act on it (the web engine goes back in its
        // history on the release).
        if (mouse->button() == Qt::BackButton && mBackButtonTaken && widgetOf(watched)) {
            mBackButtonTaken = false;
            return true;
        }
        if (!mTracking || mouse->button() != Qt::LeftButton || !widgetOf(watched))
            return false;
        return released(mouse);
    }
    default:
        return false;
    }
}

void TouchRouter::dispatch(void (GestureRecognizer::*call)(const Touch &))
{
    // Recognizers first, then the observers, which hear of the event only
    // while no recognizer has taken the touch.
    const auto recognizers = mRecognizers;
    for (const QPointer<GestureRecognizer> &r : recognizers) {
        if (r && !r->observesTouches())
            (r.data()->*call)(mTouch);
    }
    if (mCancelRequested && !mDeliveryCancelled)
        cancelDelivery();
    if (mDeliveryCancelled)
        return;
    for (const QPointer<GestureRecognizer> &r : recognizers) {
        if (r && r->observesTouches())
            (r.data()->*call)(mTouch);
    }
}

bool TouchRouter::isRepeat(QMouseEvent *event) const
{
    return mLastType == int(event->type()) && mLastTime == qint64(event->timestamp())
        && mLastGlobal == event->globalPosition();
}

void TouchRouter::remember(QMouseEvent *event)
{
    mLastType = int(event->type());
    mLastTime = qint64(event->timestamp());
    mLastGlobal = event->globalPosition();
}

bool TouchRouter::pressed(QWidget *widget, QMouseEvent *event)
{
    if (mTracking && isRepeat(event))
        return false;
    if (mTracking)
        finish();
    remember(event);

    mTracking = true;
    mCancelRequested = false;
    mDeliveryCancelled = false;
    mTouch = Touch{event->globalPosition(), event->globalPosition(), qint64(event->timestamp()),
                   qint64(event->timestamp()), widget};
    mRecognizers.clear();
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        const auto own = w->findChildren<GestureRecognizer *>(Qt::FindDirectChildrenOnly);
        for (GestureRecognizer *r : own)
            mRecognizers.append(r);
        if (w->isWindow())
            break;
    }
    dispatch(&GestureRecognizer::routerBegin);
    return false;
}

bool TouchRouter::back(QWidget *widget)
{
    QWidget *window = widget->window();
    if (!window || !window->isVisible())
        return false;
    const auto recognizers = window->findChildren<GestureRecognizer *>();
    GestureRecognizer *front = nullptr;
    for (GestureRecognizer *r : recognizers) {
        QWidget *view = r->view();
        if (!r->isBackGesture() || !r->isEnabled() || !view || !view->isVisible() || !view->isEnabled())
            continue;
        // In front: what shows at the view's centre belongs to the view (a
        // screen below the top one, or under a presented one, is covered).
        const QPoint centre = view->mapTo(window, view->rect().center());
        QWidget *shown = window->childAt(centre);
        if (shown != view && !view->isAncestorOf(shown))
            continue;
        // The innermost goes first: a pop-up's inside a screen before the
        // screen's own.
        if (!front || front->view()->isAncestorOf(view))
            front = r;
    }
    if (!front)
        return false;
    front->fire();
    return true;
}

bool TouchRouter::moved(QMouseEvent *event)
{
    if (isRepeat(event))
        return mDeliveryCancelled;
    remember(event);
    if (!(event->buttons() & Qt::LeftButton))
        return false;
    mTouch.global = event->globalPosition();
    mTouch.time = qint64(event->timestamp());
    dispatch(&GestureRecognizer::routerMove);
    if (mDeliveryCancelled)
        event->accept();
    return mDeliveryCancelled;
}

bool TouchRouter::released(QMouseEvent *event)
{
    if (isRepeat(event))
        return mDeliveryCancelled;
    remember(event);
    mTouch.global = event->globalPosition();
    mTouch.time = qint64(event->timestamp());
    dispatch(&GestureRecognizer::routerEnd);
    const bool eat = mDeliveryCancelled;
    finish();
    if (eat)
        event->accept();
    return eat;
}

void TouchRouter::finish()
{
    const auto recognizers = mRecognizers;
    for (const QPointer<GestureRecognizer> &r : recognizers) {
        if (r)
            r->routerCancel();
    }
    for (const QPointer<GestureRecognizer> &r : recognizers) {
        if (r)
            r->routerReset();
    }
    mRecognizers.clear();
    mTracking = false;
    mCancelRequested = false;
    mDeliveryCancelled = false;
    mTouch = Touch{};
}

void TouchRouter::cancelDelivery()
{
    mDeliveryCancelled = true;
    const auto recognizers = mRecognizers;
    for (const QPointer<GestureRecognizer> &r : recognizers) {
        if (r && r->observesTouches())
            r->routerCancel();
    }
    QWidget *target = mTouch.target;
    if (!target)
        return;
    // A release far outside the widget: a button lets go without clicking.
    const QPointF outside(-1.0e6, -1.0e6);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, target->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    mSendingCancel = true;
    QCoreApplication::sendEvent(target, &release);
    mSendingCancel = false;
}

bool TouchRouter::claim(GestureRecognizer *recognizer)
{
    const auto recognizers = mRecognizers;
    // A recognizer that already holds the touch keeps it.
    for (const QPointer<GestureRecognizer> &other : recognizers) {
        if (!other || other == recognizer || other->observesTouches())
            continue;
        const bool holding = other->state() == GestureRecognizer::State::Began
            || other->state() == GestureRecognizer::State::Changed
            || (other->state() == GestureRecognizer::State::Ended && other->mTracking);
        if (holding && !recognizer->allowsSimultaneous(other) && !other->allowsSimultaneous(recognizer))
            return false;
    }
    for (const QPointer<GestureRecognizer> &other : recognizers) {
        if (!other || other == recognizer || other->observesTouches()
            || other->state() != GestureRecognizer::State::Possible)
            continue;
        if (!recognizer->allowsSimultaneous(other) && !other->allowsSimultaneous(recognizer))
            other->routerCancel();
    }
    if (recognizer->cancelsTouchesInView())
        mCancelRequested = true;
    return true;
}

} // namespace platform
