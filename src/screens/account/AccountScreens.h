#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class AddUserViewController;

namespace platform {
class ViewController;
}

// The account screens as the rest of the application reaches them: the
// roots of the "书签" and "设置" tabs, and the login form for any screen
// that needs a logged-in reader first.
class AccountScreens
{
public:
    // The favourites and history screen with its two tabs, and the settings
    // screen, for a tab of the given title. The caller owns the screen.
    static platform::ViewController *favoritesScreen(const QString &title);
    static platform::ViewController *settingsScreen(const QString &title);

    // Presents the login form modally over `presenter` (in a navigation
    // controller of its own). `loggedIn` runs once, after the account has
    // logged in and the form has started to leave; it never runs when the
    // reader closes the form without logging in. The form is returned for
    // the caller to watch (its loginSucceeded signal), or null without a
    // presenter.
    static AddUserViewController *presentLogin(platform::ViewController *presenter,
                                               std::function<void()> loggedIn = {});

    // Makes the login form the one the posting screens open when they need
    // a logged-in reader: presented over the topmost screen above `root`.
    static void installLoginScreen(platform::ViewController *root);

    // The in-app browser the login form opens the registration page in;
    // unset, this edition's InsideWebViewController.
    using InsideBrowserFactory = std::function<platform::ViewController *(const QUrl &url)>;
    static InsideBrowserFactory &insideBrowser();
};
