#include "platform/Animations.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ProgressHUD.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(UiProgressHUDTest, ShowsASpinnerAndGoesAwayWhenHidden)
{
    ScopedInstantAnimations instant;
    QWidget screen;
    screen.resize(375, 603);
    screen.show();
    auto *hud = new ProgressHUD(&screen);
    hud->setGeometry(screen.rect());
    auto *spinner = hud->findChild<ActivityIndicatorView *>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(hud->isVisible());

    hud->show(true);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(hud->isShowing());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->geometry().center(), hud->rect().center());

    hud->hide(true);
    EXPECT_FALSE(hud->isVisible());
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isVisible());
}

TEST(UiProgressHUDTest, ShowingAgainDuringTheFadeOutKeepsItShown)
{
    ScopedInstantAnimations restore;
    Animations::setInstant(false);
    QWidget screen;
    screen.resize(375, 603);
    screen.show();
    auto *hud = new ProgressHUD(&screen);
    hud->setGeometry(screen.rect());
    hud->show(false);
    hud->hide(true);
    hud->show(true);
    test::waitUntil([]() { return false; }, 400);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(hud->isShowing());
}

} // namespace
