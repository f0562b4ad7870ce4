#include "screens/posting/PostingSession.h"

#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "foundation/net/HttpRequest.h"
#include "screens/posting/BBSPostImage.h"
#include "shell/BBSDelegate.h"
#include "uikit/NLBaseAlert.h"

namespace {

PostingSession::LoginScreenOpener &loginScreenOpener()
{
    static PostingSession::LoginScreenOpener opener;
    return opener;
}

double gUploadTimeout = dravikPostingRequests::kUploadTimeoutSeconds;

} // namespace

const QString PostingSession::kNoNetworkMessage = QStringLiteral("没有可用的网络连接，请检查你的网络！");
const QString PostingSession::kNoAccountMessage = QStringLiteral("帐号密码不能为空");

bool PostingSession::isHaveNetWork()
{
    const BBSDelegate *delegate = BBSDelegate::applicationDelegate();
    return !delegate || delegate->isHaveNetWork();
}

QString PostingSession::newThreadLogin(qint32 *status)
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    if (center->isLogined()) {
        *status = 1;
        return QString();
    }
    if (!isHaveNetWork()) {
        *status = 2;
        return kNoNetworkMessage;
    }
    const Settings *settings = Settings::defaultSetting();
    if (settings->username().isEmpty() || settings->password().isEmpty()) {
        *status = 2;
        return kNoAccountMessage;
    }
    if (!center->synRunLogin()) {
        *status = 2;
        return loginErrorMessage();
    }
    *status = center->isLogined() ? 1 : 3;
    return QString();
}

bool PostingSession::hasStoredAccount()
{
    const Settings *settings = Settings::defaultSetting();
    return settings->username().size() >= 2 && settings->password().size() >= 2;
}

QString PostingSession::loginErrorMessage()
{
    const QString error = BBSLoginCenter::loginCenter()->currentUser()->latestErrorMessage();
    return error.isEmpty() ? QStringLiteral("登录失败") : error;
}

dravikPostingRequests::Session PostingSession::session(const QString &verifyCode, const QString &userAgent)
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    dravikPostingRequests::Session session;
    session.cookies = center->mLoginResCookie().value_or(QList<QNetworkCookie>());
    session.userAgent = userAgent;
    if (!verifyCode.isEmpty()) {
        session.verifyCode = verifyCode;
        session.verifyCookies = center->currentUser()->latestVCCookies().value_or(QList<QNetworkCookie>());
    }
    return session;
}

void PostingSession::clearVerifyCookies()
{
    BBSLoginCenter::loginCenter()->currentUser()->setLatestVCCookies(std::nullopt);
}

std::optional<QString> PostingSession::askVerifyCode(const QString &referer)
{
    bool cancelled = false;
    std::optional<QString> code = BBSLoginCenter::loginCenter()->CheckValideCode(&cancelled, referer, QString());
    if (cancelled || !code || code->isEmpty())
        return std::nullopt;
    return code;
}

bool PostingSession::uploadImage(BBSPostImage *image)
{
    if (!image)
        return false;
    const QList<QNetworkCookie> cookies = BBSLoginCenter::loginCenter()->mLoginResCookie().value_or(
        QList<QNetworkCookie>());
    std::unique_ptr<HttpRequest> request = dravikPostingRequests::uploadRequest(image->mImageLocalPath, cookies);
    if (!request)
        return false;
    request->setTimeOutSeconds(gUploadTimeout);
    request->startSynchronous();
    if (!request->error().isNull())
        return false;
    const QString address = dravikPostingRequests::uploadResult(*request);
    if (address.isEmpty())
        return false;
    image->mImageServerURL = address;
    return true;
}

double PostingSession::uploadTimeout()
{
    return gUploadTimeout;
}

void PostingSession::setUploadTimeout(double seconds)
{
    gUploadTimeout = seconds;
}

void PostingSession::setLoginScreenOpener(LoginScreenOpener opener)
{
    loginScreenOpener() = std::move(opener);
}

void PostingSession::openLoginScreen()
{
    if (const LoginScreenOpener &opener = loginScreenOpener())
        opener();
}

bool PostingSession::askToLogin(const QString &question)
{
    const int answer = NLBaseAlert::ModeAlertTitle(QString(), question, QStringLiteral("取消"), QStringLiteral("确认"));
    if (answer != 1)
        return false;
    openLoginScreen();
    return true;
}
