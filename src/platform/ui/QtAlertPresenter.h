#pragma once

#include "platform/AlertPresenter.h"
#include "platform/ui/TipLabel.h"

#include <QPalette>
#include <QPointer>

class QWidget;

namespace platform {

// The alert presenter of the desktop interface: alerts and sheets are
// dialogs over the active window; tips are TipLabels.
//
// Modal calls show an application-modal dialog and wait in a nested
// QEventLoop. Other events (timers, replies, posted calls) are served while
// they wait, and the dialog may be destroyed under them (with its window):
// that answers -1.
//
// Dialogs carry object names for tests and screenshots: "alert",
// "actionSheet" and "notice"; each button has the property
// "alertIndex" with the index it answers.
class QtAlertPresenter : public AlertPresenter
{
public:
    int question(const QString &title, const QString &message, const QStringList &buttons) override;
    int actionSheet(const QString &title, const QString &cancel, const QString &destructive,
                    const QStringList &others) override;
    void notice(const QString &title, const QString &message, const QStringList &buttons,
                double autoCloseSeconds = 0) override;
    void tip(const QString &text, double seconds) override;

    // The window alerts are shown over: the active window, else the first
    // visible top-level window; nullptr when there is none.
    static QWidget *hostWindow();

    // The colours of the alerts and sheets shown from now on (the
    // application's theme); a palette with nothing set leaves them in the
    // application's own. A destructive button's red is a lighter one on a
    // dark alert.
    static void setPalette(const QPalette &palette);
    static QPalette palette();

    // The tip on screen, if any.
    TipLabel *currentTip() const { return mTip; }

private:
    QPointer<TipLabel> mTip;
};

} // namespace platform
