#pragma once

// Helpers of the screen-layer tests: a view controller that records its life
// cycle, and touches made of QTest mouse events.

#include "platform/ui/ViewController.h"

#include <QPoint>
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

// A touch from `from` to `to` in `steps` moves, `msPerStep` apart (event
// timestamps; nothing sleeps). Positions are in `widget`'s coordinates; all
// events go to `widget`, as the window system's mouse grab would send them.
inline void press(QWidget *widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
}

inline void moveTo(QWidget *widget, QPoint to, int delayMs = 16)
{
    QTest::mouseMove(widget, to, delayMs);
}

inline void release(QWidget *widget, QPoint at, int delayMs = 16)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at, delayMs);
}

inline void drag(QWidget *widget, QPoint from, QPoint to, int steps = 10, int msPerStep = 16, bool lift = true)
{
    press(widget, from);
    for (int i = 1; i <= steps; ++i)
        moveTo(widget, from + (to - from) * i / steps, msPerStep);
    if (lift)
        release(widget, to, msPerStep);
}

} // namespace uitest
