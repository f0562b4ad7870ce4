#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

#include <QWidget>

namespace platform {

class TouchRouter;

// One touch as the recognizers see it: a press of the left mouse button and
// the moves up to its release. Positions are global (window-system) points.
struct Touch
{
    QPointF startGlobal;
    QPointF global;
    qint64 startTime = 0; // event timestamps, milliseconds
    qint64 time = 0;
    QPointer<QWidget> target; // the widget that got the press
};

// Base of the gesture recognizers. A recognizer watches the touches that
// start on its view or inside it (see TouchRouter), moves through the
// states below, and calls its action when it recognizes (a discrete one once,
// a continuous one on every change). The first recognizer of a touch that
// recognizes makes the others fail, unless one of the pair lets them
// recognize together. A recognizer that cancels touches (the default) stops
// the widgets under the touch from seeing the rest of it: a pressed button
// lets go without a click.
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

    // The recognizer belongs to `view` (its QObject parent) and watches it.
    explicit GestureRecognizer(QWidget *view);
    ~GestureRecognizer() override;

    QWidget *view() const { return mView; }
    State state() const { return mState; }

    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);

    void setAction(std::function<void(GestureRecognizer *)> action) { mAction = std::move(action); }

    // Asked once, as the recognizer is about to begin, with the point where
    // the touch started in the view's coordinates; false makes it fail.
    void setShouldBegin(std::function<bool(QPointF start)> test) { mShouldBegin = std::move(test); }

    // Asked when this recognizer or `other` recognizes while both watch the
    // same touch; true lets both go on.
    void setShouldRecognizeSimultaneously(std::function<bool(GestureRecognizer *other)> test)
    {
        mSimultaneous = std::move(test);
    }

    // A screen's back gesture: on a desktop, Escape, Alt+Left and the
    // mouse's back button perform it too, for the back gesture of the screen
    // in front (see TouchRouter). A plain GestureRecognizer recognizes no
    // touch: marked so, it answers those inputs alone (the way back out of a
    // pop-up).
    bool isBackGesture() const { return mBackGesture; }
    void setBackGesture(bool back) { mBackGesture = back; }

    bool cancelsTouchesInView() const { return mCancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { mCancelsTouches = cancels; }

    // Where the touch is (or started) in `in`'s coordinates (the recognizer's
    // view when null).
    QPointF locationInView(QWidget *in = nullptr) const;
    QPointF startLocationInView(QWidget *in = nullptr) const;

    // The widget that got the press of the current touch.
    QWidget *touchTarget() const { return mTouch.target; }

protected:
    // Touch handling of a subclass; each is called only while the recognizer
    // has not failed, ended or been cancelled.
    virtual void touchBegan(const Touch &touch) { Q_UNUSED(touch) }
    virtual void touchMoved(const Touch &touch) { Q_UNUSED(touch) }
    virtual void touchEnded(const Touch &touch) { Q_UNUSED(touch) }
    // The touch was taken by another recognizer or the recognizer failed.
    virtual void touchCancelled() {}
    // Back to Possible after a touch, before the next one.
    virtual void reset() {}

    const Touch &touch() const { return mTouch; }

    // An observer stands for a view's own touch handling rather than a
    // gesture: it hears of each event after the recognizers, never takes the
    // touch from them, and is cancelled when one of them takes it (a drag
    // that starts on a row un-highlights it). Its recognize() always ends it.
    void setObservesTouches(bool observes) { mObserver = observes; }
    bool observesTouches() const { return mObserver; }

    // Subclasses move the state with these: begin() for a continuous
    // recognizer's start, recognize() for a discrete one (Ended at once),
    // change(), end(), fail(). Each may turn into Failed when the begin test
    // says no or another recognizer holds the touch.
    void begin();
    void change();
    void end();
    void recognize();
    void fail();

private:
    friend class TouchRouter;

    bool tryToStart();
    void fire();
    bool allowsSimultaneous(GestureRecognizer *other);
    void routerBegin(const Touch &touch);
    void routerMove(const Touch &touch);
    void routerEnd(const Touch &touch);
    void routerCancel();
    void routerReset();
    bool isActive() const
    {
        return mState == State::Possible || mState == State::Began || mState == State::Changed;
    }

    QPointer<QWidget> mView;
    State mState = State::Possible;
    bool mEnabled = true;
    bool mCancelsTouches = true;
    bool mTracking = false;
    bool mObserver = false;
    bool mBackGesture = false;
    Touch mTouch;
    std::function<void(GestureRecognizer *)> mAction;
    std::function<bool(QPointF)> mShouldBegin;
    std::function<bool(GestureRecognizer *)> mSimultaneous;
};

} // namespace platform
