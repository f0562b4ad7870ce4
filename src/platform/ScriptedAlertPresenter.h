#pragma once

#include "platform/AlertPresenter.h"

#include <QList>
#include <QQueue>

namespace platform {

// One thing a ScriptedAlertPresenter was asked to show.
struct AskedAlert
{
    enum Kind { Question, ActionSheet, Notice, Tip };

    Kind kind = Question;
    QString title;
    QString message;     // the text of a tip
    QStringList buttons; // for sheets, in sheetButtons() order
    QString cancel;      // sheets
    QString destructive; // sheets
    double seconds = 0;  // tip duration, notice auto-close
};

// Answers from a script and records what was asked (tests). With no answer
// queued, questions and sheets answer -1.
class ScriptedAlertPresenter : public AlertPresenter
{
public:
    int question(const QString &title, const QString &message, const QStringList &buttons) override;
    int actionSheet(const QString &title, const QString &cancel, const QString &destructive,
                    const QStringList &others) override;
    void notice(const QString &title, const QString &message, const QStringList &buttons,
                double autoCloseSeconds = 0) override;
    void tip(const QString &text, double seconds) override;

    // Queues the index for the next question or action sheet.
    void answer(int index);

    const QList<AskedAlert> &asked() const { return mAsked; }
    void clear();

private:
    QList<AskedAlert> mAsked;
    QQueue<int> mAnswers;
};

} // namespace platform
