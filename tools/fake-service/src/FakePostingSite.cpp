/*
 * Plays the server side of a small forum: a client logs in, fetches a verify code where a text
 * needs one, and posts through the interface or the mobile pages. Handlers are static functions
 * from request to answer, and install binds them to hosts and paths. Login state is not stored:
 * the session cookie is compared with a fixed value. What handlers share is the set of open verify
 * codes, filled by the picture, emptied by an accepted code and guarded by a mutex. Posted texts
 * are checked but not kept, so a later page does not show them.
 */
#include "FakePostingSite.h"

#include "FakeService.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QSet>
#include <QUuid>
#include <optional>

namespace {

const QString kForum = QStringLiteral("bbs.dravik.example");

// Guards gOpenCodes, which the picture handler adds to and takeCode removes from.
QMutex gLock;
// Verify-code cookies handed out and not used yet.
QSet<QByteArray> gOpenCodes;

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The part of the trace before its first comma, or the whole trace if it has none. It acts as the
// salt in both digests that traceMatches computes.
QString firstField(const QString &trace)
{
    return trace.section(QLatin1Char(','), 0, 0);
}

FakeResponse answer(bool success, const QString &message)
{
    // The message goes into the JSON unescaped, so callers must pass texts without quotes or
    // backslashes; the ones here are fixed strings.
    const QString json = QStringLiteral("{\"success\":%1,\"message\":\"%2\"}")
                             .arg(success ? u"true" : u"false", message);
    return FakeResponse::json(json.toUtf8());
}

bool loggedIn(const FakeRequest &request)
{
    return request.cookie("sso") == FakePostingSite::sessionValue();
}

// Takes the request's verify code: true once for a code the picture handed out.
bool takeCode(const FakeRequest &request, const char *field)
{
    // The cookie names the picture that was handed out, while the form field holds the typed code.
    // A wrong code returns before the set is touched, so the same picture can be tried again.
    const QByteArray token = request.cookie("vcs");
    if (request.formValue(field) != QLatin1String(FakePostingSite::kCode) || token.isEmpty())
        return false;
    QMutexLocker lock(&gLock);
    // Looking up and removing in one step under the lock means that two posts with the same cookie
    // cannot both succeed.
    return gOpenCodes.remove(token);
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The compose page's script: the send button posts the form by script and,
// once the service has taken it, moves to the address the answer names
// (a script call of form.submit() still posts the form itself).
const QString kScriptPost = QStringLiteral(
    "<script>document.forms[0].addEventListener('submit',function(e){e.preventDefault();"
    "var f=e.target,x=new XMLHttpRequest();x.open('POST',f.getAttribute('action'));"
    "x.setRequestHeader('Content-Type','application/x-www-form-urlencoded');"
    "x.setRequestHeader('X-Requested-With','XMLHttpRequest');"
    "x.onload=function(){var a={};try{a=JSON.parse(x.responseText);}catch(err){}"
    "if(a.success){location.href=a.url;}else{document.getElementById('notice').textContent=a.message||'发表失败';}};"
    "x.send(new URLSearchParams(new FormData(f)).toString());});</script>");

QString mobilePage(const QString &title, const QString &action, const QString &fields, const QString &notice,
                   const QString &script = QString())
{
    // All five values are filled in by a single arg call, so a "%1" typed by a user is not taken
    // for a placeholder. Title and notice are escaped here; action, fields and script are inserted
    // as markup, so callers must escape any request text inside them first.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<meta name=\"viewport\" content=\"width=device-width\"></head><body>"
                          "<div class=\"header-static\"><a href=\"/m/post-free-1001-1.shtml\">热帖：旅行的意义</a></div>"
                          "<p id=\"notice\">%4</p>"
                          "<form method=\"post\" action=\"%2\">%3"
                          "<textarea id=\"textAreaContainer\" name=\"content\" rows=\"8\" style=\"width:95%\"></textarea>"
                          "<br><input id=\"send\" type=\"submit\" value=\"发表\"></form>%5"
                          "<div class=\"footer-static\">手机版 · 岫原论坛</div></body></html>")
        .arg(escaped(title), action, fields, escaped(notice), script);
}

// The mobile pages are opened from the forum's own pages: without such a
// Referer the service shows where to start instead.
std::optional<FakeResponse> refusedWithoutReferer(const FakeRequest &request, const QByteArray &expected)
{
    const QByteArray referer = request.header("Referer");
    const QByteArray forum = "http://" + kForum.toLatin1() + '/';
    // An empty expected value accepts any page of the forum; otherwise the Referer must match byte
    // for byte. The slash that ends the prefix keeps out hosts that merely begin with the forum's
    // name.
    const bool good = expected.isEmpty() ? referer.startsWith(forum) : referer == expected;
    if (good)
        return std::nullopt;
    return FakeResponse(403,
                        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p id=\"notice\">"
                                       "请从论坛页面进入</p></body></html>")
                            .toUtf8(),
                        "text/html; charset=utf-8");
}

} // namespace

