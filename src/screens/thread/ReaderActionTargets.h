#pragma once

#include "forum/model/BBSModel.h"

#include <QString>
#include <functional>

class BaseModalViewController;
class ThreadViewController;

// Where the reader's actions lead to screens that live in other folders:
// the login screen, the web reply page, the native reply and report forms,
// the user centre, the settings and the service-side bookmark. The application fills each
// slot once in one place (MainInterface); a slot left empty answers the
// user with a tip that the screen is not there yet, so an action never
// silently does nothing.
//
// Main thread only.
class ReaderActionTargets
{
public:
    using OpenLogin = std::function<void(BaseModalViewController *from)>;
    // The quote is HTML text for the reply's text area (may be null: a reply
    // to the thread without a quote).
    using OpenReply = std::function<void(ThreadViewController *from, const QString &quote)>;
    using OpenReport = std::function<void(ThreadViewController *from, const BBSPostPtr &floor)>;
    using OpenUserCentre = std::function<void(ThreadViewController *from, const BBSAuthorPtr &author)>;
    using BookmarkThread = std::function<void(ThreadViewController *from, const BBSItemPtr &item)>;

    static ReaderActionTargets &shared();

    // The slots. Set them once the screens stand; reset() empties them.
    OpenLogin openLogin;
    OpenReply openWebReply;
    OpenReply openReplyForm;
    OpenReport openReportForm;
    OpenUserCentre openUserCentre;
    BookmarkThread bookmarkThread;
    OpenLogin openSettings;

    void reset() { *this = ReaderActionTargets(); }

    // Each runs its slot, or shows the "not yet" tip.
    void login(BaseModalViewController *from) const;
    void webReply(ThreadViewController *from, const QString &quote) const;
    void replyForm(ThreadViewController *from, const QString &quote) const;
    void reportForm(ThreadViewController *from, const BBSPostPtr &floor) const;
    void userCentre(ThreadViewController *from, const BBSAuthorPtr &author) const;
    // Nothing happens without a slot: the thread is in the local favourites
    // all the same.
    void bookmark(ThreadViewController *from, const BBSItemPtr &item) const;
    void settings(BaseModalViewController *from) const;

    // The tip an empty slot shows.
    static QString notYetTip(const QString &screenName);
};
