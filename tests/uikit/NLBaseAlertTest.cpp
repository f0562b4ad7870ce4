/*
 * Checks the alerts, action sheets and floating tips of NLBaseAlert. The alert tests use a
 * scripted presenter: a test may set the button number to answer with, makes the call, then
 * compares the recorded buttons and texts and the number that came back. The tip tests need a
 * shown window with a root controller. Tips are reached through static calls, one on screen and
 * the rest in a queue, so each tip test starts from an emptied state, and time is scaled down
 * where a tip has to run out.
 */
#include "UikitScreenFixture.h"

#include "platform/Delayed.h"
#include "platform/ScriptedAlertPresenter.h"
#include "uikit/BaseModalViewController.h"

#include <QElapsedTimer>
#include <QLabel>

using namespace platform;

namespace {

class UikitAlertTest : public ::testing::Test
{
protected:
    ScopedAlertPresenter mAlerts;
};

TEST_F(UikitAlertTest, OneButtonAndSelfClosingAlerts)
{
    NLBaseAlert::SystemAlert(QStringLiteral("发送失败"));
    NLBaseAlert::SystemAsyTimerAlert(QStringLiteral("已保存"));
    const QList<AskedAlert> &asked = mAlerts.presenter().asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).kind, AskedAlert::Notice);
    EXPECT_EQ(asked.at(0).title, QStringLiteral("发送失败"));
    EXPECT_TRUE(asked.at(0).message.isEmpty());
    EXPECT_EQ(asked.at(0).buttons, QStringList{QStringLiteral("确认")});
    EXPECT_EQ(asked.at(0).seconds, 0);
    EXPECT_EQ(asked.at(1).message, QStringLiteral("已保存"));
    EXPECT_TRUE(asked.at(1).buttons.isEmpty());
    EXPECT_DOUBLE_EQ(asked.at(1).seconds, 0.75);
}

TEST_F(UikitAlertTest, ModalAlertsNumberCancelConfirmAndOther)
{
    struct Case
    {
        const char *what;
        QString confirm;
        QString other;
        QStringList buttons;
    };
    const QString cancel = QStringLiteral("取消");
    const Case cases[] = {
        {"two buttons", QStringLiteral("确定"), QString(), {cancel, QStringLiteral("确定")}},
        {"three buttons", QStringLiteral("确定"), QStringLiteral("稍后"),
         {cancel, QStringLiteral("确定"), QStringLiteral("稍后")}},
        {"third dropped without confirm", QString(), QStringLiteral("稍后"), {cancel}},
    };
    for (const Case &c : cases) {
        mAlerts.presenter().clear();
        // The last button is tapped, so the result is the number of buttons less one: 2 with
        // cancel, confirm and other, 0 when only cancel is left. An answer serves one alert: the
        // call after the loop scripts none and gets -1.
        mAlerts.presenter().answer(int(c.buttons.size()) - 1);
        const int answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("清除缓存"), QStringLiteral("确定清除吗？"),
                                                       cancel, c.confirm, c.other);
        EXPECT_EQ(answer, c.buttons.size() - 1) << c.what;
        ASSERT_EQ(mAlerts.presenter().asked().size(), 1) << c.what;
        EXPECT_EQ(mAlerts.presenter().asked().first().buttons, c.buttons) << c.what;
        EXPECT_EQ(mAlerts.presenter().asked().first().message, QStringLiteral("确定清除吗？")) << c.what;
    }
    // Closed without a tap.
    EXPECT_EQ(NLBaseAlert::ModeAlertTitle(QStringLiteral("t"), QString(), cancel, QStringLiteral("确定")), -1);
}

