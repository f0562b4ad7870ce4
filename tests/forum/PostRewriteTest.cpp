/*
 * Checks how post HTML is rewritten for display: pictures keep one address or turn into
 * tap-to-load links, players turn into video elements, and old object players turn into frames.
 * Most tests wrap a piece of markup in a page, run one handler on its body, which changes the tree
 * in place, and then read the result back as markup or through XPath. The video tests share a
 * fixture in which a fake service behind an application-wide proxy plays the video sites, so
 * answers are scripted and requests can be counted. The look-up object must be handed to the
 * parser before its video handler runs.
 */
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/BBSVideoLookup.h"
#include "forum/parsers/VedioAPI.h"
#include "forum/parsers/dravikContentParser.h"

#include "FakeService.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

// Lets gtest print a QString as readable text when an expectation fails. gtest finds it by
// argument-dependent lookup, so it has to stand in the global namespace beside QString; inside the
// anonymous namespace below it would not be found.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace Qt::StringLiterals;

// A parsed fragment and its body, kept together.
struct Fragment
{
    std::unique_ptr<BBSHtmlParser> parser;
    HTMLNode body;
};

// P picks the parser class, so a test gets the overrides it needs, for example SmileyParser. The
// html and body tags are added here, so callers pass only what stands inside the body.
template <class P = BBSHtmlParser> Fragment fragment(const QString &html)
{
    Fragment f;
    f.parser = BBSHtmlParser::initWithHTMLString<P>(u"<html><body>"_s + html + u"</body></html>"_s);
    f.body = f.parser->mHTMLParser().body();
    return f;
}

// The body's markup without the body tags.
QString inner(const HTMLNode &body)
{
    QString html = body.XMLString();
    // The pattern is anchored at both ends, so only the outer pair goes. A body tag with
    // attributes would not match and would stay in the result.
    html.remove(QRegularExpression(u"^<body>|</body>$"_s));
    return html;
}

// A query without a result becomes an empty list, so callers can compare sizes without unwrapping
// an optional. By XPath's rules a path such as "//img" starts at the document root, not at the
// node; this works because each fragment is a document of its own.
QList<HTMLNode> all(const HTMLNode &node, const QString &xpath)
{
    return node.nodesForXPath(xpath).value_or(QList<HTMLNode>());
}

class SmileyParser : public BBSHtmlParser
{
public:
    bool isEmotionPhoto(const QString &address) const override { return address.contains(u"/smiley/"_s); }
};

} // namespace

// ---- pictures ----

TEST(PostRewritePictures, PicturesOnKeepOneAddress)
{
    // Each expected tag carries at most a src: alt, width and original must be gone. A picture
    // without an address ends as a bare img, not as one with an empty src.
    const struct
    {
        const char *name;
        QString html;
        QString expected;
    } cases[] = {
        {"original wins over placeholder",
         u"<img src=\"loading.png\" original=\"http://i/1.png\" alt=\"a\">"_s,
         u"<img src=\"http://i/1.png\">"_s},
        {"plain src is kept", u"<img src=\"http://i/2.png\" width=\"3\">"_s,
         u"<img src=\"http://i/2.png\">"_s},
        {"empty original falls back to src", u"<img src=\"http://i/3.png\" original=\"\">"_s,
         u"<img src=\"http://i/3.png\">"_s},
        {"no address at all", u"<img alt=\"x\">"_s, u"<img>"_s},
    };
    for (const auto &c : cases) {
        // The handler changes the tree in place, so every case parses a fragment of its own.
        Fragment f = fragment<dravikContentParser>(c.html);
        f.parser->setLoadImage(true);
        f.parser->handleImgNode(f.body);
        EXPECT_EQ(inner(f.body), c.expected) << c.name;
    }
}

