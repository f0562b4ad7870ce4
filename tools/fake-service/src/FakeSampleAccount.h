#pragma once

#include <QString>

class FakeService;

// The sample service's accounts, beside its static pages:
//
// - the passport's form login (POST /login), whose answer sets the session
//   cookies by script, with the sample session the posting side accepts:
//   "reader" / "reader123" logs in at once; "codereader" / "reader123" is
//   asked for the verify code "2468" first, and after three wrong codes the
//   passport refuses further logins of that name for the day; any other
//   name or password gets the passport's error page;
// - the sign-in of a provider: GET /oauth2.0/authorize on the provider host
//   redirects to its redirect_uri with the code "SAMPLECODE" and the state
//   it was given (client_id "forge-state" sends a state of its own), and the
//   passport's /login/qq.do (and the two Weibo addresses) turns that code
//   into a session;
// - a user centre for a deleted account (user id 404).
class FakeSampleAccount
{
public:
    static constexpr const char *kName = "reader";
    static constexpr const char *kCodeName = "codereader";
    static constexpr const char *kPassword = "reader123";
    static constexpr const char *kVerifyCode = "2468";
    static constexpr const char *kProviderCode = "SAMPLECODE";
    static constexpr const char *kProviderHost = "oauth.provider.example";
    static constexpr int kWrongCodeLimit = 3;

    // Adds the routes; `sampleFolder` is the sample site's folder.
    static void install(FakeService &service, const QString &sampleFolder);
};
