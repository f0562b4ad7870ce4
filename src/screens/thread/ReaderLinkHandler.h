#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// How a navigation reached the reader's page.
enum class ReaderNavigationType {
    // The reader followed an anchor in the page (the reader's own page
    // reports only those the user clicked).
    LinkClicked,
    // A link or script asked for a new window (target=_blank, window.open);
    // never acted on in the reader.
    NewWindow,
    // Anything else: loads of the document, reloads, redirects, forms.
    Other,
};

// What the thread screen does with a navigation of its page.
enum class ReaderLinkAction {
    Refuse,        // refused, nothing else happens
    Allow,         // the web view goes ahead
    WebOrg,        // the thread's page on the service's own site
    Kelp,          // the maker's other product
    ShowImage,     // the picture viewer for `argument`, 0.3 s later
    ClickAds,      // the in-page native ad
    Refresh,       // user refresh of the current page
    ToggleAuthor,  // full view <-> author-only view
    Author,        // the poster's page for user id `argument`
    Next,
    Last,
    Back,
    Report,        // report the floor with post id `argument`
    Reply,         // reply to the floor with post id `argument`
    Msg,           // message hook with `argument`
    SystemBrowser, // open `argument` in the system browser
    InnerThread,   // open thread `argument` in a new reader screen
    AskOpen,       // ask whether to open `argument` in the in-app browser (with
                   // the picture viewer for `picture` as a third answer)
};

struct ReaderLinkDecision
{
    ReaderLinkAction action = ReaderLinkAction::Refuse;
    QString argument;
    // The picture a tapped link holds (AskOpen); null for none.
    QString picture;

    bool allowed() const { return action == ReaderLinkAction::Allow; }
};

// The reader page's in-page link protocol.
//
// The page reports taps through pseudo-links: plain http addresses whose
// host names the action ("http://next/", "http://reply/<post id>"). An
// argument always travels in the path, never after a colon in the host,
// which the web engine would read as a port. The pseudo-hosts are
// next, last, back, refresh, toguser, reply, report, author, msg, showimg,
// weborg, kelp and clickads. The page's own buttons and picture taps are
// followed links too ("http://weborg/", "http://showimg/?src=<picture>", with
// "&link=<address>" for a picture inside a link); nothing is acted on from a
// new window. An argument is checked: a user id is digits, a post id letters,
// digits and dashes.
//
// decide() is a pure function of the address, how it arrived and the
// screen's state; the screen carries the action out.
class ReaderLinkHandler
{
public:
    struct Context
    {
        // What the page holds: 1 template loading, 2 help, 3 error, 4 thread.
        int htmlType = 0;
        // The address of the page being shown, as fetched.
        QString currentURL;
        // The thread's address, against which ordinary links are resolved.
        QUrl baseURL;
        // Whether an address is a thread of the service.
        std::function<bool(const QString &)> isInnerItem;
        // The screen's shouldOpenUrl hook.
        bool shouldOpenUrl = true;
    };

    static ReaderLinkDecision decide(const QUrl &url, ReaderNavigationType type, const Context &context);

    // The pseudo-host of an address ("reply" for "http://reply/abc"); null
    // for any other address.
    static QString pseudoHost(const QUrl &url);
    // The path argument of a pseudo-link ("abc" for "http://reply/abc").
    static QString pseudoArgument(const QUrl &url);

    // --- The link forms the page is written with ---
    static QString link(const QString &host);
    static QString link(const QString &host, const QString &argument);
    static QString toguser() { return link(QStringLiteral("toguser")); }
    static QString next() { return link(QStringLiteral("next")); }
    static QString last() { return link(QStringLiteral("last")); }
    static QString back() { return link(QStringLiteral("back")); }
    static QString refresh() { return link(QStringLiteral("refresh")); }
    static QString weborg() { return link(QStringLiteral("weborg")); }
    static QString kelp() { return link(QStringLiteral("kelp")); }
    static QString clickads() { return link(QStringLiteral("clickads")); }
    static QString author(const QString &userId) { return link(QStringLiteral("author"), userId); }
    static QString reply(const QString &postId) { return link(QStringLiteral("reply"), postId); }
    static QString report(const QString &postId) { return link(QStringLiteral("report"), postId); }
    // The picture viewer's form: "http://showimg/?src=<escaped address>".
    static QString showImage(const QString &pictureAddress);
    // Every pseudo-host, in lower case.
    static QStringList pseudoHostNames();

    // Whether a user id is usable in a link: digits only.
    static bool isUserId(const QString &userId);
    // Whether a post id is usable in a link: 1 to 64 letters, digits and
    // dashes (the reader's own ids are UUIDs).
    static bool isPostId(const QString &postId);

private:
    // A tapped picture: "http://showimg/?src=<picture>[&link=<address>]".
    static ReaderLinkDecision decidePicture(const QUrl &url, const Context &context);
};
