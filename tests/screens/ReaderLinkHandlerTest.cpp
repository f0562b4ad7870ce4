#include "forum/parsers/dravikContentParser.h"
#include "screens/thread/ReaderLinkHandler.h"

#include <gtest/gtest.h>

namespace {

using A = ReaderLinkAction;
using T = ReaderNavigationType;

struct Case
{
    const char *url;
    T type;
    int htmlType;
    A action;
    const char *argument;
};

} // namespace

TEST(ReaderLinkHandler, DecidesEveryNavigation)
{
    dravikContentParser parser;
    ReaderLinkHandler::Context context;
    context.currentURL = QStringLiteral("http://bbs.dravik.example/post-free-1-2.shtml?q=a%26b");
    context.baseURL = QUrl(QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml"));
    context.isInnerItem = [&parser](const QString &address) { return parser.isInnerItem(address); };

    const Case cases[] = {
        // The page's own links.
        {"http://next/", T::LinkClicked, 4, A::Next, ""},
        {"http://last/", T::LinkClicked, 4, A::Last, ""},
        {"http://back/", T::LinkClicked, 4, A::Back, ""},
        {"http://refresh/", T::LinkClicked, 3, A::Refresh, ""},
        {"http://toguser/", T::LinkClicked, 4, A::ToggleAuthor, ""},
        {"http://clickads/", T::LinkClicked, 4, A::ClickAds, ""},
        {"http://reply/3f2a-9b", T::LinkClicked, 4, A::Reply, "3f2a-9b"},
        {"http://report/3f2a-9b", T::LinkClicked, 4, A::Report, "3f2a-9b"},
        {"http://msg/12", T::LinkClicked, 4, A::Msg, "12"},
        {"http://author/501", T::LinkClicked, 4, A::Author, "501"},
        // An author id is digits only; a post id letters, digits and dashes.
        {"http://author/501%22x", T::LinkClicked, 4, A::Refuse, ""},
        {"http://reply/", T::LinkClicked, 4, A::Refuse, ""},
        {"http://reply/abc/def'x", T::LinkClicked, 4, A::Refuse, ""},
        {"http://report/123'x", T::LinkClicked, 4, A::Refuse, ""},
        {"http://msg/1%3Cb%3E", T::LinkClicked, 4, A::Refuse, ""},
        // The old colon form is a port to the engine, not a pseudo-link.
        {"http://reply:12/", T::LinkClicked, 4, A::AskOpen, "http://reply:12/"},
        // The footer's buttons and picture taps are followed links.
        {"http://weborg/", T::LinkClicked, 4, A::WebOrg, ""},
        {"http://kelp/", T::LinkClicked, 4, A::Kelp, ""},
        {"http://showimg/?src=http%3A%2F%2Fimg.dravik.example%2Fa.jpg", T::LinkClicked, 4, A::ShowImage,
         "http://img.dravik.example/a.jpg"},
        {"http://showimg/?src=file%3A%2F%2F%2Fetc%2Fpasswd", T::LinkClicked, 4, A::Refuse, ""},
        {"http://showimg/?src=javascript%3Aalert(1)", T::LinkClicked, 4, A::Refuse, ""},
        {"http://showimg/img-7", T::LinkClicked, 4, A::Refuse, ""},
        // A picture inside a link: the link's own decision, the picture beside
        // the question.
        {"http://showimg/?src=http%3A%2F%2Fimg.dravik.example%2Fa.jpg&link=http%3A%2F%2Fwww.other.example%2F",
         T::LinkClicked, 4, A::AskOpen, "http://www.other.example/"},
        {"http://showimg/?src=http%3A%2F%2Fimg.dravik.example%2Fa.jpg"
         "&link=http%3A%2F%2Fbbs.dravik.example%2Fpost-free-1002-1.shtml",
         T::LinkClicked, 4, A::InnerThread, "http://bbs.dravik.example/post-free-1002-1.shtml"},
        {"http://showimg/?src=http%3A%2F%2Fimg.dravik.example%2Fa.jpg&link=http%3A%2F%2Freply%2F12", T::LinkClicked,
         4, A::ShowImage, "http://img.dravik.example/a.jpg"},
        // Nothing is acted on from a window a link or a script asked for.
        {"http://weborg/", T::NewWindow, 4, A::Refuse, ""},
        {"http://next/", T::NewWindow, 4, A::Refuse, ""},
        {"http://report/123", T::NewWindow, 4, A::Refuse, ""},
        {"http://showimg/?src=http%3A%2F%2Fimg.dravik.example%2Fa.jpg", T::NewWindow, 4, A::Refuse, ""},
        {"http://www.other.example/x", T::NewWindow, 4, A::Refuse, ""},
        // A load of another address is refused once a thread is shown...
        {"http://next/", T::Other, 4, A::Refuse, ""},
        {"http://www.other.example/", T::Other, 4, A::Refuse, ""},
        // ...but goes through while the template, help or error page is set up.
        {"data:text/html;charset=UTF-8,%3Chtml%3E", T::Other, 1, A::Allow, ""},
        {"http://www.other.example/", T::Other, 2, A::Allow, ""},
        // A reload of the page shown, compared as fetched.
        {"http://bbs.dravik.example/post-free-1-2.shtml?q=a%26b", T::Other, 4, A::Allow, ""},
        {"http://bbs.dravik.example/post-free-1-2.shtml?q=a&b", T::Other, 4, A::Refuse, ""},
        // Links on the help and error pages go to the system browser: web
        // addresses only.
        {"http://www.other.example/a", T::LinkClicked, 3, A::SystemBrowser, "http://www.other.example/a"},
        {"https://www.other.example/a", T::LinkClicked, 2, A::SystemBrowser, "https://www.other.example/a"},
        {"file:///etc/passwd", T::LinkClicked, 3, A::Refuse, ""},
        {"smb://host/share", T::LinkClicked, 3, A::Refuse, ""},
        {"javascript:alert(1)", T::LinkClicked, 2, A::Refuse, ""},
        // Threads of the service open in a new reader; lookalike hosts do not.
        {"http://bbs.dravik.example/post-free-1002-1.shtml", T::LinkClicked, 4, A::InnerThread,
         "http://bbs.dravik.example/post-free-1002-1.shtml"},
        {"http://bbs.dravik.example.evil.test/post-free-1002-1.shtml", T::LinkClicked, 4, A::AskOpen,
         "http://bbs.dravik.example.evil.test/post-free-1002-1.shtml"},
        // Other pictures and links.
        {"http://img.dravik.example/showimg.jpg", T::LinkClicked, 4, A::Refuse, ""},
        {"http://www.other.example/page", T::LinkClicked, 4, A::AskOpen, "http://www.other.example/page"},
        {"ftp://www.other.example/page", T::LinkClicked, 4, A::Refuse, ""},
    };
    for (const Case &c : cases) {
        context.htmlType = c.htmlType;
        const QUrl url(QString::fromLatin1(c.url));
        const ReaderLinkDecision decision = ReaderLinkHandler::decide(url, c.type, context);
        SCOPED_TRACE(std::string(c.url) + " type " + std::to_string(int(c.type)));
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.argument, QString::fromLatin1(c.argument));
        // Only a picture inside a link comes with one.
        const bool pictureInLink = c.action == A::AskOpen && QByteArray(c.url).startsWith("http://showimg/");
        EXPECT_EQ(decision.picture,
                  pictureInLink ? QStringLiteral("http://img.dravik.example/a.jpg") : QString());
    }
}

