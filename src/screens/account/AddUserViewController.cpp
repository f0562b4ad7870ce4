/*
 * Shows the login form and carries a login through until the form leaves. loadView() builds and
 * wires the widgets; viewDidLoad() fills and themes them and starts the layout that follows the
 * view's size. A password login goes through login(), whose callback reports success or failure. A
 * provider login opens a separate page, passes its request to the account in
 * WBQQLoginInViewController(), and is judged in childLeft() when the page reports that it is
 * leaving. Both work on the current BBSUser from Settings, and neither starts while that account
 * is already logging in.
 */
#include "screens/account/AddUserViewController.h"

#include "forum/model/Settings.h"
#include "forum/session/BBSUser.h"
#include "foundation/NSStringFilter.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "screens/account/AccountScreens.h"
#include "screens/account/AccountViews.h"
#include "screens/account/SignInProviders.h"
#include "screens/account/WBQQLoginSignInViewController.h"
#include "screens/thread/InsideWebViewController.h"
#include "uikit/UIKitImages.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>

const QString AddUserViewController::kTitle = QStringLiteral("用户登陆");
const QString AddUserViewController::kSuccess = QStringLiteral("登录成功");
const QString AddUserViewController::kFailure = QStringLiteral("登录失败!");
const QString AddUserViewController::kNotSupported = QStringLiteral("暂时不支持此登录！");

