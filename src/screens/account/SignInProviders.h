#pragma once

#include <QString>

class BBSUser;
class EditionConfig;

// The sign-in providers of this edition, from Preferences/edition.ini:
//
//   [signin]
//   qqAppId=...              qqAuthorizeRoot=https://graph.qq.example
//   qqLoginRoot=...          (the open platform's login page host, for the Referer)
//   qqWeiboAppId=...         qqWeiboAuthorizeRoot=...
//   sinaWeiboAppId=...       sinaWeiboAuthorizeRoot=...
//
// A provider is offered only when its app id and its authorisation root are
// both set; the redirect address is the account's (a page of the passport).
// No id or host of a provider is written in the code.
class SignInProviders
{
public:
    enum Type { QQ = 1, QQWeibo = 2, SinaWeibo = 3 };

    struct Provider
    {
        int type = 0;
        QString appId;
        QString redirectURI;
        // Scheme and host of the authorisation page, no trailing slash.
        QString authorizeRoot;
        // QQ only: the open platform's login page root.
        QString loginRoot;

        bool isValid() const { return !appId.isEmpty() && !redirectURI.isEmpty() && !authorizeRoot.isEmpty(); }
    };

    static constexpr const char *kQQAppId = "signin/qqAppId";
    static constexpr const char *kQQAuthorizeRoot = "signin/qqAuthorizeRoot";
    static constexpr const char *kQQLoginRoot = "signin/qqLoginRoot";
    static constexpr const char *kQQWeiboAppId = "signin/qqWeiboAppId";
    static constexpr const char *kQQWeiboAuthorizeRoot = "signin/qqWeiboAuthorizeRoot";
    static constexpr const char *kSinaWeiboAppId = "signin/sinaWeiboAppId";
    static constexpr const char *kSinaWeiboAuthorizeRoot = "signin/sinaWeiboAuthorizeRoot";

    // The provider of a type as configured now for the account; invalid for
    // an unknown type, a missing setting or no account.
    static Provider provider(int type, const BBSUser *account);
    static Provider provider(int type, const BBSUser *account, const EditionConfig &config);
    // Whether any provider is configured.
    static bool anyConfigured(const BBSUser *account);
};
