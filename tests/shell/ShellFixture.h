#pragma once

// A delegate of this edition with recording services, and the settings'
// weather switches put back after each test.

#include "RecordingShellServices.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/UserDefaults.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/EditionConfig.h"
#include "shell/VTBBSTabBarController.h"
#include "shell/VTNavigationController.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings *settings = Settings::defaultSetting();
        mWeather = settings->hasWeather();
        mGps = settings->useGPSToLocalCity();
        mNight = settings->night();
        mServices = std::make_shared<RecordingShellServices>();
    }

    void TearDown() override
    {
        if (mDelegate) {
            // Controllers that no launch took over.
            if (auto *navigation = mDelegate->navigationController(); navigation && !navigation->parent())
                delete navigation;
            if (auto *tabs = mDelegate->tabBarController(); tabs && !tabs->parent())
                delete tabs;
        }
        mDelegate.reset();
        Settings *settings = Settings::defaultSetting();
        settings->setHasWeather(mWeather);
        settings->setUseGPSToLocalCity(mGps);
        if (settings->night() != mNight)
            settings->setNight(mNight);
    }

    static EditionConfig config(bool withAdKey = false)
    {
        EditionConfig config;
        config.setValue(EditionConfig::kAppID, QStringLiteral("123456789"));
        if (withAdKey) {
            config.setValue(EditionConfig::kAdCenterID, QStringLiteral("ad-key"));
            config.setValue(EditionConfig::kNativeAdCellID, QStringLiteral("cell-id"));
            config.setValue(EditionConfig::kNativeAdWebID, QStringLiteral("web-id"));
        }
        return config;
    }

    // A delegate with the main interface's outlets: a window, a navigation
    // controller and a tab bar controller with one tab.
    AppDelegate &makeDelegate(const EditionConfig &edition = config(), bool withOutlets = true)
    {
        mDelegate.reset();
        mDelegate = std::make_unique<AppDelegate>(edition);
        mDelegate->setServices(mServices);
        if (withOutlets) {
            mDelegate->setWindow(new platform::Window());
            auto *tabs = new VTBBSTabBarController();
            auto *tab = new platform::ViewController();
            tab->setTitle(QStringLiteral("热帖"));
            tabs->setViewControllers({tab});
            mDelegate->setTabBarController(tabs);
            mDelegate->setNavigationController(new VTNavigationController());
        }
        mServices->calls.clear();
        return *mDelegate;
    }

    QStringList takeCalls()
    {
        const QStringList calls = mServices->calls;
        mServices->calls.clear();
        return calls;
    }

    platform::ScopedInstantAnimations mInstant;
    std::shared_ptr<RecordingShellServices> mServices;
    std::unique_ptr<AppDelegate> mDelegate;
    bool mWeather = true;
    bool mGps = true;
    bool mNight = false;
};
