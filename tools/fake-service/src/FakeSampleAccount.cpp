/*
 * Scripts the login side of the sample service, plus one error answer of the forum's API. A
 * provider sign-in takes two requests: the authorisation route redirects to the caller's address
 * with a code, and a passport route trades that code for session cookies. The form login sets its
 * cookies by page script instead, so a client must read the page to get them. The handlers keep
 * nothing between requests but the wrong-code counts, which sit behind a mutex.
 */
#include "FakeSampleAccount.h"

#include "FakeRequest.h"
#include "FakePostingSite.h"
#include "FakeResponse.h"
#include "FakeRoute.h"
#include "FakeSampleSite.h"
#include "FakeService.h"

#include <QHash>
#include <QMutex>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace {

const QString kPassport = QStringLiteral("passport.dravik.example");

// `name` is what the login form sends and the lookup compares; `displayName` and `id` only go into
// the cookies.
struct Account
{
    QString name;
    QString displayName;
    QString id;
};

QString page(const QString &head, const QString &body)
{
    // The page declares itself GBK, so a caller must also encode it as GBK. Both arguments are
    // inserted as markup, without escaping.
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">")
           + head + QStringLiteral("</head><body>") + body + QStringLiteral("</body></html>");
}

// The status stays 200, so a client can tell a refused login only by the text in the errMsg
// element.
FakeResponse errorPage(const QString &text)
{
    return FakeResponse::html(
        page(QString(), QStringLiteral("<form><div class=\"tip\"><span id=\"errMsg\">") + text
                            + QStringLiteral("</span></div></form>")),
        "gbk");
}

// The passport's answer to a good login: the session cookies are set by
// the page's scripts, with the sample session the posting side accepts.
FakeResponse successPage(const Account &account)
{
    // Each use of this template makes one script that sets one cookie. The inner text is filled in
    // first: id 7 gives "temp=k=K7&z=1", which then replaces %1 here.
    const QString script = QStringLiteral("<script>document.cookie='%1;path=/;domain=.dravik.example';</script>");
    return FakeResponse::html(
        page(script.arg(QStringLiteral("user=w=%1&id=%2").arg(account.displayName, account.id))
                 + script.arg(QStringLiteral("temp=k=K%1&z=1").arg(account.id))
                 + script.arg(QStringLiteral("sso=") + QString::fromLatin1(FakePostingSite::sessionValue())),
             QStringLiteral("<p>登录成功</p>")),
        "gbk");
}

// The same user cookie that successPage() sets by script, here as a Set-Cookie value:
// "user=w=reader&id=7" and its attributes.
QByteArray userCookie(const Account &account)
{
    return "user=w=" + account.displayName.toUtf8() + "&id=" + account.id.toUtf8()
           + "; path=/; domain=.dravik.example";
}

// Wrong codes so far for each login name. Hold `lock` for as long as a reference into the hash is
// in use.
struct PassportState
{
    QMutex lock;
    QHash<QString, int> wrongCodes;
};

} // namespace

