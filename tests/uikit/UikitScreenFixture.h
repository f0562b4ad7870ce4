#pragma once

// A window of phone size for the screen tests of the interface kit, with
// instant animations and the reader's settings back at day mode before and
// after each test.

#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/ui/KeyboardService.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screens/NightPicture.h"
#include "support/TestSupport.h"
#include "uikit/NLBaseAlert.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace uikittest {

class ScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSettings();
        platform::StatusBar::shared().reset();
        platform::KeyboardService::shared().reset();
        mWindow = std::make_unique<platform::Window>();
    }

    void TearDown() override
    {
        NLBaseAlert::resetTips();
        mWindow.reset();
        // Controllers and views let go on the next turn.
        QApplication::processEvents();
        QApplication::processEvents();
        resetSettings();
        platform::StatusBar::shared().reset();
        platform::KeyboardService::shared().reset();
    }

    static void resetSettings()
    {
        Settings *settings = Settings::defaultSetting();
        settings->setNight(false);
        settings->setThreadBKOption(0);
        settings->setBrightness(Settings::kDefaultBrightness);
    }

    // Shows the window with `root` as its root view controller.
    void showWithRoot(platform::ViewController *root)
    {
        mWindow->setRootViewController(root);
        mWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        settle();
    }

    // Lets next-turn calls run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Saves the window as <name>-day or <name>-night; at night its texts
    // must read on their ground too, unless `checkText` is false.
    void screenshot(const QString &name, bool checkText = true)
    {
        settle();
        if (checkText && Settings::defaultSetting()->night())
            test::expectReadable(mWindow.get(), name + QStringLiteral("-night"));
        else
            test::saveScreenshot(mWindow.get(), name + QStringLiteral("-day"));
    }

    platform::ScopedInstantAnimations mInstant;
    std::unique_ptr<platform::Window> mWindow;
};

} // namespace uikittest
