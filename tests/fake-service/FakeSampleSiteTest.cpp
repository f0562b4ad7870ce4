/*
 * Checks how a folder of sample pages becomes the answers of a fake web service. The first tests
 * write a small site into a temporary folder and ask for answers directly, without a network; the
 * next serve that folder or the shipped sample through a running FakeService used as a proxy. One
 * test starts the separate program and reads its address from its output. Text is compared after
 * decoding from the charset that the answer declares, or as the exact encoded bytes.
 */
#include "FakeFetch.h"

#include "FakeCharset.h"
#include "FakeSampleSite.h"
#include "FakeService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes the missing parent folders first. A failed assertion in here ends this helper and marks
// the test as failed, but the caller goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Builds a request without a socket; the target is passed on as it would stand on the request
// line, so escapes such as %2e stay for the code under test to decode.
FakeRequest request(const QByteArray &method, const QByteArray &target)
{
    return FakeRequest(method, target, "HTTP/1.1", {{"Host", "bbs.dravik.example"}}, QByteArray(), 1);
}

// Builds one host's folder, named after the host, inside a temporary folder that is removed with
// the fixture.
class FakeSampleSiteFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mHost = mDir.filePath(u"bbs.dravik.example"_s);
        // The file is written in UTF-8; the ".gbk" in its name asks for an answer in GBK and is
        // not part of the requested path, so this one answers for /index.html.
        writeFile(mHost + u"/index.gbk.html"_s, u"<p>首页</p>"_s.toUtf8());
        writeFile(mHost + u"/thread-1-1-1.gbk.html"_s, u"<p>帖子</p>"_s.toUtf8());
        writeFile(mHost + u"/pages/thread7.gbk.html"_s, u"<p>第七帖 第二页</p>"_s.toUtf8());
        writeFile(mHost + u"/pages/viewthread.html"_s, "<p>any thread</p>");
        writeFile(mHost + u"/data/list.json"_s, u"{\"name\":\"版块\"}"_s.toUtf8());
        writeFile(mHost + u"/docs/index.html"_s, "<p>docs</p>");
        writeFile(mHost + u"/list-free-1.gbk.shtml"_s, u"<p>列表</p>"_s.toUtf8());
        writeFile(mHost + u"/index_self.jsp"_s, "<p>self</p>");
        // A manifest line holds a target and a file, parted by a space; the comment and the blank
        // line have to be skipped. The last line points outside the folder and must not be
        // followed.
        writeFile(mHost + u"/routes.txt"_s,
                  "# comment\n"
                  "/forum.php?mod=viewthread pages/viewthread.html\n"
                  "/forum.php?mod=viewthread&tid=7 pages/thread7.gbk.html\n"
                  "\n"
                  "/escape.php ../secret.txt\n");
        // Lies beside the host's folder, one level up, so that "../secret.txt" and the link below
        // would reach it if nothing stopped them.
        writeFile(mDir.filePath(u"secret.txt"_s), "outside");
        QFile::link(mDir.filePath(u"secret.txt"_s), mHost + u"/link.txt"_s);
    }

    QTemporaryDir mDir;
    QString mHost;
};

} // namespace

using FakeSampleSiteFiles = FakeSampleSiteFixture;

