/*
 * Signs a forum account in, keeps its session cookies usable and answers the verify-code panel.
 * handleUserLoginToBBS() repeats loginHandle() until it succeeds or a stop condition is met,
 * asking for a typed code in between. loginHandle() posts the form, reads the answer page, visits
 * the single-sign-on addresses through runPassportRequest() and gathers cookies, id and key from
 * hops and page scripts. After a login or a passed session check, a visit to the forum root
 * supplies tracking cookies, which requestCookies() merges with the session's. Login code blocks
 * its thread and tests the cancel flag between steps.
 */
#include "forum/session/dravikBBSUser.h"

#include "forum/model/BBSMsgItem.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/VTAscViewInterface.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/IcuRegex.h"
#include "foundation/NSDictionaryEX.h"
#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"
#include "foundation/net/CookieDomain.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/Clock.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

// Posted by messageDelegate() for both outcomes. The object is the message item; the info holds
// "success" as a bool and "msg" as a string that may be empty.
const QString dravikBBSUser::kDeleteMessageNotification = QStringLiteral("_BBSUSER_CENTER_DELETE_MSG_");

namespace {

constexpr double kLoginPostTimeout = 60.0;
constexpr double kVerifyCodeTimeout = 60.0;
// In milliseconds; pause() passes it through the platform's delay scaling, so the real wait can
// differ.
constexpr int kPauseAfterCodeMs = 500;
const QByteArray kHopAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8";
// Compared as substrings, so a cookie named "a_visit_b" counts as well. "vk" has a second effect
// in handleSimulateWebURLResult(): it also lets the cookies after it through.
const QStringList kTrackingNames = {QStringLiteral("_guid"), QStringLiteral("wl_user"), QStringLiteral("vk"),
                                    QStringLiteral("_visit"), QStringLiteral("_ptime"), QStringLiteral("_cid")};

// Encodes "&", "=" and "+" too, so a password such as "a&b=c" travels as "a%26b%3Dc" and can't add
// fields to the form.
QByteArray formValue(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

QString cookieName(const QNetworkCookie &cookie)
{
    return QString::fromUtf8(cookie.name());
}

QString cookieValue(const QNetworkCookie &cookie)
{
    return QString::fromUtf8(cookie.value());
}

// "a=1&b=2" as its pairs, in order; pieces without "=" are left out, and a
// piece "a=1=2" gives a with 1.
QList<QPair<QString, QString>> pairsOf(const QString &value, bool clean)
{
    QList<QPair<QString, QString>> pairs;
    for (QString piece : value.split(QLatin1Char('&'))) {
        // Done per piece, after the split, so control characters are filtered before the test for
        // "=" and can't end up in a name or value.
        if (clean)
            piece = NSStringFilter::filterControlString(piece);
        if (!piece.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        pairs.append({parts.at(0), parts.at(1)});
    }
    return pairs;
}

// The statuses whose Location runPassportRequest() follows. Others, such as 304, are final answers
// even when they carry a Location header.
bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Waits in a local event loop instead of sleeping, so events for the calling thread are still
// delivered. Code that calls it must expect other handlers to run before it returns.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(platform::Delayed::scaled(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

dravikBBSUser::dravikBBSUser()
{
    // A function-local static makes the registration run once per process, on the first
    // construction. The comma expression only supplies a value to initialise it with.
    static const bool registered = (registerClass<dravikBBSUser>(), true);
    Q_UNUSED(registered);
}

// Delegates to the default constructor first, so the class is registered on this path as well
// before the name and password are set.
dravikBBSUser::dravikBBSUser(const QString &name, const QString &password) : dravikBBSUser()
{
    updateUser(name, password);
}

dravikBBSUser::~dravikBBSUser()
{
    // The threads call this class's hooks: they end before it goes.
    shutdown();
}

// --- network ---

QByteArray dravikBBSUser::cookieHeaderFor(const BBSCookies &jar, const QUrl &url)
{
    // Keeps session cookies from leaving the service: for any other host the header is empty,
    // whatever the jar holds. The caller takes an empty header as the order to send no Cookie at
    // all.
    if (!dravikEndpoints::isPassportHost(url) && !ServiceHosts::isSessionHost(url))
        return QByteArray();
    QList<QNetworkCookie> matching;
    for (const QNetworkCookie &cookie : jar.cookies()) {
        // Both tests are needed: the cookie must fit the address, and an expired one may still sit
        // in the jar.
        if (HttpRequest::cookieMatchesURL(cookie, url) && !BBSCookies::cookieExpiresDate(cookie))
            matching.append(cookie);
    }
    return HttpRequest::cookieHeaderValue(matching);
}

// Sends the request and follows its redirects by hand, because cookies set by the intermediate
// answers are needed too and each target must be checked before it is visited. Returns the last
// request, which can be unstarted, failed or itself a redirect that was not followed. With
// jarCookies the jar supplies the Cookie header; without it the request keeps its own cookie
// handling, and the jar only collects.
std::unique_ptr<HttpRequest> dravikBBSUser::runPassportRequest(std::unique_ptr<HttpRequest> request,
                                                               BBSCookies &jar, bool jarCookies)
{
    for (int hop = 0;; ++hop) {
        request->setShouldRedirect(false);
        if (jarCookies) {
            // Turns off the other two cookie sources, so the header built from the jar is the sole
            // one. It is rebuilt on every hop, since the previous answer may have added cookies
            // and the new host may match different ones.
            request->setUseCookiePersistence(false);
            request->setRequestCookies({});
            const QByteArray header = cookieHeaderFor(jar, request->url());
            if (header.isEmpty())
                request->requestHeaders().remove("Cookie");
            else
                request->addRequestHeader("Cookie", header);
        }
        // Registers the running request with the account unless the login was cancelled meanwhile.
        // In that case the request goes back unstarted, so a caller must check the cancel flag and
        // isFinished() before reading the answer.
        if (!setMCurrentRequestUnlessCancelled(request.get()))
            return request;
        request->startSynchronous();
        // The account holds a plain pointer here. It is cleared before the request can be
        // destroyed by the replacement at the end of the loop or by the caller.
        setMCurrentRequest(nullptr);
        // Runs before the tests below, so the cookies of a redirect are kept even when its target
        // is refused.
        jar.addSessionCookies(request->responseCookies());

        const QByteArray location = request->responseHeaders().value("Location").value_or(QByteArray()).trimmed();
        // At the redirect limit the redirect answer itself is returned, without an error of its
        // own. With a limit of 5, hops 0 to 4 may be followed and the answer of hop 5 is final.
        if (!request->isFinished() || !request->error().isNull() || !isRedirectStatus(request->responseStatusCode())
            || location.isEmpty() || hop >= HttpRequest::kMaxRedirects)
            return request;
        const QUrl next = request->url().resolved(QUrl::fromEncoded(location));
        // Redirects are followed on passport hosts only, which is narrower than the check for the
        // first address of a hop: that one may also be a session host. A step down in protocol
        // security ends the chain as well.
        if (!dravikEndpoints::isPassportHost(next) || dravikEndpoints::isDowngrade(request->url(), next))
            return request;
        // The follow-up takes over neither the method nor the body, so a redirected login post
        // doesn't send the name and password again. This holds for 307 and 308 too.
        auto follow = std::make_unique<HttpRequest>(next);
        follow->setAllowCompressedResponse(false);
        follow->setUseCookiePersistence(request->useCookiePersistence());
        follow->setTimeOutSeconds(request->timeOutSeconds());
        for (const HttpHeaders::Field &field : request->requestHeaders().fields()) {
            const QByteArray name = field.first.toLower();
            // The content headers describe a body that is no longer there, and Origin belonged to
            // the post. Cookie is left out because a copied value would carry one host's cookies
            // to the next; the loop start sets a fresh one if the jar is in use.
            if (name != "content-type" && name != "content-length" && name != "cookie" && name != "origin")
                follow->addRequestHeader(field.first, field.second);
        }
        request = std::move(follow);
    }
}

// --- login ---

bool dravikBBSUser::backgroundLoginHandleWithError(std::optional<BBSError> *error)
{
    return handleUserLoginToBBS(error);
}

// Returns whether the login succeeded and always overwrites *error when given, with an empty value
// on success. Reported codes: 999 cancelled, 2 daily login limit, 3 no verify code typed,
// otherwise the code loginHandle() left, which is 0 for network and parse failures.
bool dravikBBSUser::handleUserLoginToBBS(std::optional<BBSError> *error)
{
    // A code left from an earlier login belongs to an old image. Without this the first post would
    // send it.
    removeLoginTempKey(QStringLiteral("vc"));
    std::optional<BBSError> result;
    bool ok = false;
    for (;;) {
        quint32 code = 0;
        // Invalid on the first round, which gives a null string and a post without a code. Later
        // rounds carry the code stored at the end of the loop.
        const QVariant vc = getLoginTempObjectForKey(QStringLiteral("vc"));
        if (loginHandle(&code, vc.isValid() ? vc.toString() : QString())) {
            ok = true;
            break;
        }
        // Tested before the codes: a cancelled attempt leaves code 0 and would otherwise be
        // reported as an unknown error.
        if (isCanceledLogin()) {
            result = makeError(999, QStringLiteral("取消登陆！"));
            break;
        }
        if (code == 2) {
            result = makeError(2, QStringLiteral("超过当天登陆次数"));
            break;
        }
        // Past this point the code is 1, the one refusal that another round with a typed code can
        // cure.
        if (code != 1) {
            result = makeError(int(code), QStringLiteral("未知错误"));
            break;
        }
        // When the check is not to be shown, the login ends as failed with *error empty, so
        // callers must go by the return value.
        if (!showVCCheck())
            break;
        bool cancelled = false;
        const std::optional<QString> typed =
            checkValideCodeForLogin(&cancelled, dravikEndpoints::passportRoot() + QStringLiteral("/login.jsp"), QString());
        if (!typed) {
            result = makeError(3, QStringLiteral("取消验证，退出登陆！"));
            break;
        }
        // Handed to the next round through the temp store, where the loop start picks it up. There
        // is no limit on rounds here: a wrong code leads to a new question until the user cancels
        // or the service answers differently.
        setLoginTempKey(QStringLiteral("vc"), *typed);
        pause(kPauseAfterCodeMs);
    }
    if (error)
        *error = result;
    return ok;
}

// One attempt. True needs three things together: a proof of the session, a user id and a key. On
// failure *code tells the caller what to do: 1 means ask for a verify code, 2 means the daily
// limit is reached, and 0 covers the rest. vcCode is null when no code was asked for.
bool dravikBBSUser::loginHandle(quint32 *code, const QString &vcCode)
{
    if (code)
        *code = 0;
    if (isCanceledLogin())
        return false;
    const QString passport = dravikEndpoints::passportRoot();

    // The form post.
    auto post = std::make_unique<HttpRequest>(QUrl(passport + QStringLiteral("/login")));
    post->setRequestMethod("POST");
    post->setAllowCompressedResponse(false);
    // Clearing comes first, since it would also remove headers set before it, the user agent
    // included.
    post->requestHeaders().clear();
    post->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    post->addRequestHeader("Referer", (passport + QStringLiteral("/login.jsp")).toUtf8());
    post->addRequestHeader("Origin", passport.toUtf8());
    post->addRequestHeader("Accept-Encoding", "sdch");
    setRequestCurrentUserAgent(post.get());
    QByteArray body = "vwriter=" + formValue(name()) + "&vpassword=" + formValue(password()) + "&rmflag=1";
    // Null, not emptiness, decides: an empty but non-null code is still sent as "&vc=".
    if (!vcCode.isNull())
        body += "&vc=" + formValue(vcCode);
    post->setPostBody(body);
    post->setTimeOutSeconds(kLoginPostTimeout);

    // Shared by the post and all hops of this attempt, so cookies from the post's answer are
    // available to the first hop. It is local: a failed attempt leaves none of its cookies in the
    // account.
    BBSCookies hopJar;
    // The jar only collects here. The last argument is false, so the post goes out with the
    // request's own cookie handling.
    const std::unique_ptr<HttpRequest> answer = runPassportRequest(std::move(post), hopJar, false);
    if (isCanceledLogin() || !answer->isFinished() || !answer->error().isNull())
        return false;

    // The page is decoded as GBK, while the form values above are sent as percent-encoded UTF-8.
    const std::unique_ptr<BBSHtmlParser> parser = BBSHtmlParser::initWithGBKData(answer->responseData());
    if (!parser)
        return false;
    const HTMLParser document = parser->mHTMLParser();
    const HTMLNode body_ = document.body();
    if (body_.isNull())
        return false;

    // The answer's error element.
    const HTMLNode errorNode = body_.findChildWithAttribute(QStringLiteral("id"), QStringLiteral("errMsg"), false);
    // The mere presence of the element means refusal, even with empty text. The text is kept as
    // the latest error message, and its wording is what picks the code, so a changed wording on
    // the page would turn code 1 into 0 and end the login without asking for a verify code.
    if (!errorNode.isNull()) {
        const QString text = errorNode.allContents();
        qInfo().noquote() << text;
        setLatestErrorMessage(text);
        if (code) {
            if (text.contains(QStringLiteral("请输入验证码")))
                *code = 1;
            else if (text.contains(QStringLiteral("超过当天登陆次数")))
                *code = 2;
        }
        return false;
    }

    // The single-sign-on hops.
    bool proved = false;
    QString userId;
    QString displayName;
    QString key;
    // Looks for the script in the body that sends the browser on. Scripts aren't run here, so its
    // address is taken from the text instead. A page without it can still log in through the head
    // scripts.
    const HTMLNode jump = body_.nodeForXPath(QStringLiteral("/script[contains(.,'location.href')]"));
    if (!jump.isNull()) {
        static const IcuRegex redirectPattern(QStringLiteral("href=\"(\\S+)\""));
        static const IcuRegex tPattern(QStringLiteral("(?:^|/?|&)t=([^&]*)(?:&|$)"));
        static const IcuRegex cPattern(QStringLiteral("(?:^|/?|&)c=([^&]*)(?:&|$)"));
        static const IcuRegex kPattern(QStringLiteral("(?:^|/?|&)k=([^&]*)(?:&|$)"));
        const QString redirect = redirectPattern.capture(jump.allContents(), 1);
        // Strict parsing makes a malformed address invalid instead of repairing it into one that
        // differs from the text.
        const QUrl redirectUrl(redirect, QUrl::StrictMode);
        if (!redirect.isNull() && redirectUrl.isValid()) {
            const QString t = tPattern.capture(redirect, 1);
            const QString c = cPattern.capture(redirect, 1);
            const QString k = kPattern.capture(redirect, 1);
            QStringList hops;
            // The hop addresses need all three tokens. If one is missing the list stays empty and
            // no hop is made.
            if (!t.isNull() && !c.isNull() && !k.isNull()) {
                // The jump address comes from the page: it is visited only on
                // a host of the service, since it carries the session tokens,
                // and never over http after an https post.
                if ((dravikEndpoints::isPassportHost(redirectUrl) || ServiceHosts::isSessionHost(redirectUrl))
                    && !dravikEndpoints::isDowngrade(answer->url(), redirectUrl))
                    hops.append(redirect);
                QStringList roots = {passport};
                QStringList domains = {dravikEndpoints::serviceDomain()};
                roots += dravikEndpoints::sisterPassportRoots();
                domains += dravikEndpoints::sisterDomains();
                // Roots and domains are paired by index, the passport with its own domain first,
                // so the two sister lists must keep the same order. If their lengths differ, the
                // surplus is ignored.
                for (qsizetype i = 0; i < roots.size() && i < domains.size(); ++i) {
                    // The tokens go back in as captured. Encoding them again would turn "%2B" into
                    // "%252B" and change their value.
                    const QString address = roots.at(i) + QStringLiteral("/online/domain.jsp?t=") + t
                                            + QStringLiteral("&c=") + c + QStringLiteral("&k=") + k
                                            + QStringLiteral("&domain=") + domains.at(i);
                    if (QUrl(address, QUrl::StrictMode).isValid())
                        hops.append(address);
                }
            }
            // The order is kept: the page's own jump, when allowed, comes first, and the cookies
            // it sets can accompany later hops whose address they match.
            for (const QString &hop : std::as_const(hops)) {
                if (isCanceledLogin())
                    break;
                auto request = std::make_unique<HttpRequest>(QUrl(hop, QUrl::StrictMode));
                request->addRequestHeader("Accept", kHopAccept);
                request->addRequestHeader("Referer", redirect.toUtf8());
                request->setAllowCompressedResponse(false);
                request->setUseCookiePersistence(false);
                setRequestCurrentUserAgent(request.get());
                // The returned request is dropped on purpose: a hop counts by the cookies it
                // leaves in hopJar. One that fails is no reason to stop, as another may still
                // bring what is missing.
                runPassportRequest(std::move(request), hopJar, true);

                if (hopJar.cookieForName(QStringLiteral("sso")))
                    proved = true;
                // The first value found wins, and later hops only fill gaps. A "user" cookie of
                // "w=Ann&id=42" gives the name Ann and id 42; the key comes from the "k" pair of
                // the "temp" cookie.
                if (userId.isNull() || displayName.isNull() || key.isNull()) {
                    const std::optional<QNetworkCookie> user = hopJar.cookieForName(QStringLiteral("user"));
                    if (user && cookieValue(*user).contains(QLatin1Char('&'))) {
                        for (const auto &pair : pairsOf(cookieValue(*user), false)) {
                            if (pair.first == QLatin1String("w") && displayName.isNull())
                                displayName = pair.second;
                            else if (pair.first == QLatin1String("id") && userId.isNull())
                                userId = pair.second;
                        }
                    }
                    const std::optional<QNetworkCookie> temp = hopJar.cookieForName(QStringLiteral("temp"));
                    if (temp && cookieValue(*temp).contains(QLatin1Char('&'))) {
                        for (const auto &pair : pairsOf(cookieValue(*temp), false)) {
                            if (pair.first == QLatin1String("k") && key.isNull()) {
                                key = pair.second;
                                break;
                            }
                        }
                    }
                }
            }
        }
    }

    // The head scripts.
    QVariantMap extraInfo;
    const HTMLNode head = document.head();
    const QList<HTMLNode> scripts = head.isNull() ? QList<HTMLNode>() : head.findChildTags(QStringLiteral("script"));
    for (const HTMLNode &script : scripts) {
        setMCurrentRequest(nullptr);
        if (isCanceledLogin())
            break;
        std::optional<QVariantMap> info;
        const std::optional<QList<QNetworkCookie>> cookies = cookieFromJScriptContentParser(script.allContents(), &info);
        // A script may name any domain; only those of the page's host count.
        const QList<QNetworkCookie> accepted =
            CookieDomain::acceptedFrom(cookies.value_or(QList<QNetworkCookie>()), answer->url());
        if (!accepted.isEmpty()) {
            // Stored in the account's jar at once, unlike the hop cookies, which wait for the
            // final test.
            loginTempCookies()->addSessionCookies(accepted);
            proved = true;
        }
        if (info && !info->isEmpty()) {
            QVariantMap rest = *info;
            // Fills a field only when the hops left it null, and removes just the pairs it used.
            // If the id is already known, a script's "id" pair stays in rest and ends up in
            // extraInfo.
            auto take = [&rest](const QString &name, QString &target) {
                if (target.isNull() && rest.contains(name)) {
                    target = rest.value(name).toString();
                    rest.remove(name);
                }
            };
            take(QStringLiteral("id"), userId);
            take(QStringLiteral("w"), displayName);
            take(QStringLiteral("k"), key);
            for (auto it = rest.cbegin(); it != rest.cend(); ++it)
                extraInfo.insert(it.key(), it.value());
        }
    }

    // Replaces the whole user info, so no entry of a previous login survives beside the new id.
    // This happens before the proof is tested; without both key and id the old info stays.
    if (!key.isNull() && !userId.isNull()) {
        removeUserInfo();
        setUserInfoKey(QStringLiteral("idWriter"), userId);
        setUserInfoKey(QStringLiteral("Key"), key);
        // A missing name is stored as an empty string, so the entry exists either way.
        setUserInfoKey(QStringLiteral("user"), displayName.isNull() ? QStringLiteral("") : displayName);
        for (auto it = extraInfo.cbegin(); it != extraInfo.cend(); ++it)
            setUserInfoKey(it.key(), it.value());
    }

    // Cancellation is tested again because the hops can take long, and the loops above merely stop
    // on it.
    if (proved && !key.isNull() && !userId.isNull() && !isCanceledLogin()) {
        loginTempCookies()->addSessionCookies(hopJar.cookies());
        return true;
    }
    return false;
}

// Reads the cookies a page script would set, without running it. Returns nullopt when the text has
// no "cookie" in it, and otherwise a list that may be empty. The pairs inside the "user" and
// "temp" cookies also go to *userInfo, which stays untouched on the early return.
std::optional<QList<QNetworkCookie>> dravikBBSUser::cookieFromJScriptContentParser(
    const QString &script, std::optional<QVariantMap> *userInfo) const
{
    if (script.isEmpty() || !script.contains(QStringLiteral("cookie")))
        return std::nullopt;
    // getTime() is in milliseconds; 1700000000123 becomes 1700000000.
    const quint64 now = quint64(getTime() / 1000.0);
    QList<QNetworkCookie> result;
    QVariantMap info;

    for (QString statement : script.split(QStringLiteral("document.cookie="))) {
        statement = NSStringFilter::filterStringToNull(NSStringFilter::filterControlString(statement),
                                                       QStringLiteral("'"));
        // Drops the script text before the first assignment unless it happens to contain both
        // characters, and also a cookie written without any ";".
        if (!statement.contains(QLatin1Char('=')) || !statement.contains(QLatin1Char(';')))
            continue;
        QString name;
        QString value;
        bool hasName = false;
        QDateTime expires;
        QString path;
        QString domain;
        bool pathSet = false;
        bool domainSet = false;
        for (QString attribute : statement.split(QLatin1Char(';'))) {
            if (!attribute.contains(QLatin1Char('=')))
                continue;
            attribute = NSStringFilter::filterControlString(attribute);
            // Split at the first "=" only, since values hold more of them: "user=w=Ann&id=42"
            // gives the name "user" and the value "w=Ann&id=42".
            const qsizetype eq = attribute.indexOf(QLatin1Char('='));
            const QString attrName = NSStringFilter::filterControlString(attribute.left(eq));
            const QString attrValue = attribute.mid(eq + 1);
            const QString lower = attrName.toLower();
            if (lower == QLatin1String("expires")) {
                // Whatever the script says, the cookie lives for 30 days.
                if (!expires.isValid())
                    expires = QDateTime::fromSecsSinceEpoch(qint64(now) + kScriptCookieLifetime, Qt::UTC);
            } else if (lower == QLatin1String("path")) {
                // The first path counts and repeats are ignored, as with the domain and the cookie
                // itself. The flags, not the text, record this, so an empty path still counts as
                // given.
                if (!pathSet) {
                    path = attrValue;
                    pathSet = true;
                }
            } else if (lower == QLatin1String("domain")) {
                if (!domainSet) {
                    domain = attrValue;
                    domainSet = true;
                }
            } else if (!hasName) {
                name = attrName;
                value = attrValue;
                hasName = true;
            }
        }
        if (!hasName)
            continue;

        // The page's own times are replaced by the local clock. With now at 1700000000,
        // "ct=1&et=2" becomes "ct=1700000000&et=1702592000", which is 30 days apart. Other pairs
        // are kept as they are, and the cookie is dropped if no pair is left.
        if (name == QLatin1String("time") && value.contains(QLatin1Char('&'))) {
            QStringList rebuilt;
            for (const auto &pair : pairsOf(value, true)) {
                QString pairValue = pair.second;
                if (pair.first.contains(QStringLiteral("ct")))
                    pairValue = QString::number(now);
                else if (pair.first.contains(QStringLiteral("et")))
                    pairValue = QString::number(now + quint64(kScriptCookieLifetime));
                rebuilt.append(pair.first + QLatin1Char('=') + pairValue);
            }
            if (rebuilt.isEmpty())
                continue;
            value = rebuilt.join(QLatin1Char('&'));
        }
        // These two carry the account data: loginHandle() takes "id", "w" and "k" from the map.
        // When a pair name occurs twice, the later value replaces the earlier one.
        if (name == QLatin1String("user") || name.contains(QStringLiteral("temp"))) {
            for (const auto &pair : pairsOf(value, true))
                info.insert(pair.first, pair.second);
        }

        // Attributes the script didn't give are left out, so a cookie without "expires" has no end
        // date. One that can't be built from its properties is skipped, not treated as an error.
        QVariantMap properties;
        properties.insert(QStringLiteral("Name"), name);
        properties.insert(QStringLiteral("Value"), value);
        if (expires.isValid())
            properties.insert(QStringLiteral("Expires"), expires);
        if (pathSet)
            properties.insert(QStringLiteral("Path"), path);
        if (domainSet)
            properties.insert(QStringLiteral("Domain"), domain);
        if (const std::optional<QNetworkCookie> cookie = BBSCookies::cookieWithProperties(properties))
            result.append(*cookie);
    }
    if (userInfo)
        *userInfo = info;
    return result;
}

// --- session check and hidden visit ---

void dravikBBSUser::backgroundLoginHandleFinished()
{
    simulateWebView();
}

void dravikBBSUser::simulateWebView()
{
    simulateWebURL(dravikEndpoints::forumRoot(), cookies()->sessionCookies());
}

// Judges the session by the stored cookies alone and asks no server, so true means that a live
// sign-on cookie exists, not that the service still accepts it.
bool dravikBBSUser::backgroundLoginCheckHandle()
{
    const std::shared_ptr<BBSCookies> jar = cookies();
    if (jar->count() == 0)
        return false;
    // Only a live cookie proves the session.
    auto live = [&jar](const QString &name) {
        const std::optional<QNetworkCookie> cookie = jar->cookieForName(name);
        return cookie && !BBSCookies::cookieExpiresDate(*cookie);
    };
    // The cookie may be stored under either spelling, and one live one is enough.
    if (!live(QStringLiteral("sso")) && !live(QStringLiteral("SSO")))
        return false;
    // The last test before shared state changes: from here on the cookies go into the shared
    // storage and the visit starts.
    if (isCanceledCheckLogin())
        return false;
    BBSCookieStorage::sharedHTTPCookieStorage().setCookiesFromURL(loginTempCookies()->cookies(),
                                                                  QUrl(dravikEndpoints::forumRoot()));
    simulateWebView();
    return true;
}

// Picks the tracking cookies out of the visit's answer and, if the service sent no "dk_msg"
// cookie, makes one. Null and an empty list are treated alike. Both ways out call
// cleanSimulateWebView().
void dravikBBSUser::handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &cookies)
{
    bool hasMessageCookie = false;
    bool afterVk = false;
    for (const QNetworkCookie &cookie : cookies.value_or(QList<QNetworkCookie>())) {
        const QString name = cookieName(cookie);
        if (name.contains(QStringLiteral("dk_msg")))
            hasMessageCookie = true;
        // List order matters: from the list a, vk, b the cookies vk and b are kept and a is not.
        // The flag is read before this cookie's own name is tested, so it speaks for the ones
        // before it.
        bool keep = afterVk;
        for (const QString &part : kTrackingNames) {
            if (name.contains(part))
                keep = true;
        }
        if (name.contains(QStringLiteral("vk")))
            afterVk = true;
        if (keep) {
            // Made on the first cookie kept, so a null jar means that no tracking cookie has been
            // seen. The test further down relies on this.
            std::shared_ptr<BBSCookies> tracking = temp_Cookies();
            if (!tracking) {
                tracking = std::make_shared<BBSCookies>();
                setTemp_Cookies(tracking);
            }
            tracking->addSessionCookie(cookie);
        }
    }
    if (hasMessageCookie) {
        cleanSimulateWebView();
        return;
    }
    if (const std::shared_ptr<BBSCookies> tracking = temp_Cookies()) {
        // With the id 42 the value is the time followed by "_42_11_0_0_0_0_5_1_5_0". Both
        // arguments are filled in one pass, so a "%" in the id is not taken for a placeholder.
        const QString value =
            QStringLiteral("%1_%2_11_0_0_0_0_5_1_5_0").arg(Utility::datetime13(), getUID());
        QNetworkCookie message("dk_msg", value.toUtf8());
        // The leading dot makes the cookie valid for the subdomains too, not just for one host.
        message.setDomain(QLatin1Char('.') + dravikEndpoints::serviceDomain());
        message.setPath(QStringLiteral("/"));
        tracking->addSessionCookie(message);
    }
    cleanSimulateWebView();
}

// The cookies to send with a forum request, or nullopt when logged out or without session cookies.
// Tracking cookies alone never count as a session.
std::optional<QList<QNetworkCookie>> dravikBBSUser::requestCookies() const
{
    if (!logined() || cookies()->count() == 0)
        return std::nullopt;
    // A separate jar, so that merging doesn't put tracking cookies into the account's own. These
    // are added second.
    BBSCookies merged;
    merged.addSessionCookies(cookies()->cookies());
    if (const std::shared_ptr<BBSCookies> tracking = temp_Cookies())
        merged.addSessionCookies(tracking->cookies());
    return merged.sessionCookies();
}

void dravikBBSUser::logout()
{
    // The tracking cookies belong to the account that is leaving. If they stayed, requestCookies()
    // would send them with the next login's requests.
    setTemp_Cookies(nullptr);
    BBSUser::logout();
}

// The id that loginHandle() or OtherLogin() stored, or a null string when there is none.
QString dravikBBSUser::getUID() const
{
    const QVariant id = getUserInfoObjectForKey(QStringLiteral("idWriter"));
    return id.isValid() ? id.toString() : QString();
}

QString dravikBBSUser::getUserIDFromCookie(const BBSCookies &jar) const
{
    const std::optional<QNetworkCookie> user = jar.cookieForName(QStringLiteral("user"));
    if (!user)
        return QString();
    // Digits only: "w=Ann&id=42" gives 42, and a value without a numeric id gives a null string.
    static const IcuRegex idPattern(QStringLiteral("id=(\\d+)"));
    return idPattern.capture(cookieValue(*user), 1);
}

double dravikBBSUser::getTime() const
{
    // Milliseconds since 1970. A double holds whole numbers of this size exactly, so nothing is
    // lost in the conversion.
    return double(platform::Clock::nowMSecs());
}

// --- sign-in through another provider ---

bool dravikBBSUser::OtherLogin(qint32 type, HttpRequest *request, QString *stateMsg)
{
    if (!request)
        return false;
    const QList<QNetworkCookie> cookies = request->responseCookies();
    if (cookies.isEmpty()) {
        qInfo().noquote() << QStringLiteral("qq login cookie is null");
        if (stateMsg && request->responseString().contains(QStringLiteral("获取用户信息失败")))
            *stateMsg = QStringLiteral("获取用户信息失败");
        return false;
    }
    // Expects the id right after the name: "w=Ann&id=42" gives Ann. The name may itself contain
    // "&", because the match runs to the last "&id=".
    static const IcuRegex namePattern(QStringLiteral("w=(.*)&id="));
    static const IcuRegex idPattern(QStringLiteral("id=(\\d+)"));
    bool proved = false;
    QString displayName;
    QString userId;
    for (const QNetworkCookie &cookie : cookies) {
        const QString name = cookieName(cookie);
        if (name == QLatin1String("sso")) {
            proved = true;
        } else if (name == QLatin1String("user")) {
            const QString value = cookieValue(cookie);
            const QString w = namePattern.capture(value, 1);
            // A missing name stays null, which the calls below tell apart from an empty one: the
            // id then serves as the account name.
            displayName = w.isNull() ? QString() : NSStringFilter::unescapeUnicode(w);
            userId = idPattern.capture(value, 1);
        }
    }
    if (!proved) {
        qInfo().noquote() << QStringLiteral("qq login cookie is invalid");
        if (stateMsg)
            *stateMsg = QStringLiteral("获取用户相关信息失败");
        return false;
    }
    // The account takes the new name first: a change of name drops the
    // login info, which would lose the id and name of this very sign-in.
    // The callbacks of the sign-in run later, on the main thread, and see
    // the info.
    updateOther(type, true, cookies, displayName.isNull() ? userId : displayName, userId);
    removeUserInfo();
    if (!userId.isNull())
        setUserInfoKey(QStringLiteral("idWriter"), userId);
    if (!displayName.isNull())
        setUserInfoKey(QStringLiteral("Key"), displayName);
    setUserInfoKey(QStringLiteral("user"), displayName.isNull() ? QStringLiteral("") : displayName);
    showStatusBarMessage(QStringLiteral("登录成功"));
    return true;
}

// --- verify-code panel ---

HttpRequest *dravikBBSUser::VTAscViewStartHttpRequestEvent(VTAscViewInterface *view, int kind)
{
    QString address;
    if (kind == VTAscViewInterface::kGetVerityCode) {
        // The time in seconds makes the address differ from one second to the next.
        const quint64 now = quint64(platform::Clock::nowMSecs() / 1000);
        address = dravikEndpoints::imageCodeRoot() + QStringLiteral("/services/ImageCodeService?_r=")
                  + QString::number(now);
    } else if (kind == VTAscViewInterface::kSubmitVerityCode) {
        // The default is stored, not just used, so later checks go to the same root. An address
        // set beforehand is respected.
        if (mCheckSessionBaseUrl().isEmpty())
            setMCheckSessionBaseUrl(dravikEndpoints::mainRoot());
        const QString typed = view ? view->userInputMessage() : QString();
        // Encoded so that typed characters such as "&" or "#" stay inside the code and can't cut
        // the address short.
        address = mCheckSessionBaseUrl() + QStringLiteral("/new/includes/fn_CheckVKCode_call.asp?vk_code=")
                  + QString::fromLatin1(QUrl::toPercentEncoding(typed));
    } else {
        return nullptr;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return nullptr;
    auto *request = new HttpRequest(url);
    request->requestHeaders().clear();
    request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    // The page the code is asked for: the thread, the compose page or the
    // passport's login page.
    const QString referer = view ? view->requestReferer() : QString();
    request->addRequestHeader("Referer", referer.isEmpty()
                                             ? (dravikEndpoints::passportRoot() + QStringLiteral("/login.jsp")).toUtf8()
                                             : referer.toUtf8());
    request->addRequestHeader("Accept-Encoding", "sdch");
    setRequestCurrentUserAgent(request);
    request->setAllowCompressedResponse(false);
    request->setTimeOutSeconds(kVerifyCodeTimeout);
    return request;
}

// False makes the panel treat the fetch as failed: without data, or when the data can't be shown
// as an image.
bool dravikBBSUser::VTAscViewHandleGetVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request)
{
    if (!view || !request || request->responseData().isEmpty())
        return false;
    if (!view->loadVerityImageData(request->responseData()))
        return false;
    // Stored only once the image is on show, so the kept cookies belong to the picture the user is
    // typing from. After a bad answer the earlier ones remain.
    setLatestVCCookies(request->responseCookies());
    return true;
}

bool dravikBBSUser::VTAscViewHandleSubmitVerityCodeRequest(VTAscViewInterface *, HttpRequest *request)
{
    // A plain substring test, case-sensitive. A missing request counts as a refusal.
    return request && request->responseString().contains(QStringLiteral("success"));
}

// --- addresses ---

QString dravikBBSUser::userRegLinker() const
{
    return dravikEndpoints::passportRoot() + QStringLiteral("/register");
}

QString dravikBBSUser::EULA() const
{
    return dravikEndpoints::rulesRoot() + QStringLiteral("/guize/regist.do");
}

QString dravikBBSUser::QQAppId() const
{
    return dravikEndpoints::QQAppId();
}

QString dravikBBSUser::QQRedirectURI() const
{
    return dravikEndpoints::passportRoot() + QStringLiteral("/login/qq.do");
}

QString dravikBBSUser::QQWeiboAppId() const
{
    return dravikEndpoints::QQWeiboAppId();
}

QString dravikBBSUser::QQWeiboRedirectURI() const
{
    return dravikEndpoints::passportRoot() + QStringLiteral("/login/txwb.do");
}

QString dravikBBSUser::SinaWeiboAppId() const
{
    return dravikEndpoints::SinaWeiboAppId();
}

QString dravikBBSUser::SinaWeiboRedirectURI() const
{
    return dravikEndpoints::passportRoot() + QStringLiteral("/login/sinaweibo.do");
}

// --- messages ---

int dravikBBSUser::messageDelegate(const BBSMsgItemPtr &item)
{
    if (!item || item->othreAuthorid().isEmpty())
        return -1;
    const QString main = dravikEndpoints::mainRoot();
    auto *request =
        new HttpRequest(QUrl(main + QStringLiteral("/api/msg?method=messagenew.deletemessagebatch")), this);
    request->addRequestHeader("Origin", main.toUtf8());
    request->addRequestHeader("Referer", (main + QStringLiteral("/message/user")).toUtf8());
    request->addRequestHeader("X-Requested-With", "XMLHttpRequest");
    request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->setRequestMethod("POST");
    request->setPostBody("params.otherUserIds=" + formValue(item->othreAuthorid()));
    request->setUseCookiePersistence(false);
    // The account's cookies are passed by hand because cookie persistence is off. When logged out
    // the list is empty and the request still goes out.
    request->setRequestCookies(requestCookies().value_or(QList<QNetworkCookie>()));
    setRequestCurrentUserAgent(request);

    // Carried by both handlers, so the item outlives this call and observers can tell which
    // deletion the notification is about.
    const QVariant object = QVariant::fromValue(item);
    connect(request, &HttpRequest::finished, this, [this, object](HttpRequest *finished) {
        const QVariant json = Utility::ParserJSONString(finished->responseString());
        bool success = false;
        QString message;
        // An answer that is no JSON object counts as failed with an empty message. Otherwise
        // "success" must be 1.
        if (json.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = json.toMap();
            message = NSDictionaryEX::safe_stringObjectForKey(map, QStringLiteral("message"));
            success = NSDictionaryEX::intValueForKey(map, QStringLiteral("success")) == 1;
        }
        platform::NotificationCenter::defaultCenter()->post(
            kDeleteMessageNotification, object,
            {{QStringLiteral("success"), success},
             {QStringLiteral("msg"), message.isNull() ? QStringLiteral("") : message}});
        removeSubTask(finished);
        // Deferred, because this handler runs inside the request's own signal and the object must
        // survive until that returns.
        finished->deleteLater();
    });
    connect(request, &HttpRequest::failed, this, [this, object](HttpRequest *failed) {
        removeSubTask(failed);
        // Here an empty description gets a default text, unlike in the finished handler, where
        // "msg" may be empty.
        const QString description = failed->error().message;
        platform::NotificationCenter::defaultCenter()->post(
            kDeleteMessageNotification, object,
            {{QStringLiteral("success"), false},
             {QStringLiteral("msg"), description.isEmpty() ? QStringLiteral("提交失败！") : description}});
        failed->deleteLater();
    });
    // Registered before the start, so that removeSubTask() in a handler finds the request however
    // early it ends.
    addSubTask(request);
    request->startAsynchronous();
    return 0;
}