TEST_F(UikitAlertTest, ActionSheetsNumberDestructiveFirstAndCancelLast)
{
    const QString cancel = QStringLiteral("取消");
    const QString destructive = QStringLiteral("放弃编辑");
    // Four buttons come out, numbered from 0: destructive 0, the two further titles 1 and 2,
    // cancel 3.
    mAlerts.presenter().answer(3);
    const int answer = NLBaseAlert::ActionSheet(NLBaseAlert::ActionSheetStyle::Default, QStringLiteral("退出编辑"),
                                                cancel, destructive, nullptr,
                                                {QStringLiteral("保存草稿"), QStringLiteral("继续")});
    EXPECT_EQ(answer, 3);
    ASSERT_EQ(mAlerts.presenter().asked().size(), 1);
    EXPECT_EQ(mAlerts.presenter().asked().first().buttons,
              (QStringList{destructive, QStringLiteral("保存草稿"), QStringLiteral("继续"), cancel}));

    // Eleven further titles are too many: only cancel and destructive stay.
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append(QStringLiteral("第%1项").arg(i));
    mAlerts.presenter().clear();
    EXPECT_EQ(NLBaseAlert::ActionSheet(NLBaseAlert::ActionSheetStyle::Default, QString(), cancel, destructive, eleven),
              -1);
    EXPECT_EQ(mAlerts.presenter().asked().first().buttons, (QStringList{destructive, cancel}));

    // The fixed-count forms end their list at the first missing title.
    mAlerts.presenter().clear();
    // The empty third title ends the list, so the fourth is dropped although it has text.
    NLBaseAlert::ActionSheetWithTitle(QString(), cancel, QString(), nullptr, QStringLiteral("一"),
                                      QStringLiteral("二"), QString(), QStringLiteral("四"));
    EXPECT_EQ(mAlerts.presenter().asked().first().buttons,
              (QStringList{QStringLiteral("一"), QStringLiteral("二"), cancel}));
}

// --- The floating tip ---

class UikitTipTest : public uikittest::ScreenFixture
{
protected:
    // resetTips() clears what an earlier test in the same process may have left, which would
    // otherwise push this test's first tip into the queue.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        NLBaseAlert::resetTips();
        mRoot = new BaseModalViewController;
        showWithRoot(mRoot);
    }

    // Gives a null string both without a tip and without a label, so the waits below can poll it
    // in the moment between two tips.
    static QString tipText()
    {
        QWidget *tip = NLBaseAlert::currentTip();
        QLabel *label = tip ? tip->findChild<QLabel *>(QStringLiteral("tipLabel")) : nullptr;
        return label ? label->text() : QString();
    }

    BaseModalViewController *mRoot = nullptr;
};

TEST_F(UikitTipTest, TipStaysAtLeastTwoSeconds)
{
    EXPECT_DOUBLE_EQ(NLBaseAlert::tipSeconds(0.5), 2.0);
    EXPECT_DOUBLE_EQ(NLBaseAlert::tipSeconds(5.0), 5.0);

    // At a tenth of the time: asked for 0.5 s (50 ms), it stays 2.0 s (200 ms).
    ScopedTimeScale scale(0.1);
    QElapsedTimer clock;
    clock.start();
    NLBaseAlert::ShowTipMessage(QStringLiteral("已复制到剪贴板"), 0.5f);
    ASSERT_NE(NLBaseAlert::currentTip(), nullptr);
    // 110 ms lies past the 50 ms asked for and well before the 200 ms due, so a tip still there
    // proves the minimum was used. Events are pumped by hand because timers fire only while events
    // are processed.
    while (clock.elapsed() < 110)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // (Only when the machine kept up: a late check proves nothing.)
    if (clock.elapsed() < 180) {
        EXPECT_NE(NLBaseAlert::currentTip(), nullptr);
    }
    EXPECT_TRUE(test::waitUntil([] { return NLBaseAlert::currentTip() == nullptr; }, 2000));
    // Timers may fire a little early (coarse timers, 5%), never near 50 ms.
    EXPECT_GE(clock.elapsed(), 180);
}

TEST_F(UikitTipTest, TipsShowOneAtATimeInTurn)
{
    // At a twentieth of the time the 2.0 s minimum lasts 100 ms, which leaves ample room within
    // the 2000 ms waits.
    ScopedTimeScale scale(0.05);
    NLBaseAlert::ShowTipMessage(QStringLiteral("第一条"));
    NLBaseAlert::ShowTipMessage(QStringLiteral("第二条"));
    NLBaseAlert::ShowTipMessage(QStringLiteral("第三条"));
    // No events have been processed by the test yet, so the first tip must go up within its own
    // call while the other two wait.
    EXPECT_EQ(tipText(), QStringLiteral("第一条"));
    EXPECT_EQ(NLBaseAlert::pendingTips(), (QStringList{QStringLiteral("第二条"), QStringLiteral("第三条")}));
    EXPECT_EQ(mWindow->findChildren<QWidget *>(QStringLiteral("tipMessage")).size(), 1);

    ASSERT_TRUE(test::waitUntil([this] { return tipText() == QStringLiteral("第二条"); }, 2000));
    EXPECT_EQ(NLBaseAlert::pendingTips(), QStringList{QStringLiteral("第三条")});
    ASSERT_TRUE(test::waitUntil([this] { return tipText() == QStringLiteral("第三条"); }, 2000));
    ASSERT_TRUE(test::waitUntil([] { return NLBaseAlert::currentTip() == nullptr; }, 2000));
    EXPECT_TRUE(NLBaseAlert::pendingTips().isEmpty());
}

