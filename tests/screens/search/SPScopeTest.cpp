// The search scopes on their own: the search address for what a reader
// types, the next-page links, the scope file, and the requests against the
// fake service's search pages (answers, failures, pages that do not parse,
// a slow answer overtaken by a newer search).
#include "screens/BrowseTestSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "foundation/net/DownloadObject.h"
#include "screens/search/SPScope.h"

#include "FakeSearchSite.h"
#include "FakeService.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The search text takes the place of %@, while pn, s and f go out as written here. The address
// test builds its expected result from this same prefix, so the two have to be changed together.
const QString kFormat = u"http://search.dravik.example/bbs?pn=1&s=0&f=3&q=%@"_s;

// Gives a new scope on each call, so an encoding or a next link set for one case cannot reach the
// next.
std::unique_ptr<SPScope> titleScope()
{
    return std::make_unique<SPScope>(kFormat, u"标题"_s);
}

TEST(SPScopeAddress, TheSearchTextIsEscapedAsAQueryValue)
{
    // Each case gives a text, the encoding whose bytes are percent-escaped, and the exact q value
    // expected in the address.
    struct Case
    {
        const char *name;
        QString text;
        quint32 encoding;
        QString query; // the q value as sent; empty: no address at all
    };
    // The control character is joined in as a QChar because in a literal "\x01b" the b would be
    // read as another hex digit, giving one character U+001B.
    const QString control = u"a"_s + QChar(1) + u"b"_s;
    // Left unescaped, # would begin a fragment, & a second field, and + could be read as a blank.
    // 雨 shows the role of the encoding: its three UTF-8 bytes give %E9%9B%A8, its two GB 18030
    // bytes %D3%EA.
    const Case cases[] = {
        {"sharp", u"C#"_s, SPScope::kUTF8Encoding, u"C%23"_s},
        {"plus", u"C++"_s, SPScope::kUTF8Encoding, u"C%2B%2B"_s},
        {"another field", u"x&f=2"_s, SPScope::kUTF8Encoding, u"x%26f%3D2"_s},
        {"percent and blank", u"100% 好"_s, SPScope::kUTF8Encoding, u"100%25%20%E5%A5%BD"_s},
        {"Chinese in UTF-8", u"雨"_s, SPScope::kUTF8Encoding, u"%E9%9B%A8"_s},
        {"Chinese in GB 18030", u"雨"_s, SPScope::kGB18030Encoding, u"%D3%EA"_s},
        {"a control character", control, SPScope::kUTF8Encoding, u"a%01b"_s},
        {"empty", u""_s, SPScope::kUTF8Encoding, QString()},
        {"null", QString(), SPScope::kUTF8Encoding, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto scope = titleScope();
        scope->setUrlEncode(c.encoding);
        const QUrl url = scope->searchURL(c.text);
        // isNull() marks the refused cases, which the table writes as QString(). An empty and a
        // null text both have to give an empty address, not one with an empty q.
        if (c.query.isNull()) {
            EXPECT_TRUE(url.isEmpty());
            continue;
        }
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.host(), u"search.dravik.example"_s);
        // FullyEncoded compares the address in its escaped form. The default form of toString()
        // decodes some escapes for display and would hide a difference.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded),
                  u"http://search.dravik.example/bbs?pn=1&s=0&f=3&q="_s + c.query);
        // The other fields stay as the format has them.
        EXPECT_EQ(QUrlQuery(url).queryItemValue(u"f"_s), u"3"_s);
    }
}

TEST(SPScopeAddress, LongTextsAndFormatsOffTheSearchHost)
{
    auto scope = titleScope();
    // Each 字 is three bytes in UTF-8 and so nine characters once escaped: the q value is 90,000
    // characters long and still has to decode to the same 10,000.
    const QString longText(10000, u'字');
    const QUrl url = scope->searchURL(longText);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(QUrlQuery(url).queryItemValue(u"q"_s, QUrl::FullyDecoded), longText);

    struct Case
    {
        const char *name;
        QString format;
    };
    // The host has to match as a whole, since a prefix comparison would let the second format
    // through. The last format has the right host but no %@, so the text would be lost.
    const Case refused[] = {
        {"another host", u"http://evil.test/bbs?q=%@"_s},
        {"a host that only starts like it", u"http://search.dravik.example.evil.test/bbs?q=%@"_s},
        {"not a web address", u"file:///etc/passwd?q=%@"_s},
        {"no place for the text", u"http://search.dravik.example/bbs?q="_s},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        SPScope other(c.format, u"x"_s);
        // Both ways in are checked: the address comes back empty, and startSearch() reports with
        // false that it began nothing.
        EXPECT_TRUE(other.searchURL(u"雨"_s).isEmpty());
        EXPECT_FALSE(other.startSearch(u"雨"_s));
    }
}

