/*
 * Turns a tap on a floor into a reply, a report or the poster's page. The id from the link is
 * looked up among the screen's starter post and loaded floors. A reply takes its quote from the
 * screen's doCustomReply hook and passes it to gotoReply() a turn later. Replies and reports need
 * a parsed page and a logged-in user; without a login, askLogin() takes over. Nothing is stored
 * here: the state is the screen's and the settings', and the delayed steps hold the screen through
 * a QPointer because it may be gone by then.
 */
#include "screens/thread/ReaderFloorActions.h"

#include "forum/model/BBSAuthor.h"
#include "forum/model/BBSPost.h"
#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "screens/thread/ReaderActionTargets.h"
#include "screens/thread/ThreadPageHtml.h"
#include "screens/thread/ThreadViewController.h"
#include "uikit/NLBaseAlert.h"

#include <QPointer>

// Brings an id to the form findFloor() compares: " AB-1// " becomes "ab-1". Both sides of the
// comparison must pass through here.
QString ReaderFloorActions::normalizedPostId(const QString &postId)
{
    QString id = postId.trimmed();
    while (id.endsWith(QLatin1Char('/')))
        id.chop(1);
    return id.toLower();
}

BBSPostPtr ReaderFloorActions::findFloor(const BBSPostPtr &starter, const std::optional<QList<BBSPostPtr>> &floors,
                                         const QString &postId)
{
    const QString wanted = normalizedPostId(postId);
    // An id such as "/" is empty once normalized; it names no floor and must not go on to the
    // search.
    if (wanted.isEmpty())
        return {};
    const auto matches = [&wanted](const BBSPostPtr &post) {
        return post && !post->postID().isEmpty() && normalizedPostId(post->postID()) == wanted;
    };
    if (matches(starter))
        return starter;
    // The floors may be absent altogether, which differs from an empty list; either way just the
    // starter can match.
    if (floors) {
        for (const BBSPostPtr &post : *floors) {
            if (matches(post))
                return post;
        }
    }
    return {};
}

BBSPostPtr ReaderFloorActions::findPoster(const BBSPostPtr &starter, const std::optional<QList<BBSPostPtr>> &floors,
                                          const QString &userId)
{
    // Without this check an empty id would match the first floor that has no user id. Unlike post
    // ids, user ids are compared exactly as given.
    if (userId.isEmpty())
        return {};
    if (starter && starter->rpUserID() == userId)
        return starter;
    if (floors) {
        for (const BBSPostPtr &post : *floors) {
            if (post && post->rpUserID() == userId)
                return post;
        }
    }
    return {};
}

QString ReaderFloorActions::replyQuote(const BBSPostPtr &floor)
{
    if (!floor)
        return QString();
    // Carriage return and line feed as character references, so the break survives in HTML. They
    // are joined on after the escaping; escaped themselves, they would show up as literal text.
    static const QString kLineBreak = QStringLiteral("&#13;&#10;");
    QString quote = QStringLiteral("　　@") + ThreadPageHtml::escape(floor->rpUserName()) + QLatin1Char(' ')
        + ThreadPageHtml::escape(floor->rpDateString()) + kLineBreak;
    const QString text = floor->contentText();
    if (!text.isEmpty())
        quote += ThreadPageHtml::escape(text);
    quote += kLineBreak + QStringLiteral("-----------------------") + kLineBreak;
    return quote;
}

void ReaderFloorActions::reply(ThreadViewController *screen, const QString &postId)
{
    const BBSPostPtr floor = findFloor(screen->poster(), screen->postList(), postId);
    if (!floor)
        return;
    // The quote is made now, while the floor is at hand, and travels by value, so the delayed step
    // needs no second lookup.
    const QString quote = screen->doCustomReply(floor);
    QPointer<ThreadViewController> guard(screen);
    platform::Delayed::nextTurn(screen, [guard, quote] {
        if (guard)
            gotoReply(guard, quote);
    });
}

void ReaderFloorActions::gotoReply(ThreadViewController *screen, const QString &quote)
{
    // Checked before the login, so a page that is not parsed yet does not bring up the login
    // question.
    if (!screen->contentParser())
        return;
    if (!Settings::defaultSetting()->isLogined()) {
        askLogin(screen, QStringLiteral("回帖"));
        return;
    }
    screen->setIsPushOtherViewController(true);
    if (screen->haveWebReply())
        ReaderActionTargets::shared().webReply(screen, quote);
    else
        ReaderActionTargets::shared().replyForm(screen, quote);
}

void ReaderFloorActions::report(ThreadViewController *screen, const QString &postId)
{
    const BBSPostPtr floor = findFloor(screen->poster(), screen->postList(), postId);
    if (floor)
        screen->doCustomReport(floor);
}

void ReaderFloorActions::gotoReport(ThreadViewController *screen, const BBSPostPtr &floor)
{
    QPointer<ThreadViewController> guard(screen);
    // The page and login checks run inside the delayed step and so judge the state at that moment,
    // not at the tap. The floor is captured by value for the same reason the screen is guarded:
    // the caller's reference may have ended.
    platform::Delayed::nextTurn(screen, [guard, floor] {
        if (!guard || !guard->contentParser())
            return;
        if (!Settings::defaultSetting()->isLogined()) {
            askLogin(guard, QStringLiteral("举报"));
            return;
        }
        guard->setIsPushOtherViewController(true);
        ReaderActionTargets::shared().reportForm(guard, floor);
    });
}

void ReaderFloorActions::showAuthor(ThreadViewController *screen, const QString &userId)
{
    if (userId.isEmpty())
        return;
    const BBSPostPtr floor = findPoster(screen->poster(), screen->postList(), userId);
    const BBSAuthorPtr author = screen->newAuthor();
    if (!author)
        return;
    author->setAuthor_id(userId);
    // The poster may not be among the loaded floors. The author then carries just the id from the
    // link, and the user centre is opened all the same.
    if (floor) {
        author->setAuthor_name(floor->rpUserName());
        author->setAuthor_account(floor->rpUserAccount());
        author->setAuthor_face(floor->rpUserVCardImageUrl());
    }
    screen->setIsPushOtherViewController(true);
    ReaderActionTargets::shared().userCentre(screen, author);
}

// True means the question was put, not that the user agreed; false means the screen does not offer
// the login, and nothing was shown.
bool ReaderFloorActions::askLogin(ThreadViewController *screen, const QString &action)
{
    if (!screen->isHaveGotoSetting())
        return false;
    QPointer<ThreadViewController> guard(screen);
    const int answer = NLBaseAlert::ModeAlertTitle(QString(),
                                                   QStringLiteral("尚未登录无法") + action
                                                       + QStringLiteral("。现在就登录？"),
                                                   QStringLiteral("取消"), QStringLiteral("确认"));
    // Answer 1 is "确认". The screen can be destroyed while the alert is up, so the guard is tested
    // again before it is used.
    if (answer == 1 && guard) {
        guard->setIsPushOtherViewController(true);
        ReaderActionTargets::shared().login(guard);
    }
    return true;
}
