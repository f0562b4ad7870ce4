// The user centre: the reader's own page with its three panes, another
// poster's page, the blacklist button, a poster id that is no number, and
// the account tools; then a whole round on the sample service: log in,
// open the centre, log out.
#include "AccountTestSupport.h"

#include "forum/parsers/dravikBBSAuthor.h"
#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSCookies.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/ButtonCell.h"
#include "screens/account/MsgItemCell.h"
#include "screens/account/SettingViewController_iPhone.h"
#include "screens/account/UserAccountViewController.h"
#include "screens/account/UserMsgViewController.h"
#include "screens/account/UserThreadTopicViewController.h"
#include "screens/account/UserToolViewController.h"
#include "uikit/SegmentView.h"
#include "support/TipRecorder.h"

#include "support/MarkupCases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Builds an author by hand, without a page to parse. The self flag decides which page the centre
// shows: true gives the reader's own page with its tabs, false another poster's page with threads
// and the blacklist button.
BBSAuthorPtr poster(const QString &name, const QString &id, bool self)
{
    auto author = BBSAuthorPtr(new dravikBBSAuthor);
    author->setAuthor_name(name);
    author->setAuthor_id(id);
    author->setAuthor_login(self);
    return author;
}

// The canned service mFake comes from the base fixture. Tests that need answers of their own add
// routes to it before they show a screen; the others use the sample answers.
class UserCentreTest : public accounttest::AccountFixture
{
protected:
    // The author is set before the screen is shown, because the header, the choice of panes and
    // the first list request all depend on it. Each call also replaces mNavigation, so a test that
    // shows two centres looks at the later one.
    UserAccountViewController *showCentre(const BBSAuthorPtr &author)
    {
        auto *centre = new UserAccountViewController;
        centre->setAuthor(author);
        mNavigation = show(centre);
        return centre;
    }

    // Waits until the list has at least the given number of rows and has stopped loading, then
    // lets the screen settle. The result is that of the wait, so a timeout gives false. More rows
    // than asked for also pass.
    static bool waitRows(TopicViewController *list, int rows)
    {
        // items() is checked for null first, as a list may have none before its first answer. The
        // loading flag is needed too, since rows can be present while a request is still running.
        const bool loaded = test::waitUntil(
            [&] { return list->items() && list->items()->size() >= rows && !list->isLoading(); }, 10000);
        accounttest::settle();
        return loaded;
    }

    // Only requests to the forum host under /api count here. The messages come from the www host,
    // so opening that pane doesn't change this list.
    QList<FakeRequest> listRequests() const { return mFake.requests(u"bbs.dravik.example"_s, "/api"); }

    // Null until a test shows a screen.
    platform::NavigationController *mNavigation = nullptr;
};

TEST_F(UserCentreTest, TheReadersOwnPageHasThreePanes)
{
    UserAccountViewController *centre = showCentre(poster(u"reader"_s, u"7"_s, true));
    EXPECT_EQ(centre->taLabel()->text(), u"  我的信息"_s);
    EXPECT_EQ(centre->titleLable()->text(), u"reader"_s);
    ASSERT_TRUE(centre->segView());
    // With tabs, the panes begin below the header and the tab strip together. Another poster's
    // page has no strip, and its container starts at 120.
    EXPECT_EQ(centre->container()->y(), UserAccountViewController::kHeaderHeight + UserAccountViewController::kTabsHeight);
    EXPECT_TRUE(mNavigation->isNavigationBarHidden());

    UserThreadTopicViewController *threads = centre->threadViewController();
    ASSERT_TRUE(threads);
    EXPECT_EQ(centre->currentViewController(), threads);
    // The expected channels come from a second author with the same name, id and flag, so they
    // must follow from those values and not from the one object.
    EXPECT_EQ(threads->getSectionArray(), poster(u"reader"_s, u"7"_s, true)->getThreadChannel());
    ASSERT_TRUE(waitRows(threads, 1));
    screenshots(u"account-user-centre"_s);

    // Switching to a pane comes before asking for its controller; the null check right after it
    // guards the calls that follow.
    centre->message();
    UserMsgViewController *messages = centre->msgViewController();
    ASSERT_TRUE(messages);
    EXPECT_EQ(centre->selectIndex(), 1);
    EXPECT_EQ(messages->getSectionArray(), (QStringList{u"系统消息"_s, u"用户消息"_s}));
    ASSERT_TRUE(waitRows(messages, 1));
    // The cast gives null for any other cell class, so this checks the kind of the first row as
    // well as its presence.
    EXPECT_TRUE(qobject_cast<MsgItemCell *>(messages->tableView()->cellForRow({0, 0})));
    // A message opens nothing.
    const int screens = int(mNavigation->viewControllers().size());
    tap(messages->tableView(), {0, 0});
    EXPECT_EQ(mNavigation->viewControllers().size(), screens);
    screenshots(u"account-user-messages"_s);

    centre->action();
    ASSERT_TRUE(centre->toolViewController());
    screenshots(u"account-user-tools"_s);
    // Panes are kept: back to the threads shows the same list.
    centre->thread();
    EXPECT_EQ(centre->threadViewController(), threads);
}