TEST(SPScopeAddress, NextLinksWithPercentOrSharpAreRequestedAsGiven)
{
    struct Case
    {
        const char *name;
        QString link;
        QString sent;
    };
    // A link that already has escapes must not be escaped again, or %E9 would become %25E9. A
    // fragment stays a fragment, and a link in plain text gets its escapes here: 雨 becomes
    // %E9%9B%A8 and the blank %20.
    const Case cases[] = {
        {"escaped already", u"http://search.dravik.example/bbs?pn=2&q=%E9%9B%A8"_s,
         u"http://search.dravik.example/bbs?pn=2&q=%E9%9B%A8"_s},
        {"with a fragment", u"http://search.dravik.example/bbs?pn=2&q=a#top"_s,
         u"http://search.dravik.example/bbs?pn=2&q=a#top"_s},
        {"plain text", u"http://search.dravik.example/bbs?pn=2&q=雨 天"_s,
         u"http://search.dravik.example/bbs?pn=2&q=%E9%9B%A8%20%E5%A4%A9"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto scope = titleScope();
        auto link = BBSLinkPtr::create();
        link->setNextPageLink(c.link);
        scope->setLinkInfo(link);
        EXPECT_TRUE(scope->haveNextPage());
        EXPECT_EQ(scope->nextPageUrl().toString(QUrl::FullyEncoded), c.sent);
    }
    // A link object without a next-page link means the last page. haveNextPage() is false although
    // link info is set, and searchNextPage() refuses.
    auto last = titleScope();
    last->setLinkInfo(BBSLinkPtr::create());
    EXPECT_FALSE(last->haveNextPage());
    EXPECT_FALSE(last->searchNextPage());
}

TEST(SPScopeArchive, TheScopeListComesBackAsItWasStored)
{
    // This scope has its fields filled with values that differ from the defaults, so a field lost
    // in the archive shows up below.
    auto scope = titleScope();
    scope->setSearchText(u"雨"_s);
    scope->setUrlEncode(SPScope::kGB18030Encoding);
    scope->setMCurrentPageURL(u"http://search.dravik.example/bbs?pn=1&q=雨"_s);
    auto item = BBSItemPtr::create();
    item->setTitle(u"春雨"_s);
    item->setUrlString(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
    scope->setResults({item});
    auto link = BBSLinkPtr::create();
    link->setNextPageLink(u"http://search.dravik.example/bbs?pn=2&q=%D3%EA"_s);
    scope->setLinkInfo(link);
    // A scope with just a format and a name checks the other side: what was never set comes back
    // empty or at its default.
    SPScope bare(u"http://search.dravik.example/bbs?f=2&q=%@"_s, u"作者"_s);

    const QList<SPScope *> back = SPScope::unarchivedScopes(SPScope::archivedData({scope.get(), &bare}));
    ASSERT_EQ(back.size(), 2);
    // The list holds plain pointers that the caller has to delete, so they are taken over here.
    // The size check comes first because at() must not be called beyond the end.
    const std::unique_ptr<SPScope> first(back.at(0)), second(back.at(1));
    EXPECT_EQ(first->scopeName(), u"标题"_s);
    EXPECT_EQ(first->formatURLStr(), kFormat);
    EXPECT_EQ(first->searchText(), u"雨"_s);
    EXPECT_EQ(first->urlEncode(), SPScope::kGB18030Encoding);
    EXPECT_EQ(first->mCurrentPageURL(), u"http://search.dravik.example/bbs?pn=1&q=雨"_s);
    ASSERT_EQ(first->results().size(), 1);
    EXPECT_EQ(first->results().first()->title(), u"春雨"_s);
    EXPECT_TRUE(first->haveNextPage());
    EXPECT_EQ(second->scopeName(), u"作者"_s);
    EXPECT_TRUE(second->results().isEmpty());
    // Missing link info comes back as null, not as an empty link object.
    EXPECT_FALSE(second->linkInfo());
    EXPECT_EQ(second->urlEncode(), SPScope::kUTF8Encoding);

    // A broken or foreign file reads as no scopes.
    QByteArray broken = SPScope::archivedData({scope.get()});
    // XOR with a value other than zero changes the byte whatever it was, and the length stays the
    // same. The damage has to be noticed from the content, not from a short file.
    broken[broken.size() / 2] = char(broken[broken.size() / 2] ^ 0x5a);
    EXPECT_TRUE(SPScope::unarchivedScopes(broken).isEmpty());
    EXPECT_TRUE(SPScope::unarchivedScopes("not an archive").isEmpty());
    EXPECT_TRUE(SPScope::unarchivedScopes(QByteArray()).isEmpty());
}

// --- Requests ---

struct Report
{
    int state;
    // -1 stands for a report without a result list, 0 for a list that is empty. The tests rely on
    // this to tell an unreadable page from a search that found nothing.
    int results;
    QString error;
};

// Runs one scope against the fake service and records what its state callback reports. Progress is
// left out, so a request normally leaves a Started entry followed by its end state.
class SPScopeRequestTest : public browsetest::BrowseServiceFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() leaves only that function. The macro makes this one
        // return too, so no scope is set up without its service.
        ASSERT_NO_FATAL_FAILURE(BrowseServiceFixture::SetUp());
        // The default timeout is shared by the whole process, so it is kept here and put back in
        // TearDown().
        mTimeout = DownloadObject::defaultRequestTimeout();
        mScope = titleScope();
        // The block builds a new parser on each call, so no parser state is carried from one page
        // to the next.
        mScope->setParserClassBlock([] { return std::make_unique<dravikBBSSearchParser>(); });
        mScope->setRequestStateBlock([this](SPScope *, HttpRequest *, int state,
                                            const std::optional<QList<BBSItemPtr>> &result, float,
                                            const QString &error) {
            if (state != SPScope::Progress)
                mReports.append({state, result ? int(result->size()) : -1, error});
        });
    }

    void TearDown() override
    {
        // The callback captures the fixture and writes to mReports, so the scope goes first,
        // before the service and the fixture's members.
        mScope.reset();
        DownloadObject::setDefaultRequestTimeout(mTimeout);
        BrowseServiceFixture::TearDown();
    }

    void installRoutes() override { FakeSearchSite::install(mFake); }

    bool waitIdle()
    {
        // A scope that is not downloading is not enough: the last report must also be an end
        // state. Tests that ask for another page clear mReports first, so the Finished of the page
        // before cannot end the wait early.
        return test::waitUntil(
            [this] {
                return !mScope->isDownloading() && !mReports.isEmpty() &&
                       mReports.last().state != SPScope::Started;
            },
            8000);
    }

    std::unique_ptr<SPScope> mScope;
    QList<Report> mReports;
    // GoogleTest calls TearDown() even when SetUp() failed, so this needs a usable value before
    // the real one has been read.
    double mTimeout = 60;
};

