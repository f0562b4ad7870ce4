/*
 * Provides the application's shared login object and the account actions built on it: the user
 * name and user centre address, adding a thread to the bookmarks and reporting a post. It supplies
 * the concrete user class, while the state it reads comes from the current user. The two actions
 * differ in who sends: the bookmark request runs on a thread of its own and its outcome is not
 * returned, while the report is only prepared and handed to the caller.
 */
#include "forum/session/BBSLoginCenter.h"

#include "forum/model/Settings.h"
#include "forum/session/BBSUser.h"
#include "forum/session/dravikBBSUser.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/IcuRegex.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>

namespace {

// Filled by the first loginCenter() call and set back to null when that object is destroyed.
BBSLoginCenter *gCenter = nullptr;

// Gives UTF-8 percent encoding, in which "a&b" becomes "a%26b" and a space "%20", so a value
// cannot end its own field early.
QByteArray escaped(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

} // namespace

BBSLoginCenter::BBSLoginCenter()
{
    // bbsuerClass() and newUser() name the same class; a change of user class has to be made in
    // all three places.
    BBSUser::registerClass<dravikBBSUser>();
}

BBSLoginCenter::~BBSLoginCenter()
{
    shutdown();
    // The check keeps the destruction of another instance from clearing the shared pointer.
    if (gCenter == this)
        gCenter = nullptr;
}

BBSLoginCenter *BBSLoginCenter::loginCenter()
{
    if (!gCenter) {
        gCenter = new BBSLoginCenter;
        // Logins are cancelled before anything else of the application goes.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, gCenter, &BBSUserLogin::shutdown);
    }
    return gCenter;
}

void BBSLoginCenter::resetLoginCenterForTesting()
{
    // Deleting null is allowed, so this may be called before any center exists. The next
    // loginCenter() call makes a new one.
    delete gCenter;
    gCenter = nullptr;
}

const QMetaObject *BBSLoginCenter::bbsuerClass() const
{
    return &dravikBBSUser::staticMetaObject;
}

BBSUser *BBSLoginCenter::newUser() const
{
    return new dravikBBSUser;
}

bool BBSLoginCenter::isLogined()
{
    return currentUser()->logined();
}

QString BBSLoginCenter::getUserCenterUrl()
{
    BBSUser *user = currentUser();
    // A null string tells the caller there is no address, either because nobody is logged in or
    // because the login info lacks "idWriter".
    if (!user->logined() || !user->mLoginInfo().contains(QStringLiteral("idWriter")))
        return QString();
    return dravikEndpoints::userSpaceRoot() + QStringLiteral("/interface/user/myArticle.jsp?act=getmyarticlenotype");
}

QString BBSLoginCenter::getUserName()
{
    const QVariant name = currentUser()->getUserInfoObjectForKey(QStringLiteral("user"));
    // An entry that exists but is empty is still returned; the saved name is used only when there
    // is no entry.
    if (name.isValid())
        return name.toString();
    return Settings::defaultSetting()->username();
}

std::optional<QString> BBSLoginCenter::CheckValideCode(bool *cancelled, const QString &referer, const QString &code)
{
    return currentUser()->CheckValideCode(cancelled, referer, code);
}

bool BBSLoginCenter::AddCollectByPop(const QString &title, const QString &url, const QString &username,
                                     const QString &userID)
{
    if (title.isEmpty() || url.isEmpty() || username.isEmpty() || userID.isEmpty())
        return false;
    // Each id stops at "/": a greedy \S+ would run on into the path.
    static const IcuRegex threadPattern(QStringLiteral("post-([^/\\s]+)-([^/\\s]+)-"));
    // "post-free-123-1.shtml" gives board "free" and thread "123". The first group is greedy, so
    // hyphens inside a board name stay with it: "post-my-free-123-1.shtml" gives "my-free" and
    // "123". The hyphen after the thread id is required.
    const IcuRegex::Match match = threadPattern.match(url);
    const QString board = match.captured(1);
    const QString thread = match.captured(2);
    if (board.isEmpty() || thread.isEmpty())
        return false;

    // Every value is escaped as a query value: a title may hold "&" or "#".
    const QString now = QString::number(std::round(double(platform::Clock::nowMSecs()) / 1000.0), 'f', 0);
    const QByteArray address = dravikEndpoints::mainRoot().toUtf8()
                               + "/api/tw?var=add_mark&method=bbsArticleMark.insert" + "&params.blockId="
                               + escaped(board) + "&params.articleId=" + escaped(thread) + "&params.title="
                               + escaped(title) + "&params.authorId=" + escaped(userID) + "&params.authorName="
                               + escaped(username) + "&params.markResId=" + escaped(thread)
                               + "&params.markFloorId=0&params.grade=1&_=" + now.toUtf8();
    // The address is already encoded, so it is parsed strictly rather than repaired; a malformed
    // one ends the call before a thread is started.
    const QUrl target = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!target.isValid())
        return false;