// Names, thread titles, messages and their senders come from the service's
// JSON (titles and messages as HTML text, which the parsers flatten): what
// looks like markup shows as its characters.
TEST_F(UserCentreTest, TextsThatLookLikeMarkupShowAsTheirCharacters)
{
    // One pass over the cases fills the expected texts, the thread rows and the messages. The
    // three therefore have the same length, and texts.size() serves as the row count to wait for
    // in both lists.
    QStringList texts;
    QJsonArray rows;
    QJsonArray messages;
    for (const markup::Case &c : markup::cases()) {
        texts << c.text;
        // The title is sent in its page form, while the plain text is what the test expects to
        // see. A parser that flattened too little or too much would show something else.
        rows.append(QJsonObject{{u"title"_s, markup::inPage(c.text)},
                                {u"link"_s, u"http://bbs.dravik.example/post-free-1001-1.shtml"_s},
                                {u"compose_time"_s, u"2024-03-30 07:12"_s},
                                {u"item_name"_s, u"自由闲谈"_s}});
        // Sender and content carry the same text on purpose: each message must then show it in two
        // labels, which is the count checked at the end.
        messages.append(QJsonObject{{u"fromUserName"_s, markup::inPage(c.text)},
                                    {u"fromUserId"_s, 1},
                                    {u"toUserName"_s, u"reader"_s},
                                    {u"toUserId"_s, 7},
                                    {u"content"_s, markup::inPage(c.text)},
                                    {u"createDate"_s, u"2024-04-01 09:00"_s}});
    }
    const QByteArray articles = QJsonDocument(QJsonObject{
        {u"success"_s, true}, {u"code"_s, 1}, {u"message"_s, u""_s},
        {u"data"_s, QJsonObject{{u"next"_s, 0}, {u"self"_s, 1}, {u"rows"_s, rows}}}}).toJson();
    // The total equals the length of the list, so this one answer holds the whole inbox.
    const QByteArray inbox = QJsonDocument(QJsonObject{
        {u"success"_s, true}, {u"code"_s, 1}, {u"message"_s, u""_s},
        {u"data"_s, QJsonObject{{u"total"_s, int(messages.size())}, {u"list"_s, messages}}}}).toJson();
    // Both routes are in place before the first centre is shown, as showing it already asks for
    // the threads.
    mFake.route("GET", u"bbs.dravik.example"_s, u"/api"_s)->respond(FakeResponse::json(articles));
    mFake.route("GET", u"www.dravik.example"_s, u"/api/msg"_s)->respond(FakeResponse::json(inbox));

    // Another poster's page: the name in the header, the threads from the
    // list answer.
    const QString name = markup::cases().first().text;
    UserAccountViewController *centre = showCentre(poster(name, u"42"_s, false));
    markup::expectAllShown(centre->view(), {name}, "the centre's header");
    UserThreadTopicViewController *threads = centre->threadViewController();
    ASSERT_TRUE(threads);
    // Waiting for the full number matters: with fewer rows, the check below would miss texts that
    // simply hadn't arrived.
    ASSERT_TRUE(waitRows(threads, int(texts.size())));
    markup::expectAllShown(threads->tableView(), texts, "the poster's threads");
    screenshots(u"account-markup-threads"_s);

    // The reader's own messages.
    centre = showCentre(poster(u"reader"_s, u"7"_s, true));
    centre->message();
    UserMsgViewController *inboxScreen = centre->msgViewController();
    ASSERT_TRUE(inboxScreen);
    ASSERT_TRUE(waitRows(inboxScreen, int(texts.size())));
    // Each message shows its text and its sender.
    for (const QString &text : texts)
        EXPECT_GE(markup::labelsShowing(inboxScreen->tableView(), text).size(), 2) << text.toStdString();
    markup::expectAllShown(inboxScreen->tableView(), texts, "the messages");
    screenshots(u"account-markup-messages"_s);
}