TEST_F(SPScopeRequestTest, PagesAreAppendedAndTheLastPageHasNoNextLink)
{
    ASSERT_TRUE(mScope->startSearch(u"C++ 雨"_s));
    ASSERT_TRUE(waitIdle());
    // The service sees the decoded text, so a plus sign sent without its escape would show up here
    // as a blank.
    EXPECT_EQ(mFake.requests().last().queryValue("q"), u"C++ 雨"_s);
    EXPECT_EQ(mFake.requests().last().queryValue("f"), u"3"_s);
    ASSERT_EQ(mReports.size(), 2);
    EXPECT_EQ(mReports.at(0).state, SPScope::Started);
    EXPECT_EQ(mReports.at(1).state, SPScope::Finished);
    EXPECT_EQ(mReports.at(1).results, FakeSearchSite::kResultsPerPage);
    EXPECT_EQ(mScope->searchText(), u"C++ 雨"_s);
    EXPECT_TRUE(mScope->mCurrentPageURL().contains(u"q=C++ 雨"_s)) << mScope->mCurrentPageURL().toStdString();
    // The service's next link carries the escapes of the page address.
    ASSERT_TRUE(mScope->haveNextPage());
    // The escapes matter for the loop below: if the link were escaped twice, the q of page 2 would
    // no longer decode to the search text.
    EXPECT_TRUE(mScope->linkInfo()->nextPageLink().contains(u'%'));

    for (int page = 2; page <= FakeSearchSite::kPages; ++page) {
        // Cleared for each page so that waitIdle() waits for this page's own end state.
        mReports.clear();
        ASSERT_TRUE(mScope->searchNextPage());
        EXPECT_TRUE(mScope->isNextPage());
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(mFake.requests().last().queryValue("pn"), QString::number(page));
        EXPECT_EQ(mFake.requests().last().queryValue("q"), u"C++ 雨"_s);
    }
    // Each page is added to the ones before it, so after the last page the list holds pages times
    // results per page.
    EXPECT_EQ(mScope->results().size(), FakeSearchSite::kPages * FakeSearchSite::kResultsPerPage);
    EXPECT_FALSE(mScope->haveNextPage());
    EXPECT_FALSE(mScope->lastPageFailed());
}

