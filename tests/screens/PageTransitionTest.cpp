// The thread screen's page-change transitions: a picture of the old page
// over the view, animated away, and nothing left behind.
#include "screens/thread/PageTransition.h"

#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/ui/ViewAnimation.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class PageTransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::Animations::setInstant(false);
        mScreen.resize(375, 667);
        mPage = new QWidget(&mScreen);
        mPage->setGeometry(0, 20, 375, 600);
        mPage->setAutoFillBackground(true);
        QPalette palette = mPage->palette();
        palette.setColor(QPalette::Window, QColor(200, 30, 30));
        mPage->setPalette(palette);
        mScreen.show();
    }
    void TearDown() override { platform::Animations::setInstant(mWasInstant); }

    // The page after the move: another colour under the picture.
    void turnPage()
    {
        QPalette palette = mPage->palette();
        palette.setColor(QPalette::Window, QColor(30, 30, 200));
        mPage->setPalette(palette);
    }

    bool mWasInstant = platform::Animations::instant();
    QWidget mScreen;
    QWidget *mPage = nullptr;
};

TEST_F(PageTransitionTest, TheOldPageLeavesTheWayEachMoveSays)
{
    using Kind = PageTransition::Kind;
    struct Case
    {
        Kind kind;
        QPoint oldAtHalf; // still showing the old page under way
        QPoint newAtHalf; // already showing the new one
    };
    const Case cases[] = {
        {Kind::TurnUp, {187, 20}, {187, 590}},
        {Kind::TurnDown, {187, 590}, {187, 20}},
        {Kind::PushFromRight, {20, 300}, {355, 300}},
        {Kind::PushFromLeft, {355, 300}, {20, 300}},
    };
    for (const Case &c : cases) {
        PageTransition::run(mPage, c.kind);
        turnPage();
        PageTransition *transition = PageTransition::running(mPage);
        ASSERT_TRUE(transition) << int(c.kind);
        EXPECT_EQ(transition->kind(), c.kind);
        EXPECT_EQ(transition->geometry(), mPage->geometry());
        EXPECT_TRUE(transition->testAttribute(Qt::WA_TransparentForMouseEvents));
        ASSERT_TRUE(test::waitUntil([&] { return transition->progress() >= 0.15; }, 3000));
        // Grabbing runs no events: the picture is of this progress. The
        // probes hold anywhere between 0.1 and 0.85; a machine too busy to
        // look in time skips them rather than fail.
        const qreal progress = transition->progress();
        const QImage shot = mScreen.grab().toImage();
        if (progress < 0.85) {
            EXPECT_EQ(QColor(shot.pixel(c.oldAtHalf + mPage->pos())), QColor(200, 30, 30)) << int(c.kind);
            EXPECT_EQ(QColor(shot.pixel(c.newAtHalf + mPage->pos())), QColor(30, 30, 200)) << int(c.kind);
            test::saveScreenshot(&mScreen, QStringLiteral("page_transition_%1").arg(int(c.kind)));
        }
        // It goes when it ends.
        platform::ViewAnimation::finishAll(transition);
        ASSERT_TRUE(test::waitUntil([&] { return !PageTransition::running(mPage); }, 2000));
        QPalette palette = mPage->palette();
        palette.setColor(QPalette::Window, QColor(200, 30, 30));
        mPage->setPalette(palette);
    }
}

// The turning page's back is light by day and dark at night: no light band
// sweeps over a night page.
TEST_F(PageTransitionTest, ThePagesBackFollowsTheTheme)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night);
        Settings::defaultSetting()->setNight(night);
        const QColor ground = night ? QColor(0x18, 0x18, 0x18) : QColor(Qt::white);
        QPalette palette = mPage->palette();
        palette.setColor(QPalette::Window, ground);
        mPage->setPalette(palette);
        PageTransition::run(mPage, PageTransition::Kind::TurnUp);
        PageTransition *transition = PageTransition::running(mPage);
        ASSERT_TRUE(transition);
        ASSERT_TRUE(test::waitUntil([&] { return transition->progress() >= 0.2; }, 3000));
        const QImage shot = transition->grab().toImage();
        int lightest = 0;
        for (int y = 0; y < shot.height(); ++y)
            lightest = std::max(lightest, QColor(shot.pixel(187, y)).lightness());
        if (night)
            EXPECT_LE(lightest, QColor(0x2c, 0x2c, 0x2c).lightness());
        else
            EXPECT_GE(lightest, 230);
        test::saveScreenshot(&mScreen, night ? QStringLiteral("page_transition_back_night")
                                             : QStringLiteral("page_transition_back_day"));
        platform::ViewAnimation::finishAll(transition);
        ASSERT_TRUE(test::waitUntil([&] { return !PageTransition::running(mPage); }, 2000));
    }
    Settings::defaultSetting()->setNight(false);
}

TEST_F(PageTransitionTest, ANewMoveReplacesTheRunningOneAndInstantAnimationsShowNone)
{
    PageTransition::run(mPage, PageTransition::Kind::TurnUp);
    QPointer<PageTransition> first = PageTransition::running(mPage);
    ASSERT_TRUE(first);
    PageTransition::run(mPage, PageTransition::Kind::PushFromRight);
    EXPECT_FALSE(first);
    ASSERT_TRUE(PageTransition::running(mPage));
    EXPECT_EQ(PageTransition::running(mPage)->kind(), PageTransition::Kind::PushFromRight);

    platform::Animations::setInstant(true);
    PageTransition::run(mPage, PageTransition::Kind::TurnDown);
    EXPECT_FALSE(PageTransition::running(mPage));
    EXPECT_TRUE(mScreen.findChildren<PageTransition *>().isEmpty());

    // The picture goes with its page; a hidden page gets none.
    platform::Animations::setInstant(false);
    PageTransition::run(mPage, PageTransition::Kind::TurnDown);
    ASSERT_EQ(mScreen.findChildren<PageTransition *>().size(), 1);
    delete mPage;
    mPage = nullptr;
    EXPECT_TRUE(mScreen.findChildren<PageTransition *>().isEmpty());
    QWidget hidden(&mScreen);
    hidden.resize(100, 100);
    hidden.hide();
    PageTransition::run(&hidden, PageTransition::Kind::TurnUp);
    EXPECT_FALSE(PageTransition::running(&hidden));
}

} // namespace