void FakeSampleAccount::install(FakeService &service, const QString &sampleFolder)
{
    // Static, because the handlers run after install() has returned and accountNamed() gives out
    // pointers into this list.
    static const QList<Account> accounts = {
        {QString::fromLatin1(kName), QString::fromLatin1(kName), QStringLiteral("7")},
        {QString::fromLatin1(kCodeName), QString::fromLatin1(kCodeName), QStringLiteral("8")},
    };
    auto accountNamed = [](const QString &name) -> const Account * {
        for (const Account &account : accounts) {
            if (account.name == name)
                return &account;
        }
        return nullptr;
    };
    // FakeRoute::take() copies the handler for each hit, so the counts live in a shared object
    // that all the copies point to. Each install() starts with fresh counts.
    auto state = std::make_shared<PassportState>();

    service.route("POST", kPassport, QStringLiteral("/login"))
        ->handle([state, accountNamed](const FakeRequest &request) {
            const QString name = request.formValue("vwriter");
            const QString password = request.formValue("vpassword");
            const Account *account = accountNamed(name);
            // The password is checked before the code, so a wrong password never adds to the
            // count.
            if (!account || password != QLatin1String(kPassword))
                return errorPage(QStringLiteral("用户名或密码错误"));
            if (account->name == QLatin1String(kCodeName)) {
                QMutexLocker locker(&state->lock);
                // A name seen for the first time is inserted with a count of 0.
                int &wrong = state->wrongCodes[name];
                // Tested before the code is looked at, so at the limit even the right code is
                // refused.
                if (wrong >= kWrongCodeLimit)
                    return errorPage(QStringLiteral("验证码错误次数太多，超过当天登陆次数"));
                // A missing field only prompts for the code and costs nothing; a field sent empty
                // counts as a wrong code.
                if (!request.hasFormField("vc"))
                    return errorPage(QStringLiteral("请输入验证码"));
                if (request.formValue("vc") != QLatin1String(kVerifyCode)) {
                    // Wrong codes 1 and 2 ask again; the third reaches the limit and is refused at
                    // once.
                    if (++wrong >= kWrongCodeLimit)
                        return errorPage(QStringLiteral("验证码错误次数太多，超过当天登陆次数"));
                    return errorPage(QStringLiteral("验证码错误，请输入验证码"));
                }
                // A right code clears the count, so two misses before it do not weigh on the next
                // login.
                wrong = 0;
            }
            return successPage(*account);
        });

    // A provider's authorisation page sends the browser back at once.
    for (const char *path : {"/oauth2.0/authorize", "/cgi-bin/oauth2/authorize", "/oauth2/authorize"}) {
        service.route("GET", QString::fromLatin1(kProviderHost), QString::fromLatin1(path))
            ->handle([](const FakeRequest &request) {
                QUrl back(request.queryValue("redirect_uri"));
                // A missing redirect_uri gives an invalid URL and a relative one has no scheme;
                // both get the 400.
                if (!back.isValid() || back.scheme().isEmpty())
                    return FakeResponse(400, "redirect_uri missing\n", "text/plain");
                // Starts from the query already in the address, so "?a=1" comes back as
                // "?a=1&code=...&state=...".
                QUrlQuery query(back);
                query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(kProviderCode));
                // This client id gets back a state it did not send, which a client that compares
                // the two must reject.
                const bool forged = request.queryValue("client_id") == QLatin1String("forge-state");
                query.addQueryItem(QStringLiteral("state"),
                                   forged ? QStringLiteral("forged") : request.queryValue("state"));
                back.setQuery(query);
                return FakeResponse::redirect(back.toEncoded());
            });
    }
    // The passport turns the provider's code into a session of the sample
    // reader.
    for (const char *path : {"/login/qq.do", "/login/txwb.do", "/login/sinaweibo.do"}) {
        service.route("GET", kPassport, QString::fromLatin1(path))->handle([](const FakeRequest &request) {
            // A wrong or missing code also answers 200, but sets no cookies.
            if (request.queryValue("code") != QLatin1String(kProviderCode))
                return FakeResponse::html(QStringLiteral("<p>获取用户信息失败</p>"), "utf-8");
            const Account account = {QString::fromLatin1(kName), QString::fromLatin1(kName), QStringLiteral("7")};
            return FakeResponse::html(QStringLiteral("<p>ok</p>"), "utf-8")
                .withCookie("sso=" + FakePostingSite::sessionValue() + "; path=/; domain=.dravik.example")
                .withCookie(userCookie(account));
        });
    }

    // A deleted account's lists answer with the service's error.
    const QString forumFolder = sampleFolder + QStringLiteral("/bbs.dravik.example");
    // The route takes the whole /api path, not just the deleted user's requests, so the handler
    // has to pass the others on to the sample site.
    service.route("GET", QStringLiteral("bbs.dravik.example"), QStringLiteral("/api"))
        ->handle([forumFolder](const FakeRequest &request) {
            if (request.queryValue("params[userId]") == QLatin1String("404"))
                return FakeResponse::json(R"({"success":0,"code":"404","message":"该用户已被注销"})");
            // Everything else is the sample site's.
            return FakeSampleSite::answer(forumFolder, request);
        });
}
