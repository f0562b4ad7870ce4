#pragma once

// What the reader's walks through the application stand on: the fake
// service's sample forum, and the application launched on it as a reader
// starts it.

#include "FakeSampleSite.h"
#include "FakeService.h"
#include "app/MainInterface.h"
#include "platform/Animations.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationLifecycle.h"
#include "shell/EditionConfig.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace e2e {

// The sample forum on a fake service that the process's requests go to, for
// a run with a home, user defaults and instant animations of its own.
struct SampleForum
{
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    platform::ScopedInstantAnimations instant;
    FakeService fake;
    std::optional<test::ScopedApplicationProxy> proxy;

    // Call under ASSERT_NO_FATAL_FAILURE.
    void start()
    {
        FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
        ASSERT_TRUE(fake.start());
        proxy.emplace(fake.networkProxy());
    }
};

// The application with the edition's defaults; after launch() its window is
// on screen with the tab bar and the navigation stack in place.
struct LaunchedApp
{
    MainInterface mainInterface{EditionConfig()};
    AppDelegate *delegate = mainInterface.delegate();
    ApplicationLifecycle lifecycle{delegate};
    platform::Window *window = nullptr;
    platform::TabBarController *tabs = nullptr;
    platform::NavigationController *navigation = nullptr;

    // Call under ASSERT_NO_FATAL_FAILURE.
    void launch()
    {
        lifecycle.launch();
        window = delegate->window();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        tabs = delegate->tabBarController();
        navigation = delegate->navigationController();
        ASSERT_TRUE(tabs && navigation);
    }
};

} // namespace e2e
