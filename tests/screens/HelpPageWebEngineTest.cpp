// The settings' help page at night: the shipped page, drawn by the web
// engine, reads on the night ground.
#include "ReaderWebEngineEnvironment.h"
#include "ScreenWindow.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "screens/account/HelpViewController.h"
#include "screens/thread/VTWebView.h"
#include "support/TestSupport.h"
#include "support/TextContrast.h"

#include <gtest/gtest.h>

TEST(HelpPageWebEngine, ReadsOnTheNightGround)
{
    platform::ScopedInstantAnimations instant;
    Settings *settings = Settings::defaultSetting();
    settings->setNight(true);
    std::unique_ptr<platform::Window> window;
    platform::NavigationController *navigation = test::showNavigationWindow(window);
    auto *help = new HelpViewController;
    navigation->pushViewController(help, false);
    VTWebView *web = help->webView();
    ASSERT_TRUE(web);
    ASSERT_TRUE(test::waitUntil([web] { return web->isDocumentLoaded(); }, 20000));
    // The page as the engine has painted it (text shows once it has), away
    // from the view's fast-scroll slider at its sides.
    const QRect page = QRect(web->mapTo(window.get(), QPoint()), web->size()).adjusted(40, 0, -40, 0);
    test::TextContrast text;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            text = test::measureText(window->grab().toImage(), page);
            return text.ratio > 1.5;
        },
        20000));
    test::screenTexts(window.get(), QStringLiteral("account-help-night"));
    EXPECT_EQ(text.background, settings->backgroundColor2());
    EXPECT_GE(text.ratio, test::kBodyTextContrast) << text.ink.name().toStdString();
    window.reset();
    settings->setNight(false);
}
