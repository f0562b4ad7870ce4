/*
 * Swaps the shared UrlOpener for a recording one within a scope, and checks what the desktop
 * opener refuses without asking the system.
 */
#include "platform/DesktopUrlOpener.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UrlOpenerTest, ScopedRecordingOpenerCatchesEverythingHandedToTheSystem)
{
    const auto before = UrlOpener::shared();
    EXPECT_NE(dynamic_cast<DesktopUrlOpener *>(before.get()), nullptr);
    {
        ScopedUrlOpener scoped;
        EXPECT_TRUE(UrlOpener::shared()->open(QUrl(QStringLiteral("https://passport.dravik.example/active?id=1"))));
        EXPECT_TRUE(UrlOpener::shared()->open(QUrl(QStringLiteral("mailto:a@dravik.example"))));
        EXPECT_FALSE(UrlOpener::shared()->open(QUrl(QStringLiteral("relative/path"))));
        scoped.opener().setAnswer(false);
        EXPECT_FALSE(UrlOpener::shared()->open(QUrl(QStringLiteral("tel:10086"))));
        // The refused relative address and the one answered with false are recorded too: two
        // accepted and two not make four, with the mailto address at index 1.
        ASSERT_EQ(scoped.opener().opened().size(), 4);
        EXPECT_EQ(scoped.opener().opened().at(1).scheme(), QStringLiteral("mailto"));
    }
    // The very same object is back after the scope, as the pointers compare equal.
    EXPECT_EQ(UrlOpener::shared(), before);
}

TEST(UrlOpenerTest, DesktopOpenerRefusesAddressesThatAreNotAbsolute)
{
    DesktopUrlOpener opener;
    EXPECT_FALSE(opener.open(QUrl()));
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("thread/123"))));
}
