// The login form on the sample service's passport: a good login, the bad
// inputs (a wrong password, verify codes typed wrong, an error page), the
// form's states, and the sign-in catch of a provider's redirect.
#include "AccountTestSupport.h"

#include "FakeSampleAccount.h"

#include "forum/session/BBSUserLogin.h"
#include "foundation/net/HttpRequest.h"
#include "screens/account/AccountScreens.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/SignInProviders.h"
#include "screens/account/WBQQLoginSignInViewController.h"
#include "screens/posting/PostingSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

class LoginScreenTest : public accounttest::AccountFixture
{
protected:
    // The form presented over a root screen, as other screens ask for it.
    AddUserViewController *presentForm(std::function<void()> loggedIn = {})
    {
        // A new root is made on each call, so a test can present the form several times, as the
        // bad input cases do.
        mRoot = new BaseModalViewController;
        show(mRoot);
        AddUserViewController *form = AccountScreens::presentLogin(mRoot, std::move(loggedIn));
        // Lets the presentation finish before the caller types into the fields or taps a button.
        accounttest::settle();
        return form;
    }

    // Types and taps login; waits for the end of the login.
    void typeAndLogin(AddUserViewController *form, const QString &name, const QString &password)
    {
        form->txtUser()->setText(name);
        form->txtPwd()->setText(password);
        // Both spies exist before the click, so a signal sent while the click is still being
        // handled is counted too.
        QSignalSpy done(form, &AddUserViewController::loginSucceeded);
        QSignalSpy failed(form, &AddUserViewController::loginFailed);
        QTest::mouseClick(form->loginButton(), Qt::LeftButton);
        // Either signal ends the wait, so the helper serves good and bad logins alike. A failed
        // ASSERT here leaves only this helper and the test goes on, which is why the callers check
        // the login state themselves.
        ASSERT_TRUE(test::waitUntil([&] { return done.size() + failed.size() > 0; }, 20000));
    }

    // Counts what reached the sample passport's login address, so a test can show that a tap sent
    // nothing or was not sent twice.
    int loginPosts() const { return int(mFake.requests(u"passport.dravik.example"_s, "/login").size()); }

    BaseModalViewController *mRoot = nullptr;
};

TEST_F(LoginScreenTest, TheSampleReaderLogsInAndTheFormLeaves)
{
    bool called = false;
    // The callback writes to a local variable of the test, so the login has to end before the test
    // does; typeAndLogin() waits for that.
    AddUserViewController *form = presentForm([&called] { called = true; });
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), u"用户登陆"_s);
    EXPECT_TRUE(form->txtUser()->text().isEmpty());
    screenshots(u"account-login"_s);

    // The name is typed with a space before it and a tab after it. Both the stored name and the
    // posted field are expected as plain "reader", so the blanks are cut before either use.
    typeAndLogin(form, u" reader\t"_s, u"reader123"_s);
    EXPECT_TRUE(account()->logined());
    EXPECT_TRUE(called);
    EXPECT_TRUE(mMessages.contains(u"登录成功"_s));
    // The name and password are stored for the next form and automatic
    // logins; the password only in the credential store.
    ASSERT_TRUE(test::waitUntil([] { return Settings::defaultSetting()->username() == u"reader"_s; }));
    EXPECT_EQ(Settings::defaultSetting()->password(), u"reader123"_s);
    // The form went away with its navigation controller.
    ASSERT_TRUE(test::waitUntil([&] { return !mRoot->presentedViewController(); }));
    const FakeRequest post = mFake.requests(u"passport.dravik.example"_s, "/login").last();
    EXPECT_EQ(post.formValue("vwriter"), u"reader"_s);
}

TEST_F(LoginScreenTest, RegistrationOpensThePassportsPageInTheInAppBrowser)
{
    QUrl asked;
    // The hook takes the place of the real browser: it notes the address and returns a controller
    // the form can present.
    AccountScreens::insideBrowser() = [&asked](const QUrl &url) -> platform::ViewController * {
        asked = url;
        return new BaseModalViewController;
    };
    AddUserViewController *form = presentForm();
    QTest::mouseClick(form->regButton(), Qt::LeftButton);
    accounttest::settle();
    // The hook refers to a local variable, so it is taken out before the test ends.
    AccountScreens::insideBrowser() = nullptr;
    EXPECT_EQ(asked, QUrl(u"http://passport.dravik.example/register"_s));
    EXPECT_TRUE(form->presentedViewController());
}