TEST_F(UserCentreTest, AnotherPostersPageAndTheBlacklistButton)
{
    UserAccountViewController *centre = showCentre(poster(u"旅人"_s, u"42"_s, false));
    EXPECT_EQ(centre->taLabel()->text(), u"  TA的帖子"_s);
    EXPECT_FALSE(centre->segView());
    EXPECT_EQ(centre->container()->y(), 120);
    ASSERT_TRUE(waitRows(centre->threadViewController(), 1));
    // The newest request must carry the id of the author shown, here 42.
    EXPECT_TRUE(listRequests().last().url().toString().contains(u"params[userId]=42"_s));
    EXPECT_EQ(centre->filterLabel()->text(), u"加入黑名单"_s);
    screenshots(u"account-poster"_s);

    // The label works as a switch. The first click adds the name and turns the text into the
    // cancel wording; the second takes the name off again.
    QTest::mouseClick(centre->filterLabel(), Qt::LeftButton);
    EXPECT_TRUE(Settings::defaultSetting()->isFilterPoster(u"旅人"_s));
    EXPECT_EQ(centre->filterLabel()->text(), u"取消"_s);
    EXPECT_TRUE(mMessages.contains(UserAccountViewController::kAddedText));
    // Written at once, without a save of the settings.
    EXPECT_TRUE(Settings::loadFromDefaults()->isFilterPoster(u"旅人"_s));
    QTest::mouseClick(centre->filterLabel(), Qt::LeftButton);
    EXPECT_FALSE(Settings::defaultSetting()->isFilterPoster(u"旅人"_s));
    EXPECT_TRUE(mMessages.contains(UserAccountViewController::kRemovedText));

    // A poster without a name can't be added.
    UserAccountViewController nameless;
    // The previous poster has already been removed, so an empty blacklist at the end proves that
    // the null name was not added.
    nameless.setAuthor(poster(QString(), u"1"_s, false));
    // The view is asked for before the action, so the action runs on a page that has been built,
    // though this one is never put on a navigation stack.
    nameless.view();
    nameless.filterAction();
    EXPECT_TRUE(Settings::defaultSetting()->getFilterPosters().isEmpty());
}

// Pasted into a query as it stands, this id would bring a second userId of 7 along with the 42.
// The centre must show the tip and send no request at all.
TEST_F(UserCentreTest, APosterIdThatIsNoNumberAsksNothing)
{
    const int before = int(listRequests().size());
    // The tip is up for a few milliseconds under this fixture's time scale:
    // it is recorded as it shows, not looked for afterwards.
    test::TipRecorder tips;
    UserAccountViewController *centre = showCentre(poster(u"x"_s, u"42&params[userId]=7"_s, false));
    ASSERT_TRUE(test::waitUntil([&] { return tips.texts().contains(UserThreadTopicViewController::kBadPosterText); },
                                10000))
        << tips.texts().join(u" / "_s).toStdString();
    // Settling before the count gives a late request time to appear.
    accounttest::settle();
    EXPECT_EQ(listRequests().size(), before);
    EXPECT_FALSE(centre->threadViewController()->hasValidPosterId());
}

TEST_F(UserCentreTest, ADeletedAccountsListFailsVisibly)
{
    UserAccountViewController *centre = showCentre(poster(u"gone"_s, u"404"_s, false));
    UserThreadTopicViewController *threads = centre->threadViewController();
    // Both conditions are needed: before the first request goes out the list isn't loading either,
    // and the wait would end too early.
    ASSERT_TRUE(test::waitUntil([&] { return !listRequests().isEmpty() && !threads->isLoading(); }, 10000));
    accounttest::settle();
    // No list and an empty list both count as showing no rows.
    EXPECT_FALSE(threads->items() && !threads->items()->isEmpty());
}