TEST_F(FakeSampleSiteFiles, MapsPathsToFilesAndConvertsGbkNamedFiles)
{
    struct Case
    {
        QByteArray target;
        int status;
        QByteArray contentType;
        QByteArray body;
    };
    const QByteArray gbkHtml = "text/html; charset=gbk";
    // For tid=7 the first manifest line matches one query item and the second matches two, so the
    // second wins; tid=8 fits the first line alone, and the items' order does not matter. With
    // mod=index neither fits, and the answer is 404 rather than some default page.
    const Case cases[] = {
        {"/", 200, gbkHtml, FakeCharset::encode(u"<p>首页</p>"_s, "gbk")},
        {"/index.html", 200, gbkHtml, FakeCharset::encode(u"<p>首页</p>"_s, "gbk")},
        {"/thread-1-1-1.html?from=list", 200, gbkHtml, FakeCharset::encode(u"<p>帖子</p>"_s, "gbk")},
        {"/data/list.json", 200, "application/json; charset=utf-8", u"{\"name\":\"版块\"}"_s.toUtf8()},
        {"/docs/", 200, "text/html; charset=utf-8", "<p>docs</p>"},
        // The service's server-side pages are HTML (a browser shows them).
        {"/list-free-1.shtml", 200, gbkHtml, FakeCharset::encode(u"<p>列表</p>"_s, "gbk")},
        {"/index_self.jsp", 200, "text/html; charset=utf-8", "<p>self</p>"},
        // The manifest: the line naming the most of the request's query items wins.
        {"/forum.php?mod=viewthread&tid=7&page=2", 200, gbkHtml,
         FakeCharset::encode(u"<p>第七帖 第二页</p>"_s, "gbk")},
        {"/forum.php?tid=8&mod=viewthread", 200, "text/html; charset=utf-8", "<p>any thread</p>"},
        {"/forum.php?mod=index", 404, "text/plain", QByteArray()},
        {"/forum.php", 404, "text/plain", QByteArray()},
        // Nothing outside the host's folder, and not the manifest itself.
        {"/routes.txt", 404, "text/plain", QByteArray()},
        {"/../secret.txt", 404, "text/plain", QByteArray()},
        {"/%2e%2e/secret.txt", 404, "text/plain", QByteArray()},
        {"/docs/..%2F..%2Fsecret.txt", 404, "text/plain", QByteArray()},
        {"/escape.php", 404, "text/plain", QByteArray()},
        {"/link.txt", 404, "text/plain", QByteArray()},
        {"/missing.html", 404, "text/plain", QByteArray()},
    };
    for (const Case &c : cases) {
        const FakeResponse response = FakeSampleSite::answer(mHost, request("GET", c.target));
        EXPECT_EQ(response.status(), c.status) << c.target.constData();
        EXPECT_EQ(response.header("content-type"), c.contentType) << c.target.constData();
        // The body of a refusal is left open; the table fixes its status and content type.
        if (c.status == 200) {
            EXPECT_EQ(response.body(), c.body) << c.target.constData();
        }
    }

    EXPECT_EQ(FakeSampleSite::answer(mHost, request("HEAD", "/")).status(), 200);
    // Sample pages can be read but not posted to: the refusal is 405, not 404, and names the
    // methods that would work.
    const FakeResponse post = FakeSampleSite::answer(mHost, request("POST", "/"));
    EXPECT_EQ(post.status(), 405);
    EXPECT_EQ(post.header("allow"), "GET, HEAD");
}

TEST_F(FakeSampleSiteFiles, InstallServesEveryHostFolderAndTestRoutesOverrideIt)
{
    writeFile(mDir.filePath(u"m.dravik.example/index.html"_s), "mobile");
    FakeService fake;
    // The folders' names are the hosts. secret.txt lies at the same level but is a file, so it is
    // not among them.
    EXPECT_EQ(FakeSampleSite(mDir.path()).install(fake), QStringList({u"bbs.dravik.example"_s, u"m.dravik.example"_s}));
    // Added after install(), as a newer route is asked first. The path has no file in the folder,
    // so without this route it would be a 404.
    fake.route("GET", u"m.dravik.example"_s, u"/override"_s)->respond(FakeResponse::text(u"test"_s, "utf-8"));
    ASSERT_TRUE(fake.start());
    QNetworkAccessManager manager;
    manager.setProxy(fake.networkProxy());

    auto result = fakefetch::get(manager, u"http://bbs.dravik.example/"_s);
    EXPECT_EQ(result.contentType, "text/html; charset=gbk");
    EXPECT_EQ(FakeCharset::decode(result.body, "gbk"), u"<p>首页</p>"_s);
    EXPECT_EQ(fakefetch::get(manager, u"http://m.dravik.example/"_s).body, "mobile");
    EXPECT_EQ(fakefetch::get(manager, u"http://m.dravik.example/override"_s).body, "test");
    // A host without a folder is still answered by the proxy, so the client sees a status and no
    // network error.
    EXPECT_EQ(fakefetch::get(manager, u"http://www.dravik.example/"_s).status, 404);
    // HEAD gets the length of the page, without the page.
    result = fakefetch::fetch(manager, QNetworkRequest(QUrl(u"http://bbs.dravik.example/"_s)), "HEAD");
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.body.isEmpty());
}

