/*
 * Runs the thread screen's actions and the parts behind them, and compares what they lead to:
 * alerts, status messages, clipboard text, links and the screens they would open. The fixture
 * serves a three-page thread, opens it and fills the ReaderActionTargets slots with lambdas that
 * note each call in place of opening a screen. A test logs in or scripts an alert's answer first,
 * then triggers the action and waits for a record to appear. The tests without the fixture drive
 * the options bar, text menu, page menu and cookie choice directly. Settings, login state, slots
 * and tips are shared by the whole process, so tests set the ones they depend on first.
 */
#include "support/TipRecorder.h"
#include "ReaderServedThread.h"
#include "forum/model/BBSAuthor.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "forum/model/Favories.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "foundation/PropertyList.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/AlertPresenter.h"
#include "platform/Animations.h"
#include "platform/NotificationCenter.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/ui/Window.h"
#include "screens/posting/BBSComWordManager.h"
#include "screens/thread/InsideWebViewController.h"
#include "screens/thread/MenuView.h"
#include "screens/thread/PageRowsView.h"
#include "screens/thread/ReaderActionTargets.h"
#include "screens/thread/ReaderFloorActions.h"
#include "screens/thread/ReaderOptionsPanel.h"
#include "screens/thread/ReaderPageMenu.h"
#include "screens/thread/ReaderTextMenu.h"
#include "screens/thread/ThreadToolBar.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "uikit/NLBaseAlert.h"
#include "shell/BBSDelegate.h"
#include "shell/ads/AppStore.h"
#include "support/StandInMailClient.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QLabel>
#include <QPainterPath>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMutex>
#include <QScrollArea>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace readertest;

namespace {

using test::tips;

// The status messages the screens post.
class StatusMessages : public QObject
{
public:
    // The lambda holds this, so the destructor must take the observer away before the list it
    // appends to is gone.
    StatusMessages()
    {
        platform::NotificationCenter::defaultCenter()->addObserver(
            this, QString::fromLatin1(BBSDelegate::kStatusBarMessageNotification),
            [this](const platform::Notification &n) { mTexts.append(n.object.toString()); });
    }
    ~StatusMessages() override { platform::NotificationCenter::defaultCenter()->removeObserver(this); }
    QStringList texts() const { return mTexts; }
    // Lets a test that runs several steps read the first text of the current step alone.
    void clear() { mTexts.clear(); }

private:
    QStringList mTexts;
};

// The real thread screen with its browser step replaced: the address is noted and no browser
// screen opens.
class ActionScreen : public RecordingScreen<ThreadViewController_iPhone>
{
public:
    QStringList opened;

    void gotoLocalWebBrowser() override { opened << QStringLiteral("browser:") + getOriginalUrl(); }
};

// A thread screen on a served thread, with the action targets recorded.
class ReaderActions : public ServedThreadFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function only; the wrapper stops
        // this one as well, before it uses a server that did not start.
        ASSERT_NO_FATAL_FAILURE(ServedThreadFixture::SetUp());
        ThreadPage page;
        page.threadId = 7501;
        page.total = 3;
        // The name arrives escaped and is read back as 楼主<甲>, the form floorNamed looks for.
        // Quotes, an ampersand and a tag in the body give the reply quote something to escape and
        // to strip.
        page.owner = Floor{QStringLiteral("楼主&lt;甲&gt;"), QStringLiteral("900"), QStringLiteral("2024-05-01 08:00:00"),
                           QStringLiteral("正文 \"引号\" & <b>粗</b>")};
        page.floors = {floor(1), floor(2, QStringLiteral("丙"), QStringLiteral("902"))};
        const BBSItemPtr thread = serve(page);
        auto &targets = ReaderActionTargets::shared();
        // Starts from empty slots, so a slot this fixture does not fill cannot keep a lambda from
        // elsewhere.
        targets.reset();
        // This lambda and the next ones hold the fixture's this, so TearDown must empty the slots
        // before the fixture dies.
        targets.openLogin = [this](BaseModalViewController *) { calls << QStringLiteral("login"); };
        targets.openWebReply = [this](ThreadViewController *, const QString &quote) {
            calls << QStringLiteral("webReply");
            quotes << quote;
        };
        targets.openReportForm = [this](ThreadViewController *, const BBSPostPtr &floor) {
            calls << QStringLiteral("report:") + floor->rpUserName();
        };
        targets.openUserCentre = [this](ThreadViewController *, const BBSAuthorPtr &author) {
            calls << QStringLiteral("user:%1:%2").arg(author->author_id(), author->author_name());
        };
        // Set after serving and before opening: the share and mail tests expect exactly this title
        // as the first line of their text.
        thread->setTitle(QStringLiteral("测试帖子"));
        screen = std::make_unique<ActionScreen>();
        screen->open(thread, {375, 667});
        ASSERT_TRUE(screen->waitShown());
    }

    void TearDown() override
    {
        // The screen goes first, while its slots and the served thread behind it still exist.
        screen.reset();
        ReaderActionTargets::shared().reset();
        setLogined(false);
        ServedThreadFixture::TearDown();
    }

    // The user belongs to the shared login centre, so a login would last into the next test if
    // TearDown did not take it back.
    static void setLogined(bool logined) { BBSLoginCenter::loginCenter()->currentUser()->setLogined(logined); }

    // The thread's starter is held apart from the list of floors, so both places are searched. No
    // match gives a null pointer, which the tests assert on before use.
    BBSPostPtr floorNamed(const QString &name) const
    {
        if (screen->poster() && screen->poster()->rpUserName() == name)
            return screen->poster();
        for (const BBSPostPtr &post : screen->postList().value_or(QList<BBSPostPtr>())) {
            if (post->rpUserName() == name)
                return post;
        }
        return {};
    }

    // The condition never holds, so events run for the full time. Used where nothing should
    // happen, or where queued work must finish before a check.
    void settle(int ms = 50) { test::waitUntil([] { return false; }, ms); }

    std::unique_ptr<ActionScreen> screen;
    QStringList calls;
    QStringList quotes;
    StatusMessages messages;
    platform::ScopedAlertPresenter alerts;
};