TEST(ReaderLinkHandler, RelativeLinksResolveAgainstTheThread)
{
    ReaderLinkHandler::Context context;
    context.htmlType = 4;
    context.baseURL = QUrl(QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml"));
    const ReaderLinkDecision decision =
        ReaderLinkHandler::decide(QUrl(QStringLiteral("/help.html")), T::LinkClicked, context);
    EXPECT_EQ(decision.action, A::AskOpen);
    EXPECT_EQ(decision.argument, QStringLiteral("http://bbs.dravik.example/help.html"));

    context.shouldOpenUrl = false;
    EXPECT_EQ(ReaderLinkHandler::decide(QUrl(QStringLiteral("http://www.other.example/")), T::LinkClicked, context).action,
              A::Refuse);
    EXPECT_EQ(ReaderLinkHandler::decide(QUrl(), T::LinkClicked, context).action, A::Refuse);
}

TEST(ReaderLinkHandler, LinkFormsCarryTheirArgumentInThePath)
{
    EXPECT_EQ(ReaderLinkHandler::reply(QStringLiteral("ab-12")), QStringLiteral("http://reply/ab-12"));
    EXPECT_EQ(ReaderLinkHandler::author(QStringLiteral("501")), QStringLiteral("http://author/501"));
    EXPECT_EQ(ReaderLinkHandler::next(), QStringLiteral("http://next/"));
    const QUrl reply(ReaderLinkHandler::reply(QStringLiteral("a b/c")));
    EXPECT_TRUE(reply.isValid());
    EXPECT_EQ(ReaderLinkHandler::pseudoHost(reply), QStringLiteral("reply"));
    EXPECT_EQ(ReaderLinkHandler::pseudoArgument(reply), QStringLiteral("a b/c"));
    EXPECT_EQ(ReaderLinkHandler::showImage(QStringLiteral("http://i/a b.jpg")),
              QStringLiteral("http://showimg/?src=http%3A%2F%2Fi%2Fa%20b.jpg"));
}