    // Cookies, referer and user agent are read here and copied into the worker, which runs on
    // after this call returns and so does not touch the current user.
    const QList<QNetworkCookie> cookies = mLoginResCookie().value_or(QList<QNetworkCookie>());
    const QByteArray referer = url.toUtf8();
    const QByteArray agent = currentUser()->userPCUserAgent() ? VTMutableURLRequest::PCUserAgent().toUtf8()
                                                              : QByteArray();
    // The request is made on the thread that runs it.
    QThread *worker = QThread::create([target, cookies, referer, agent] {
        HttpRequest request(target);
        request.addRequestHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        request.addRequestHeader("Referer", referer);
        request.addRequestHeader("Accept-Encoding", "gzip,deflate,sdch");
        if (!agent.isEmpty())
            request.addRequestHeader("User-Agent", agent);
        request.setRequestCookies(cookies);
        request.setAllowCompressedResponse(false);
        request.setUseCookiePersistence(false);
        request.setRequestMethod("GET");
        AddCollectThreadPost(&request);
    });
    // Connected before start(), so that even a very short run cannot finish unnoticed; the thread
    // object has no parent and this is what frees it.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    // Means that the request was handed to a thread, not that the bookmark was stored.
    return true;
}

void BBSLoginCenter::AddCollectThreadPost(HttpRequest *request)
{
    // Blocks until the request ends, which is why it is called on the worker thread.
    if (request)
        request->startSynchronous();
}

std::unique_ptr<HttpRequest> BBSLoginCenter::reportPostRequestBBSItem(
    const QString &url, const QString &category, const QString &artId, const QString &replyId,
    const QString &authorId, const QString &authorName, const QString &authorTime, const QString &reason,
    const QString &page, const QString &floor)
{
    if (!isLogined())
        return nullptr;
    const QString reporter = getUserName();
    // Most fields are refused only when null, so an empty string goes through; the reporter and
    // the reason must hold text.
    if (reporter.isEmpty() || category.isNull() || artId.isNull() || authorId.isNull() || authorName.isNull()
        || authorTime.isNull() || reason.isEmpty())
        return nullptr;

    // The page name is joined without a separator, so forumRoot() has to end with a slash.
    auto request = std::make_unique<HttpRequest>(QUrl(dravikEndpoints::forumRoot() + QStringLiteral("dk_report.jsp")));
    request->setAllowCompressedResponse(false);
    // Must stay ahead of the calls that add headers, or it would discard them.
    request->requestHeaders().clear();
    request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->addRequestHeader("Referer", url.toUtf8());
    request->addRequestHeader("Origin", dravikEndpoints::mainRoot().toUtf8());
    request->addRequestHeader("Accept-Encoding", "sdch");
    request->setUseCookiePersistence(false);
    request->setRequestCookies(mLoginResCookie().value_or(QList<QNetworkCookie>()));
    request->setRequestMethod("POST");
    // A null reply id is sent as "0", but an empty one is sent empty.
    const QList<QPair<QByteArray, QString>> fields = {
        {"item", category},       {"artId", artId},
        {"replyId", replyId.isNull() ? QStringLiteral("0") : replyId},
        {"authorId", authorId},   {"author", authorName},
        {"authorTime", authorTime}, {"reason", reason},
        {"reporter", reporter},   {"page", page},
        {"floor", floor},
    };
    QByteArray body;
    for (const auto &field : fields) {
        // The separator goes before each field but the first, giving "item=a&artId=5&..." with no
        // stray "&" at either end. Field names are plain literals and need no escaping.
        if (!body.isEmpty())
            body += '&';
        body += field.first + '=' + escaped(field.second);
    }
    request->setPostBody(body);
    // Nothing has been sent yet: the caller owns the request and starts it.
    return request;
}
