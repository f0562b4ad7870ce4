// The desktop window's life cycle as the application delegate hears it.

#include "ShellFixture.h"

#include "shell/ApplicationLifecycle.h"

#include <QCloseEvent>
#include <QFocusEvent>

namespace {

const QStringList kBackground{QStringLiteral("review.reset"), QStringLiteral("prompt.end"),
                              QStringLiteral("settings.save"), QStringLiteral("weather.exit"),
                              QStringLiteral("favorites.save"), QStringLiteral("history.save")};

} // namespace

class ShellWindowLifecycleTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Settings::defaultSetting()->setHasWeather(false);
        mServices->networkUp = false;
        AppDelegate &delegate = makeDelegate();
        mLifecycle = std::make_unique<ApplicationLifecycle>(&delegate);
        mLifecycle->launch();
        mWindow = delegate.window();
        takeCalls();
    }

    void TearDown() override
    {
        mLifecycle.reset();
        ShellFixture::TearDown();
    }

    static QStringList foreground()
    {
        return {QStringLiteral("prompt.start(VTNavigationController,123456789)"),
                QStringLiteral("rating.count(123456789)"), QStringLiteral("review.ask"),
                QStringLiteral("rules.refresh"), QStringLiteral("ad.request")};
    }

    std::unique_ptr<ApplicationLifecycle> mLifecycle;
    QPointer<platform::Window> mWindow;
};

TEST_F(ShellWindowLifecycleTest, LaunchMakesTheApplicationActive)
{
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Active);
    ASSERT_TRUE(mWindow);
    EXPECT_TRUE(mWindow->isVisible());
}

TEST_F(ShellWindowLifecycleTest, MinimisingGoesToTheBackgroundAndRestoringComesBack)
{
    mWindow->showMinimized();
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Background);
    EXPECT_EQ(takeCalls(), kBackground);

    mWindow->showNormal();
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Active);
    EXPECT_EQ(takeCalls(), foreground());
}

TEST_F(ShellWindowLifecycleTest, HidingGoesToTheBackgroundOnceAndShowingComesBack)
{
    mWindow->hide();
    mWindow->showMinimized();
    EXPECT_EQ(takeCalls(), kBackground);
    mWindow->showNormal();
    mWindow->show();
    EXPECT_EQ(takeCalls(), foreground());
}

TEST_F(ShellWindowLifecycleTest, AFocusChangeIsNeither)
{
    QFocusEvent out(QEvent::FocusOut);
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(mWindow, &out);
    QCoreApplication::sendEvent(mWindow, &deactivate);
    QCoreApplication::sendEvent(mWindow, &activate);
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Active);
    EXPECT_TRUE(takeCalls().isEmpty());
}

TEST_F(ShellWindowLifecycleTest, ClosingQuitsWithoutAStopInTheBackground)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(mWindow, &close);
    mWindow->hide();
    EXPECT_TRUE(takeCalls().isEmpty());
    mLifecycle->terminate();
    mLifecycle->terminate();
    const QStringList calls = takeCalls();
    EXPECT_EQ(calls.first(), QStringLiteral("prompt.end"));
    EXPECT_EQ(calls.last(), QStringLiteral("ad.release"));
    EXPECT_EQ(calls.count(QStringLiteral("ad.release")), 1);
    EXPECT_TRUE(calls.contains(QStringLiteral("favorites.save")));
    EXPECT_TRUE(calls.contains(QStringLiteral("history.save")));
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Terminated);
}

TEST_F(ShellWindowLifecycleTest, ARefusedCloseLeavesMinimisingAndRestoringCounting)
{
    // The window says no to the close (as one with unsaved work would).
    class Refuse : public QObject
    {
    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            event->ignore();
            return true;
        }
    } refuse;
    // The life cycle hears of the close first, as it does of any.
    mWindow->removeEventFilter(mLifecycle.get());
    mWindow->installEventFilter(&refuse);
    mWindow->installEventFilter(mLifecycle.get());

    EXPECT_FALSE(mWindow->close());
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(mWindow->isVisible());
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Active);

    mWindow->showMinimized();
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Background);
    EXPECT_EQ(takeCalls(), kBackground);
    mWindow->showNormal();
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Active);
    EXPECT_EQ(takeCalls(), foreground());
    mWindow->removeEventFilter(&refuse);
}
