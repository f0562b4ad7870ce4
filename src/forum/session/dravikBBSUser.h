#pragma once

#include "forum/session/BBSUser.h"

#include <memory>

class BBSCookies;
class HttpRequest;

// The dravik service's account: logs in with a form post to the passport,
// follows the passport's single-sign-on hops across the service's own domain
// and its sister domains, takes the session cookies and the login info from
// the answers and from the cookie statements of the page's scripts, tests a
// stored session by its "sso" cookie and refreshes it with a hidden visit
// of the forum's front page, keeps the tracking cookies that visit yields,
// answers the verify-code panel, completes a sign-in through another
// provider from the passport's answer, and deletes message conversations.
//
// Addresses come from dravikEndpoints. Session cookies go only to hosts
// whose domain matches the cookie and that are configured service hosts; a
// redirect is followed only to a configured passport host.
class dravikBBSUser : public BBSUser
{
    Q_OBJECT

public:
    static const QString kDeleteMessageNotification; // "_BBSUSER_CENTER_DELETE_MSG_"
    // Seconds a cookie set by a page script lives (30 days).
    static constexpr qint64 kScriptCookieLifetime = 2592000;

    dravikBBSUser();
    dravikBBSUser(const QString &name, const QString &password);
    ~dravikBBSUser() override;

    bool needCheck() const override { return true; }
    bool backgroundLoginHandleWithError(std::optional<BBSError> *error) override;
    // The login loop; true when logged in.
    bool handleUserLoginToBBS(std::optional<BBSError> *error);
    // One attempt. `code` gets 1 when the service asked for a verify code,
    // 2 for the daily login limit, 0 otherwise (success included).
    bool loginHandle(quint32 *code, const QString &vcCode);
    // The cookies a script sets (nullopt for a text without "cookie"), and
    // the key=value pairs of its "user" and "temp" cookies in `userInfo`.
    std::optional<QList<QNetworkCookie>> cookieFromJScriptContentParser(const QString &script,
                                                                         std::optional<QVariantMap> *userInfo) const;
    void backgroundLoginHandleFinished() override;
    void simulateWebView() override;
    bool backgroundLoginCheckHandle() override;
    void handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &cookies) override;
    std::optional<QList<QNetworkCookie>> requestCookies() const override;
    void logout() override;
    QString getUID() const override;
    QString getUserIDFromCookie(const BBSCookies &jar) const override;
    // Now in milliseconds since 1970.
    double getTime() const;
    bool OtherLogin(qint32 type, HttpRequest *request, QString *stateMsg) override;

    HttpRequest *VTAscViewStartHttpRequestEvent(VTAscViewInterface *view, int kind) override;
    bool VTAscViewHandleGetVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request) override;
    bool VTAscViewHandleSubmitVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request) override;
    bool VTAscViewAutoGetCode(VTAscViewInterface *view) override { return true; }
    bool VTAscViewNeedSubmit(VTAscViewInterface *view) override { return false; }

    QString userRegLinker() const override;
    QString EULA() const override;
    QString QQAppId() const override;
    QString QQRedirectURI() const override;
    QString QQWeiboAppId() const override;
    QString QQWeiboRedirectURI() const override;
    QString SinaWeiboAppId() const override;
    QString SinaWeiboRedirectURI() const override;

    // Deletes the conversation with the item's other user on the service,
    // asynchronously; -1 (nothing sent) for an item without that user.
    // The answer is posted as kDeleteMessageNotification.
    int messageDelegate(const BBSMsgItemPtr &item) override;

private:
    // Runs the request on this thread. A redirect is followed by hand, and
    // only to a passport host; every answer's cookies are merged into `jar`.
    // With `jarCookies`, each request carries the jar's cookies for its host.
    std::unique_ptr<HttpRequest> runPassportRequest(std::unique_ptr<HttpRequest> request, BBSCookies &jar,
                                                    bool jarCookies);
    // The cookies of `jar` that may go to the address (its domain matches
    // and it is a configured service or passport host).
    static QByteArray cookieHeaderFor(const BBSCookies &jar, const QUrl &url);
};
