/*
 * Runs whichever callback the application stored for a reader action, handing the arguments on as
 * they came. An empty std::function tests false, and that test picks between the call and the
 * fallback. The slots live on one shared object, so filling or resetting them takes effect for the
 * whole program at the next action.
 */
#include "screens/thread/ReaderActionTargets.h"

#include "uikit/NLBaseAlert.h"

ReaderActionTargets &ReaderActionTargets::shared()
{
    // Built on the first call and kept until the program ends; callers share this one instance and
    // its slots.
    static ReaderActionTargets targets;
    return targets;
}

QString ReaderActionTargets::notYetTip(const QString &screenName)
{
    // The name goes straight in front of the fixed text: "登录" gives "登录尚未开放，敬请期待。".
    return screenName + QStringLiteral("尚未开放，敬请期待。");
}

void ReaderActionTargets::login(BaseModalViewController *from) const
{
    if (openLogin)
        openLogin(from);
    else
        NLBaseAlert::ShowTipMessage(notYetTip(QStringLiteral("登录")));
}

void ReaderActionTargets::webReply(ThreadViewController *from, const QString &quote) const
{
    // An empty slot here and one in replyForm() give the same tip, since to the user both are a
    // reply.
    if (openWebReply)
        openWebReply(from, quote);
    else
        NLBaseAlert::ShowTipMessage(notYetTip(QStringLiteral("回帖")));
}

void ReaderActionTargets::replyForm(ThreadViewController *from, const QString &quote) const
{
    if (openReplyForm)
        openReplyForm(from, quote);
    else
        NLBaseAlert::ShowTipMessage(notYetTip(QStringLiteral("回帖")));
}

void ReaderActionTargets::reportForm(ThreadViewController *from, const BBSPostPtr &floor) const
{
    if (openReportForm)
        openReportForm(from, floor);
    else
        NLBaseAlert::ShowTipMessage(notYetTip(QStringLiteral("举报")));
}

void ReaderActionTargets::userCentre(ThreadViewController *from, const BBSAuthorPtr &author) const
{
    if (openUserCentre)
        openUserCentre(from, author);
    else
        NLBaseAlert::ShowTipMessage(notYetTip(QStringLiteral("用户主页")));
}

void ReaderActionTargets::bookmark(ThreadViewController *from, const BBSItemPtr &item) const
{
    if (bookmarkThread)
        bookmarkThread(from, item);
}

void ReaderActionTargets::settings(BaseModalViewController *from) const
{
    if (openSettings)
        openSettings(from);
    else
        NLBaseAlert::ShowTipMessage(notYetTip(QStringLiteral("设置")));
}
