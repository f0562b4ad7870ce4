// The floating status message: what shows it, where, and when it goes.

#include "ShellFixture.h"

#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace {

void postMessage(const QVariant &object)
{
    platform::NotificationCenter::defaultCenter()->post(
        QString::fromLatin1(BBSDelegate::kStatusBarMessageNotification), object);
}

} // namespace

class ShellStatusMessageTest : public ShellFixture
{
protected:
    AppDelegate &launched()
    {
        AppDelegate &delegate = makeDelegate();
        delegate.didFinishLaunchingWithOptions({});
        return delegate;
    }
};

TEST_F(ShellStatusMessageTest, ATextShowsInTheMiddleOfTheWindow)
{
    AppDelegate &delegate = launched();
    postMessage(QStringLiteral("回复成功！"));
    ASSERT_TRUE(delegate.isMessageShown());
    EXPECT_EQ(delegate.tipLabel()->text(), QStringLiteral("回复成功！"));
    QWidget *panel = delegate.messageView();
    EXPECT_EQ(panel->parentWidget(), delegate.window());
    EXPECT_EQ(panel->size(), QSize(300, 30));
    EXPECT_EQ(panel->geometry().center().x() + 1, delegate.window()->width() / 2);
    test::saveScreenshot(delegate.window(), QStringLiteral("shell-status-message"));
}

// A long message is never cut: the panel widens to the window and wraps.
TEST_F(ShellStatusMessageTest, ALongMessageWidensAndWrapsTheWholeText)
{
    AppDelegate &delegate = launched();
    const QString text = QStringLiteral("系统钥匙串不可用，帐号密码只保存在本次运行中，下次启动需要重新登录；请开启钥匙串后重新启动程序再退出。");
    postMessage(text);
    ASSERT_TRUE(delegate.isMessageShown());
    QWidget *panel = delegate.messageView();
    QLabel *label = delegate.tipLabel();
    EXPECT_EQ(label->text(), text);
    EXPECT_GT(panel->width(), 300);
    EXPECT_LE(panel->width(), delegate.window()->width());
    EXPECT_GE(panel->x(), 0);
    EXPECT_TRUE(label->wordWrap());
    // Every line of the text fits in the panel.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(label->height(), 30);
    test::saveScreenshot(delegate.window(), QStringLiteral("shell-status-message-long"));

    // A short one afterwards gets the small panel back.
    postMessage(QStringLiteral("回复成功！"));
    EXPECT_EQ(panel->size(), QSize(300, 30));
}

TEST_F(ShellStatusMessageTest, AnythingButANonEmptyTextIsIgnored)
{
    AppDelegate &delegate = launched();
    for (const QVariant &object : {QVariant(42), QVariant(QStringLiteral("")), QVariant(QString()), QVariant()}) {
        postMessage(object);
        EXPECT_FALSE(delegate.isMessageShown()) << object.typeName();
    }
}

TEST_F(ShellStatusMessageTest, TheMessageHidesAfterItsDelay)
{
    platform::ScopedTimeScale scale(0.1);
    AppDelegate &delegate = launched();
    QElapsedTimer clock;
    clock.start();
    delegate.popAppMessageStatusBar(QStringLiteral("一"));
    ASSERT_TRUE(delegate.isMessageShown());
    ASSERT_TRUE(test::waitUntil([&] { return !delegate.isMessageShown(); }, 3000));
    // 3.0 s, scaled (a coarse timer may fire up to 5 % early).
    EXPECT_GE(clock.elapsed(), 280);
}

TEST_F(ShellStatusMessageTest, ASecondMessageReplacesTheFirstAndRestartsTheDelay)
{
    platform::ScopedTimeScale scale(0.1);
    AppDelegate &delegate = launched();
    QElapsedTimer clock;
    clock.start();
    delegate.popAppMessageStatusBar(QStringLiteral("一"), 3.0);
    test::waitUntil([&] { return clock.elapsed() >= 100; }, 1000);
    const qint64 second = clock.elapsed();
    delegate.popAppMessageStatusBar(QStringLiteral("二"), 6.0);
    EXPECT_EQ(delegate.tipLabel()->text(), QStringLiteral("二"));
    // Past the first message's hide (300 ms) the panel is still there.
    test::waitUntil([&] { return clock.elapsed() >= 450; }, 1000);
    EXPECT_TRUE(delegate.isMessageShown());
    ASSERT_TRUE(test::waitUntil([&] { return !delegate.isMessageShown(); }, 3000));
    EXPECT_GE(clock.elapsed() - second, 560);
}

TEST_F(ShellStatusMessageTest, AMessageDuringTheFadeOutStaysShown)
{
    platform::Animations::setInstant(false);
    platform::ScopedTimeScale scale(0.2);
    AppDelegate &delegate = launched();
    delegate.showAppMessageStatusBar(QStringLiteral("一"), false, 0);
    auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(delegate.messageView()->graphicsEffect());
    ASSERT_TRUE(opacity);
    ASSERT_TRUE(test::waitUntil([&] { return opacity->opacity() >= 1.0; }, 2000));

    delegate.hideAppMessageStatusBar();
    ASSERT_TRUE(delegate.isMessageFadingOut());
    delegate.showAppMessageStatusBar(QStringLiteral("二"), false, 0);
    EXPECT_FALSE(delegate.isMessageFadingOut());

    // Well past the fade-out's end (100 ms) the new message is on screen.
    QElapsedTimer clock;
    clock.start();
    test::waitUntil([&] { return clock.elapsed() >= 300; }, 1000);
    EXPECT_TRUE(delegate.isMessageShown());
    EXPECT_EQ(delegate.tipLabel()->text(), QStringLiteral("二"));
    EXPECT_DOUBLE_EQ(opacity->opacity(), 1.0);
    platform::Animations::setInstant(true);
}

TEST_F(ShellStatusMessageTest, WithoutAWindowNothingShows)
{
    AppDelegate &delegate = makeDelegate(config(), false);
    delegate.popAppMessageStatusBar(QStringLiteral("一"));
    EXPECT_FALSE(delegate.isMessageShown());
}
