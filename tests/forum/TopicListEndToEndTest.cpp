// Pages fetched from the fake service's sample site, read by the list
// parsers under the rule file the application ships (refreshed from the
// sample maker's server first).
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikNewFocusTopicParser.h"
#include "forum/parsers/dravikNewStyleHotParser.h"
#include "forum/parsers/dravikTopicParser.h"
#include "foundation/net/ServiceHosts.h"

#include "FakeSampleSite.h"
#include "FakeService.h"
#include "TopicListFixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Joins the rule centre of the base fixture to a running fake service, so that a test goes from a
// rule's address over a real HTTP exchange to the parsed items.
class TopicParserEndToEnd : public TopicListFixture
{
protected:
    void SetUp() override
    {
        TopicListFixture::SetUp();
        // The sample service speaks no TLS.
        ServiceHosts::setScheme(ServiceHosts::Service::Maker, u"http"_s);
        // The sample routes are installed before the server starts, and the proxy address is taken
        // from the started server.
        FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(mFake);
        ASSERT_TRUE(mFake.start());
        mManager.setProxy(mFake.networkProxy());
        // The sample maker's server keeps the rule file under the application's own id.
        QCoreApplication::setApplicationName(u"dravik"_s);
    }
    void TearDown() override
    {
        // The application name belongs to the whole process; left changed, it would reach the
        // tests that run afterwards.
        QCoreApplication::setApplicationName(mAppName);
        TopicListFixture::TearDown();
    }

    // Makes the asynchronous request look synchronous: a local event loop runs until the reply
    // finishes, then the whole body is returned.
    QByteArray fetch(const QString &address)
    {
        QNetworkReply *reply = mManager.get(QNetworkRequest(QUrl(address)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Without this limit an unanswered request would hold the loop for ever. After a timeout
        // there is no status attribute, toInt() gives 0, and the check for 200 reports the
        // address.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Deletion waits for a later turn of the event loop, so the reply can still be read in the
        // two lines below.
        reply->deleteLater();
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << address.toStdString();
        return reply->readAll();
    }

    // Read while the fixture is being constructed, before SetUp changes the name, so it holds the
    // value to put back.
    QString mAppName = QCoreApplication::applicationName();
    FakeService mFake;
    QNetworkAccessManager mManager;
};

// The rule centre is loaded and refreshed first, since the hot and focus addresses further down
// are read from its rules.
TEST_F(TopicParserEndToEnd, BoardHotAndFocusPagesBecomeItems)
{
    // The shipped rule file, checked against the maker's copy.
    mCenter.setNetworkAccessManager(&mManager);
    mCenter.loadShell();
    // loadShell() may still be updating when it returns; the request log and the version are
    // looked at once that has ended.
    ASSERT_TRUE(test::waitUntil([this] { return !mCenter.isUpdating(); }, 8000));
    EXPECT_EQ(mFake.requests(u"maker.dravik.example"_s, "/apps/dravik/shell.plist").size(), 1);
    EXPECT_EQ(mCenter.currentVersion(), 1);
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()
                    .value(QString::fromLatin1(BBSParserCenter::kUpdateDateKey))
                    .isValid());

    // A board, page by page.
    QString address = u"http://bbs.dravik.example/list-free-1.shtml"_s;
    std::vector<std::string> titles;
    int pages = 0;
    // Follows the board's own next links. The last page gives no link, the address becomes null
    // and the loop ends; five pages is the ceiling for a pager that never stops.
    while (!address.isNull() && pages < 5) {
        auto board = BBSHtmlParser::initWithGBKData<dravikTopicParser>(fetch(address), address);
        ASSERT_TRUE(board);
        for (const BBSItemPtr &item : board->getAllItems().value_or(QList<BBSItemPtr>()))
            titles.push_back(QString(item->title() + u" @ "_s + item->urlString()).toStdString());
        const BBSLinkPtr link = board->getLinkInfo();
        address = link ? link->nextPageLink() : QString();
        ++pages;
    }
    EXPECT_EQ(pages, 2);
    // The titles of both pages in one list, so a page read twice or in the wrong order fails as
    // well as a missing item.
    EXPECT_EQ(titles, lines({u"春天的第一场雨 @ http://bbs.dravik.example/post-free-1001-1.shtml"_s,
                             u"老街上的那家面馆还在吗 @ http://bbs.dravik.example/post-free-1002-1.shtml"_s,
                             u"周末去爬山，有同行的吗？ @ http://bbs.dravik.example/post-free-1003-1.shtml"_s,
                             u"旧照片里的小城 @ http://bbs.dravik.example/post-free-1004-1.shtml"_s}));

    // The hot list at the rule's address, and its next page.
    const QString hotUrl = mCenter.forumAddressForPath(u"/topic/hot/url"_s);
    // Fatal because the address is fetched next; a wrong rule would otherwise show up as a
    // confusing network failure.
    ASSERT_EQ(hotUrl, u"http://bbs.dravik.example/hotArticle.jsp"_s);
    EXPECT_EQ(mCenter.nodeForPath(u"/topic/hot/name"_s)->value(), u"岫原热帖"_s);
    auto hot = BBSHtmlParser::initWithGBKData<dravikNewStyleHotParser>(fetch(hotUrl), hotUrl);
    EXPECT_EQ(rows(hot->getAllItems()).size(), 3u);
    // The hot list's second page is reached through the link the parser found, not through an
    // address written here, which ties the parser's paging to what the service answers.
    const QString hotNext = hot->getLinkInfo()->nextPageLink();
    EXPECT_EQ(hotNext, u"http://bbs.dravik.example/hotArticle.jsp?pn=2"_s);
    auto hot2 = BBSHtmlParser::initWithGBKData<dravikNewStyleHotParser>(fetch(hotNext), hotNext);
    // In the last two columns 0 is the access number and "?" is how rows() prints the unknown
    // reply count.
    EXPECT_EQ(rows(hot2->getAllItems()),
              lines({u"旧照片里的小城 | http://bbs.dravik.example/post-free-1004-1.shtml | 拾光 | 04-29 18:40 | 自由闲谈 | 0 | ?"_s}));

    // The focus page at the rule's address.
    const QString focusUrl = mCenter.forumAddressForPath(u"/topic/focus/url"_s);
    ASSERT_EQ(focusUrl, u"http://www.dravik.example/focus.html"_s);
    auto focus = BBSHtmlParser::initWithGBKData<dravikNewFocusTopicParser>(fetch(focusUrl), focusUrl);
    const auto focusRows = rows(focus->getAllItems());
    // front() on an empty vector is undefined, so an empty page has to stop the test first.
    ASSERT_FALSE(focusRows.empty());
    EXPECT_EQ(focusRows.front(), "春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | - | - | 发现 | 0 | ?");
}

} // namespace