TEST_F(LoginScreenTest, ABrowserRefusedWhileAnotherScreenIsUpIsDeleted)
{
    // A QPointer turns null when its object is deleted. That lets the test ask which browsers
    // still exist without touching freed memory.
    QList<QPointer<platform::ViewController>> made;
    AccountScreens::insideBrowser() = [&made](const QUrl &) -> platform::ViewController * {
        auto *browser = new BaseModalViewController;
        made.append(browser);
        return browser;
    };
    AddUserViewController *form = presentForm();
    QTest::mouseClick(form->regButton(), Qt::LeftButton);
    accounttest::settle();
    // A second tap while the first browser is up.
    QTest::mouseClick(form->regButton(), Qt::LeftButton);
    // Gives a deletion that was put off to the event loop the time to happen before the pointers
    // are read.
    accounttest::settle();
    AccountScreens::insideBrowser() = nullptr;
    // The hook ran for both taps, so a second browser really was made. As the form already
    // presents the first one, nobody would own the second, and it has to be deleted instead of
    // leaking.
    ASSERT_EQ(made.size(), 2);
    EXPECT_FALSE(made.at(0).isNull());
    EXPECT_TRUE(made.at(1).isNull());
    EXPECT_EQ(form->presentedViewController(), made.at(0).data());
}

TEST_F(LoginScreenTest, ThePostingScreensOpenThisForm)
{
    mRoot = new BaseModalViewController;
    show(mRoot);
    // Hands the posting screens a way to open the login form without knowing it: they call
    // openLoginScreen(), and the form comes up over the controller given here.
    AccountScreens::installLoginScreen(mWindow->rootViewController());
    PostingSession::openLoginScreen();
    accounttest::settle();
    // The opener outlives this test in PostingSession, while the window it presents over does not.
    // An empty opener is therefore put back.
    PostingSession::setLoginScreenOpener({});
    platform::ViewController *shown = mWindow->rootViewController()->presentedViewController();
    ASSERT_TRUE(shown);
    // What is presented is a navigation controller with the form on top, not the form itself, so a
    // search for the form has to go through it.
    auto *navigation = qobject_cast<platform::NavigationController *>(shown);
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(qobject_cast<AddUserViewController *>(navigation->topViewController()));
}

TEST_F(LoginScreenTest, TheSampleLoginWorksWithTheShippedSisterDomains)
{
    // As `make run` has it: the sister passports keep their https defaults,
    // which the sample service does not serve.
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    // With both keys removed, the built-in sister addresses apply again for this one test.
    defaults.remove(QString::fromLatin1(dravikEndpoints::kSisterDomainsKey));
    defaults.remove(QString::fromLatin1(dravikEndpoints::kSisterPassportRootsKey));
    AddUserViewController *form = presentForm();
    typeAndLogin(form, u"reader"_s, u"reader123"_s);
    // The sister passports give no usable answer here and the login still succeeds, so their
    // failure must not undo the main one.
    EXPECT_TRUE(account()->logined());
}

