#include "platform/ScriptedAlertPresenter.h"

namespace platform {

int ScriptedAlertPresenter::question(const QString &title, const QString &message, const QStringList &buttons)
{
    AskedAlert asked;
    asked.kind = AskedAlert::Question;
    asked.title = title;
    asked.message = message;
    asked.buttons = buttons;
    mAsked.append(asked);
    return mAnswers.isEmpty() ? -1 : mAnswers.dequeue();
}

int ScriptedAlertPresenter::actionSheet(const QString &title, const QString &cancel, const QString &destructive,
                                        const QStringList &others)
{
    AskedAlert asked;
    asked.kind = AskedAlert::ActionSheet;
    asked.title = title;
    asked.cancel = cancel;
    asked.destructive = destructive;
    asked.buttons = sheetButtons(cancel, destructive, others);
    mAsked.append(asked);
    return mAnswers.isEmpty() ? -1 : mAnswers.dequeue();
}

void ScriptedAlertPresenter::notice(const QString &title, const QString &message, const QStringList &buttons,
                                    double autoCloseSeconds)
{
    AskedAlert asked;
    asked.kind = AskedAlert::Notice;
    asked.title = title;
    asked.message = message;
    asked.buttons = buttons;
    asked.seconds = autoCloseSeconds;
    mAsked.append(asked);
}

void ScriptedAlertPresenter::tip(const QString &text, double seconds)
{
    AskedAlert asked;
    asked.kind = AskedAlert::Tip;
    asked.message = text;
    asked.seconds = seconds;
    mAsked.append(asked);
}

void ScriptedAlertPresenter::answer(int index)
{
    mAnswers.enqueue(index);
}

void ScriptedAlertPresenter::clear()
{
    mAsked.clear();
    mAnswers.clear();
}

} // namespace platform
