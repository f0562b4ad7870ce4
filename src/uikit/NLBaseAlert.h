#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// The ways every screen speaks to the user: a one-button alert, an alert
// that closes itself, modal alerts and action sheets that wait for the
// answer, and a floating tip banner.
//
// The alerts and sheets go through the platform's AlertPresenter; the modal
// ones wait in a nested event loop, so timers, replies and other events are
// served before they return. Main thread only.
class NLBaseAlert
{
public:
    // Action-sheet styles of the phone; the desktop sheet has one look.
    enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

    // A tip stays at least this long.
    static constexpr double kMinimumTipSeconds = 2.0;
    static constexpr int kTipWidth = 320;
    // The least height of a tip; a longer text makes it taller.
    static constexpr int kTipHeight = 40;
    // Tips waiting at most; past that the oldest waiting one goes.
    static constexpr int kMaxPendingTips = 5;
    // The slide in under the status bar.
    static constexpr double kTipSlideSeconds = 0.5;
    // Sheets take at most this many further buttons.
    static constexpr int kMaxSheetButtons = 10;

    NLBaseAlert() = delete;

    // An alert titled with the text, no message, one button "确认"; returns
    // at once.
    static void SystemAlert(const QString &text);
    // An alert with the text as message and no buttons that closes itself
    // after 0.75 s; returns at once.
    static void SystemAsyTimerAlert(const QString &text);

    // Waits for the answer: cancel is 0, confirm (when given) 1, -1 when the
    // alert closed without one.
    static int ModeAlertTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                              const QString &confirmButtonTitle);
    // The same with a third button (2), dropped without a confirm title.
    static int ModeAlertTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                              const QString &confirmButtonTitle, const QString &otherButtonTitle);

    // A sheet with the further titles when there are 1 to 10 of them (none
    // otherwise); waits and answers the tapped button: the destructive one
    // 0, the further ones next, cancel last; -1 when none was tapped. The
    // view and style are those of the phone's sheet; the desktop shows it
    // over the application's window.
    static int ActionSheet(ActionSheetStyle style, const QString &title, const QString &cancelButtonTitle,
                           const QString &destructiveButtonTitle, QWidget *showInView,
                           const QStringList &otherButtonTitles);
    static int ActionSheet(ActionSheetStyle style, const QString &title, const QString &cancelButtonTitle,
                           const QString &destructiveButtonTitle, const QStringList &otherButtonTitles);
    // A sheet with one to five further titles; the list ends at the first
    // null title.
    static int ActionSheetWithTitle(const QString &title, const QString &cancelButtonTitle,
                                    const QString &destructiveButtonTitle, QWidget *showInView,
                                    const QString &otherButtonTitles0, const QString &otherButtonTitles1 = QString(),
                                    const QString &otherButtonTitles2 = QString(),
                                    const QString &otherButtonTitles3 = QString(),
                                    const QString &otherButtonTitles4 = QString());

    // The floating tip for 2.0 s.
    static void ShowTipMessage(const QString &text);
    // A banner across the top of the application's window that slides down
    // under the status bar and stays `delay` seconds, but at least 2.0.
    // Tips show one at a time: one asked for while another is shown waits
    // for it, unless the same text is shown or waiting already. Without a
    // window nothing is shown.
    static void ShowTipMessage(const QString &text, float delay);

    // How long a tip asked for `delay` seconds stays.
    static double tipSeconds(double delay);
    // The tip on screen, if any, and the texts waiting.
    static QWidget *currentTip();
    static QStringList pendingTips();
    // Takes the tip away and forgets the waiting ones (tests).
    static void resetTips();
};
