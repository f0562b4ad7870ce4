#pragma once

#include "screens/account/WBQQLoginInViewControllerDelegate.h"
#include "uikit/DownloadViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

class BBSUser;
class QWidget;

// The login form: a user name and a password for the forum's passport, the
// registration page, and the sign-in through another provider's account
// (buttons shown only for the providers the edition configures).
//
// The login itself is the current account's (BBSUser): it runs in the
// background and may ask for a verify code through the account's panel.
// The name and password reach the settings record, and the password the
// credential store, only once the login succeeded, so a failed attempt
// leaves the stored account as it was.
//
// When the account is logged in the form says so (loginSucceeded) and
// leaves the way it came (backAction).
class AddUserViewController : public DownloadViewController,
                              public WBQQLoginInViewControllerDelegate,
                              public NavigationPopedViewControllerDelegate
{
    Q_OBJECT

public:
    static const QString kTitle;         // "用户登陆"
    static const QString kSuccess;       // "登录成功"
    static const QString kFailure;       // "登录失败!"
    static const QString kNotSupported;  // "暂时不支持此登录！"
    // The pause between a provider page's close and the form's own.
    static constexpr int kLeaveDelayMs = 350;

    explicit AddUserViewController(QObject *parent = nullptr);
    ~AddUserViewController() override;

    QLabel *titleLabel() const { return mTitleLabel; }
    QLineEdit *txtUser() const { return mTxtUser; }
    QLineEdit *txtPwd() const { return mTxtPwd; }
    QPushButton *loginButton() const { return mLoginButton; }
    QPushButton *regButton() const { return mRegButton; }
    QPushButton *qqloginbtn() const { return mQQLoginBtn; }
    QPushButton *qqwbloginbtn() const { return mQQWbLoginBtn; }
    QPushButton *sinaweibologinbtn() const { return mSinaWeiboLoginBtn; }
    QLabel *userImg() const { return mUserImg; }
    QLabel *pwdImg() const { return mPwdImg; }

    // The account the form works on: the settings record's current one.
    BBSUser *currentUser() const;

    void login();
    void reg();
    void qqBtnAction() { loginType(1); }
    void qqWeiboBtnAction() { loginType(2); }
    void sinaBtnAction() { loginType(3); }
    void rightBtnAction() override { loginType(2); }
    // Opens the sign-in page of provider n (1 QQ, 2 Tencent Weibo, 3 Sina
    // Weibo).
    void loginType(int type);
    // Opens an address in the in-app browser (the system browser when no
    // in-app browser is installed).
    void webWillRequestURL(const QString &address);

    bool WBQQLoginInViewController(WBQQLoginSignInViewController *controller, HttpRequest *request,
                                   QString *faliedPromptMessage) override;
    void DidPopNavViewController(platform::ViewController *controller) override;
    void DidDissModalViewController(platform::ViewController *controller) override;

    void updateBackground();
    QRect MBFrame() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

Q_SIGNALS:
    // The account is logged in through this form; it leaves right after.
    void loginSucceeded();
    // A login ended without success, with the text shown.
    void loginFailed(const QString &message);

private:
    void childLeft(platform::ViewController *child);
    void layoutForm();
    void updateBtn(QPushButton *button);

    QPointer<QLabel> mTitleLabel;
    QPointer<QLineEdit> mTxtUser;
    QPointer<QLineEdit> mTxtPwd;
    QPointer<QPushButton> mLoginButton;
    QPointer<QPushButton> mRegButton;
    QPointer<QLabel> mUserImg;
    QPointer<QLabel> mPwdImg;
    QPointer<QWidget> mLine1;
    QPointer<QWidget> mLine2;
    QPointer<QPushButton> mQQLoginBtn;
    QPointer<QPushButton> mQQWbLoginBtn;
    QPointer<QPushButton> mSinaWeiboLoginBtn;
};