TEST_F(UikitTipTest, TipSlidesUnderTheStatusBarOrToTheTop)
{
    struct Case
    {
        bool statusBarHidden;
        int top;
    };
    for (const Case c : {Case{false, 20}, Case{true, 0}}) {
        // Both turns show the same text, and a tip equal to the one on screen is dropped. Without
        // the reset the second turn would measure the first turn's tip.
        NLBaseAlert::resetTips();
        StatusBar::shared().setHidden(c.statusBarHidden);
        NLBaseAlert::ShowTipMessage(QStringLiteral("刷新失败，请检查网络或下拉再次刷新。"));
        QWidget *tip = NLBaseAlert::currentTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->parentWidget(), mWindow.get());
        // Centred across the window at a width of 320; the top is 20 under a visible status bar
        // and 0 without one.
        EXPECT_EQ(tip->geometry(), QRect((mWindow->width() - 320) / 2, c.top, 320, 40));
    }
    // The status bar object is shared by the whole process, so a hidden bar would carry over into
    // later tests.
    StatusBar::shared().setHidden(false);
    screenshot(QStringLiteral("uikit-tip"));
}

TEST_F(UikitTipTest, ATipIsAsTallAsItsText)
{
    const QString longText = QStringLiteral("钥匙串不可用：帐号密码不会被保存，下次启动需要重新登录。请在系统设置中开启后重新启动程序再退出。");
    NLBaseAlert::ShowTipMessage(longText);
    QWidget *tip = NLBaseAlert::currentTip();
    ASSERT_NE(tip, nullptr);
    auto *label = tip->findChild<QLabel *>(QStringLiteral("tipLabel"));
    ASSERT_NE(label, nullptr);
    // Every line of the text inside the label, the label inside the tip.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(tip->height(), NLBaseAlert::kTipHeight);
    // The label leaves 10 in all above and below it: a label 44 high would make a tip of 54.
    EXPECT_EQ(tip->height(), label->height() + 10);
    screenshot(QStringLiteral("uikit-tip-two-lines"));
}

TEST_F(UikitTipTest, TheSameTipAgainIsDroppedAndTheQueueIsBounded)
{
    const QString failed = QStringLiteral("刷新失败，请检查网络或下拉再次刷新。");
    // A list failing at every retry: one banner, not one per failure.
    for (int i = 0; i < 10; ++i)
        NLBaseAlert::ShowTipMessage(failed);
    EXPECT_EQ(tipText(), failed);
    EXPECT_TRUE(NLBaseAlert::pendingTips().isEmpty());
    NLBaseAlert::ShowTipMessage(QStringLiteral("第一条"));
    NLBaseAlert::ShowTipMessage(QStringLiteral("第一条"));
    NLBaseAlert::ShowTipMessage(failed);
    // The second of the two equal tips matches one that waits and the last call matches the tip on
    // screen, so one of the three calls adds to the queue.
    EXPECT_EQ(NLBaseAlert::pendingTips(), QStringList{QStringLiteral("第一条")});

    // Past the bound the oldest waiting tip goes.
    QStringList asked;
    // With the tip already waiting, four more are offered than fit: that one goes, then the first
    // three of these. No text repeats, so none is dropped as a duplicate, and the tip on screen
    // does not count against the bound.
    for (int i = 0; i < NLBaseAlert::kMaxPendingTips + 3; ++i) {
        asked << QStringLiteral("第%1条").arg(i + 2);
        NLBaseAlert::ShowTipMessage(asked.last());
    }
    EXPECT_EQ(NLBaseAlert::pendingTips(), asked.mid(asked.size() - NLBaseAlert::kMaxPendingTips));
}

TEST_F(UikitTipTest, NoWindowNoTip)
{
    mWindow->hide();
    NLBaseAlert::ShowTipMessage(QStringLiteral("看不见"));
    // A tip asked for while the window is hidden is lost, not queued, so it cannot turn up later.
    EXPECT_EQ(NLBaseAlert::currentTip(), nullptr);
    EXPECT_TRUE(NLBaseAlert::pendingTips().isEmpty());
}

} // namespace
