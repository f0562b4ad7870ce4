#pragma once

#include <QString>

class HttpRequest;
class WBQQLoginSignInViewController;

// Receives the replayed redirect of a provider sign-in. Not owned by the
// sign-in page.
class WBQQLoginInViewControllerDelegate
{
public:
    virtual ~WBQQLoginInViewControllerDelegate() = default;
    // The finished replay; true when the sign-in succeeded. On failure a
    // text for the reader may go to `faliedPromptMessage`.
    virtual bool WBQQLoginInViewController(WBQQLoginSignInViewController *controller, HttpRequest *request,
                                           QString *faliedPromptMessage)
    {
        return false;
    }
};
