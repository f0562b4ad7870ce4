#pragma once

// Helpers of the screen-layer tests: a view controller that records its life
// cycle, and touches made of QTest mouse events.

#include "platform/ui/ViewController.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace uitest {

// Appends "<name>:<hook>" to a shared log for every life-cycle hook.
class RecordingViewController : public platform::ViewController
{
public:
    RecordingViewController(const QString &name, QStringList *log, QObject *parent = nullptr)
        : ViewController(parent), mName(name), mLog(log)
    {
        setTitle(name);
    }

    void viewDidLoad() override { record(QStringLiteral("didLoad")); }
    void viewWillAppear(bool) override { record(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { record(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { record(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { record(QStringLiteral("didDisappear")); }

    bool prefersStatusBarHidden() const override { return mHideStatusBar; }
    platform::StatusBar::Style preferredStatusBarStyle() const override { return mStyle; }

    bool mHideStatusBar = false;
    platform::StatusBar::Style mStyle = platform::StatusBar::Style::Default;

private:
    void record(const QString &hook)
    {
        if (mLog)
            mLog->append(mName + QLatin1Char(':') + hook);
    }

    QString mName;
    QStringList *mLog;
};

// Touches made of QTest mouse events. Points are in `ref`'s coordinates;
// the press goes to the deepest visible widget under it and the moves and the
// release follow it there, as the window system's mouse grab sends them.
// Delays are event timestamps: nothing sleeps.
inline QPointer<QWidget> &touchTarget()
{
    static QPointer<QWidget> target;
    return target;
}

inline void press(QWidget *ref, QPoint at)
{
    QWidget *target = ref->childAt(at);
    if (!target)
        target = ref;
    touchTarget() = target;
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(ref, at));
}

inline void moveTo(QWidget *ref, QPoint to, int delayMs = 16)
{
    QWidget *target = touchTarget() ? touchTarget().data() : ref;
    QTest::mouseMove(target, target->mapFrom(ref, to), delayMs);
}

inline void release(QWidget *ref, QPoint at, int delayMs = 16)
{
    QWidget *target = touchTarget() ? touchTarget().data() : ref;
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(ref, at), delayMs);
    touchTarget() = nullptr;
}

inline void drag(QWidget *ref, QPoint from, QPoint to, int steps = 10, int msPerStep = 16, bool lift = true)
{
    press(ref, from);
    for (int i = 1; i <= steps; ++i)
        moveTo(ref, from + (to - from) * i / steps, msPerStep);
    if (lift)
        release(ref, to, msPerStep);
}

inline void tap(QWidget *ref, QPoint at)
{
    press(ref, at);
    release(ref, at);
}

} // namespace uitest
