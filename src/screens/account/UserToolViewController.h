#pragma once

#include "forum/model/BBSModel.h"
#include "uikit/BaseModalViewController.h"

#include <QList>
#include <QNetworkCookie>
#include "platform/ui/NavigationController.h"

#include <QPointer>
#include <QPushButton>


// The account tools of the user centre: log out, or forget the stored
// account. Either also takes the account's cookies out of the web views'
// store and the process-wide store, then leaves the user centre.
class UserToolViewController : public BaseModalViewController
{
    Q_OBJECT

public:
    explicit UserToolViewController(QObject *parent = nullptr);
    ~UserToolViewController() override;

    BBSAuthorPtr author() const { return mAuthor; }
    void setAuthor(const BBSAuthorPtr &author) { mAuthor = author; }
    platform::NavigationController *nav() const { return mNav; }
    void setNav(platform::NavigationController *nav) { mNav = nav; }
    QPushButton *btnLogin() const { return mBtnLogin; }
    QPushButton *btnDel() const { return mBtnDel; }
    QPushButton *btnReg() const { return mBtnReg; }

    void logout();
    void remove();
    // Deletes the cookies, and any of the same name on the service's
    // domains, from the process-wide store and the web views' store.
    static void removeAccountCookies(const QList<QNetworkCookie> &cookies);

    void updateBackground();
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

Q_SIGNALS:
    // The account was logged out (or forgotten) from here.
    void loggedOut();

private:
    static QList<QNetworkCookie> accountCookies();
    void leave();

    BBSAuthorPtr mAuthor;
    QPointer<platform::NavigationController> mNav;
    QPointer<QPushButton> mBtnLogin;
    QPushButton *mBtnDel = nullptr;
    QPushButton *mBtnReg = nullptr;
};
