#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// Alerts, action sheets and tips, as the interface shows them.
//
// The modal calls wait for the user in a nested event loop: timers, network
// replies and other events keep being served meanwhile, so code that calls
// them must tolerate other code running before they return. Main thread only.
class AlertPresenter
{
public:
    virtual ~AlertPresenter();

    // A modal alert with `buttons` in order; answers the index of the button
    // chosen, or -1 when the alert was closed without one.
    virtual int question(const QString &title, const QString &message, const QStringList &buttons) = 0;

    // A modal action sheet. Buttons are numbered as sheetButtons() lists them:
    // the destructive button first (when not null), then `others` in order,
    // then the cancel button (when not null) last. Answers -1 when the sheet
    // was dismissed without a choice.
    virtual int actionSheet(const QString &title, const QString &cancel, const QString &destructive,
                            const QStringList &others) = 0;

    // A non-modal alert: returns at once; a tap on any button closes it, and
    // it closes itself after `autoCloseSeconds` when that is above 0.
    virtual void notice(const QString &title, const QString &message, const QStringList &buttons,
                        double autoCloseSeconds = 0) = 0;

    // A short floating text that goes away by itself after `seconds`.
    virtual void tip(const QString &text, double seconds) = 0;

    static QStringList sheetButtons(const QString &cancel, const QString &destructive, const QStringList &others);

    // The process-wide presenter. Until the application installs one (the
    // widget presenter of platform/ui), alerts are written to the console and
    // answered as cancelled.
    static std::shared_ptr<AlertPresenter> shared();
    // Replaces the shared presenter and answers the previous one.
    static std::shared_ptr<AlertPresenter> setShared(std::shared_ptr<AlertPresenter> presenter);
};

class ScriptedAlertPresenter;

// For tests: installs a ScriptedAlertPresenter for its lifetime.
class ScopedAlertPresenter
{
public:
    ScopedAlertPresenter();
    ~ScopedAlertPresenter();
    ScopedAlertPresenter(const ScopedAlertPresenter &) = delete;
    ScopedAlertPresenter &operator=(const ScopedAlertPresenter &) = delete;

    ScriptedAlertPresenter &presenter() const { return *mPresenter; }

private:
    std::shared_ptr<ScriptedAlertPresenter> mPresenter;
    std::shared_ptr<AlertPresenter> mPrevious;
};

} // namespace platform
