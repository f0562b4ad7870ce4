/*
 * Runs the state machine of a gesture. The router's calls store the touch and hand it to the
 * subclass's hooks, which answer with begin(), change(), end(), recognize() or fail(); each of
 * these moves the state only from the states it accepts. Once a gesture has ended, failed or been
 * cancelled, moves and releases are ignored until routerBegin() or routerReset() brings back
 * Possible.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/TouchRouter.h"

#include <QWidget>

namespace platform {

GestureRecognizer::GestureRecognizer(QWidget *view) : QObject(view), mView(view)
{
    TouchRouter::ensureInstalled();
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    // Disabling in the middle of a touch cancels it; a running gesture reports Cancelled to its
    // action.
    if (!enabled && mTracking)
        routerCancel();
}

QPointF GestureRecognizer::locationInView(QWidget *in) const
{
    QWidget *w = in ? in : mView.data();
    return w ? w->mapFromGlobal(mTouch.global) : mTouch.global;
}

QPointF GestureRecognizer::startLocationInView(QWidget *in) const
{
    QWidget *w = in ? in : mView.data();
    return w ? w->mapFromGlobal(mTouch.startGlobal) : mTouch.startGlobal;
}

bool GestureRecognizer::allowsSimultaneous(GestureRecognizer *other)
{
    return mSimultaneous && mSimultaneous(other);
}

bool GestureRecognizer::tryToStart()
{
    // An observer skips both the begin test and the claim, so it takes the touch from nobody.
    if (mObserver)
        return true;
    // The test comes before the claim: a recognizer that refuses must not have made the others
    // fail.
    if (mShouldBegin && !mShouldBegin(startLocationInView()))
        return false;
    return TouchRouter::shared().claim(this);
}

void GestureRecognizer::fire()
{
    if (!mAction)
        return;
    // A copy: the action may replace itself.
    auto action = mAction;
    action(this);
}

void GestureRecognizer::begin()
{
    if (mState != State::Possible || !mTracking)
        return;
    if (!tryToStart()) {
        // The state is set first, so touchCancelled() already sees Failed.
        mState = State::Failed;
        touchCancelled();
        return;
    }
    mState = State::Began;
    fire();
}

void GestureRecognizer::change()
{
    if (mState != State::Began && mState != State::Changed)
        return;
    mState = State::Changed;
    fire();
}

void GestureRecognizer::end()
{
    if (mState != State::Began && mState != State::Changed)
        return;
    mState = State::Ended;
    fire();
}

void GestureRecognizer::recognize()
{
    if (mState != State::Possible || !mTracking)
        return;
    if (!tryToStart()) {
        mState = State::Failed;
        touchCancelled();
        return;
    }
    // Straight from Possible to Ended, so change() and end() do nothing afterwards and the action
    // runs once.
    mState = State::Ended;
    fire();
}

void GestureRecognizer::fail()
{
    if (mState == State::Possible)
        mState = State::Failed;
}

void GestureRecognizer::routerBegin(const Touch &touch)
{
    // Cleared before the early return, so a disabled recognizer or one with a hidden view ignores
    // the rest of this touch.
    mTracking = false;
    mState = State::Possible;
    if (!mEnabled || !mView || !mView->isVisible())
        return;
    mTracking = true;
    mTouch = touch;
    touchBegan(touch);
}

void GestureRecognizer::routerMove(const Touch &touch)
{
    if (!mTracking || !isActive())
        return;
    mTouch = touch;
    touchMoved(touch);
}

void GestureRecognizer::routerEnd(const Touch &touch)
{
    if (!mTracking || !isActive())
        return;
    mTouch = touch;
    touchEnded(touch);
}

void GestureRecognizer::routerCancel()
{
    if (!mTracking || !isActive())
        return;
    // Read before the state is overwritten: an action that heard of the start also hears of the
    // cancel, while a gesture still at Possible fails silently.
    const bool wasRunning = mState == State::Began || mState == State::Changed;
    mState = wasRunning ? State::Cancelled : State::Failed;
    touchCancelled();
    if (wasRunning)
        fire();
}

void GestureRecognizer::routerReset()
{
    mTracking = false;
    mState = State::Possible;
    reset();
}

} // namespace platform