namespace {

constexpr int kMargin = 20;
constexpr int kFieldHeight = 44;
constexpr int kButtonHeight = 40;

// The text is a fallback: setIcon() later replaces it with a picture if the image can be loaded.
QLabel *fieldIcon(QWidget *parent, const QString &glyph)
{
    auto *label = new platform::Label(glyph, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A missing image leaves the label as it was, so its text stays readable. The image is fitted into
// 20 x 20 with its proportions kept: one of 40 x 20 becomes 20 x 10.
void setIcon(QLabel *label, const QString &name)
{
    const QPixmap image = UIKitImages::imageNamed(name);
    if (!image.isNull())
        label->setPixmap(image.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

AddUserViewController::AddUserViewController(QObject *parent) : DownloadViewController(parent)
{
    setTitle(kTitle);
}

AddUserViewController::~AddUserViewController() = default;

// Read from Settings on each call, so a change of user is picked up without telling the form. The
// login paths treat a null user as nothing to do.
BBSUser *AddUserViewController::currentUser() const
{
    return Settings::defaultSetting()->currentUser();
}

// No child gets a position here. layoutForm() places them all, first called from viewDidLoad() and
// then on each resize of the view.
void AddUserViewController::loadView()
{
    auto *view = new QWidget;
    mTitleLabel = new platform::Label(kTitle, view);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mTitleLabel->setFont(platform::View::systemFont(18, true));
    mUserImg = fieldIcon(view, QStringLiteral("账号"));
    mPwdImg = fieldIcon(view, QStringLiteral("密码"));
    mTxtUser = new QLineEdit(view);
    mTxtUser->setPlaceholderText(QStringLiteral("用户名"));
    mTxtUser->setObjectName(QStringLiteral("txtUser"));
    mTxtPwd = new QLineEdit(view);
    mTxtPwd->setPlaceholderText(QStringLiteral("密码"));
    mTxtPwd->setEchoMode(QLineEdit::Password);
    mTxtPwd->setObjectName(QStringLiteral("txtPwd"));
    mLine1 = new QWidget(view);
    mLine2 = new QWidget(view);
    mLoginButton = new QPushButton(QStringLiteral("登录"), view);
    mRegButton = new QPushButton(QStringLiteral("注册"), view);
    mQQLoginBtn = new QPushButton(QStringLiteral("QQ"), view);
    mQQWbLoginBtn = new QPushButton(QStringLiteral("腾讯微博"), view);
    mSinaWeiboLoginBtn = new QPushButton(QStringLiteral("新浪微博"), view);
    connect(mLoginButton, &QPushButton::clicked, this, [this] { login(); });
    connect(mRegButton, &QPushButton::clicked, this, [this] { reg(); });
    connect(mQQLoginBtn, &QPushButton::clicked, this, [this] { qqBtnAction(); });
    connect(mQQWbLoginBtn, &QPushButton::clicked, this, [this] { qqWeiboBtnAction(); });
    connect(mSinaWeiboLoginBtn, &QPushButton::clicked, this, [this] { sinaBtnAction(); });
    // Enter in the name field moves on to the password, and Enter there submits the form.
    // qOverload picks the setFocus() without arguments, since the bare name would be ambiguous.
    connect(mTxtUser, &QLineEdit::returnPressed, mTxtPwd, qOverload<>(&QWidget::setFocus));
    connect(mTxtPwd, &QLineEdit::returnPressed, this, [this] { login(); });
    setView(view);
}

void AddUserViewController::viewDidLoad()
{
    DownloadViewController::viewDidLoad();
    // The theme follows the reader's choice while the screen is open.
    Settings::onLookChanged(this, [this] { updateBackground(); });
    setTitle(kTitle);
    Settings *settings = Settings::defaultSetting();
    mTxtUser->setText(settings->username());
    mTxtPwd->setText(settings->password());
    // Providers without configuration offer no button.
    BBSUser *account = currentUser();
    mQQLoginBtn->setVisible(SignInProviders::provider(SignInProviders::QQ, account).isValid());
    mQQWbLoginBtn->setVisible(SignInProviders::provider(SignInProviders::QQWeibo, account).isValid());
    mSinaWeiboLoginBtn->setVisible(SignInProviders::provider(SignInProviders::SinaWeibo, account).isValid());
    updateBackground();
    // Has to come after the provider buttons are shown or hidden: onResize() lays out at once, and
    // layoutForm() divides the last row only among the buttons left showing.
    AccountViews::onResize(view(), [this] { layoutForm(); });
}

void AddUserViewController::layoutForm()
{
    const int width = view()->width();
    const int inner = width - 2 * kMargin;
    int y = 24;
    mTitleLabel->setGeometry(kMargin, y, inner, 30);
    y += 50;
    mUserImg->setGeometry(kMargin, y, 40, kFieldHeight);
    mTxtUser->setGeometry(kMargin + 44, y, inner - 44, kFieldHeight);
    y += kFieldHeight;
    mLine1->setGeometry(kMargin, y + 2, inner, 1);
    y += 6;
    mPwdImg->setGeometry(kMargin, y, 40, kFieldHeight);
    mTxtPwd->setGeometry(kMargin + 44, y, inner - 44, kFieldHeight);
    y += kFieldHeight;
    mLine2->setGeometry(kMargin, y + 2, inner, 1);
    y += 24;
    mLoginButton->setGeometry(kMargin, y, inner, kButtonHeight);
    y += kButtonHeight + 12;
    mRegButton->setGeometry(kMargin, y, inner, kButtonHeight);
    y += kButtonHeight + 32;
    QList<QPushButton *> providers;
    for (QPushButton *button : {mQQLoginBtn.data(), mQQWbLoginBtn.data(), mSinaWeiboLoginBtn.data()}) {
        // isHidden() is true only for a button hidden on purpose. isVisible() would be false for
        // all of them while the form itself is not yet on screen, and the row would stay without a
        // layout.
        if (!button->isHidden())
            providers.append(button);
    }
    // Also keeps the division below from dividing by zero.
    if (providers.isEmpty())
        return;
    const int gap = 10;
    // Three buttons in 335 points get (335 - 20) / 3 = 105 each, at x 20, 135 and 250. Two get
    // 162, at 20 and 192; the odd point lost to integer division stays empty at the right.
    const int each = (inner - gap * int(providers.size() - 1)) / int(providers.size());
    int x = kMargin;
    for (QPushButton *button : providers) {
        button->setGeometry(x, y, each, kButtonHeight);
        x += each + gap;
    }
}

void AddUserViewController::updateBtn(QPushButton *button)
{
    AccountViews::setActionButtonColors(button);
}

void AddUserViewController::updateBackground()
{
    // A change of look can arrive at a time of its own choosing, and the widgets used below exist
    // only once the view is loaded.
    if (!isViewLoaded())
        return;
    Settings *settings = Settings::defaultSetting();
    const bool night = settings->night();
    platform::View::setBackgroundColor(mLine1, settings->borderColor());
    platform::View::setBackgroundColor(mLine2, settings->borderColor());
    AccountViews::setTextColor(mTitleLabel, settings->frontColor());
    AccountViews::setTextColor(mUserImg, settings->frontColor());
    AccountViews::setTextColor(mPwdImg, settings->frontColor());
    const QString field = QStringLiteral("QLineEdit { color: %1; background: transparent; border: 1px solid %2; "
                                         "border-radius: 3px; padding: 0 6px; font-size: 16px; }")
                              .arg(settings->frontColor().name(), settings->borderColor().name());
    mTxtUser->setStyleSheet(field);
    mTxtPwd->setStyleSheet(field);
    for (QLineEdit *text : {mTxtUser.data(), mTxtPwd.data()})
        platform::View::setTextFieldColors(text, settings->frontColor(), settings->backgroundColor2());
    // The register button is left out because it gets grey colours of its own below, setting it
    // apart from the buttons that log in.
    for (QPushButton *button : {mLoginButton.data(), mQQLoginBtn.data(), mQQWbLoginBtn.data(),
                                mSinaWeiboLoginBtn.data()})
        updateBtn(button);
    AccountViews::setButtonColors(mRegButton, night ? QStringLiteral("272727FF") : QStringLiteral("E0E0E0FF"),
                                  night ? QStringLiteral("9A9A9AFF") : QStringLiteral("717171FF"));
    setIcon(mUserImg, night ? QStringLiteral("bbs_txt_user.png") : QStringLiteral("bbs_txt_user_nt.png"));
    setIcon(mPwdImg, night ? QStringLiteral("bbs_txt_pwd.png") : QStringLiteral("bbs_txt_pwd_nt.png"));
    platform::View::setBackgroundColor(view(), settings->backgroundColor2());
}

QRect AddUserViewController::MBFrame()
{
    return view()->rect();
}

void AddUserViewController::viewWillAppear(bool animated)
{
    DownloadViewController::viewWillAppear(animated);
    // The form can also be shown outside a navigation controller, and then there is no bar to
    // bring back.
    if (platform::NavigationController *navigation = navigationController()) {
        if (navigation->isNavigationBarHidden())
            navigation->setNavigationBarHidden(false, animated);
    }
    setUpImageBackButton();
    updateBackground();
    BBSUser *account = currentUser();
    // A login may already be running when the form appears. login() would refuse another, so the
    // activity display is shown instead of putting the cursor in the name field.
    if (account && account->isLogining())
        showMBActive();
    else
        mTxtUser->setFocus();
}

void AddUserViewController::viewWillDisappear(bool animated)
{
    DownloadViewController::viewWillDisappear(animated);
    hideMBActive();
    mTxtUser->clearFocus();
    mTxtPwd->clearFocus();
}

void AddUserViewController::login()
{
    BBSUser *account = currentUser();
    // Makes a second click, or Enter pressed after a click, harmless while the first attempt is
    // still running.
    if (!account || account->isLogining())
        return;
    const QString name = NSStringFilter::filterAllWarningString(mTxtUser->text());
    const QString password = NSStringFilter::filterAllWarningString(mTxtPwd->text());
    std::optional<BBSError> error;
    // The login can finish after the form is gone. The callback therefore holds a guarded pointer
    // instead of `this` and drops the result when it has become null.
    QPointer<AddUserViewController> self(this);
    const bool started = account->startLoginUser(
        name, password, &error,
        [self](BBSUser *user, const QString &message, const std::optional<BBSError> &failure) {
            if (!self)
                return;
            self->hideMBActive();
            // The account's state decides the outcome, not the texts: a message that comes with a
            // successful login is not shown.
            if (user->logined()) {
                self->showStatusBarMessage(kSuccess);
                Q_EMIT self->loginSucceeded();
                self->backAction();
                return;
            }
            // The passport's own text when it gave one, else the login's.
            QString text = message;
            if (text.isEmpty() && failure)
                text = failure->message();
            // With neither text available the fixed failure line is used, so the status message
            // and loginFailed() do not carry an empty string.
            if (text.isEmpty())
                text = kFailure;
            qInfo().noquote() << "login failed:" << text;
            self->showStatusBarMessage(text);
            Q_EMIT self->loginFailed(text);
        });
    if (!started) {
        qInfo().noquote() << "login refused:" << (error ? error->message() : QString());
        return;
    }
    // Reached only when the login has started, because it is the completion callback that hides
    // the display again; after a refused start it would be left standing.
    showMBActive();
}

void AddUserViewController::reg()
{
    BBSUser *account = currentUser();
    // A missing user and a user without a registration address both give an empty string and end
    // in the same logged return.
    const QString address = account ? account->userRegLinker() : QString();
    if (address.isEmpty()) {
        qInfo().noquote() << "reg url is nil";
        return;
    }
    webWillRequestURL(address);
}

void AddUserViewController::webWillRequestURL(const QString &address)
{
    // StrictMode rejects a malformed address, where the default mode would try to repair it. An
    // empty address is invalid too.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return;
    platform::ViewController *browser = nullptr;
    // An unset factory tests false, and a set one may still return null. Either way the choice
    // falls to InsideWebViewController, which, unlike the factory, is also given the PC user
    // agent.
    if (const AccountScreens::InsideBrowserFactory &factory = AccountScreens::insideBrowser())
        browser = factory(url);
    if (!browser) {
        auto *inside = new InsideWebViewController;
        inside->setUrl(address);
        inside->setMPCUserAgent(userPCUserAgent());
        browser = inside;
    }
    // Only a BaseModalViewController can take a dismissal delegate. With it set, the browser's
    // closing comes back through DidDissModalViewController() to childLeft(); a browser of another
    // type is presented without that link.
    if (auto *modal = qobject_cast<BaseModalViewController *>(browser))
        modal->setDissDelegate(this);
    vtPresentOwnedViewController(browser, true);
}

void AddUserViewController::loginType(int type)
{
    BBSUser *account = currentUser();
    if (!account || account->isLogining())
        return;
    const SignInProviders::Provider provider = SignInProviders::provider(type, account);
    // The buttons of unconfigured providers are hidden in viewDidLoad(), but the type arrives here
    // as a plain number and the account may have changed since, so it is looked up again and
    // refused with a message.
    if (!provider.isValid()) {
        showStatusBarMessage(kNotSupported);
        return;
    }
    auto *page = new WBQQLoginSignInViewController;
    page->setSidelegate(this);
    page->setProvider(provider);
    // A phone presents the page; there is no tablet layout on the desktop.
    page->setDissDelegate(this);
    vtPresentOwnedViewController(page, true);
}

// Passes the page's request to the account under the page's own login type, and returns false
// without touching the request when there is no account or no page. Success is not announced here:
// childLeft() reads it from the account's logined() state.
bool AddUserViewController::WBQQLoginInViewController(WBQQLoginSignInViewController *controller,
                                                      HttpRequest *request, QString *faliedPromptMessage)
{
    BBSUser *account = currentUser();
    if (!account || !controller)
        return false;
    return account->OtherLogin(controller->loginType(), request, faliedPromptMessage);
}

// Being popped and being dismissed mean the same to this form, so both delegate calls end in
// childLeft().
void AddUserViewController::DidPopNavViewController(platform::ViewController *controller)
{
    childLeft(controller);
}

void AddUserViewController::DidDissModalViewController(platform::ViewController *controller)
{
    childLeft(controller);
}

void AddUserViewController::childLeft(platform::ViewController *child)
{
    BBSUser *account = currentUser();
    // Success needs both a provider page and an account that is now logged in. The registration
    // browser, or a provider page closed before the login was done, falls through to the plain
    // animated dismissal and leaves the form open for another try.
    if (qobject_cast<WBQQLoginSignInViewController *>(child) && account && account->logined()) {
        // Back to where the login was asked for.
        vtDismissModalViewControllerAnimated(false);
        Q_EMIT loginSucceeded();
        // Two screens leave in turn: the provider page first, without animation, and the form
        // after kLeaveDelayMs, which keeps its departure apart from the page's dismissal. login()
        // has no page above the form and calls backAction() directly.
        platform::Delayed::after(this, kLeaveDelayMs, [this] { backAction(); });
        return;
    }
    vtDismissModalViewControllerAnimated(true);
}
