#include "screens/account/SignInProviders.h"

#include "forum/session/BBSUser.h"
#include "shell/EditionConfig.h"

SignInProviders::Provider SignInProviders::provider(int type, const BBSUser *account)
{
    return provider(type, account, EditionConfig::load());
}

SignInProviders::Provider SignInProviders::provider(int type, const BBSUser *account, const EditionConfig &config)
{
    Provider provider;
    if (!account)
        return provider;
    provider.type = type;
    switch (type) {
    case QQ:
        provider.appId = config.value(kQQAppId);
        provider.authorizeRoot = config.value(kQQAuthorizeRoot);
        provider.loginRoot = config.value(kQQLoginRoot);
        provider.redirectURI = account->QQRedirectURI();
        break;
    case QQWeibo:
        provider.appId = config.value(kQQWeiboAppId);
        provider.authorizeRoot = config.value(kQQWeiboAuthorizeRoot);
        provider.redirectURI = account->QQWeiboRedirectURI();
        break;
    case SinaWeibo:
        provider.appId = config.value(kSinaWeiboAppId);
        provider.authorizeRoot = config.value(kSinaWeiboAuthorizeRoot);
        provider.redirectURI = account->SinaWeiboRedirectURI();
        break;
    default:
        return Provider();
    }
    while (provider.authorizeRoot.endsWith(u'/'))
        provider.authorizeRoot.chop(1);
    while (provider.loginRoot.endsWith(u'/'))
        provider.loginRoot.chop(1);
    return provider;
}

bool SignInProviders::anyConfigured(const BBSUser *account)
{
    const EditionConfig config = EditionConfig::load();
    for (const int type : {QQ, QQWeibo, SinaWeibo}) {
        if (provider(type, account, config).isValid())
            return true;
    }
    return false;
}