TEST(PostRewritePictures, PicturesOffGetTapToLoadLinks)
{
    // The first picture has both attributes and the second only a src, so both ways to the real
    // address are covered; loading.png must not survive.
    Fragment f = fragment<dravikContentParser>(
        u"<p><img src=\"loading.png\" original=\"http://i/1.png\"><img src=\"http://i/2.png\"></p>"_s);
    f.parser->setLoadImage(false);
    f.parser->handleImgNode(f.body);

    const QList<HTMLNode> images = all(f.body, u"//img"_s);
    const QList<HTMLNode> links = all(f.body, u"//a"_s);
    // These two checks end the test on failure because the loop below indexes both lists. The
    // lists are in document order, so links[i] belongs to images[i].
    ASSERT_EQ(images.size(), 2);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(images[0].getAttributeNamed(u"original"_s), u"http://i/1.png"_s);
    EXPECT_EQ(images[1].getAttributeNamed(u"original"_s), u"http://i/2.png"_s);
    // A link names its picture only through the id in its href, so two pictures sharing an id
    // could not be told apart.
    std::set<QString> ids;
    for (int i = 0; i < 2; ++i) {
        const QString id = images[i].getAttributeNamed(u"id"_s);
        ASSERT_FALSE(id.isEmpty());
        ids.insert(id);
        EXPECT_FALSE(images[i].isHaveAttribute(u"src"_s));
        // The two attributes left are id and original. The address has moved out of src, so the
        // picture has nothing to load by itself.
        EXPECT_EQ(images[i].allAttributeInfo().size(), 2);
        // The link stands right before its picture.
        EXPECT_EQ(images[i].previousSibling(), links[i]);
        EXPECT_EQ(links[i].getAttributeNamed(u"class"_s), u"append"_s);
        EXPECT_EQ(links[i].getAttributeNamed(u"href"_s), u"http://showimg/"_s + id);
        EXPECT_EQ(links[i].getAttributeNamed(u"onclick"_s), u"displayImage(this);"_s);
        EXPECT_EQ(links[i].allContents(), u"图片设置不下载，请点击查看"_s);
    }
    // A set drops duplicates, so a size of two proves that the ids differ.
    EXPECT_EQ(ids.size(), 2u);
}

TEST(PostRewritePictures, BaseAttributeListAndSmileys)
{
    // The base reads "src" or "SRC", whatever the case of the name.
    Fragment f =
        fragment<SmileyParser>(u"<img SRC=\"http://i/cap.png\"><img src=\"http://i/smiley/1.gif\">"_s);
    f.parser->setLoadImage(false);
    f.parser->handleImgNode(f.body);
    const QList<HTMLNode> images = all(f.body, u"//img"_s);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].getAttributeNamed(u"original"_s), u"http://i/cap.png"_s);
    // A smiley is never replaced by a link.
    EXPECT_EQ(images[1].getAttributeNamed(u"src"_s), u"http://i/smiley/1.gif"_s);
    // Two pictures but one link: it belongs to the first picture.
    EXPECT_EQ(all(f.body, u"//a"_s).size(), 1);
}

TEST(PostRewritePictures, FollowsTheSettingsRecordUnlessSet)
{
    // Declared before the fragment, so the parser sees a fresh settings record, and the record
    // outlives the parser.
    platform::ScopedUserDefaults defaults;
    Fragment f = fragment<dravikContentParser>(u"<img original=\"http://i/1.png\">"_s);
    EXPECT_TRUE(f.parser->loadImage()); // the record's default
    f.parser->setLoadImage(false);
    EXPECT_FALSE(f.parser->loadImage());
}

// ---- videos ----

class PostRewriteVideo : public testing::Test
{
protected:
    void SetUp() override
    {
        // The service has to run before it can name its proxy. If the start fails, the assertion
        // leaves SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
        mLookup = std::make_shared<BBSVideoLookup>(BBSVideoLookup::defaultSites());
        // Bounds the wait for an answer that does not come; the stall test lowers it further.
        mLookup->setTimeoutMs(2000);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the proxy goes first, so the application is not left pointing at
        // a stopped service.
        mProxy.reset();
        mFake.stop();
    }