TEST_F(LoginScreenTest, BadInputShowsAMessageAndKeepsTheStoredAccount)
{
    Settings *settings = Settings::defaultSetting();
    // An older account is stored and saved first. Each failed attempt then has something it could
    // wrongly overwrite, both in memory and in the saved defaults.
    settings->setUsername(u"olduser"_s);
    settings->setPassword(u"oldpass"_s);
    settings->saveSetting();

    struct Case
    {
        const char *what;
        QString name;
        QString password;
        // Without a value the case has no code to type. The wrong password and the error page are
        // expected to fail before a panel is made.
        std::optional<QString> code; // the verify code the panel types
        // A value here replaces the sample passport's own answer; without one the sample service
        // decides.
        std::optional<FakeResponse> passport;
        QString message;
    };
    // The cases cover three ends of a failed login: the passport refuses the password, the
    // passport gives up after repeated wrong codes, and the answer cannot be read as a login
    // answer at all. The error page has to stay last, as its route may go on answering in a later
    // pass.
    const QList<Case> cases = {
        {"wrong password", u"reader"_s, u"nope"_s, std::nullopt, std::nullopt, u"用户名或密码错误"_s},
        {"verify code wrong three times", u"codereader"_s, u"reader123"_s, u"0000"_s, std::nullopt,
         u"超过当天登陆次数"_s},
        {"an HTML error page", u"reader"_s, u"reader123"_s, std::nullopt,
         FakeResponse(500, "<html><body><h1>Internal Server Error</h1></body></html>", "text/html"),
         u"未知错误"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<FakeRoute> override;
        if (c.passport) {
            override = mFake.route("POST", u"passport.dravik.example"_s, u"/login"_s);
            override->respond(*c.passport);
        }
        FakeVerifyPanel::sAnswer = c.code;
        // Emptied in each pass, so that last() below is a message of this attempt and not of the
        // one before.
        mMessages.clear();
        AddUserViewController *form = presentForm();
        typeAndLogin(form, c.name, c.password);
        EXPECT_FALSE(account()->logined());
        ASSERT_FALSE(mMessages.isEmpty());
        EXPECT_TRUE(mMessages.last().contains(c.message)) << mMessages.last().toStdString();
        // Nothing of the failed attempt was stored.
        EXPECT_EQ(settings->username(), u"olduser"_s);
        EXPECT_EQ(settings->password(), u"oldpass"_s);
        // The form stays for another try.
        EXPECT_TRUE(mRoot->presentedViewController());
        // The old form is taken down before the next pass presents another over a new root.
        mRoot->dismissViewController(false);
        accounttest::settle();
    }
    // The count adds up over all the cases: none for the wrong password, three for the wrong codes
    // and none for the error page.
    EXPECT_EQ(FakeVerifyPanel::sCreated.load(), 3) << "one panel per wrong code";
    // Read back from the saved defaults, not from the shared object, to catch a failed attempt
    // that wrote only there.
    EXPECT_EQ(Settings::loadFromDefaults()->username(), u"olduser"_s);
}

TEST_F(LoginScreenTest, TheRightVerifyCodeLogsIn)
{
    // The panel types the code the sample service accepts, so a single panel is enough, against
    // three with a wrong code.
    FakeVerifyPanel::sAnswer = QString::fromLatin1(FakeSampleAccount::kVerifyCode);
    AddUserViewController *form = presentForm();
    typeAndLogin(form, u"codereader"_s, u"reader123"_s);
    EXPECT_TRUE(account()->logined());
    EXPECT_EQ(FakeVerifyPanel::sCreated.load(), 1);
    // The first post has no code yet. The code typed into the panel travels with the repeated one,
    // so the last request is the one to look at.
    const FakeRequest last = mFake.requests(u"passport.dravik.example"_s, "/login").last();
    EXPECT_EQ(last.formValue("vc"), u"2468"_s);
}

TEST_F(LoginScreenTest, ATapWhileLoggingInAndTooShortAnInputSendNothing)
{
    AddUserViewController *form = presentForm();
    // Refused before it starts: nothing is shown, nothing sent.
    form->txtUser()->setText(u"r"_s);
    form->txtPwd()->setText(u"reader123"_s);
    form->login();
    accounttest::settle();
    EXPECT_EQ(loginPosts(), 0);
    EXPECT_TRUE(mMessages.isEmpty());

    // The answer is held back for 300 ms, which keeps the login running while the next two taps
    // arrive.
    mFake.route("POST", u"passport.dravik.example"_s, u"/login"_s)
        ->respond(FakeResponse::html(u"<p>slow</p>"_s, "gbk").withDelay(300));
    form->txtUser()->setText(u"reader"_s);
    form->login();
    // The account must already be busy when login() returns. Otherwise the two calls below would
    // not test a tap during a login.
    ASSERT_TRUE(account()->isLogining());
    form->login();
    form->login();
    ASSERT_TRUE(test::waitUntil([] { return !account()->isLogining(); }, 20000));
    // Three calls to login() made one request, and the refused try above added none.
    EXPECT_EQ(loginPosts(), 1);
}

TEST_F(LoginScreenTest, ProviderButtonsShowOnlyWhenConfigured)
{
    AddUserViewController *form = presentForm();
    // No provider is configured at this point, so all three buttons stay hidden.
    EXPECT_TRUE(form->qqloginbtn()->isHidden());
    EXPECT_TRUE(form->qqwbloginbtn()->isHidden());
    EXPECT_TRUE(form->sinaweibologinbtn()->isHidden());
    // Asked anyway (the bar's right button): not supported.
    form->rightBtnAction();
    EXPECT_TRUE(mMessages.contains(u"暂时不支持此登录！"_s));
    mRoot->dismissViewController(false);
    accounttest::settle();

    // Only one provider gets its app id and authorise address. The form is then presented anew,
    // and only that provider's button may show.
    writeEdition({{SignInProviders::kSinaWeiboAppId, u"sina-app"_s},
                  {SignInProviders::kSinaWeiboAuthorizeRoot, u"http://oauth.provider.example/"_s}});
    form = presentForm();
    EXPECT_TRUE(form->qqloginbtn()->isHidden());
    EXPECT_FALSE(form->sinaweibologinbtn()->isHidden());
    const SignInProviders::Provider sina = SignInProviders::provider(SignInProviders::SinaWeibo, account());
    // The configured address ends in a slash and the provider's does not. A path that begins with
    // a slash can then be added without doubling it.
    EXPECT_EQ(sina.authorizeRoot, u"http://oauth.provider.example"_s);
    // The redirect address is not configured: it is the passport's own address followed by the
    // provider's login path.
    EXPECT_EQ(sina.redirectURI, u"http://passport.dravik.example/login/sinaweibo.do"_s);
}

// --- the sign-in page's catch ---

class SignInCatchTest : public accounttest::AccountFixture, public WBQQLoginInViewControllerDelegate
{
protected:
    // The base fixture comes first because it sets up the sample service and the account. The
    // provider is filled in by hand, with a space in the app id so that escaping can be seen in
    // the request.
    void SetUp() override
    {
        AccountFixture::SetUp();
        mPage = std::make_unique<WBQQLoginSignInViewController>();
        SignInProviders::Provider provider;
        provider.type = SignInProviders::QQWeibo;
        provider.appId = u"app 1"_s;
        provider.redirectURI = u"http://passport.dravik.example/login/txwb.do"_s;
        provider.authorizeRoot = u"http://oauth.provider.example"_s;
        mPage->setProvider(provider);
        // The fixture is the page's delegate itself, so a caught redirect comes back to
        // WBQQLoginInViewController() below.
        mPage->setSidelegate(this);
    }

    void TearDown() override
    {
        // The page points to this fixture as its delegate. It is deleted while the base fixture is
        // still set up, since the member's own destructor would run only after TearDown().
        mPage.reset();
        AccountFixture::TearDown();
    }

    // Receives the request the page has built from a caught redirect and lets the account sign in
    // with it. The result and the message go back to the page, which shows the message when the
    // sign-in failed.
    bool WBQQLoginInViewController(WBQQLoginSignInViewController *controller, HttpRequest *request,
                                   QString *message) override
    {
        ++mReplays;
        mReplayed = request->url();
        return account()->OtherLogin(controller->loginType(), request, message);
    }

    // Scheme, host and path equal the provider's redirect address, so a test that uses this varies
    // the query alone.
    QUrl callback(const QString &query) const
    {
        return QUrl(u"http://passport.dravik.example/login/txwb.do?"_s + query);
    }

    std::unique_ptr<WBQQLoginSignInViewController> mPage;
    // The tests wait for this count to reach 1, as the replay comes after
    // shouldStartLoadWithRequest() has returned.
    int mReplays = 0;
    QUrl mReplayed;
};

TEST_F(SignInCatchTest, OnlyTheRedirectAddressWithTheCodeAndOurStateIsCaught)
{
    using Decision = WBQQLoginSignInViewController::Decision;
    // Begins with an ampersand, so it can be put after any first parameter.
    const QString state = u"&state="_s + mPage->state();
    struct Case
    {
        const char *what;
        QUrl url;
        Decision decision;
    };
    // Load lets the page go on, Replay takes the redirect over, and Refuse stops it with an error.
    // An address that is not exactly the redirect address just loads, whatever code it carries. On
    // the right address the code needs two characters: "a" loads, "ab" is replayed. Only then does
    // the state count, and a missing or wrong one is refused.
    const QList<Case> cases = {
        {"code= at the end", callback(u"x=1"_s + state + u"&code="_s), Decision::Load},
        {"one character", callback(u"code=a"_s + state), Decision::Load},
        {"two characters", callback(u"code=ab"_s + state), Decision::Replay},
        {"a wrong host", QUrl(u"http://collector.example/login/txwb.do?code=abcd"_s + state), Decision::Load},
        {"a look-alike path", QUrl(u"http://passport.dravik.example/login/txwb.do2?code=abcd"_s + state),
         Decision::Load},
        {"another scheme", QUrl(u"https://passport.dravik.example/login/txwb.do?code=abcd"_s + state),
         Decision::Load},
        {"a missing state", callback(u"code=abcd"_s), Decision::Refuse},
        {"a wrong state", callback(u"code=abcd&state=forged"_s), Decision::Refuse},
        {"the provider's own page", QUrl(u"http://oauth.provider.example/cgi-bin/oauth2/authorize?code=zz"_s),
         Decision::Load},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mPage->decisionForURL(c.url), c.decision) << c.what;

    // The authorisation request carries the state, escaped values and the
    // redirect address.
    const QUrl authorize = mPage->authorizeRequestURL();
    // Host and path show that the request is the provider's root plus its fixed authorise path.
    EXPECT_EQ(authorize.host(), u"oauth.provider.example"_s);
    EXPECT_EQ(authorize.path(), u"/cgi-bin/oauth2/authorize"_s);
    const QUrlQuery query(authorize);
    // Decoded again, the app id is "app 1" with its space and the redirect address is whole, so
    // neither was cut or split by the escaping.
    EXPECT_EQ(query.queryItemValue(u"client_id"_s, QUrl::FullyDecoded), u"app 1"_s);
    EXPECT_EQ(query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded), mPage->redirectURI());
    EXPECT_EQ(query.queryItemValue(u"state"_s), mPage->state());
    // The state ties a redirect to the page that asked for it, so it has to be long enough not to
    // be guessed.
    EXPECT_GE(mPage->state().size(), 16);
    // A second page gets a state of its own; a fixed value would pass the length check above and
    // protect nothing.
    EXPECT_NE(WBQQLoginSignInViewController().state(), mPage->state());
}

