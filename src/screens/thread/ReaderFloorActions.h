#pragma once

#include "forum/model/BBSModel.h"

#include <QList>
#include <QString>
#include <optional>

class ThreadViewController;

// The actions on one floor of the thread page: reply (with a quote of the
// floor), report, and the poster's page. The page's links reach them through
// the thread screen's hooks (doReply, doReport, showAuthor) 0.3 s after the
// tap; the screens they open are reached through ReaderActionTargets.
//
// Main thread only.
class ReaderFloorActions
{
public:
    // The floor a post id names: the starter floor when its id matches, else
    // the first floor of the page with it. Ids compare without case and
    // without a trailing "/". Null when none matches.
    static BBSPostPtr findFloor(const BBSPostPtr &starter, const std::optional<QList<BBSPostPtr>> &floors,
                                const QString &postId);
    // The floor that names a poster: the starter's when its user id matches,
    // else the first floor of that poster. Null when none.
    static BBSPostPtr findPoster(const BBSPostPtr &starter, const std::optional<QList<BBSPostPtr>> &floors,
                                 const QString &userId);
    // This edition's quote of a floor for the reply's text area (HTML):
    // "　　@poster time", a line break, the floor's plain text, a line break,
    // a rule and a line break. The poster, time and text are HTML-escaped.
    static QString replyQuote(const BBSPostPtr &floor);

    // The reply link of a floor: its quote (doCustomReply) goes to the reply
    // on the next turn. Nothing for an id that names no floor.
    static void reply(ThreadViewController *screen, const QString &postId);
    // Opens the reply for `quote` (null: a reply to the thread): nothing
    // before a page was parsed; logged in, the web reply page or the reply
    // form (haveWebReply); else the login question.
    static void gotoReply(ThreadViewController *screen, const QString &quote);
    // The report link of a floor: the screen's doCustomReport.
    static void report(ThreadViewController *screen, const QString &postId);
    // Opens the report form for the floor on the next turn: nothing before a
    // page was parsed; logged in, the form; else the login question.
    static void gotoReport(ThreadViewController *screen, const BBSPostPtr &floor);
    // The poster's page for a user id (digits).
    static void showAuthor(ThreadViewController *screen, const QString &userId);

    // Asks "尚未登录无法<action>。现在就登录？" and opens the login screen on
    // "确认"; answers whether it was asked for.
    static bool askLogin(ThreadViewController *screen, const QString &action);

private:
    static QString normalizedPostId(const QString &postId);
};