    // The body after the video rewriting, without the body tags.
    QString rewrite(const QString &html)
    {
        // A new parser for each call, with the look-up set before the handler runs.
        Fragment f = fragment(html);
        f.parser->setVideoLookup(mLookup);
        f.parser->handleVideoNode(f.body);
        return inner(f.body);
    }
    // Returns the src of each video element in document order. An address held in a nested source
    // element, as script players get, does not show here; those cases use rewrite(). The parser is
    // new in each call, so its limit on look-ups starts afresh, although mLookup is shared.
    QStringList videoSources(const QString &html)
    {
        Fragment f = fragment(html);
        f.parser->setVideoLookup(mLookup);
        f.parser->handleVideoNode(f.body);
        QStringList out;
        for (const HTMLNode &video : all(f.body, u"//video"_s))
            out << video.getAttributeNamed(u"src"_s);
        return out;
    }

    FakeService mFake;
    // Optional because it can only be made once the service has started.
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::shared_ptr<BBSVideoLookup> mLookup;
};

TEST_F(PostRewriteVideo, ScriptPlayersAndPlainFiles)
{
    // The video element is inserted before the script, and the script itself stays unchanged.
    EXPECT_EQ(rewrite(u"<script>jwplayer(\"p\").setup({file:\"http://v/a.mp4\",w:1});</script>"_s),
              u"<video><source src=\"http://v/a.mp4\" type=\"video/mp4\"></source></video>"
              u"<script>jwplayer(\"p\").setup({file:\"http://v/a.mp4\",w:1});</script>"_s);
    // A script player is rewritten for an mp4 file; this flv name gives no video at all.
    EXPECT_EQ(rewrite(u"<script>jwplayer(\"p\").setup({file:\"x.flv\"});</script>"_s).count(u"<video"_s), 0);

    const struct
    {
        QString html;
        QStringList expected;
    } cases[] = {
        {u"<a href=\"http://v/b.mp4\">b</a>"_s, {}}, // href alone
        {u"<embed src=\"files/c.mp4\">"_s, {}},      // relative
        {u"<embed src=\"p.swf?u=http://v/d.mp4&amp;x=e.mp4\">"_s,
         {u"http://v/d.mp4&x=e.mp4"_s}}, // to the last mp4
        {u"<embed src=\"https://v/f.mp4\">"_s, {u"https://v/f.mp4"_s}},
        {u"<video src=\"http://v/g.mp4\"></video>"_s, {u"http://v/g.mp4"_s}}, // video elements are left alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(videoSources(c.html), c.expected) << qPrintable(c.html);
}

TEST_F(PostRewriteVideo, FirstSiteIdsNeedNoLookup)
{
    // %1 takes the id found in the player address.
    const QString playList = u"http://play.vidone.video.example/player/getRealM3U8/vid/%1/type/video.m3u8"_s;
    // The id is read from three shapes: ABC between "/sid/" and the next slash, XY7 between "id_"
    // and ".html", and Q9z after "VideoIDS=" up to the "&". An address with none of them inserts
    // nothing. The last case takes the address from an object's param instead of an embed.
    const struct
    {
        QString html;
        QStringList expected;
    } cases[] = {
        {u"<embed class=\"video\" src=\"http://player.vidone.video.example/sid/ABC/v.swf\">"_s,
         {playList.arg(u"ABC")}},
        {u"<embed class=\"video\" src=\"http://v.vidone.video.example/v_show/id_XY7.html\">"_s,
         {playList.arg(u"XY7")}},
        {u"<embed class=\"video\" src=\"http://vidone.video.example/p.swf?VideoIDS=Q9z&amp;a=1\">"_s,
         {playList.arg(u"Q9z")}},
        {u"<embed class=\"video\" src=\"http://vidone.video.example/p.swf\">"_s, {}},
        {u"<object><param name=\"src\" value=\"http://vidone.video.example/sid/P1/v.swf\"></object>"_s,
         {playList.arg(u"P1")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(videoSources(c.html), c.expected) << qPrintable(c.html);
    // The play-list address is built from the id alone, so the service must not have been asked.
    EXPECT_EQ(mFake.requestCount(), 0);
}

TEST_F(PostRewriteVideo, LookupsOfTheOtherSites)
{
    mFake.route("GET", u"api.vidtwo.video.example"_s, u"/pl/videolist"_s)->handle([](const FakeRequest &r) {
        // A query that differs answers 404, so a wrongly built request shows up below as a missing
        // video.
        if (r.queryValue("playlistid") != u"PL9"_s || r.queryValue("order") != u"0"_s ||
            r.queryValue("encoding") != u"utf-8"_s)
            return FakeResponse(404, "no");
        return FakeResponse::json("{\"vid\": 777}");
    });
    mFake.route("GET", u"gw.vidthree.video.example"_s, u"/v3/gw"_s)->handle([](const FakeRequest &r) {
        if (r.queryValue("itemCodes") != u"IC5"_s || r.queryValue("appKey") != u"vtkey"_s ||
            r.queryValue("method") != u"item.info.get"_s)
            return FakeResponse(404, "no");
        // The three folders of each picture address make the play-list address:
        // img/123/456/789/a.jpg becomes 123/456/789/3.m3u8. The empty picUrl is passed over, so
        // one embed yields two videos.
        return FakeResponse::json(R"({"multiResult":{"results":[
            {"picUrl":"http://p.example/img/123/456/789/a.jpg"},
            {"picUrl":""},
            {"picUrl":"http://p.example/img/111/222/333/b.jpg"}]}})");
    });
    // The double dot is intended: the player path refer/K6../v.swf has to lead to exactly this
    // file name.
    mFake.route("GET", u"data.vidsix.video.example"_s, u"/fetchVideo4Player/K6..html"_s)
        ->respond(FakeResponse::json(R"({"data":{"f":"http://cdn.vidsix.example/k6.mp4"}})"));
    mFake.route("GET", u"vv.vidseven.video.example"_s, u"/geturl"_s)->handle([](const FakeRequest &r) {
        // For "ran" only its presence is checked, not its value.
        if (r.queryValue("vid") != u"s7"_s || r.queryValue("otype") != u"json"_s || !r.hasQueryItem("ran"))
            return FakeResponse(404, "no");
        // The answer is a script assignment, not bare JSON: the look-up has to take off
        // "QZOutputJson=" and the closing semicolon before it can parse the object.
        return FakeResponse::text(
            u"QZOutputJson={\"vd\":{\"vi\":{\"url\":\"http://cdn.vidseven.example/s7.mp4\"}}};"_s, "utf-8");
    });

    // The fourth site has no route above because its address comes straight from the id: v_K12.swf
    // gives K12 and cpm_C3.swf gives C3.
    const struct
    {
        QString html;
        QStringList expected;
    } cases[] = {
        {u"<embed class=\"video\" src=\"http://share.vidtwo.video.example/p.swf?xuid=PL9\">"_s,
         {u"http://pl.vidtwo.video.example/ipad777.m3u8"_s}},
        {u"<embed class=\"video\" src=\"http://www.vidthree.video.example/v/IC5/v.swf\">"_s,
         {u"http://m3u8.vidthree.video.example/123/456/789/3.m3u8"_s,
          u"http://m3u8.vidthree.video.example/111/222/333/3.m3u8"_s}},
        {u"<embed src=\"http://player.vidfour.video.example/v_K12.swf\">"_s,
         {u"http://pl.vidfour.video.example/m3u8/K12/?src=site&callback="_s}},
        {u"<embed class=\"video\" src=\"http://vidfour.video.example/p/cpm_C3.swf\">"_s,
         {u"http://pl.vidfour.video.example/m3u8/C3/?src=site&callback="_s}},
        {u"<embed src=\"http://player.vidsix.video.example/refer/K6../v.swf\">"_s,
         {u"http://cdn.vidsix.example/k6.mp4"_s}},
        {u"<embed class=\"video\" src=\"http://v.vidseven.video.example/p.swf?vid=s7\">"_s,
         {u"http://cdn.vidseven.example/s7.mp4"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(videoSources(c.html), c.expected) << qPrintable(c.html);
}

TEST_F(PostRewriteVideo, FifthSitePlayAddresses)
{
    QStringList sids;
    mFake.route("GET", u"dp.vidfive.video.example"_s, u"/get_play_url_cdn.php"_s)
        ->handle([&sids](const FakeRequest &r) {
            // The sid arrives cut to its first six characters: the player's PFV12345 is asked for
            // as PFV123, and API12399 as API123.
            const QString sid = r.queryValue("sid");
            if (sid == u"PFV123"_s)
                return FakeResponse::text(u"http://cdn.vidfive.example/a.pfv"_s, "utf-8");
            // An answer on the API host is not the video itself but an address to fetch in turn,
            // which the play route below serves.
            if (sid == u"API123"_s)
                return FakeResponse::text(u"http://api.vidfive.video.example/play?id=1"_s, "utf-8");
            if (sid == u"EVL123"_s)
                return FakeResponse::text(u"http://api.vidfive.video.example.evil.test/play?id=1"_s, "utf-8");
            if (sid == u"OTH123"_s)
                return FakeResponse::text(u"http://cdn.vidfive.example/other.flv"_s, "utf-8");
            return FakeResponse::text(u"none"_s, "utf-8");
        });
    // The location is relative to the folder of "dm": q/720.m3u8 against /v/base.m3u8 gives
    // /v/q/720.m3u8. The first "vs" entry has no location and must be skipped.
    mFake.route("GET", u"api.vidfive.video.example"_s, u"/play"_s)
        ->respond(FakeResponse::json(R"({"dm":"http://m.vidfive.example/v/base.m3u8",
                                         "tkl":[{"vs":[{"x":1},{"m3u8Location":"q/720.m3u8"}]}]})"));

    const auto player = [](const char *sid) {
        return u"<embed class=\"video\" src=\"http://vidfive.video.example/sid/%1/v.swf\">"_s.arg(
            QLatin1String(sid));
    };
    // A .pfv answer is used with its ending changed to .mp4, while the .flv answer further down is
    // passed on as it is.
    EXPECT_EQ(videoSources(player("PFV12345")), QStringList{u"http://cdn.vidfive.example/a.mp4"_s});
    EXPECT_EQ(videoSources(player("API12399")), QStringList{u"http://m.vidfive.example/v/q/720.m3u8"_s});
    EXPECT_EQ(videoSources(player("OTH123")), QStringList{u"http://cdn.vidfive.example/other.flv"_s});
    // An answer naming a lookalike host is not fetched.
    EXPECT_EQ(videoSources(player("EVL123")), QStringList());
    EXPECT_TRUE(mFake.requests(u"api.vidfive.video.example.evil.test"_s).isEmpty());
    // A sid of five characters asks nothing.
    const int before = mFake.requestCount();
    EXPECT_EQ(videoSources(player("ABCDE")), QStringList());
    // Compared with the count taken just before, since the earlier players have already made
    // requests.
    EXPECT_EQ(mFake.requestCount(), before);
    EXPECT_EQ(mFake.requests(u"dp.vidfive.video.example"_s).first().queryValue("sid"), u"PFV123"_s);
}

TEST_F(PostRewriteVideo, StalledLookupEndsAtTheTimeOut)
{
    // Replaces the 2000 ms from SetUp. The bound of 3000 ms checked below is loose on purpose, to
    // leave room for a slow machine while still catching a wait that does not end.
    mLookup->setTimeoutMs(300);
    mFake.route("GET", u"api.vidtwo.video.example"_s, u"/pl/videolist"_s)->respond(FakeResponse::stall());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(
        videoSources(u"<embed class=\"video\" src=\"http://share.vidtwo.video.example/p.swf?xuid=A1\">"_s),
        QStringList());
    EXPECT_LT(clock.elapsed(), 3000);
    // Asked once: a request that the time-out ends before it is sent (a busy
    // machine) never reaches the service at all.
    EXPECT_LE(mFake.requests(u"api.vidtwo.video.example"_s).size(), 1);
}

TEST_F(PostRewriteVideo, APageGetsAFewLookupsAtMost)
{
    // Post content starts the look-ups: a page full of players (in one
    // floor, then in the next floors of the same page) makes only a few.
    mFake.route("GET", u"api.vidtwo.video.example"_s, u"/pl/videolist"_s)
        ->respond(FakeResponse::json("{\"vid\": 777}"));
    QString players;
    // Ten different ids, A0 to A9, so that repeated addresses cannot explain a lower number of
    // requests.
    for (int i = 0; i < 10; ++i)
        players += u"<embed class=\"video\" src=\"http://share.vidtwo.video.example/p.swf?xuid=A%1\">"_s.arg(i);
    Fragment f = fragment(players);
    f.parser->setVideoLookup(mLookup);
    f.parser->handleVideoNode(f.body);
    EXPECT_EQ(all(f.body, u"//video"_s).size(), BBSHtmlParser::kMaxVideoLookups);
    Fragment next = fragment(players);
    // The second body goes through the first parser on purpose: the count belongs to the parser
    // and carries on from one body to the next.
    f.parser->handleVideoNode(next.body);
    EXPECT_TRUE(all(next.body, u"//video"_s).isEmpty());
    // Still the number from the first body, so the second one sent nothing.
    EXPECT_EQ(mFake.requests(u"api.vidtwo.video.example"_s).size(), BBSHtmlParser::kMaxVideoLookups);
    // A page of its own gets its own few.
    Fragment other = fragment(players);
    other.parser->setVideoLookup(mLookup);
    other.parser->handleVideoNode(other.body);
    // The total doubles although both parsers share mLookup, so the limit is kept for each parser
    // and not in the look-up object.
    EXPECT_EQ(mFake.requests(u"api.vidtwo.video.example"_s).size(), 2 * BBSHtmlParser::kMaxVideoLookups);
}

TEST_F(PostRewriteVideo, BrokenAnswersInsertNothing)
{
    // The text is not JSON at all, while the next answer is valid JSON with a string where "data"
    // should hold an object.
    mFake.route("GET", u"api.vidtwo.video.example"_s, u"/pl/videolist"_s)
        ->respond(FakeResponse::text(u"<html>"_s, "utf-8"));
    // An empty prefix matches every path on the host, so the test does not depend on the file name
    // asked for.
    mFake.route("GET", u"data.vidsix.video.example"_s, u""_s, FakeRoute::Prefix)
        ->respond(FakeResponse::json(R"({"status":406,"data":"gone"})"));
    EXPECT_EQ(
        videoSources(u"<embed class=\"video\" src=\"http://share.vidtwo.video.example/p.swf?xuid=A1\">"_s),
        QStringList());
    EXPECT_EQ(videoSources(u"<embed src=\"http://vidsix.video.example/layer/K7../v.swf\">"_s), QStringList());
}

TEST(PostRewriteLookup, OnlyConfiguredHostsAreAsked)
{
    const BBSVideoLookup lookup(BBSVideoLookup::defaultSites());
    // The whole host must match, without regard to case: API.vidtwo passes, but extra text before
    // or after the name fails. Other schemes than http and https are refused, and so is an address
    // with a user part, even on a listed host.
    const struct
    {
        const char *url;
        bool allowed;
    } cases[] = {
        {"http://api.vidtwo.video.example/pl/videolist", true},
        {"https://API.vidtwo.video.example/x", true},
        {"http://api.vidtwo.video.example.evil.test/x", false},
        {"http://evilapi.vidtwo.video.example/x", false},
        {"ftp://api.vidtwo.video.example/x", false},
        {"http://user@api.vidtwo.video.example/x", false},
        {"http://pl.vidtwo.video.example/x", false}, // a play-list host, never fetched
        {"file:///etc/passwd", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookup.isLookupAddress(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
    // fetch() refuses a host that is not listed and reports this as a null result.
    EXPECT_TRUE(lookup.fetch(QUrl(u"http://evil.test/"_s)).isNull());
}

TEST(PostRewriteLookup, HostsComeFromTheSettings)
{
    // Must come before the write below, so that the test's hosts land in a temporary record.
    platform::ScopedUserDefaults defaults;
    // Entries are taken over field by field: the second host is replaced, while the empty first
    // name leaves the built-in value in place.
    platform::UserDefaults::standardUserDefaults().setValue(
        QString::fromLatin1(BBSVideoLookup::kSettingsKey),
        QVariantMap{{u"secondApiHost"_s, u"api.other.example"_s}, {u"firstName"_s, u""_s}});
    const BBSVideoLookup::Sites sites = BBSVideoLookup::configuredSites();
    EXPECT_EQ(sites.secondApiHost, u"api.other.example"_s);
    EXPECT_EQ(sites.firstName, BBSVideoLookup::defaultSites().firstName);
}

TEST(PostRewriteEmbeds, OldObjectPlayersBecomeFrames)
{
    // Upper-case OBJECT and the space in the closing tag check that tags are matched loosely. The
    // whole object gives way to one frame, and the id abc123 after "/v/" moves into the frame's
    // address.
    const QString html =
        u"<p>a</p><OBJECT width=\"1\"><embed src=\"http://x/v/abc123\"></embed></object ><p>b</p>"_s;
    // Read from the default sites, so the expected text follows a change of host.
    const QString embed = BBSVideoLookup::defaultSites().firstEmbedHost;
    EXPECT_EQ(
        BBSHtmlParser::extendYouTubeSupportInHtml(html),
        u"<p>a</p><iframe src=\"http://%1/embed/abc123\" frameborder=\"0\" allowfullscreen></iframe><p>b</p>"_s
            .arg(embed));
    // Text without an old player comes back unchanged.
    EXPECT_EQ(BBSHtmlParser::extendYouTubeSupportInHtml(u"<p>none</p>"_s), u"<p>none</p>"_s);
}

TEST_F(PostRewriteVideo, FirstSiteHelpersOnTheirOwn)
{
    EXPECT_EQ(VedioAPI::UK_VideoIDSFromURL(u"http://p/sid/ABC/v.swf"_s), u"ABC"_s);
    EXPECT_EQ(VedioAPI::UK_VideoIDSFromURL(u"http://p/v_show/id_XY7.html"_s), u"XY7"_s);
    // Only the first pattern: no fallback to "VideoIDS=".
    EXPECT_TRUE(VedioAPI::UK_VideoIDSFromURL(u"http://p/x.swf?VideoIDS=Q9&a=1"_s).isNull());
    EXPECT_TRUE(VedioAPI::UK_GetRealM3U8URLFromURL(u"http://p/none"_s).isNull());
    // The value is not known beforehand, so only its least length is checked.
    EXPECT_TRUE(VedioAPI::UK_GETSID().size() >= 16);

    // The route is kept so that its hits can be counted: the test does not look at what the call
    // below returns, and one hit proves that the id went into the path.
    auto list = mFake.route("GET", u"api.vidone.video.example"_s, u"/player/getPlayList/VideoIDS/ABC"_s);
    list->respond(FakeResponse::json(R"({"_data":{"title":"t","videoid":"1"}})"));
    VedioAPI::UK_GetPlayListFromVideoIDS(u"ABC"_s, mLookup);
    EXPECT_EQ(list->hits(), 1);
}
