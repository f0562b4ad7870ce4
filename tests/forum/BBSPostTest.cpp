/*
 * Checks the value side of the post, link and author models, with no page or network involved.
 * Posts and links are filled in, archived by BBSCoder into a keyed map and read back, and the
 * expectations spell out which fields survive the trip and which are dropped. A post's HTML body
 * is followed through its plain text to the quote built around it, including the cut for long
 * texts. The base author is asked for each of its hooks to show what a caller gets when nothing is
 * overridden. Each test builds its own objects, so they can run in any order.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "forum/model/BBSAuthor.h"
#include "forum/model/BBSBase.h"
#include "forum/model/BBSCoder.h"
#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"

TEST(ModelBBSPost, NewFloorsGetTheirOwnIdDecodedOnesNone)
{
    QSet<QString> ids;
    for (int i = 0; i < 50; ++i) {
        BBSPost post;
        EXPECT_EQ(post.postID().size(), 36);
        EXPECT_EQ(post.postID(), post.postID().toUpper());
        ids.insert(post.postID());
    }
    // A set drops duplicates, so 50 entries from 50 posts mean that no id came up twice.
    EXPECT_EQ(ids.size(), 50);
    EXPECT_FALSE(BBSPost().isRoot());

    BBSPost post;
    post.setBRootWirter(true);
    post.setRpUserID(QStringLiteral("1"));
    post.setRpUserName(QStringLiteral("名"));
    post.setRpUserAccount(QStringLiteral("acc"));
    post.setRpDateString(QStringLiteral("d"));
    post.setRpUserVCardImageUrl(QStringLiteral("http://face"));
    post.setRpUserMainPageUrl(QStringLiteral("http://home"));
    post.setMContentString(QStringLiteral("<p>body</p>"));
    post.setMFloor(QStringLiteral("2"));
    post.setMReplyID(QStringLiteral("r"));
    post.setRpPostID(QStringLiteral("p"));
    const QVariantMap coder = BBSCoder::archive(post);
    // The body and the post's own id stay out of the archive, so a restored post has to get its
    // content from somewhere else.
    EXPECT_FALSE(coder.contains(QStringLiteral("mContentString")));
    EXPECT_FALSE(coder.contains(QStringLiteral("mPostID")));
    const auto back = BBSCoder::unarchive<BBSPost>(coder);
    ASSERT_TRUE(back);
    // Construction gives a new post an id, but a decoded one must come back with a null id rather
    // than a fresh one that would pass for the original.
    EXPECT_TRUE(back->postID().isNull());
    EXPECT_TRUE(back->mContentString().isNull());
    EXPECT_TRUE(back->isRoot());
    EXPECT_EQ(back->rpUserID(), QStringLiteral("1"));
    EXPECT_EQ(back->rpUserName(), QStringLiteral("名"));
    EXPECT_EQ(back->rpUserAccount(), QStringLiteral("acc"));
    EXPECT_EQ(back->rpDateString(), QStringLiteral("d"));
    EXPECT_EQ(back->rpUserVCardImageUrl(), QStringLiteral("http://face"));
    EXPECT_EQ(back->rpUserMainPageUrl(), QStringLiteral("http://home"));
    EXPECT_EQ(back->mFloor(), QStringLiteral("2"));
    EXPECT_EQ(back->mReplyID(), QStringLiteral("r"));
    EXPECT_EQ(back->rpPostID(), QStringLiteral("p"));
    // The copy is not equal to its source although the archived fields match, so equality can't be
    // used to find a floor again after it was stored and reloaded.
    EXPECT_FALSE(back->isEqual(&post));
    EXPECT_TRUE(back->isEqual(back.data()));
}

TEST(ModelBBSPost, ContentTextIsCutForQuoting)
{
    struct Case
    {
        const char *name;
        QString html;
        QString expected;
    };
    const QString hundred(100, QLatin1Char('x'));
    const QString hundredOne(101, QLatin1Char('y'));
    // The limit is 100 characters: 100 stay as they are, while 101 become 99 plus three dots, 102
    // in all and so longer than the original. Breaks that come from tags are removed, but
    // separators already in the text are kept, so the two must be told apart. Private-use
    // characters also have to survive, so they can't serve as unguarded markers for that.
    const Case cases[] = {
        {"100 characters stay whole", hundred, hundred},
        {"101 characters are cut to 99 and dots", hundredOne, QString(99, QLatin1Char('y')) + QStringLiteral("...")},
        {"tags go, text stays", QStringLiteral("<div>你好<b>世界</b></div>"), QStringLiteral("你好世界")},
        {"line breaks go", QStringLiteral("<p>one</p><p>two</p>"), QStringLiteral("onetwo")},
        {"entities are decoded", QStringLiteral("a &lt; b &amp; c"), QStringLiteral("a < b & c")},
        {"text the converter drops", QStringLiteral("<title>only a title</title>"), QStringLiteral("only a title")},
        {"line and paragraph separators in the text stay",
         QStringLiteral("a\u2028b<br>c\u2029d"), QStringLiteral("a\u2028bc\u2029d")},
        {"private-use characters stay as they are", QStringLiteral("\uE000a\u2028\uE001"),
         QStringLiteral("\uE000a\u2028\uE001")},
    };
    for (const auto &c : cases) {
        BBSPost post;
        post.setMContentString(c.html);
        EXPECT_EQ(post.contentText(), c.expected) << c.name;
    }

    BBSPost empty;
    EXPECT_TRUE(empty.contentText().isEmpty());
    // An empty body still gives a complete pair of quote tags, while the data is null and not
    // merely empty.
    EXPECT_EQ(empty.referContent(), QStringLiteral("[quote][/quote]"));
    EXPECT_TRUE(empty.contentData().isNull());
    BBSPost quoted;
    quoted.setMContentString(QStringLiteral("引用"));
    EXPECT_EQ(quoted.referContent(), QStringLiteral("[quote]引用[/quote]"));
    EXPECT_EQ(quoted.contentData(), QByteArray("引用"));
}

TEST(ModelBBSPost, ValidWithAPosterName)
{
    BBSPost post;
    EXPECT_FALSE(post.isValid());
    // An empty name is enough, because it is not null. Validity asks whether a name was set, not
    // whether it has any text.
    post.setRpUserName(QStringLiteral(""));
    EXPECT_TRUE(post.isValid());
}

TEST(ModelBBSLink, BaseAddressesNoPageAndRoundTrips)
{
    BBSLink link;
    EXPECT_FALSE(link.canGetAnyPage());
    // The base link can't work out page addresses; asking for one gives a null string, so callers
    // should ask canGetAnyPage() first.
    EXPECT_TRUE(link.getPageLink(3).isNull());

    link.setCurrentPage(2);
    link.setTotalPage(9);
    link.setNextPageLink(QStringLiteral("n"));
    link.setPrevPageLink(QStringLiteral("p"));
    link.setFirstPageLink(QStringLiteral("f"));
    link.setLastPageLink(QStringLiteral("l"));
    // Set to true so that the false read back below shows the view type isn't archived.
    link.setViewType(true);
    BBSBasePtr page(new BBSBase);
    page->setUrlString(QStringLiteral("http://p/3"));
    page->setOtherDes(QStringLiteral("3"));
    link.setAllPageLinks({page});

    const auto back = BBSCoder::unarchive<BBSLink>(BBSCoder::archive(link));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentPage(), 2);
    EXPECT_EQ(back->totalPage(), 9);
    EXPECT_EQ(back->nextPageLink(), QStringLiteral("n"));
    EXPECT_EQ(back->prevPageLink(), QStringLiteral("p"));
    EXPECT_EQ(back->firstPageLink(), QStringLiteral("f"));
    EXPECT_EQ(back->lastPageLink(), QStringLiteral("l"));
    EXPECT_FALSE(back->viewType());
    // The page links are archived along with the link that holds them, each with its address and
    // description. The assertion guards the first() calls that follow.
    ASSERT_EQ(back->allPageLinks().size(), 1);
    EXPECT_EQ(back->allPageLinks().first()->urlString(), QStringLiteral("http://p/3"));
    EXPECT_EQ(back->allPageLinks().first()->otherDes(), QStringLiteral("3"));
    EXPECT_FALSE(back->isEqual(&link));
}

TEST(ModelBBSAuthor, HooksAnswerNothing)
{
    BBSAuthor author;
    // The channels need only be empty, but requests, parser classes and the image must be null, so
    // a caller can tell a missing answer by isNull().
    EXPECT_TRUE(author.getThreadChannel().isEmpty());
    EXPECT_TRUE(author.getThreadRequest(0).isNull());
    EXPECT_TRUE(author.getThreadParserClass(0).isNull());
    EXPECT_TRUE(author.getMessageChannel().isEmpty());
    EXPECT_TRUE(author.getMessageRequest(1).isNull());
    EXPECT_TRUE(author.getMessageParserClass(1).isNull());
    EXPECT_TRUE(author.getAuthorImage().isNull());
    author.setAuthor_face(QStringLiteral("http://face"));
    EXPECT_EQ(author.author_face(), QStringLiteral("http://face"));
}
