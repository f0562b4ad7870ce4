#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QMouseEvent;

namespace platform {

// Feeds the gesture recognizers. One application-wide event filter turns the
// left mouse button into touches: a press on a widget starts a touch for the
// recognizers of that widget and of every widget above it in its window
// (innermost first), moves and the release go to the same recognizers. Once
// a recognizer that cancels touches has recognized, the widget that got the
// press receives a release far outside itself (so a button lets go without
// clicking) and the rest of the touch is kept from the widgets.
//
// The same filter gives the back gesture its desktop inputs: Escape, Alt+Left
// and the mouse's back button, in a window where a screen's back gesture is
// in front (its view visible and not covered at its centre), perform that
// gesture and are taken; elsewhere, and for keys typed into a text field,
// they go on as usual (the back button's release is taken with its press).
// Of two in front, the one whose view lies inside the other's goes (a pop-up
// of a screen closes before the screen goes back).
class TouchRouter : public QObject
{
    Q_OBJECT
public:
    static TouchRouter &shared();

    // Installs the filter; recognizers call it when they are made.
    static void ensureInstalled();

    bool isTracking() const { return mTracking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GestureRecognizer;

    TouchRouter() = default;

    bool pressed(QWidget *widget, QMouseEvent *event);
    // Performs the back gesture in front in `widget`'s window; false when
    // there is none.
    bool back(QWidget *widget);
    bool moved(QMouseEvent *event);
    bool released(QMouseEvent *event);
    void dispatch(void (GestureRecognizer::*call)(const Touch &));
    void finish();
    void cancelDelivery();
    bool isRepeat(QMouseEvent *event) const;
    void remember(QMouseEvent *event);

    // Called by a recognizer that is about to begin or recognize: answers
    // whether it may, and makes the recognizers that can't go on with it fail.
    bool claim(GestureRecognizer *recognizer);

    bool mTracking = false;
    // A press of the mouse's back button performed a back gesture: its
    // release is taken too.
    bool mBackButtonTaken = false;
    bool mCancelRequested = false;
    bool mDeliveryCancelled = false;
    bool mSendingCancel = false;
    Touch mTouch;
    QList<QPointer<GestureRecognizer>> mRecognizers;
    // The last event handled, to tell a copy of it that is being passed on
    // to a parent widget from a new event.
    int mLastType = 0;
    qint64 mLastTime = -1;
    QPointF mLastGlobal;
};

} // namespace platform