TEST_F(SignInCatchTest, TheRefererIsTheLastRealPageAndTheReplayLogsIn)
{
    // Of the three addresses that load here only the first is kept as the referer. The blank page
    // and the very short address may load, but they must not replace it.
    EXPECT_TRUE(mPage->shouldStartLoadWithRequest(QUrl(u"http://oauth.provider.example/cgi-bin/oauth2/authorize?a=1"_s)));
    EXPECT_TRUE(mPage->shouldStartLoadWithRequest(QUrl(u"about:blank"_s)));
    EXPECT_TRUE(mPage->shouldStartLoadWithRequest(QUrl(u"http://a.b/"_s)));
    EXPECT_EQ(mPage->refURL(), u"http://oauth.provider.example/cgi-bin/oauth2/authorize?a=1"_s);

    // A forged state is refused with an error and nothing is sent. The
    // error waits for the next turn of the event loop: the web engine is
    // still inside its navigation decision when the refusal returns.
    EXPECT_FALSE(mPage->shouldStartLoadWithRequest(callback(u"code=SAMPLECODE&state=forged"_s)));
    // Checked before the event loop runs again, so an error shown from inside the call would be
    // noticed.
    EXPECT_TRUE(mAlerts.presenter().asked().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !mAlerts.presenter().asked().isEmpty(); }));
    EXPECT_EQ(mAlerts.presenter().asked().size(), 1);
    EXPECT_EQ(mAlerts.presenter().asked().last().title, u"错误"_s);
    EXPECT_TRUE(mFake.requests(u"passport.dravik.example"_s, "/login/txwb.do").isEmpty());

    // Our own state: replayed with the page's headers, and the account
    // signs in from the passport's answer.
    EXPECT_FALSE(mPage->shouldStartLoadWithRequest(callback(u"code=SAMPLECODE&state="_s + mPage->state())));
    EXPECT_FALSE(mPage->needHide());
    ASSERT_TRUE(test::waitUntil([&] { return mReplays == 1; }, 10000));
    const FakeRequest replay = mFake.requests(u"passport.dravik.example"_s, "/login/txwb.do").last();
    // The referer is the provider's page from the start of the test, in spite of the two loads
    // that followed it.
    EXPECT_EQ(replay.header("Referer"), "http://oauth.provider.example/cgi-bin/oauth2/authorize?a=1");
    EXPECT_TRUE(account()->logined());
    EXPECT_EQ(account()->getUID(), u"7"_s);
}

