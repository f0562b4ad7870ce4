/*
 * Checks how posting requests are built and how the service's answers are turned into a status and
 * a message, calling dravikPostingRequests directly with no screen involved. The answer tests are
 * tables of a body and its expected result, where 0 means done, -1 failed and 8 that a verify code
 * is wanted. The order in which the rules apply matters, and it differs between new threads and
 * replies, so several rows match two rules at once. Most built requests are inspected without
 * being sent; uploads run through the fake service, because their result is read from a finished
 * request.
 */
#include "PostingTestEnvironment.h"

#include "FakePostingSite.h"
#include "forum/model/BBSPost.h"
#include "foundation/net/HttpRequest.h"
#include "screens/posting/PostingStatus.h"
#include "screens/posting/dravikPostingRequests.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tables hold their text as UTF-16 literals while the parser takes raw bytes, so the text is
// encoded as UTF-8 here.
QByteArray json(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// A request for a verify code wins over everything, even "success":true. Next comes the success
// flag, with a default message when the service sends none. Without the flag the wording of the
// message decides.
TEST(PostingAnswers, NewThreadResultsPutAVerifyCodeFirstAndASuccessNext)
{
    struct Case
    {
        QByteArray body;
        qint32 status;
        QString message;
    };
    // The word for success is not enough by itself: with the flag false, 操作成功 gives 0, but 不成功,
    // 未成功 and 成功失败 contain the same word and give -1. A message may also sit under "data", markup
    // is stripped from it (<b>禁言</b>中 becomes 禁言中), and a body that cannot be read falls back to
    // 发帖失败.
    const QList<Case> cases = {
        {json(u"{\"success\":true,\"message\":\"\"}"_s), 0, u"发帖成功"_s},
        {json(u"{\"success\":true,\"message\":\"发帖成功啦\"}"_s), 0, u"发帖成功啦"_s},
        // The thread stands once the service says so, with the service's
        // own word on it: no second post.
        {json(u"{\"success\":true,\"message\":\"已提交，审核后显示\"}"_s), 0, u"已提交，审核后显示"_s},
        // A verify code asked for is no post, whatever "success" says.
        {json(u"{\"success\":true,\"message\":\"请输入验证码\"}"_s), 8, u"请输入验证码"_s},
        {json(u"{\"success\":false,\"message\":\"请输入验证码\"}"_s), 8, u"请输入验证码"_s},
        {json(u"{\"success\":false,\"message\":\"操作成功\"}"_s), 0, u"操作成功"_s},
        {json(u"{\"success\":false,\"message\":\"发帖不成功\"}"_s), -1, u"发帖不成功"_s},
        {json(u"{\"success\":false,\"message\":\"未成功\"}"_s), -1, u"未成功"_s},
        {json(u"{\"success\":false,\"message\":\"成功失败\"}"_s), -1, u"成功失败"_s},
        {json(u"{\"success\":false,\"data\":{\"message\":\"标题太长\"}}"_s), -1, u"标题太长"_s},
        {json(u"{\"success\":false,\"message\":\"<b>禁言</b>中\"}"_s), -1, u"禁言中"_s},
        {QByteArray(), -1, u"发帖失败"_s},
        {"<html><body>500 Internal Server Error</body></html>", -1, u"发帖失败"_s},
        {QByteArray(1 << 20, 'x'), -1, u"发帖失败"_s},
        {"\xff\xfe\x00{", -1, u"发帖失败"_s},
    };
    for (const Case &c : cases) {
        // Cut to 80 bytes because one of the bodies is 1 MB long and would flood the failure
        // output.
        SCOPED_TRACE(c.body.left(80).toStdString());
        // No row expects 1, so a call that leaves the status untouched fails.
        qint32 status = 1;
        EXPECT_EQ(dravikPostingRequests::composeResult(c.body, &status), c.message);
        EXPECT_EQ(status, c.status);
    }
}

// Here success is tested before the verify code, the reverse of new threads: 回复成功，验证码已过期 mentions
// a verify code and still gives 0, since the reply has been posted.
TEST(PostingAnswers, ReplyResultsTestSuccessThenVerifyCodeThenTheServiceRules)
{
    struct Case
    {
        QString body;
        qint32 status;
        QString message;
        // Defaults to false so that only the row for an account not yet activated has to name it.
        bool activate = false;
    };
    const QString serverError = u"抱歉，服务器出错，该错误信息已经被记录."_s;
    // The error code -111 is accepted both as a string and as a number and replaces the service's
    // message with the hint about joining the board. The request to slow down is reworded too,
    // while other refusals such as 回复不成功 are passed on as they are. An empty message, a JSON array
    // or an HTML page all end in the general server error.
    const QList<Case> cases = {
        {u"{\"message\":\"回复成功\"}"_s, 0, u"回复成功"_s},
        {u"{\"message\":\"回复成功，验证码已过期\"}"_s, 0, u"回复成功，验证码已过期"_s},
        {u"{\"message\":\"请输入验证码\"}"_s, 8, u"请输入验证码"_s},
        {u"{\"message\":\"回复不成功\"}"_s, -1, u"回复不成功"_s},
        {u"{\"message\":\"请先喝杯茶喘口气\"}"_s, -1, u"这么快又有话要说？先喝杯茶喘口气吧"_s},
        {u"{\"message\":\"\",\"data\":{\"message\":\"不是成员\",\"error_code\":\"-111\"}}"_s, -1,
         u"本版只允许版块成员才能发帖，您可以申请加入"_s},
        {u"{\"data\":{\"message\":\"不是成员\",\"error_code\":-111}}"_s, -1,
         u"本版只允许版块成员才能发帖，您可以申请加入"_s},
        {u"{\"message\":\"帐号未激活\"}"_s, -1, u"帐号未激活"_s, true},
        {u"{\"message\":\"\"}"_s, -1, serverError},
        {u""_s, -1, serverError},
        {u"[1,2]"_s, -1, serverError},
        {u"<html><body><h1>500</h1></body></html>"_s, -1, serverError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        qint32 status = 1;
        bool activate = false;
        EXPECT_EQ(dravikPostingRequests::replyResult(c.body.toUtf8(), &status, &activate), c.message);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(activate, c.activate);
    }
    // A GBK answer reads as well as a UTF-8 one.
    qint32 status = 1;
    const QByteArray gbk = "{\"message\":\"\xbb\xd8\xb8\xb4\xb3\xc9\xb9\xa6\"}"; // 回复成功
    // The last argument is null here: a caller with no interest in the activation flag can leave
    // it out.
    EXPECT_EQ(dravikPostingRequests::replyResult(gbk, &status, nullptr), u"回复成功"_s);
    EXPECT_EQ(status, 0);
}

TEST(PostingAnswers, ReportAnswersAreADigit)
{
    // Both 0 and 1 count as done but have different messages. White space around the digit is
    // ignored, so " 0\r\n" reads as 0, while 2, an empty body and an HTML page are failures.
    const QList<std::tuple<QByteArray, qint32, QString>> cases = {
        {"0", 0, u"举报成功"_s},     {" 0\r\n", 0, u"举报成功"_s}, {"1", 0, u"提交成功"_s},
        {"2", -1, u"举报失败"_s},    {"", -1, u"举报失败"_s},      {"<html>error</html>", -1, u"举报失败"_s},
    };
    for (const auto &[body, expected, message] : cases) {
        qint32 status = 1;
        EXPECT_EQ(dravikPostingRequests::reportResult(body, &status), message) << body.toStdString();
        EXPECT_EQ(status, expected);
    }
}

TEST(PostingAnswers, ReportIdsComeFromTheThreadAddressPartByPart)
{
    // For post-travel-2001-3.shtml?x=1 the board is travel and the thread 2001; the page number 3
    // and the query play no part. An address that names no thread must leave both ids empty, not
    // just one of them.
    const QList<std::tuple<QString, QString, QString>> cases = {
        {u"http://bbs.dravik.example/post-free-1001-1.shtml"_s, u"free"_s, u"1001"_s},
        {u"http://bbs.dravik.example/post-travel-2001-3.shtml?x=1"_s, u"travel"_s, u"2001"_s},
        // Six parts at "/": the board from the third, the thread from the sixth.
        {u"http://www.dravik.example/news/content/funinfo/1/4567.shtml"_s, u"funinfo"_s, u"4567"_s},
        {u"http://www.dravik.example/content/funinfo/4567.shtml"_s, u"funinfo"_s, u"4567"_s},
        // A post pattern on another host, or spanning a "/", is no thread.
        {u"http://bbs.dravik.example.evil.example/post-free-1-1.shtml"_s, QString(), QString()},
        {u"http://bbs.dravik.example/post-a/b-c-1.shtml"_s, QString(), QString()},
        {u"not an address"_s, QString(), QString()},
    };
    for (const auto &[address, board, thread] : cases) {
        const auto ids = dravikPostingRequests::reportIds(address);
        // QString compares null and empty strings as equal, so this does not tell the two apart
        // for rejected addresses.
        EXPECT_EQ(ids.first, board) << address.toStdString();
        EXPECT_EQ(ids.second, thread) << address.toStdString();
    }
}

TEST(PostingAnswers, UploadAnswersNameTheFirstPresentAddress)
{
    FakeService &fake = PostingTestEnvironment::fake();
    struct Case
    {
        const char *name;
        QString body;
        QString address;
    };
    const QList<Case> cases = {
        {"medium", u"<html><body>{\"data\":{\"photo\":[{\"mediumurl\":\"http://i/m\",\"bigurl\":\"http://i/b\"}]}}</body></html>"_s, u"http://i/m"_s},
        {"null medium", u"<html><body>{\"data\":{\"photo\":[{\"mediumurl\":null,\"bigurl\":\"http://i/b\",\"url\":\"http://i/u\"}]}}</body></html>"_s, u"http://i/b"_s},
        {"only url", u"<html><body>{\"data\":{\"photo\":[{\"url\":\"http://i/u\"}]}}</body></html>"_s, u"http://i/u"_s},
        {"null answer", u"<html><body>null</body></html>"_s, QString()},
        {"missing photo", u"<html><body>{\"error\":1,\"data\":{}}</body></html>"_s, QString()},
        {"not JSON", u"<html><body>上传失败</body></html>"_s, QString()},
        {"empty", QString(), QString()},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(u"p.jpg"_s);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("JPEGDATA");
    // Closing flushes the buffered bytes to disk; without it the upload could read a file that is
    // still empty.
    out.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto route = fake.route("POST", u"upload.dravik.example"_s, u"/photo"_s);
        route->respond(FakeResponse::html(c.body, "utf-8"));
        auto request = dravikPostingRequests::uploadRequest(file, {});
        ASSERT_TRUE(request);
        // Blocks until the answer is in, so uploadResult reads a finished request.
        request->startSynchronous();
        EXPECT_EQ(dravikPostingRequests::uploadResult(*request), c.address);
        // Requests of earlier rounds stay recorded, hence the last one is this round's.
        const FakeRequest sent = fake.requests(u"upload.dravik.example"_s, "/photo").last();
        EXPECT_EQ(sent.queryValue("act"), u"uploadphoto"_s);
        EXPECT_EQ(sent.formValue("app"), u"bbs"_s);
        // Accept-Encoding is checked as a form field of the upload body, not as a header.
        EXPECT_EQ(sent.formValue("Accept-Encoding"), u"sdch"_s);
        // Guards the dereference below: without a file part the pointer is null.
        ASSERT_TRUE(sent.file("file"));
        EXPECT_EQ(sent.file("file")->data, QByteArray("JPEGDATA"));
        fake.removeRoute(route);
    }
    // A file that cannot be found yields no request at all, so the caller has to test the result
    // before starting it.
    EXPECT_FALSE(dravikPostingRequests::uploadRequest(dir.filePath(u"missing.jpg"_s), {}));
}

TEST(PostingAnswers, TheQuoteOfAFloorIsTextWithLineBreakEntities)
{
    auto post = BBSPostPtr::create();
    post->setRpUserName(u"<b>老王</b>"_s);
    post->setRpDateString(u"2024-03-01 \"12:00\""_s);
    post->setMContentString(u"a &lt; b &amp; \"c\"<br>第二行"_s);
    const QString quote = dravikPostingRequests::doCustomReply(post);
    // The user name and date are plain text and get escaped, so <b> turns into &lt;b&gt; and
    // cannot act as markup. The line ends as the entities for carriage return and line feed, not
    // as real characters.
    EXPECT_TRUE(quote.startsWith(u"　　@&lt;b&gt;老王&lt;/b&gt; 2024-03-01 &quot;12:00&quot;&#13;&#10;"_s))
        << quote.toStdString();
    EXPECT_FALSE(quote.contains(u"<b>"_s));
    // The content already holds entities, which must come out escaped once and not twice: &lt;
    // stays &lt; and does not become &amp;lt;, while the bare quotes turn into &quot;.
    EXPECT_TRUE(quote.contains(u"a &lt; b &amp; &quot;c&quot;"_s)) << quote.toStdString();
    EXPECT_TRUE(quote.endsWith(u"&#13;&#10;"_s + QString(23, u'-') + u"&#13;&#10;"_s));
    // A null post is allowed and gives a null string.
    EXPECT_TRUE(dravikPostingRequests::doCustomReply(nullptr).isNull());
}

TEST(PostingAnswers, NewThreadAndReplyRequestsCarryTheirFieldsAndASignedTrace)
{
    dravikPostingRequests::Session session;
    session.userAgent = u"Mozilla/5.0 (test)"_s;
    session.verifyCode = u"2468"_s;
    QNetworkCookie vcs("vcs", "t1");
    vcs.setDomain(u".dravik.example"_s);
    session.verifyCookies = {vcs};

    auto compose = dravikPostingRequests::composeRequest(u"free"_s, u"标题"_s, u"正文 & 更多"_s, session);
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->url().toString(), u"http://bbs.dravik.example/api?method=bbs.ice.compose"_s);
    EXPECT_EQ(compose->requestHeaders().value("Referer"), QByteArray("http://bbs.dravik.example/compose.jsp?item=free"));
    // Stored cookies are switched off for this request, so it carries just the verify cookie
    // passed in through the session, which the count of 1 confirms.
    EXPECT_FALSE(compose->useCookiePersistence());
    EXPECT_EQ(compose->requestCookies().size(), 1);
    const QByteArray body = compose->postBody();
    // Matching from the start of the body fixes the order of the fields as well as their values,
    // with the verify code in front.
    EXPECT_TRUE(body.startsWith("params.vCode=2468&params.item=free&params.subitem=&params.title=")) << body.toStdString();
    EXPECT_TRUE(body.contains("parmas.bScore=true"));

    QMap<QString, QString> params{{u"params.item"_s, u"free"_s},
                                  {u"params.artId"_s, u"1001"_s},
                                  {u"params.action"_s, u"f0.1700000000123.0,m1,k2,s3,c4,v5,t6"_s}};
    // With the code cleared, the reply must drop the vCode field altogether instead of sending it
    // empty.
    session.verifyCode = QString();
    auto reply = dravikPostingRequests::replyRequest(u"http://bbs.dravik.example/api?method=bbs.ice.reply"_s,
                                                     params, u"回复\r\n内容"_s,
                                                     u"http://bbs.dravik.example/post-free-1001-1.shtml"_s, session);
    ASSERT_TRUE(reply);
    // Never an encoding the client does not decode.
    EXPECT_EQ(reply->requestHeaders().value("Accept-Encoding"), QByteArray("sdch"));
    EXPECT_EQ(reply->requestHeaders().value("Origin"), QByteArray("http://bbs.dravik.example"));
    EXPECT_FALSE(reply->postBody().contains("vCode"));
    // An empty address and an empty field map are each refused with a null request, so nothing can
    // be sent by accident.
    EXPECT_FALSE(dravikPostingRequests::replyRequest(QString(), params, u"x"_s, QString(), session));
    EXPECT_FALSE(dravikPostingRequests::replyRequest(u"http://bbs.dravik.example/api"_s, {}, u"x"_s, QString(), session));
    // A page without the reply menu names no board or no thread: no reply.
    for (const QString &missing : {u"params.item"_s, u"params.artId"_s}) {
        // Works on a copy, so the other key is still complete when its turn comes. Each key is
        // tried twice, first present with an empty value and then absent, since a check for
        // presence alone would let the first through.
        QMap<QString, QString> partial = params;
        partial.insert(missing, QString());
        EXPECT_FALSE(dravikPostingRequests::replyRequest(u"http://bbs.dravik.example/api"_s, partial, u"x"_s,
                                                         QString(), session))
            << missing.toStdString();
        partial.remove(missing);
        EXPECT_FALSE(dravikPostingRequests::replyRequest(u"http://bbs.dravik.example/api"_s, partial, u"x"_s,
                                                         QString(), session))
            << missing.toStdString();
    }
}
