/*
 * Checks the message strip shown at the status bar, first through the static geometry and width
 * calculations and then on a real host widget. StatusBarWidgetTest supplies a host of 320 x 480
 * with a distinct ground colour, so that grabbed pixels tell label from host. Device profile and
 * night mode are shared by the whole process, so whatever a test changes has to be put back. A
 * last test covers the controller's choice of status bar style.
 */
#include "uikit/VTStatusBar.h"
#include "uikit/VTStatusBarViewController.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/Animations.h"
#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Orientation = VTStatusBar::Orientation;

// The bounds are those before rotation: 20 thick and as long as the edge the bar lies on, 320
// upright and 480 on its side. The centre is 10 from that edge, so upside down gives y = 480 - 10
// = 470 and LandscapeRight gives x = 320 - 10 = 310.
TEST(StatusBarVTStatusBarTest, GeometryPerOrientation)
{
    const QSizeF screen(320, 480);
    struct Case
    {
        Orientation orientation;
        qreal rotation;
        QPointF centre;
        QRectF bounds;
    };
    const Case cases[] = {
        {Orientation::Portrait, 0, {160, 10}, {0, 0, 320, 20}},
        {Orientation::PortraitUpsideDown, 180, {160, 470}, {0, 0, 320, 20}},
        {Orientation::LandscapeRight, 90, {310, 240}, {0, 0, 480, 20}},
        {Orientation::LandscapeLeft, -90, {10, 240}, {0, 0, 480, 20}},
    };
    for (const Case &c : cases) {
        const auto geometry = VTStatusBar::geometryFor(c.orientation, screen);
        // The result is optional, so it is checked before the loop body dereferences it.
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->rotation, c.rotation) << int(c.orientation);
        EXPECT_EQ(geometry->centre, c.centre) << int(c.orientation);
        EXPECT_EQ(geometry->bounds, c.bounds) << int(c.orientation);
    }
}

// Off the phone, a text of 100 gives 120, while 900 would give 920 and is cut to 768 - 20 = 748. A
// missing text counts as width 0 and leaves the 20. On a phone only the 640 x 1136 mode earns 568
// in landscape; 750 x 1334 and an unknown mode both fall back to 480.
TEST(StatusBarVTStatusBarTest, TipWidth)
{
    const std::optional<QSize> tall = QSize(640, 1136);
    const std::optional<QSize> phone6 = QSize(750, 1334);
    struct Case
    {
        std::optional<qreal> text;
        bool phone;
        Orientation orientation;
        std::optional<QSize> currentMode;
        qreal window;
        qreal expected;
    };
    const Case cases[] = {
        // On a phone the tip spans the status bar whatever its text and the
        // window: 320 upright, 568 on its side on a 640 x 1136 screen, else 480.
        {30, true, Orientation::Portrait, phone6, 375, 320},
        {500, true, Orientation::PortraitUpsideDown, tall, 320, 320},
        {30, true, Orientation::LandscapeLeft, phone6, 667, 480},
        {30, true, Orientation::LandscapeRight, tall, 568, 568},
        {30, true, Orientation::LandscapeRight, std::nullopt, 568, 480},
        // Elsewhere the text's width plus 20, at most the window's width - 20.
        {100, false, Orientation::Portrait, std::nullopt, 768, 120},
        {900, false, Orientation::Portrait, std::nullopt, 768, 748},
        {std::nullopt, false, Orientation::Portrait, std::nullopt, 768, 20},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTStatusBar::tipWidth(c.text, c.phone, c.orientation, c.currentMode, c.window), c.expected)
            << c.window << " " << int(c.orientation);
}

class StatusBarWidgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the test body runs, because a test may switch the profile to a pad and
        // TearDown() has to restore it.
        mSavedProfile = Utility::deviceProfile();
        mHost.resize(320, 480);
        mHost.setAutoFillBackground(true);
        QPalette palette = mHost.palette();
        palette.setColor(QPalette::Window, QColor(250, 250, 245));
        mHost.setPalette(palette);
        mHost.show();
    }
    void TearDown() override
    {
        Utility::setDeviceProfile(mSavedProfile);
        Settings::defaultSetting()->setNight(false);
    }

    // Slides end at once, so label frames can be read straight after showTips() or hideTips().
    platform::ScopedInstantAnimations mInstant;
    DeviceProfile mSavedProfile;
    QWidget mHost;
};

TEST_F(StatusBarWidgetTest, ShowSlidesInAndAVisibleTipOnlyChangesText)
{
    VTStatusBar bar(&mHost);
    EXPECT_FALSE(bar.isTipVisible());
    bar.showTips(QStringLiteral("已加入收藏"), 3.0);
    EXPECT_TRUE(bar.isTipVisible());
    // The label starts at y = 0 and slides down by its height to 20; hideTips() takes it back to
    // 0.
    EXPECT_EQ(bar.labelFrame(), QRectF(0, 20, 320, 20)) << "full width on a phone, just under the status bar";
    EXPECT_TRUE(bar.isHideTimerActive());
    test::saveScreenshot(&mHost, QStringLiteral("status_bar_tip"));

    // No delay is given this time, so the tip stays until hideTips() is called. The frame must not
    // change, as a second slide would start from a label already in place.
    bar.showTips(QStringLiteral("second"));
    EXPECT_EQ(bar.text(), "second");
    EXPECT_EQ(bar.labelFrame(), QRectF(0, 20, 320, 20));
    EXPECT_FALSE(bar.isHideTimerActive()) << "a new show cancels the pending hide";

    bar.hideTips();
    EXPECT_FALSE(bar.isTipVisible());
    EXPECT_EQ(bar.labelFrame().top(), 0);
}