TEST(FakeSampleSiteShipped, EveryMainHostHasAHomePage)
{
    FakeService fake;
    // Serves the sample shipped with the fake service, not the fixture's folder.
    const QStringList hosts = FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
    ASSERT_TRUE(fake.start());
    QNetworkAccessManager manager;
    manager.setProxy(fake.networkProxy());
    for (const char *name : {"bbs", "m", "www", "passport", "verify", "upload", "maker", "weather"}) {
        const QString host = QString::fromLatin1(name) + u".dravik.example"_s;
        EXPECT_TRUE(hosts.contains(host)) << name;
        const auto result = fakefetch::get(manager, u"http://"_s + host + u'/');
        EXPECT_EQ(result.status, 200) << name;
        // Takes what follows "charset=": in "text/html; charset=gbk" that begins at 11, and 8
        // further on stands "gbk".
        const QByteArray charset = result.contentType.mid(result.contentType.indexOf("charset=") + 8);
        // Decoding gives a null string on bytes that do not fit the charset, so this catches a
        // wrongly declared page as well as an empty one.
        EXPECT_FALSE(FakeCharset::decode(result.body, charset.constData()).isEmpty()) << name;
    }
}

TEST(FakeServiceProgram, PrintsItsProxyServesTheSampleAndStopsOnSigterm)
{
    // Found relative to the test's own program, so the working directory does not matter.
    const QString program = QCoreApplication::applicationDirPath() + u"/../bin/fake-service"_s;
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "fake-service is not built";
    QProcess process;
    // Port 0 lets the system choose a free port, which is why the address has to be read from the
    // output.
    process.start(program, {u"--port"_s, u"0"_s});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_TRUE(process.waitForReadyRead(5000));
    const QByteArray line = process.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("DRAVIK_PROXY=http://127.0.0.1:")) << line.constData();
    // "DRAVIK_PROXY=" has 13 characters; the rest is the proxy's URL.
    const QUrl proxy(QString::fromLatin1(line.mid(13)));

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), quint16(proxy.port())));
    const auto result = fakefetch::get(manager, u"http://bbs.dravik.example/forum.php"_s);
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(FakeCharset::decode(result.body, "gbk").contains(u"论坛"_s));

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    // The signal's default action would count as a crash exit; a normal exit with code 0 shows
    // that the program handled it and left its event loop.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The first line has been read above, so anything found here would be a second one. The
    // request log goes to standard error, which leaves standard output to scripts.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << "one line only on stdout";
    EXPECT_TRUE(process.readAllStandardError().contains("GET http://bbs.dravik.example/forum.php -> 200"));
}

TEST(FakeSampleSiteShipped, EveryMicroForumBoardHasAListPage)
{
    FakeService fake;
    FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
    ASSERT_TRUE(fake.start());
    QNetworkAccessManager manager;
    manager.setProxy(fake.networkProxy());
    const auto index = fakefetch::get(manager, u"http://bbs.dravik.example/index_self.jsp"_s);
    ASSERT_EQ(index.status, 200);
    const QString page = FakeCharset::decode(index.body, "gbk");
    // Captures the path of each board's link, without the quotes, so it can be put behind the host
    // as it is.
    static const QRegularExpression link(u"href=\"(/list-wl-[^\"]+\\.shtml)\""_s);
    int boards = 0;
    // The count goes up once for each link followed.
    for (auto match = link.globalMatch(page); match.hasNext(); ++boards) {
        const QString path = match.next().captured(1);
        const auto list = fakefetch::get(manager, u"http://bbs.dravik.example"_s + path);
        EXPECT_EQ(list.status, 200) << path.toStdString();
        EXPECT_EQ(list.contentType, "text/html; charset=gbk") << path.toStdString();
        EXPECT_TRUE(FakeCharset::decode(list.body, "gbk").contains(u"td-title"_s)) << path.toStdString();
    }
    // Guards against an index page without matching links, on which the loop would check nothing
    // and pass.
    EXPECT_GE(boards, 6);
}
