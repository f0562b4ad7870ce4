#pragma once

#include "screens/posting/dravikPostingRequests.h"

#include <QString>
#include <functional>
#include <optional>

class BBSPostImage;

// What the posting delegates share: the account's state as posting needs
// it (network, stored account, login errors), the cookies and pending
// verify code a request carries, the verify-code panel, the picture upload,
// and the way to the login screen.
class PostingSession
{
public:
    PostingSession() = delete;

    static const QString kNoNetworkMessage; // "没有可用的网络连接，请检查你的网络！"
    static const QString kNoAccountMessage; // "帐号密码不能为空"

    // Whether the application has a network (true without an application
    // delegate).
    static bool isHaveNetWork();
    // The login step of a new thread: status 1 when logged in (logging in
    // with the stored account when needed), else 2 (or 3) and a message.
    static QString newThreadLogin(qint32 *status);
    // Whether the settings hold an account name and password the login can
    // use (each at least 2 characters).
    static bool hasStoredAccount();
    // The account's last login error, else "登录失败".
    static QString loginErrorMessage();

    // The session cookies, the agent, and the pending code (null for none)
    // with the account's verify-code cookies.
    static dravikPostingRequests::Session session(const QString &verifyCode, const QString &userAgent);
    // Forgets the account's verify-code cookies once a request carries them.
    static void clearVerifyCookies();
    // The verify-code panel with the referer; the typed code, or nullopt
    // when the user gave up.
    static std::optional<QString> askVerifyCode(const QString &referer);
    // Uploads the picture synchronously and stores its address in it; true
    // when the photo host named one.
    static bool uploadImage(BBSPostImage *image);
    // The upload's time-out in seconds (tests shorten it).
    static double uploadTimeout();
    static void setUploadTimeout(double seconds);

    // The login screen. Until the application installs the screen, opening
    // it does nothing.
    using LoginScreenOpener = std::function<void()>;
    static void setLoginScreenOpener(LoginScreenOpener opener);
    static void openLoginScreen();
    // The login question ("尚未登录无法回帖。现在就登录？" and the like) with
    // "取消" and "确认"; "确认" opens the login screen. True when confirmed.
    static bool askToLogin(const QString &question);
};