TEST_F(UserCentreTest, LogInOpenTheCentreAndLogOut)
{
    // The whole round on the sample service, from the settings tab.
    auto *settings = new SettingViewController_iPhone;
    mNavigation = show(settings);
    // One spy covers both presses of the button, so the count goes from 1 to 2 and last() is the
    // screen just opened.
    QSignalSpy opened(settings, &SettingViewController::screenOpened);
    settings->didButtonClick(SettingViewController::TagUserCenter);
    ASSERT_EQ(opened.size(), 1);
    // The same button leads to the log-in form while nobody is logged in, and to the centre
    // afterwards. The cast tells which one came.
    auto *form = qobject_cast<AddUserViewController *>(opened.last().at(0).value<platform::ViewController *>());
    ASSERT_TRUE(form);
    accounttest::settle();
    form->txtUser()->setText(u"reader"_s);
    form->txtPwd()->setText(u"reader123"_s);
    QTest::mouseClick(form->loginButton(), Qt::LeftButton);
    // A successful log-in returns to the settings by itself, so the top of the stack is the sign
    // to wait for.
    ASSERT_TRUE(test::waitUntil([&] { return mNavigation->topViewController() == settings; }, 20000));
    ASSERT_TRUE(account()->logined());
    const QList<QNetworkCookie> session = account()->cookies()->cookies();
    // Without this check an empty session would make the copying loop below do nothing.
    ASSERT_FALSE(session.isEmpty());
    // The web views' store holds the session as the reader's pages use it.
    for (const QNetworkCookie &cookie : session)
        BBSCookieStorage::sharedHTTPCookieStorage().setCookie(cookie);

    settings->didButtonClick(SettingViewController::TagUserCenter);
    ASSERT_EQ(opened.size(), 2);
    auto *centre = qobject_cast<UserAccountViewController *>(opened.last().at(0).value<platform::ViewController *>());
    ASSERT_TRUE(centre);
    accounttest::settle();
    EXPECT_EQ(centre->titleLable()->text(), u"reader"_s);
    centre->action();
    UserToolViewController *tools = centre->toolViewController();
    ASSERT_TRUE(tools);
    // While the reader is logged in, this button logs out and goes back to the settings.
    QTest::mouseClick(tools->btnLogin(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return mNavigation->topViewController() == settings; }));
    EXPECT_FALSE(account()->logined());
    // Other cookies may stay in the store; the one named sso must be gone.
    for (const QNetworkCookie &cookie : BBSCookieStorage::sharedHTTPCookieStorage().cookies())
        EXPECT_NE(cookie.name(), "sso") << "the session cookie left the shared store";
    accounttest::settle();
    EXPECT_EQ(settings->userCenter(), u"尚未登录 >"_s);
}

TEST_F(UserCentreTest, ForgettingTheAccountEmptiesTheForm)
{
    ASSERT_TRUE(logInSampleReader());
    // The stored name is waited for, so that there is something to forget before the removal runs.
    ASSERT_TRUE(test::waitUntil([] { return Settings::defaultSetting()->username() == u"reader"_s; }));
    UserAccountViewController *centre = showCentre(poster(u"reader"_s, u"7"_s, true));
    centre->action();
    centre->toolViewController()->remove();
    accounttest::settle();
    EXPECT_TRUE(Settings::defaultSetting()->username().isEmpty());
    EXPECT_TRUE(Settings::defaultSetting()->password().isEmpty());
    // Loading the settings afresh shows that the removal was written out and not just made in
    // memory.
    EXPECT_TRUE(Settings::loadFromDefaults()->username().isEmpty());
    // The form is created after the removal, so its fields show what a reader would find on
    // opening it next.
    AddUserViewController form;
    form.view();
    EXPECT_TRUE(form.txtUser()->text().isEmpty());
    EXPECT_TRUE(form.txtPwd()->text().isEmpty());
}

} // namespace
