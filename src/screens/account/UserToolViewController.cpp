#include "screens/account/UserToolViewController.h"

#include "forum/model/Settings.h"
#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "forum/session/dravikEndpoints.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"
#include "screens/thread/ReaderPagePool.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSet>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

UserToolViewController::UserToolViewController(QObject *parent) : BaseModalViewController(parent) {}

UserToolViewController::~UserToolViewController() = default;

void UserToolViewController::loadView()
{
    auto *view = new QWidget;
    mBtnLogin = new QPushButton(QStringLiteral("退出登录"), view);
    mBtnDel = new QPushButton(QStringLiteral("删除帐号"), view);
    mBtnReg = new QPushButton(view);
    mBtnReg->hide();
    connect(mBtnLogin, &QPushButton::clicked, this, [this] { logout(); });
    connect(mBtnDel, &QPushButton::clicked, this, [this] { remove(); });
    setView(view);
}

void UserToolViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    // The theme follows the reader's choice while the screen is open.
    Settings::onLookChanged(this, [this] { updateBackground(); });
    AccountViews::onResize(view(), [this] {
        const int width = view()->width() - 40;
        mBtnLogin->setGeometry(20, 30, width, 40);
        mBtnDel->setGeometry(20, 86, width, 40);
    });
    updateBackground();
}

void UserToolViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    updateBackground();
}

void UserToolViewController::updateBackground()
{
    if (!isViewLoaded())
        return;
    platform::View::setBackgroundColor(view(), Settings::defaultSetting()->backgroundColor2());
    for (QPushButton *button : {mBtnLogin.data(), mBtnDel})
        AccountViews::setActionButtonColors(button);
}

QList<QNetworkCookie> UserToolViewController::accountCookies()
{
    BBSUser *account = Settings::defaultSetting()->currentUser();
    if (!account)
        return {};
    QList<QNetworkCookie> cookies = account->cookies()->cookies();
    if (const auto tracking = account->temp_Cookies())
        cookies += tracking->cookies();
    return cookies;
}

void UserToolViewController::removeAccountCookies(const QList<QNetworkCookie> &cookies)
{
    QSet<QByteArray> names;
    for (const QNetworkCookie &cookie : cookies)
        names.insert(cookie.name());
    if (names.isEmpty())
        return;
    auto onServiceDomain = [](const QNetworkCookie &cookie) {
        QString domain = cookie.domain();
        while (domain.startsWith(u'.'))
            domain.remove(0, 1);
        return !domain.isEmpty()
               && dravikEndpoints::isServiceDomainHost(QUrl(QStringLiteral("http://") + domain + u'/'));
    };
    QList<QNetworkCookie> gone = cookies;
    BBSCookieStorage &store = BBSCookieStorage::sharedHTTPCookieStorage();
    for (const QNetworkCookie &cookie : store.cookies()) {
        if (names.contains(cookie.name()) && onServiceDomain(cookie))
            gone.append(cookie);
    }
    // The web views' profile exists once a page was shown; without one no
    // page holds a cookie.
    const auto *pool = QCoreApplication::instance()->findChild<ReaderPagePool *>(QString(), Qt::FindDirectChildrenOnly);
    QWebEngineCookieStore *web = pool && pool->profile() ? pool->profile()->cookieStore() : nullptr;
    for (const QNetworkCookie &cookie : std::as_const(gone)) {
        store.deleteCookie(cookie);
        if (web)
            web->deleteCookie(cookie);
    }
}

void UserToolViewController::logout()
{
    const QList<QNetworkCookie> cookies = accountCookies();
    if (BBSUser *account = Settings::defaultSetting()->currentUser())
        account->logout();
    removeAccountCookies(cookies);
    Q_EMIT loggedOut();
    leave();
}

void UserToolViewController::remove()
{
    const QList<QNetworkCookie> cookies = accountCookies();
    if (BBSUser *account = Settings::defaultSetting()->currentUser())
        account->clear();
    removeAccountCookies(cookies);
    Settings *settings = Settings::defaultSetting();
    settings->setUsername(QString());
    settings->setPassword(QString());
    settings->saveSetting();
    Q_EMIT loggedOut();
    leave();
}

void UserToolViewController::leave()
{
    if (mNav)
        mNav->popViewController(true);
}