// Follows one reply through its three ways: logged out, logged in, and with an id that matches no
// floor.
TEST_F(ReaderActions, ReplyAsksToLogInOnceThenOpensTheWebReplyWithAnEscapedQuote)
{
    const BBSPostPtr starter = floorNamed(QStringLiteral("楼主<甲>"));
    ASSERT_TRUE(starter);

    // Scripts the second button, 确认 (index 1), and must come before doReply so the answer is there
    // when the question is asked.
    alerts.presenter().answer(1);
    screen->doReply(starter->postID());
    ASSERT_TRUE(test::waitUntil([this] { return !calls.isEmpty(); }));
    ASSERT_EQ(alerts.presenter().asked().size(), 1);
    EXPECT_TRUE(alerts.presenter().asked()[0].title.isEmpty());
    EXPECT_EQ(alerts.presenter().asked()[0].message, QStringLiteral("尚未登录无法回帖。现在就登录？"));
    EXPECT_EQ(alerts.presenter().asked()[0].buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确认")}));
    // Confirming leads to the login screen, and the reply is not opened along with it.
    EXPECT_EQ(calls, QStringList{QStringLiteral("login")});

    // Logged in, the id matches without case and without a trailing "/".
    setLogined(true);
    // Cleared so the next wait ends on the new call and not on the login already noted.
    calls.clear();
    screen->doReply(starter->postID().toUpper() + QLatin1Char('/'));
    ASSERT_TRUE(test::waitUntil([this] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList{QStringLiteral("webReply")});
    const QString quote = quotes.value(0);
    // The name is escaped again for the quote, and its line ends are written as the references
    // &#13;&#10; instead of real breaks.
    EXPECT_TRUE(quote.startsWith(QStringLiteral("　　@楼主&lt;甲&gt; 2024-05-01 08:00:00&#13;&#10;"))) << quote.toStdString();
    // The body "引号" & <b>粗</b> loses its tag and keeps the word inside, while the quotes and the
    // ampersand become entities.
    EXPECT_TRUE(quote.contains(QStringLiteral("&quot;引号&quot; &amp; 粗"))) << quote.toStdString();
    // Covers the name and the body together: neither 楼主<甲> nor the bold tag may leave a raw
    // bracket.
    EXPECT_FALSE(quote.contains(QLatin1Char('<')));
    EXPECT_TRUE(quote.endsWith(QStringLiteral("&#13;&#10;-----------------------&#13;&#10;")));

    // An id that names no floor does nothing.
    calls.clear();
    screen->doReply(QStringLiteral("nosuchpost"));
    // An absence can't be waited for, so events get 50 ms in which a wrong call would show.
    settle();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ReaderActions, ReportAndThePostersPage)
{
    const BBSPostPtr second = floorNamed(QStringLiteral("丙"));
    ASSERT_TRUE(second);
    // No answer is scripted here, and the question then counts as declined, so no form opens.
    screen->doReport(second->postID());
    ASSERT_TRUE(test::waitUntil([this] { return !alerts.presenter().asked().isEmpty(); }));
    EXPECT_TRUE(alerts.presenter().asked()[0].title.isEmpty());
    EXPECT_EQ(alerts.presenter().asked()[0].message, QStringLiteral("尚未登录无法举报。现在就登录？"));
    EXPECT_TRUE(calls.isEmpty()); // declined

    setLogined(true);
    screen->doReport(second->postID());
    ASSERT_TRUE(test::waitUntil([this] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList{QStringLiteral("report:丙")});

    calls.clear();
    // An id without a floor on the page still opens the user's page: 999 gives an author with that
    // id and an empty name.
    screen->showAuthor(QStringLiteral("902"));
    screen->showAuthor(QStringLiteral("999"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("user:902:丙"), QStringLiteral("user:999:")}));
}

TEST_F(ReaderActions, EmptySlotsSayTheScreenIsNotThereYet)
{
    platform::Window window;
    window.show();
    NLBaseAlert::resetTips();
    // Takes back the lambdas SetUp installed, so the reply meets a slot with nothing in it.
    ReaderActionTargets::shared().reset();
    // Logged out, the reply would stop at the login question and never reach the empty slot.
    setLogined(true);
    const BBSPostPtr starter = floorNamed(QStringLiteral("楼主<甲>"));
    ASSERT_TRUE(starter);
    screen->doReply(starter->postID());
    ASSERT_TRUE(test::waitUntil([] { return !tips().isEmpty(); }));
    EXPECT_EQ(tips().value(0), ReaderActionTargets::notYetTip(QStringLiteral("回帖")));
    NLBaseAlert::resetTips();
}

// Runs the options in order on one screen, so the rows depend on each other: the second 1, 2 and 9
// undo what the first did. A row moved or added between them changes what the later ones should
// expect.
TEST_F(ReaderActions, OptionTable)
{
    Settings *settings = Settings::defaultSetting();
    // Known starting values. Options 6 to 8 store the font as option minus 6, so 8 gives 2, and 10
    // to 13 store backgrounds 1, 2, 3 and 0.
    settings->setFontType(1);
    settings->setNight(false);
    settings->setThreadBKOption(0);
    ThreadToolBar panel;
    const BBSItemPtr item = screen->mBBSItem();

    struct Case
    {
        int option;
        // What handleToolEx returns for the option. The panel test shows two of the values at
        // work: 7 answers 1 and stays open, 14 answers 0 and closes.
        int answer;
        // Runs after the option has settled. An assertion inside returns from the lambda only, so
        // the remaining rows still run.
        std::function<void()> check;
    };
    const QList<Case> cases = {
        {0, 2, [&] { ASSERT_TRUE(test::waitUntil([&] { return !alerts.presenter().asked().isEmpty(); })); }},
        {1, 0, [&] {
             // The first press filters to the starter's floors and the second, in the next row,
             // returns to the whole thread; each says so in the status bar.
             EXPECT_EQ(screen->viewType(), ThreadViewController::ViewAuthorFiltered);
             EXPECT_EQ(messages.texts().value(0), QStringLiteral("只看楼主模式"));
         }},
        {1, 0, [&] {
             EXPECT_EQ(screen->viewType(), ThreadViewController::ViewAll);
             EXPECT_EQ(messages.texts().value(0), QStringLiteral("全文阅读模式"));
         }},
        {2, 0, [&] {
             EXPECT_TRUE(Favories::defaultFavories()->isFavor(item));
             EXPECT_TRUE(messages.texts().isEmpty()); // this edition: no message on adding
         }},
        {2, 0, [&] {
             EXPECT_FALSE(Favories::defaultFavories()->isFavor(item));
             EXPECT_EQ(messages.texts().value(0), QStringLiteral("去除收藏成功"));
         }},
        {3, 2, [&] { EXPECT_EQ(screen->opened.value(0), QStringLiteral("browser:") + item->urlString()); }},
        {4, 0, [&] { EXPECT_EQ(alerts.presenter().asked().value(0).title, QStringLiteral("你不能发送邮件,请检查你的配置")); }},
        {5, 2, [&] {
             // The shared text is the title, a line break and the thread's address.
             ASSERT_TRUE(screen->mThreadShareItem());
             EXPECT_EQ(screen->mThreadShareItem()->mContent(), QStringLiteral("测试帖子\n") + item->urlString());
         }},
        {6, 1, [&] { EXPECT_EQ(settings->fontType(), 0); }},
        {8, 1, [&] { EXPECT_EQ(settings->fontType(), 2); }},
        {7, 1, [&] { EXPECT_EQ(settings->fontType(), 1); }},
        {9, 1, [&] { EXPECT_TRUE(settings->night()); }},
        {9, 1, [&] { EXPECT_FALSE(settings->night()); }},
        {10, 1, [&] { EXPECT_EQ(settings->threadBKOption(), 1); }},
        {11, 1, [&] { EXPECT_EQ(settings->threadBKOption(), 2); }},
        {12, 1, [&] { EXPECT_EQ(settings->threadBKOption(), 3); }},
        {13, 1, [&] { EXPECT_EQ(settings->threadBKOption(), 0); }},
        {14, 0, [] {}},
        {20, 0, [] {}},
        {-1, 0, [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // The rows read the first message, alert or opened address, so what an earlier row left
        // must go first.
        messages.clear();
        alerts.presenter().clear();
        screen->opened.clear();
        EXPECT_EQ(screen->handleToolEx(&panel, c.option), c.answer);
        // Effects may be queued behind the call, so events run for 20 ms before the check; row 0
        // waits longer on its own.
        settle(20);
        c.check();
    }
}

TEST_F(ReaderActions, OptionsPanelOpensAboveTheBarAndClosesByTheAnswer)
{
    // The bar must be shown first, since the panel is placed against its top edge.
    screen->showNav();
    screen->sharePage();
    ThreadToolBar *panel = screen->view()->findChild<ThreadToolBar *>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(screen->isShowingAnyPopView());
    // QRect's bottom is the last row inside, so one more is the first row below: the panel ends
    // where the bar begins, with no gap or overlap.
    EXPECT_EQ(panel->geometry().bottom() + 1, screen->whiteToolbar()->geometry().top());
    // While the panel is open the bar lets touches through, and closing must give them back, as
    // the last line checks.
    EXPECT_TRUE(screen->whiteToolbar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    test::saveScreenshot(screen->view(), QStringLiteral("reader-options-panel"));

    panel->optionSelect(7); // keeps it open
    EXPECT_TRUE(screen->isShowingAnyPopView());
    panel->touchOutside(); // 14: slides away
    EXPECT_FALSE(screen->isShowingAnyPopView());
    EXPECT_FALSE(screen->whiteToolbar()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The options panel's mail entry hands the thread's title and address to
// the mail client; the status message follows the client's launch.
TEST_F(ReaderActions, ForwardMailGoesToTheMailClientWithTheSignature)
{
    test::ScopedHome home;
    // With a composer and a client in place option 4 sends; without them, in the option table, the
    // same option ends in an alert.
    test::ScopedDesktopMailComposer composer;
    test::StandInMailClient client;
    ThreadToolBar panel;
    EXPECT_EQ(screen->handleToolEx(&panel, 4), 0);
    ASSERT_TRUE(test::waitUntil([&] { return !messages.texts().isEmpty(); }, 10000));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("发送完成!")});
    ASSERT_EQ(client.launches().size(), 1);
    // The body has the title, the address, an empty line and the signature, joined with CR LF as
    // mail text is.
    EXPECT_EQ(client.launches().first(),
              (QStringList{QStringLiteral("--subject"), QStringLiteral("好贴推荐"), QStringLiteral("--body"),
                           QStringLiteral("测试帖子\r\n") + screen->getOriginalUrl()
                               + QStringLiteral("\r\n\r\n[发自桌面客户端-岚舟书简]")}));

    messages.clear();
    // A non-zero exit makes the launch count as a failure: the client is still started, but the
    // message changes.
    client.setExitCode(2);
    screen->gotoForwardEmail(QString(), QString(), true);
    ASSERT_TRUE(test::waitUntil([&] { return !messages.texts().isEmpty(); }, 10000));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("发送失败，请检查你的配置")});
    // The list of launches is not cleared between the two sends, so the second brings it to two.
    ASSERT_EQ(client.launches().size(), 2);
    // No title and no address: their lines stay, empty.
    EXPECT_EQ(client.launches().last().value(3), QStringLiteral("\r\n\r\n\r\n[发自桌面客户端-岚舟书简]"));
    // A failing client is told through the status bar alone; no alert is raised.
    EXPECT_TRUE(alerts.presenter().asked().isEmpty());
}

// The panel opens at the start of its strip (the font sizes and the night
// switch in view), by day and by night, and a night toggle leaves the strip
// where the user left it.
TEST_F(ReaderActions, TheOptionsStripOpensAtItsStartAndKeepsItsPlace)
{
    Settings *settings = Settings::defaultSetting();
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        settings->setNight(night);
        screen->showNav();
        screen->sharePage();
        ThreadToolBar *panel = screen->optionsPanel()->panel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->stripOffset(), 0);
        QToolButton *toggle = panel->button(9);
        // Mapped into the viewport's coordinates, so containment means the whole button is in view
        // and not just a part of it.
        const QRect shown(toggle->mapTo(panel->fontContainer()->viewport(), QPoint(0, 0)), toggle->size());
        EXPECT_TRUE(panel->fontContainer()->viewport()->rect().contains(shown)) << "the night switch is hidden";
        test::saveScreenshot(screen->view(), night ? QStringLiteral("reader-options-strip-night")
                                                   : QStringLiteral("reader-options-strip-day"));

        // Night and back, from the start and from a place the user chose.
        for (const int place : {0, 200}) {
            // The range asked for is as wide as the panel, so it fits at one offset only and the
            // strip lands exactly on place.
            panel->scrollStripToVisible(place, ThreadToolBar::kWidth, false);
            toggle->click();
            settle(); // the screen's own update of the look
            EXPECT_EQ(settings->night(), !night);
            // The toggle redraws the panel in the other look; the offset must survive that, both
            // at 0 and at 200.
            EXPECT_EQ(panel->stripOffset(), place);
            toggle->click();
            settle();
            EXPECT_EQ(settings->night(), night);
            EXPECT_EQ(panel->stripOffset(), place);
        }
        ASSERT_TRUE(screen->isShowingAnyPopView());
        // Closed here so the second round opens the panel again and must find it at 0, although
        // this round left it at 200.
        screen->optionsPanel()->close(false);
    }
    settings->setNight(false);
}

TEST(ReaderToolBar, TitlesMarksAndHintsFollowTheState)
{
    // Without animations the font mark is at its final place as soon as the call returns, so its
    // geometry can be read at once.
    platform::ScopedInstantAnimations instant;
    Settings *settings = Settings::defaultSetting();
    settings->setNight(false);
    settings->setFontType(2);
    ThreadToolBar panel;
    QList<int> reported;
    panel.setBlock([&](int option) { reported << option; });

    panel.updateStatus(false, false);
    EXPECT_EQ(panel.button(2)->text(), QStringLiteral("收藏帖子"));
    EXPECT_EQ(panel.button(1)->text(), QStringLiteral("只看楼主"));
    EXPECT_EQ(panel.button(9)->text(), QStringLiteral("夜晚模式"));
    // Size 2 belongs to button 8, since buttons 6, 7 and 8 stand for sizes 0, 1 and 2.
    EXPECT_EQ(panel.fontIndicator()->geometry().center().x(), panel.button(8)->geometry().center().x());
    panel.updateStatus(true, true);
    // A title names what the next press will do: a thread already saved offers 取消收藏, a filtered
    // one offers 全部文章.
    EXPECT_EQ(panel.button(2)->text(), QStringLiteral("取消收藏"));
    EXPECT_EQ(panel.button(1)->text(), QStringLiteral("全部文章"));
    // The second argument adds _nt for night. The _s of a chosen state comes from the third
    // argument for button 2 and from the fourth for button 1.
    EXPECT_EQ(ThreadToolBar::imageName(2, true, true, false), QStringLiteral("menu_btn_favor_nt_s.png"));
    EXPECT_EQ(ThreadToolBar::imageName(1, false, false, true), QStringLiteral("menu_btn_view_s.png"));
    // The night switch shows where it leads, so at night its picture is the day one.
    EXPECT_EQ(ThreadToolBar::imageName(9, true, false, false), QStringLiteral("menu_btn_day_nt.png"));

    // The font mark moves only for 6, 7 and 8; a stored size outside 0..2
    // leaves it.
    panel.updateFont(6);
    // Kept as the place the mark must hold through the calls below that should not move it.
    const int underF1 = panel.fontIndicator()->geometry().center().x();
    EXPECT_EQ(underF1, panel.button(6)->geometry().center().x());
    panel.updateFont(5);
    panel.updateFont(9);
    EXPECT_EQ(panel.fontIndicator()->geometry().center().x(), underF1);
    // Size 7 has no button, and updateStatus then leaves the mark where it was.
    settings->setFontType(7);
    panel.updateStatus(false, false);
    EXPECT_EQ(panel.fontIndicator()->geometry().center().x(), underF1);
    settings->setFontType(1);

    // The hints by the strip's offset.
    struct HintCase
    {
        int offset;
        bool first;
        bool second;
    };
    // At the start one hint shows, in the middle both, and near the end the other alone.
    for (const HintCase &c : {HintCase{0, true, false}, HintCase{300, true, true}, HintCase{510, false, true}}) {
        panel.scrollStripToVisible(c.offset, ThreadToolBar::kWidth, false);
        // This one-pixel range already lies in view after the first call, so it must not move the
        // strip.
        panel.scrollStripToVisible(c.offset, 1, false);
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(panel.stripOffset(), c.offset);
        // The panel is never shown in this test, so isVisible would be false throughout;
        // isVisibleTo asks whether the hint would show with it.
        EXPECT_EQ(panel.scroolIndicator1()->isVisibleTo(&panel), c.first);
        EXPECT_EQ(panel.scroolIndicator2()->isVisibleTo(&panel), c.second);
    }

    // The outside touch is reported once.
    panel.touchOutside();
    // A second touch, as may come while the panel is on its way out, must not report again.
    panel.touchOutside();
    EXPECT_EQ(reported, QList<int>{14});

    // Without a block no option does anything.
    panel.setBlock({});
    panel.scrollStripToVisible(320, 320, false);
    // With no block set the press must neither fail nor scroll the strip from 320.
    panel.optionSelect(9);
    EXPECT_EQ(panel.stripOffset(), 320);
}

// A share item counts as null only when both parts are missing; text or a picture alone is enough.
TEST(ReaderShareItem, EmptyTextAndNoPictureIsNull)
{
    EXPECT_TRUE(WBShareItem().isNULL());
    EXPECT_TRUE(WBShareItem(QString(""), QImage()).isNULL());
    EXPECT_FALSE(WBShareItem(QStringLiteral("x"), QImage()).isNULL());
    // The pixels are never filled in, since only the presence of an image matters here.
    QImage picture(2, 2, QImage::Format_RGB32);
    EXPECT_FALSE(WBShareItem(QString(), picture).isNULL());
}

// The copied text must be an address as a whole once its ends are trimmed. One inside a sentence,
// plain words with a dot, or an overlong text of 7 + 2,000 + 8 = 2,015 characters gives no link.
TEST(ReaderTextMenuParts, CopiedTextAsksToOpenOnlyAFullAddress)
{
    struct Case
    {
        QString text;
        // Empty when the text should not lead to a question.
        QString link;
    };
    const QList<Case> cases = {
        {QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml"),
         QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml")},
        {QStringLiteral("  https://outside.example/a \n"), QStringLiteral("https://outside.example/a")},
        {QStringLiteral("see http://nodot"), QString()},
        {QStringLiteral("plain words."), QString()},
        {QStringLiteral("http://") + QString(2000, QLatin1Char('a')) + QStringLiteral(".example"), QString()},
    };
    for (const Case &c : cases) {
        // Cut to 40 characters, so the overlong case does not flood a failure's output.
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(ReaderTextMenu::linkInCopiedText(c.text), c.link);
    }
}

TEST(ReaderTextMenuParts, CopyPutsTheCleanTextOnTheClipboardAndAsksForAddresses)
{
    platform::ScopedAlertPresenter alerts;
    QStringList messages;
    QStringList opened;
    // The menu reaches its screen through these callbacks alone, so it can be tested here without
    // one.
    ReaderTextMenu::Host host;
    host.message = [&](const QString &text) { messages << text; };
    host.openInBrowser = [&](const QString &address) { opened << address; };
    host.askToOpenCopiedLink = true;
    ReaderTextMenu menu(host);

    // Only whitespace remains nothing once cleaned, and the reader is told so instead of being
    // told of a copy.
    menu.copy(QStringLiteral("\t\n"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("无内容")});

    messages.clear();
    menu.copy(QStringLiteral("正文\n第二行"));
    // The line break is removed and no space takes its place, so the two lines run together.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("正文第二行"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("拷贝到剪切板成功！")});
    EXPECT_TRUE(alerts.presenter().asked().isEmpty());

    // Scripted before the copy, because the question is asked and answered within the call; the
    // checks below do not wait.
    alerts.presenter().answer(1);
    menu.copy(QStringLiteral("http://outside.example/page.html"));
    ASSERT_EQ(alerts.presenter().asked().size(), 1);
    EXPECT_EQ(alerts.presenter().asked()[0].title, QStringLiteral("使用内部浏览器打开该链接？"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://outside.example/page.html")});

    // 2,000 characters with an address: copied, never asked.
    alerts.presenter().clear();
    // The address and its space are 24 characters, so with 1,990 more the text has 2,014, too long
    // to be offered as a link.
    menu.copy(QStringLiteral("http://outside.example/ ") + QString(1990, QLatin1Char('x')));
    EXPECT_TRUE(alerts.presenter().asked().isEmpty());
}

// The rows fix the order of the steps. Breaks go first: the third selection has 12 characters with
// them and keeps all eight of its own. Trimming follows the cut: the last has 12, its first ten
// end in a space, and nine remain.
TEST(ReaderTextMenuParts, PhraseDescriptionIsCutOnlyWhenLongerThanTen)
{
    struct Case
    {
        QString selection;
        QString des;
    };
    const QList<Case> cases = {
        {QStringLiteral("一二三四五六七八九十"), QStringLiteral("一二三四五六七八九十")},
        {QStringLiteral("一二三四五六七八九十壹贰叁肆"), QStringLiteral("一二三四五六七八九十")},
        {QStringLiteral("一\n二\n三\n四\n五六七八"), QStringLiteral("一二三四五六七八")},
        {QStringLiteral("  短句  "), QStringLiteral("短句")},
        {QStringLiteral("一二三四五六七八九 十一"), QStringLiteral("一二三四五六七八九")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        EXPECT_EQ(ReaderTextMenu::phraseDescription(c.selection), c.des);
    }
}

TEST(ReaderTextMenuParts, SavedPhraseGoesToTheTopOfTheReadersList)
{
    // Gives the phrase list a home folder of its own, so the reader's real one is left alone.
    test::ScopedHome home;
    const QString thirty = QString(30, QChar(0x5b57));
    // The answer has three states: true for saved, false for a list that could not be written, and
    // empty when there was no phrase to save.
    ASSERT_EQ(ReaderTextMenu::savePhrase(thirty), std::optional<bool>(true));
    auto manager = BBSComWordManager::customWordManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->getWords().first()->content(), thirty);
    // Thirty characters are kept in full as the content, while the description shown for them
    // stops at ten.
    EXPECT_EQ(manager->getWords().first()->des(), thirty.left(10));
    EXPECT_FALSE(ReaderTextMenu::savePhrase(QString()).has_value());

    // A reader's list without a version can't be written: the failure shows.
    PropertyList::writeFile(BBSComWordManager::customWordsPath(),
                            QVariantMap{{QStringLiteral("list"), QVariantList{}}});
    EXPECT_EQ(ReaderTextMenu::savePhrase(QStringLiteral("x")), std::optional<bool>(false));
}

TEST(ReaderTextMenuParts, SearchEscapesTheTextAsAQueryValueInGB18030)
{
    // The space, &, = and # would each end or split a query value if they were left as they are.
    const QUrl url = ReaderTextMenu::searchURL(QStringLiteral("中文 a&b=c#"));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), ServiceHosts::host(ServiceHosts::Service::WebSearch));
    EXPECT_EQ(url.path(), QStringLiteral("/ssid=0/from=") + ReaderTextMenu::partnerCode() + QStringLiteral("/bd_pade_type/s"));
    // "中文" is D6D0 CEC4 in GB 18030.
    EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("word=%D6%D0%CE%C4%20a%26b%3Dc%23"));
    // Without text there is nothing to search for, and the invalid address tells the caller so.
    EXPECT_FALSE(ReaderTextMenu::searchURL(QString()).isValid());
}

TEST(ReaderBrowserCookies, OnlyTheThreadsOwnForumHostGetsMatchingCookies)
{
    const QUrl thread(QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml"));
    // The four cookies differ in one point each: sid matches widely, scoped has a path, secure
    // needs https and old has expired.
    QNetworkCookie sid("sid", "1");
    sid.setDomain(QStringLiteral(".dravik.example"));
    sid.setPath(QStringLiteral("/"));
    QNetworkCookie scoped("scoped", "2");
    scoped.setDomain(QStringLiteral("bbs.dravik.example"));
    // Matches whole path segments: /member/x lies under it, while /memberx merely starts with the
    // same letters.
    scoped.setPath(QStringLiteral("/member"));
    QNetworkCookie secure("secure", "3");
    secure.setDomain(QStringLiteral(".dravik.example"));
    secure.setPath(QStringLiteral("/"));
    secure.setSecure(true);
    QNetworkCookie old("old", "4");
    old.setDomain(QStringLiteral(".dravik.example"));
    old.setPath(QStringLiteral("/"));
    // Expired a day ago, so it appears in no row below, although its domain and path fit.
    old.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
    const QList<QNetworkCookie> cookies = {sid, scoped, secure, old};

    struct Case
    {
        QString link;
        QStringList names;
    };
    const QList<Case> cases = {
        {QStringLiteral("http://bbs.dravik.example/echo"), {QStringLiteral("sid")}},
        {QStringLiteral("http://bbs.dravik.example/member/x"), {QStringLiteral("sid"), QStringLiteral("scoped")}},
        {QStringLiteral("http://bbs.dravik.example/memberx"), {QStringLiteral("sid")}},
        {QStringLiteral("https://bbs.dravik.example/echo"), {QStringLiteral("sid"), QStringLiteral("secure")}},
        {QStringLiteral("http://BBS.dravik.example/echo"), {QStringLiteral("sid")}},
        {QStringLiteral("http://bbs.dravik.example.evil.example/echo"), {}},
        {QStringLiteral("http://evilbbs.dravik.example/echo"), {}},
        {QStringLiteral("http://www.dravik.example/echo"), {}},
        {QStringLiteral("http://outside.example/echo"), {}},
        {QStringLiteral("ftp://bbs.dravik.example/echo"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        QStringList names;
        for (const QNetworkCookie &cookie : InsideWebViewController::cookiesForLink(cookies, QUrl(c.link), thread))
            names << QString::fromLatin1(cookie.name());
        // Compares the order as well: the chosen cookies keep the order of the list they came
        // from.
        EXPECT_EQ(names, c.names);
    }
}

} // namespace

namespace {

TEST(ReaderPageMenuView, TypedNumbersOutsideThePagesAreRefusedWithATip)
{
    platform::Window window;
    window.show();
    // Tips are collected for the whole process, so earlier ones must go before the first is read.
    NLBaseAlert::resetTips();
    MenuView menu;
    menu.setTotalRow(5);
    QList<int> fired;
    menu.setMenuBlock([&](int page) { fired << page; });
    EXPECT_EQ(menu.tableView()->rowCount(), 5);
    // Rows count from 0 and pages from 1, so row 4 of five is page 5.
    EXPECT_EQ(menu.rowText(4), QStringLiteral("直接阅读第5页"));

    // One below the range, one above it, an empty field and a negative number: each must leave the
    // block uncalled.
    for (const QString &typed : {QStringLiteral("0"), QStringLiteral("6"), QStringLiteral(""), QStringLiteral("-1")}) {
        menu.pageField()->setText(typed);
        menu.goToPage();
    }
    EXPECT_TRUE(fired.isEmpty());
    ASSERT_FALSE(tips().isEmpty());
    EXPECT_EQ(tips().value(0), QStringLiteral("请输入1到5之间的页码"));
    NLBaseAlert::resetTips();

    menu.pageField()->setText(QStringLiteral("5"));
    menu.goToPage();
    // An accepted page ends the menu: neither a second press nor an outside touch may report
    // again.
    menu.goToPage();
    menu.touchOutside();
    EXPECT_EQ(fired, QList<int>{5});
    // A row always fires.
    menu.selectRow(1);
    // Rows are not held to that single report: row 1 gives page 2 on both presses, even after the
    // menu has fired.
    menu.selectRow(1);
    EXPECT_EQ(fired, (QList<int>{5, 2, 2}));
}

TEST(ReaderPageMenuView, AnOutsideTouchClosesOnceAndTheArrowFollowsTheHeight)
{
    MenuView menu;
    menu.setTotalRow(1);
    QList<int> fired;
    menu.setMenuBlock([&](int page) { fired << page; });
    menu.touchOutside();
    menu.touchOutside();
    // -1 stands for closing without a page, so it can't be mistaken for a page number, and the
    // second touch adds nothing.
    EXPECT_EQ(fired, QList<int>{-1});

    for (const QSize size : {QSize(200, 250), QSize(200, 120), QSize(200, 400)}) {
        // The bubble and its arrow together must fill the height exactly, whether the menu is
        // lower or taller than 250; a fixed arrow position would miss the bottom edge.
        const QRectF bounds = MenuView::bubblePath(size, 60).boundingRect();
        EXPECT_DOUBLE_EQ(bounds.bottom(), size.height());
        EXPECT_DOUBLE_EQ(bounds.top(), 0);
    }
}

} // namespace

TEST_F(ReaderActions, PageMenuOpensOverTheBarAndLoadsTheChosenPage)
{
    screen->showNav();
    // Both looks are opened and closed in turn; the place of the menu must not depend on the
    // theme.
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        screen->choosePage();
        MenuView *menu = screen->pageMenu()->choosePageMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->totalRow(), 3);
        // As with the options panel, the menu's last row lies directly above the bar's first.
        EXPECT_EQ(menu->geometry().bottom() + 1, screen->whiteToolbar()->geometry().top());
        // The arrow points at the page button.
        const int buttonX = screen->choosePageBtn()->mapTo(screen->view(), screen->choosePageBtn()->rect().center()).x();
        // touchX counts from the menu's own left edge, so the menu's x is added before it is
        // compared with the button's centre in the screen.
        EXPECT_EQ(menu->geometry().x() + menu->touchX(), buttonX);
        test::saveScreenshot(screen->view(), night ? QStringLiteral("reader-page-menu-night")
                                                   : QStringLiteral("reader-page-menu-day"));
        screen->hideChoosePageMenu(false);
    }
    Settings::defaultSetting()->setNight(false);

    screen->choosePage();
    // Row 1 is page 2. The choice closes the menu and starts the load within the call, so nothing
    // is waited for.
    screen->pageMenu()->choosePageMenu()->selectRow(1);
    EXPECT_FALSE(screen->isShowingAnyPopView());
    EXPECT_EQ(screen->loadingPage(), 2);
}

TEST_F(ReaderActions, MoreGoodThingsOpensTheOtherProductsStorePageInTheBrowser)
{
    // An application delegate whose store identifier the test can change between calls.
    class Edition : public BBSDelegate
    {
    public:
        QString id;
        QString otherAppID() const override { return id; }
    } edition;
    // The shared pointer now refers to a local object, so it must be taken back before the test
    // returns.
    BBSDelegate::setApplicationDelegate(&edition);
    // Notes the addresses and opens no real browser.
    platform::ScopedUrlOpener browser;

    // With a store identifier: its page on the store's web site, in the
    // system browser.
    edition.id = QStringLiteral("100000002");
    screen->gotoDownloadKelp();
    ASSERT_EQ(browser.opener().opened().size(), 1);
    EXPECT_EQ(browser.opener().opened().first(), AppStore::productPageUrl(QStringLiteral("100000002")));
    EXPECT_TRUE(browser.opener().opened().first().path().endsWith(QStringLiteral("/app/id100000002")));
    EXPECT_TRUE(messages.texts().isEmpty());

    // Without one, or when no browser takes it: a message, not silence.
    browser.opener().clear();
    edition.id.clear();
    screen->gotoDownloadKelp();
    // With an empty identifier no address is built and the browser is not even asked.
    EXPECT_TRUE(browser.opener().opened().isEmpty());
    edition.id = QStringLiteral("100000002");
    // The browser now refuses, so the identifier is good and the opening itself is what fails.
    browser.opener().setAnswer(false);
    screen->gotoDownloadKelp();
    // One message for each of the two failures, in the same words, and none from the successful
    // call before them.
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("暂无推荐应用")));
    BBSDelegate::setApplicationDelegate(nullptr);
}