void FakePostingSite::install(FakeService &service)
{
    service.route("POST", QStringLiteral("passport.dravik.example"), QStringLiteral("/login"))->handle(&login);
    service.route("GET", QStringLiteral("verify.dravik.example"), QStringLiteral("/services/ImageCodeService"))
        ->handle(&verifyPicture);
    service.route("POST", kForum, QStringLiteral("/api"))->handle(&postingInterface);
    service.route("POST", kForum, QStringLiteral("/dk_report.jsp"))->handle(&report);
    service.route("POST", QStringLiteral("upload.dravik.example"), QStringLiteral("/photo"))->handle(&upload);
    service.route("GET", QStringLiteral("www.dravik.example"), QStringLiteral("/api/tw"))
        ->respond(FakeResponse::json("{\"success\":true}"));
    // Both mobile pages are routed without a method because one handler shows the form and also
    // takes its post, telling them apart by request.method().
    service.route({}, kForum, QStringLiteral("/m/compose.jsp"))->handle(&mobileComposePage);
    service.route({}, kForum, QStringLiteral("/m/reply.jsp"))->handle(&mobileReplyPage);
    service.route("GET", kForum, QStringLiteral("/m/(post|list)-[^/]+\\.shtml"), FakeRoute::Regex)
        ->respond(FakeResponse::html(QStringLiteral("<html><body><p>岫原论坛手机版</p></body></html>"), "utf-8"));
}

QByteArray FakePostingSite::sessionValue()
{
    return "S-reader";
}

FakeResponse FakePostingSite::login(const FakeRequest &request)
{
    // A failed login is an ordinary page too, so a client has to look for the errMsg element or
    // for the missing cookies.
    if (request.formValue("vwriter") != QLatin1String(kAccount)
        || request.formValue("vpassword") != QLatin1String(kPassword))
        return FakeResponse::html(QStringLiteral("<html><body><div id=\"errMsg\">用户名或密码错误</div></body></html>"),
                                  "gbk");
    // The cookies are set by script and not by Set-Cookie headers, so a client that does not run
    // scripts must read them out of the page. Their domain covers the sibling hosts, which lets
    // the sso cookie set on the passport host reach the forum, where loggedIn checks it.
    return FakeResponse::html(
        QStringLiteral("<html><head>"
                       "<script>document.cookie='user=w=%1&id=7;path=/;domain=.dravik.example';</script>"
                       "<script>document.cookie='temp=k=K9&z=1;path=/;domain=.dravik.example';</script>"
                       "<script>document.cookie='sso=%2;path=/;domain=.dravik.example';</script>"
                       "</head><body><p>登录成功</p></body></html>")
            .arg(QLatin1String(kAccount), QString::fromLatin1(sessionValue())),
        "gbk");
}

FakeResponse FakePostingSite::verifyPicture(const FakeRequest &)
{
    // A one-pixel picture: the panel only needs something that decodes.
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=");
    // A fresh random token for each picture, 32 hex digits long, keeps several open pictures apart
    // although they all share the same code.
    const QByteArray token = QUuid::createUuid().toRfc4122().toHex();
    {
        QMutexLocker lock(&gLock);
        gOpenCodes.insert(token);
    }
    return FakeResponse::bytes(png, "image/png").withCookie("vcs=" + token + "; path=/; domain=.dravik.example");
}

