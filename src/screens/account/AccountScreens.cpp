/*
 * Creates the account screens for the rest of the application and presents the login form in a
 * navigation controller of its own. installLoginScreen() hands PostingSession a callback that ends
 * in presentLogin(), so a login asked for while posting opens the same form.
 */
#include "screens/account/AccountScreens.h"

#include "screens/account/AddUserViewController.h"
#include "screens/account/FavorViewController_iPhone.h"
#include "screens/account/SettingViewController_iPhone.h"
#include "screens/posting/PostingSession.h"
#include "shell/VTNavigationController.h"

#include <QPointer>

AccountScreens::InsideBrowserFactory &AccountScreens::insideBrowser()
{
    static InsideBrowserFactory factory;
    return factory;
}

platform::ViewController *AccountScreens::favoritesScreen(const QString &)
{
    return new FavorViewController_iPhone;
}

platform::ViewController *AccountScreens::settingsScreen(const QString &)
{
    return new SettingViewController_iPhone;
}

AddUserViewController *AccountScreens::presentLogin(platform::ViewController *presenter,
                                                    std::function<void()> loggedIn)
{
    if (!presenter)
        return nullptr;
    auto *form = new AddUserViewController;
    if (loggedIn) {
        // `done` lets only the first loginSucceeded through, and the lambda is mutable to keep
        // that flag between calls. The form is also the connection's context, so the callback goes
        // when the form does.
        QObject::connect(form, &AddUserViewController::loginSucceeded, form,
                         [loggedIn = std::move(loggedIn), done = false]() mutable {
                             if (done)
                                 return;
                             done = true;
                             loggedIn();
                         });
    }
    auto *navigation = new VTNavigationController(form);
    presenter->presentViewController(navigation, true);
    return form;
}

void AccountScreens::installLoginScreen(platform::ViewController *root)
{
    // The opener can outlive the root. A destroyed root reads as null, and presentLogin() then
    // does nothing.
    QPointer<platform::ViewController> base(root);
    PostingSession::setLoginScreenOpener([base] {
        platform::ViewController *top = base;
        // Stops beneath a screen that is being dismissed, so the form is not presented over one
        // that is leaving.
        while (top && top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
            top = top->presentedViewController();
        presentLogin(top);
    });
}