TEST_F(SPScopeRequestTest, FailuresAndUnreadablePagesKeepTheEarlierPages)
{
    ASSERT_TRUE(mScope->startSearch(u"雨"_s));
    ASSERT_TRUE(waitIdle());
    // Kept to compare with the link after the failures, and handed to the third answer below as an
    // argument.
    const QString next = mScope->linkInfo()->nextPageLink();

    // The next page is cut off: a failure, with the first page kept.
    mFake.route("GET", u"search.dravik.example"_s, u"/bbs"_s)
        ->respondSequence(
            {FakeResponse::html(FakeSearchSite::brokenPage(), "gbk").withResetAfter(10),
             FakeResponse::html(FakeSearchSite::brokenPage(), "gbk"),
             FakeResponse::html(FakeSearchSite::resultPage(u"雨"_s, 3, 2, 3, 10, next), "gbk")});
    mReports.clear();
    ASSERT_TRUE(mScope->searchNextPage());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(mReports.last().state, SPScope::Failed);
    EXPECT_FALSE(mReports.last().error.isEmpty());
    EXPECT_EQ(mScope->results().size(), 10);
    // This flag is set by both kinds of failure, the broken transfer and the page that cannot be
    // read, and is cleared once a page arrives.
    EXPECT_TRUE(mScope->lastPageFailed());

    // A page that is no result page: finished, nothing added, links kept.
    mReports.clear();
    // retry() asks for the page that failed, not for the one after it: the results stay at 10
    // until that page is read and then reach 20.
    ASSERT_TRUE(mScope->retry());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(mReports.last().state, SPScope::Finished);
    EXPECT_EQ(mReports.last().results, -1);
    EXPECT_EQ(mScope->results().size(), 10);
    EXPECT_TRUE(mScope->lastPageFailed());
    EXPECT_EQ(mScope->linkInfo()->nextPageLink(), next);

    // Asked again, the page arrives.
    ASSERT_TRUE(mScope->retry());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(mScope->results().size(), 20);
    EXPECT_FALSE(mScope->lastPageFailed());
}

TEST_F(SPScopeRequestTest, NoResultsAndAPageInTheWrongCharset)
{
    ASSERT_TRUE(mScope->startSearch(FakeSearchSite::kNoResultText));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(mReports.last().state, SPScope::Finished);
    // An empty list is a proper answer: it is reported as 0 results, not -1, and does not count as
    // a failed page.
    EXPECT_EQ(mReports.last().results, 0);
    EXPECT_TRUE(mScope->results().isEmpty());
    EXPECT_FALSE(mScope->lastPageFailed());
    EXPECT_FALSE(mScope->haveNextPage());

    // UTF-8 bytes labelled GBK: the page is still read, in the charset that
    // reads it.
    mReports.clear();
    ASSERT_TRUE(mScope->startSearch(FakeSearchSite::kWrongCharsetText));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(mScope->results().size(), FakeSearchSite::kResultsPerPage);
    // The right number of rows alone would not show the charset. The title holds the search text
    // only if its bytes were decoded as UTF-8.
    EXPECT_TRUE(mScope->results().first()->title().contains(FakeSearchSite::kWrongCharsetText))
        << mScope->results().first()->title().toStdString();
}

TEST_F(SPScopeRequestTest, ANewerSearchOvertakesASlowAnswer)
{
    ASSERT_TRUE(mScope->startSearch(FakeSearchSite::kSlowPrefix + u"雨"_s));
    // Waits until the slow request has reached the service. Otherwise the second search might
    // replace one that was never sent, and nothing would be overtaken.
    ASSERT_TRUE(mFake.waitForRequests(1));
    ASSERT_TRUE(mScope->startSearch(u"晴"_s));
    ASSERT_TRUE(waitIdle());
    // Wait past the slow answer: it changes nothing.
    test::waitUntil([] { return false; }, FakeSearchSite::kSlowDelayMs + 300);
    EXPECT_EQ(mScope->searchText(), u"晴"_s);
    ASSERT_EQ(mScope->results().size(), FakeSearchSite::kResultsPerPage);
    for (const BBSItemPtr &item : mScope->results())
        EXPECT_TRUE(item->title().contains(u"晴"_s)) << item->title().toStdString();
    int finished = 0;
    for (const Report &report : mReports)
        finished += report.state == SPScope::Finished ? 1 : 0;
    // Counted over both searches, since mReports is not cleared in between: the overtaken search
    // must not report Finished as well.
    EXPECT_EQ(finished, 1);
}

TEST_F(SPScopeRequestTest, ClearSearchStopsAndDropsTheCallbacks)
{
    ASSERT_TRUE(mScope->startSearch(FakeSearchSite::kSlowPrefix + u"雨"_s));
    // Drops the Started report of the search above, so whatever is counted at the end came after
    // clearSearch().
    mReports.clear();
    mScope->clearSearch();
    EXPECT_FALSE(mScope->isDownloading());
    EXPECT_FALSE(mScope->parserClass());
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(mReports.size(), 0);
}

} // namespace