TEST_F(SignInCatchTest, AFailedSignInSaysSoAndStays)
{
    // A code the passport does not know: the account refuses.
    EXPECT_FALSE(mPage->shouldStartLoadWithRequest(callback(u"code=WRONG&state="_s + mPage->state())));
    ASSERT_TRUE(test::waitUntil([&] { return mReplays == 1; }, 10000));
    // The alert may come after the delegate has returned, so the event loop gets a turn before the
    // alerts are counted.
    accounttest::settle();
    EXPECT_FALSE(account()->logined());
    ASSERT_EQ(mAlerts.presenter().asked().size(), 1);
    EXPECT_EQ(mAlerts.presenter().asked().last().message, u"获取用户信息失败"_s);
    // The page drops its request after a failure, so nothing of the failed sign-in is left in it.
    EXPECT_EQ(mPage->loginRequest(), nullptr);
}

TEST_F(SignInCatchTest, ProviderTitles)
{
    // A document title of two characters is too short to be useful and gives way to the provider's
    // own title; one of four characters is shown as it is.
    EXPECT_EQ(mPage->titleForDocument(u"ab"_s), u"腾讯微博登录"_s);
    EXPECT_EQ(mPage->titleForDocument(u"授权页面"_s), u"授权页面"_s);
}

} // namespace
