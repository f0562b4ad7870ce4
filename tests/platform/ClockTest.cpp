#include "platform/AppFolders.h"
#include "platform/Clock.h"

#include <QDir>
#include <gtest/gtest.h>

using platform::Clock;

TEST(ClockTest, ScopedClockReplacesAndRestoresTheSource)
{
    const QDateTime start(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    {
        platform::ScopedClock clock(start);
        EXPECT_EQ(Clock::now(), start);
        clock.advanceMSecs(1500);
        EXPECT_EQ(Clock::now(), start.addMSecs(1500));
    }
    EXPECT_GT(Clock::now().date().year(), 2020);
}

TEST(AppFoldersTest, AllFoldersLiveUnderTheHome)
{
    const QString root = qEnvironmentVariable("DRAVIK_HOME");
    ASSERT_FALSE(root.isEmpty());
    for (const QString &folder : {platform::AppFolders::documents(), platform::AppFolders::caches(),
                                  platform::AppFolders::temp(), platform::AppFolders::preferences()}) {
        EXPECT_TRUE(folder.startsWith(root)) << folder.toStdString();
        EXPECT_TRUE(QDir(folder).exists());
    }
}