bool FakePostingSite::traceMatches(const FakeRequest &request, bool reply)
{
    // The field is the trace, two digests and the User-Agent, joined by bars; a reply adds a fifth
    // part, "v2". The count is checked first because the at() calls below need those parts to
    // exist.
    const QStringList parts = request.formValue("params.action").split(QLatin1Char('|'));
    if (parts.size() != (reply ? 5 : 4))
        return false;
    const QString trace = parts.at(0);
    const QString first = firstField(trace);
    QString content = request.formValue("params.content");
    QString typed = content;
    // A new thread's text must end with three spaces and a line feed. The second digest is made
    // over the text without these four characters, the first one over the text with them.
    if (!reply) {
        if (!typed.endsWith(QLatin1String("   \n")))
            return false;
        typed.chop(4);
    }
    // For a reply with trace "a,b" the salt is "a" and this is the digest of "a,ba". For a new
    // thread with content "Hi   \n" and the same trace it is the digest of "Hi   \na", and the
    // second digest is that of "Hia".
    const QString firstDigest = md5((reply ? trace : content) + first);
    return parts.at(1) == firstDigest && parts.at(2) == md5(typed + first)
           && parts.at(3) == QString::fromUtf8(request.header("User-Agent")) && (!reply || parts.at(4) == u"v2");
}

FakeResponse FakePostingSite::postingInterface(const FakeRequest &request)
{
    const QString method = request.queryValue("method");
    const bool reply = method == QLatin1String("bbs.ice.reply");
    // The checks run from interface name to login, trace, empty text and verify code, and the
    // first failure decides the message. A test for a later refusal must therefore satisfy the
    // earlier checks.
    if (!reply && method != QLatin1String("bbs.ice.compose"))
        return answer(false, QStringLiteral("未知接口"));
    if (!loggedIn(request))
        return answer(false, QStringLiteral("请先登录"));
    if (!traceMatches(request, reply))
        return answer(false, QStringLiteral("参数错误"));
    const QString content = request.formValue("params.content");
    if (content.trimmed().isEmpty())
        return answer(false, QStringLiteral("内容不能为空"));
    // Comes last because takeCode uses the code up: a post refused for another reason leaves it
    // valid for the next try.
    if (content.contains(QStringLiteral("验证码")) && !takeCode(request, "params.vCode"))
        return answer(false, QStringLiteral("请输入验证码"));
    return answer(true, reply ? QStringLiteral("回复成功") : QStringLiteral("发帖成功"));
}

FakeResponse FakePostingSite::report(const FakeRequest &request)
{
    // A missing login and an empty reason give the same "2", so a client cannot tell them apart.
    if (!loggedIn(request) || request.formValue("reason").isEmpty())
        return FakeResponse::text(QStringLiteral("2"), "utf-8", "text/plain");
    return FakeResponse::text(QStringLiteral("0"), "utf-8", "text/plain");
}

FakeResponse FakePostingSite::upload(const FakeRequest &request)
{
    // The JSON sits inside an HTML page in both outcomes, so a client has to extract it from the
    // body before parsing.
    if (request.queryValue("act") != QLatin1String("uploadphoto") || !request.file("file"))
        return FakeResponse::html(QStringLiteral("<html><body>{\"error\":1,\"result\":0}</body></html>"), "utf-8");
    return FakeResponse::html(QStringLiteral("<html><body>{\"error\":0,\"result\":1,\"data\":{\"photo\":[{"
                                             "\"mediumurl\":\"http://img.dravik.example/photo/up-m.jpg\","
                                             "\"bigurl\":\"http://img.dravik.example/photo/up-b.jpg\","
                                             "\"url\":\"http://img.dravik.example/photo/up.jpg\"}]}}</body></html>"),
                              "utf-8");
}