TEST_F(StatusBarWidgetTest, HidesAfterTheDelay)
{
    VTStatusBar bar(&mHost);
    bar.showTips(QStringLiteral("tip"), 0.05);
    EXPECT_TRUE(bar.isTipVisible());
    EXPECT_TRUE(test::waitUntil([&] { return !bar.isTipVisible(); }, 2000));
}

TEST_F(StatusBarWidgetTest, PhoneTipSpansTheStatusBarNotTheWindow)
{
    mHost.resize(375, 667);
    VTStatusBar bar(&mHost);
    bar.showTips(QStringLiteral("已加入收藏"));
    // The tip keeps the status bar's 320 and is aligned to the right, so it begins at 375 - 320 =
    // 55.
    EXPECT_EQ(bar.labelFrame(), QRectF(55, 20, 320, 20));
    const QImage shot = mHost.grab().toImage();
    // The two samples lie on either side of that edge, at x = 60 and x = 50, one row below the
    // label's top.
    EXPECT_EQ(QColor(shot.pixel(60, 21)), QColor(157, 200, 240)) << "the label";
    EXPECT_EQ(QColor(shot.pixel(50, 21)), QColor(250, 250, 245)) << "the host left of the label";
}

TEST_F(StatusBarWidgetTest, IconTipTakesTheSettingsColoursAndSitsLeftOfTheLabel)
{
    DeviceProfile pad = mSavedProfile;
    // Only the idiom changes; the rest of the profile stays as saved. This moves the width from
    // the fixed phone value to that of the text.
    pad.idiom = DeviceProfile::Idiom::Pad;
    Utility::setDeviceProfile(pad);
    Settings *settings = Settings::defaultSetting();

    for (const bool night : {false, true}) {
        settings->setNight(night);
        VTStatusBar bar(&mHost);
        QImage icon(20, 20, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the disc is drawn.
        icon.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is handed on; an image should not
            // be used elsewhere while it is being painted.
            QPainter painter(&icon);
            painter.setBrush(Qt::white);
            painter.drawEllipse(4, 4, 12, 12);
        }
        bar.showTipsWithImage(icon, QStringLiteral("下载图片失败！"));
        ASSERT_TRUE(bar.isTipVisible());
        const QRectF label = bar.labelFrame();
        EXPECT_LT(label.width(), 300) << "on a pad the text decides the width";
        EXPECT_EQ(label.right(), 320);
        EXPECT_EQ(label.top(), 0) << "no slide for an icon tip";
        EXPECT_TRUE(bar.isIconVisible());
        // The icon's centre is 15 left of the label's left edge, which is at 320 minus the label's
        // width, and halfway down the 20-point strip.
        EXPECT_EQ(bar.iconFrame().center(), QPointF(320 - label.width() - 15, 10));
        EXPECT_EQ(bar.labelBackgroundColor(), settings->backgroundColor()) << night;
        EXPECT_EQ(bar.labelTextColor(), settings->frontColor()) << night;
        const QImage shot = mHost.grab().toImage();
        // Taken near the top right corner to meet the label's ground and not its text.
        EXPECT_EQ(QColor(shot.pixel(318, 1)), settings->backgroundColor()) << night;
        test::saveScreenshot(&mHost, night ? QStringLiteral("status_bar_icon_tip_night")
                                           : QStringLiteral("status_bar_icon_tip"));

        // A plain tip on a pad (system 7) takes the settings' colours as well.
        bar.hideTips();
        // Switching the mode on an existing bar shows that the colours are read when a tip is
        // shown and not kept from construction. The next pass sets the mode again for itself.
        settings->setNight(!night);
        bar.showTips(QStringLiteral("x"));
        EXPECT_FALSE(bar.isIconVisible());
        EXPECT_EQ(bar.labelBackgroundColor(), settings->backgroundColor()) << night;
        bar.hideTips();
    }
}

TEST_F(StatusBarWidgetTest, FollowsTheOrientationNotification)
{
    VTStatusBar bar(&mHost);
    // The bar registers itself on construction, so posting to the default centre is enough; no
    // method of the bar is called.
    platform::NotificationCenter::defaultCenter()->post(VTStatusBar::kWillChangeOrientationNotification, QVariant(),
                                                        {{VTStatusBar::kOrientationKey, int(Orientation::LandscapeRight)}});
    EXPECT_EQ(bar.geometryInHost().rotation, 90);
    EXPECT_EQ(bar.geometryInHost().bounds.width(), 480);
    bar.showTips(QStringLiteral("横屏"));
    // The tip uses the posted orientation, giving 480 where upright would give 320. It holds until
    // updateOrientation() asks for the current one.
    EXPECT_EQ(bar.labelFrame().width(), 480);
    test::saveScreenshot(&mHost, QStringLiteral("status_bar_landscape"));
    bar.updateOrientation();
    EXPECT_EQ(bar.geometryInHost().rotation, 0) << "the desktop's interface stays upright";
}

// One controller is asked before and after the switch, so the style has to follow the setting at
// each call.
TEST(StatusBarVTStatusBarViewControllerTest, LightStatusBarAtNight)
{
    Settings *settings = Settings::defaultSetting();
    settings->setNight(false);
    VTStatusBarViewController controller;
    EXPECT_EQ(controller.preferredStatusBarStyle(), platform::StatusBar::Style::Default);
    settings->setNight(true);
    EXPECT_EQ(controller.preferredStatusBarStyle(), platform::StatusBar::Style::LightContent);
    EXPECT_FALSE(controller.prefersStatusBarHidden());
    // This test has no fixture to restore the shared setting, so it returns to day mode itself.
    settings->setNight(false);
}

} // namespace
