/*
 * Checks that a waiting overlay shows and hides together with its spinner, survives being shown
 * again while it fades, and has little of the screen beneath painted again. The first test runs
 * with instant animations; the other two turn them off, since they look at what happens during a
 * fade.
 */
#include "platform/Animations.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ProgressHUD.h"
#include "support/TestSupport.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The screen under the overlay: it notes what of it is painted again.
class Beneath : public QWidget
{
public:
    using QWidget::QWidget;
    // Grows with each paint until a test empties it, so several small paints add up to the area
    // they touched together.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

TEST(UiProgressHUDTest, ShowsASpinnerAndGoesAwayWhenHidden)
{
    ScopedInstantAnimations instant;
    QWidget screen;
    screen.resize(375, 603);
    screen.show();
    auto *hud = new ProgressHUD(&screen);
    // The overlay is given the screen's size by hand and starts hidden; it appears only on show().
    hud->setGeometry(screen.rect());
    auto *spinner = hud->findChild<ActivityIndicatorView *>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(hud->isVisible());

    hud->show(true);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(hud->isShowing());
    EXPECT_TRUE(spinner->isAnimating());
    // Compared in the overlay's coordinates, since the spinner's own position counts from its
    // parent.
    EXPECT_EQ(spinner->mapTo(hud, spinner->rect().center()), hud->rect().center());

    hud->hide(true);
    // With instant animations the fade is over when hide() returns. The spinner must stop as well,
    // or it would go on running unseen.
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
    // The condition is never true, so this simply lets 400 ms of events pass. The end of the
    // abandoned fade-out would hide the overlay in that time if show() had not called it off.
    test::waitUntil([]() { return false; }, 400);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(hud->isShowing());
}

TEST(UiProgressHUDTest, ItsFadeAndSpinnerRepaintOnlyTheSquareBeneath)
{
    ScopedInstantAnimations restore;
    Animations::setInstant(false);
    Beneath screen;
    screen.resize(375, 603);
    auto *hud = new ProgressHUD(&screen);
    hud->setGeometry(screen.rect());
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Showing the overlay paints the screen beneath it once, whole.
    screen.painted = QRegion();
    hud->show(true);
    // That first whole paint is waited for and then thrown away in the loop; left in, it would
    // hide what the later steps paint.
    ASSERT_TRUE(test::waitUntil([&] { return !screen.painted.isEmpty(); }));
    // The square, 80 points in the middle, give or take its edge.
    const QRect square = QRect(0, 0, 82, 82).translated(screen.rect().center() - QPoint(41, 41));

    // The next paints: a step of the fade in or of the spinner, then one of
    // the fade out.
    for (const bool fading : {false, true}) {
        SCOPED_TRACE(fading ? "fading out" : "spinning");
        screen.painted = QRegion();
        if (fading)
            hud->hide(true);
        // Without this wait an empty region would be compared, and nothing would have been tested.
        ASSERT_TRUE(test::waitUntil([&] { return !screen.painted.isEmpty(); }));
        const QRect painted = screen.painted.boundingRect();
        EXPECT_TRUE(square.contains(painted))
            << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
    }
}

} // namespace