FakeResponse FakePostingSite::mobileComposePage(const FakeRequest &request)
{
    // The board comes from the query when the page is opened and from the hidden field when the
    // form is posted, since the form's action carries no query.
    const QString board = request.method() == "POST" ? request.formValue("item") : request.queryValue("item");
    const QString fields = QStringLiteral("<input type=\"hidden\" name=\"item\" value=\"%1\">"
                                          "<input id=\"title\" name=\"title\" placeholder=\"标题\"><br>")
                               .arg(escaped(board));
    const QString action = QStringLiteral("/m/compose.jsp");
    if (request.method() == "POST") {
        QString notice;
        if (!loggedIn(request))
            notice = QStringLiteral("请先登录");
        else if (request.formValue("title").trimmed().isEmpty() || request.formValue("content").trimmed().isEmpty())
            notice = QStringLiteral("标题和内容不能为空");
        // Percent-encoding leaves no quotes or backslashes in the board, so the address can go
        // straight into the JSON string below as well as into the redirect.
        const QByteArray list = "/m/list-" + QUrl::toPercentEncoding(board) + "-1.shtml";
        // The page's own script marks its request with this header and needs JSON, because it
        // moves to the new address itself. A plain form post gets a redirect on success or the
        // form again with a notice.
        if (request.header("X-Requested-With") == "XMLHttpRequest") {
            if (!notice.isEmpty())
                return answer(false, notice);
            return FakeResponse::json("{\"success\":true,\"url\":\"" + list + "\"}");
        }
        if (notice.isEmpty())
            return FakeResponse::redirect(list);
        return FakeResponse::html(mobilePage(QStringLiteral("发帖"), action, fields, notice, kScriptPost), "utf-8");
    }
    // Applies to opening the page; posts have returned above without a Referer check.
    if (std::optional<FakeResponse> refused = refusedWithoutReferer(request, QByteArray()))
        return *refused;
    return FakeResponse::html(mobilePage(QStringLiteral("发帖"), action, fields, QString(), kScriptPost), "utf-8");
}

FakeResponse FakePostingSite::mobileReplyPage(const FakeRequest &request)
{
    const bool post = request.method() == "POST";
    const QString board = post ? request.formValue("item") : request.queryValue("item");
    const QString thread = post ? request.formValue("id") : request.queryValue("id");
    const QString fields = QStringLiteral("<input type=\"hidden\" name=\"item\" value=\"%1\">"
                                          "<input type=\"hidden\" name=\"id\" value=\"%2\">")
                               .arg(escaped(board), escaped(thread));
    const QString action = QStringLiteral("/m/reply.jsp");
    if (!post) {
        const QByteArray page = "http://" + kForum.toLatin1() + "/m/post-" + QUrl::toPercentEncoding(board) + '-'
                                + QUrl::toPercentEncoding(thread) + "-1.shtml";
        if (std::optional<FakeResponse> refused = refusedWithoutReferer(request, page))
            return *refused;
        return FakeResponse::html(mobilePage(QStringLiteral("回复"), action, fields, QString()), "utf-8");
    }
    // Login is checked before the text, and one notice is shown at a time. A text containing "太快"
    // provokes the posting-too-fast refusal on demand, with no timing involved.
    const QString content = request.formValue("content");
    QString notice;
    if (!loggedIn(request))
        notice = QStringLiteral("请先登录");
    else if (content.trimmed().isEmpty())
        notice = QStringLiteral("内容不能为空");
    else if (content.contains(QStringLiteral("太快")))
        notice = QStringLiteral("您回复得太快了，请稍后再试");
    if (notice.isEmpty())
        return FakeResponse::redirect("/m/post-" + QUrl::toPercentEncoding(board) + '-' + QUrl::toPercentEncoding(thread)
                                      + "-1.shtml");
    // A refused reply comes back with the text the user wrote.
    QString page = mobilePage(QStringLiteral("回复"), action, fields, notice);
    // The search text must equal the textarea markup in mobilePage character for character. If the
    // two drift apart, nothing is replaced and the user's text is silently missing from the page.
    // The content is escaped so that a typed "</textarea>" cannot end the field early.
    page.replace(QStringLiteral("name=\"content\" rows=\"8\" style=\"width:95%\"></textarea>"),
                 QStringLiteral("name=\"content\" rows=\"8\" style=\"width:95%\">") + escaped(content)
                     + QStringLiteral("</textarea>"));
    return FakeResponse::html(page, "utf-8");
}
