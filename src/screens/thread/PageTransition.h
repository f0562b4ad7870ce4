#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The thread screen's page-change transitions, made on the desktop with a
// picture of the old page laid over the view while the new page loads under
// it: a page turn for the paging buttons (the old page peels off upwards
// going forward, downwards going back, in kTurnSeconds) and a push for
// swipes (the old page slides out to the left going forward, to the right
// going back, in kPushSeconds, easing out).
//
// A transition never holds up the load: it starts after the move has been
// asked for and only draws over the view. It takes no input, follows the
// view's geometry when it started, and goes when it ends, when the view
// goes, or at once when animations are instant. A new transition of the same
// view replaces one still running.
class PageTransition : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { TurnUp, TurnDown, PushFromRight, PushFromLeft };

    static constexpr double kTurnSeconds = 1.0;
    static constexpr double kPushSeconds = 0.75;

    // Starts the transition over `view` (a page view of the screen); nothing
    // without a view, a parent for the picture, or a visible view.
    static void run(QWidget *view, Kind kind);
    // The transition running over `view`, if any.
    static PageTransition *running(const QWidget *view);

    Kind kind() const { return mKind; }
    qreal progress() const { return mProgress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PageTransition(QWidget *view, Kind kind, const QPixmap &picture);

    QPointer<QWidget> mView;
    Kind mKind;
    QPixmap mPicture;
    qreal mProgress = 0;
    bool mFinished = false;
};
