// The local sharing client and analytics, the analytics start of the
// delegate, and the edition configuration.

#include "ShellFixture.h"

#include "foundation/ScreenTracker.h"
#include "foundation/UIViewControllerTracker.h"
#include "platform/AlertPresenter.h"
#include "platform/Analytics.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalShareClient.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/UrlOpener.h"
#include "platform/NotificationCenter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

using ShellLocalServicesTest = ShellFixture;

TEST_F(ShellLocalServicesTest, TheLocalSheetCopiesOrOpens)
{
    platform::ScopedAlertPresenter alerts;
    platform::ScopedUrlOpener opener;
    platform::LocalShareClient client;
    platform::ShareContent share;
    share.content = QStringLiteral("看看这个帖子");
    share.url = QStringLiteral("http://bbs.dravik.example/t/1.shtml");
    share.title = QStringLiteral("岫原之家");

    struct Case
    {
        int button;
        platform::ShareResult::State state;
    };
    QList<platform::ShareResult> results;
    for (const Case &c : {Case{0, platform::ShareResult::State::Success}, Case{1, platform::ShareResult::State::Success},
                          Case{2, platform::ShareResult::State::Success}, Case{-1, platform::ShareResult::State::Cancel}}) {
        alerts.presenter().answer(c.button);
        client.showShareSheet(share, [&](const platform::ShareResult &r) { results << r; });
        ASSERT_FALSE(results.isEmpty());
        EXPECT_EQ(results.last().state, c.state) << c.button;
        if (c.button == 0) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), share.content);
        } else if (c.button == 1) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), share.url);
        }
    }
    EXPECT_EQ(opener.opener().opened(), QList<QUrl>{QUrl(share.url)});

    // A failed browser start is a failed share with a description.
    opener.opener().setAnswer(false);
    alerts.presenter().answer(2);
    client.showShareSheet(share, [&](const platform::ShareResult &r) { results << r; });
    EXPECT_EQ(results.last().state, platform::ShareResult::State::Fail);
    EXPECT_FALSE(results.last().errorDescription.isEmpty());
}

TEST_F(ShellLocalServicesTest, TheLocalClientsCallbackScheme)
{
    platform::LocalShareClient client;
    EXPECT_TRUE(client.callbackScheme().isEmpty());
    EXPECT_FALSE(client.handleOpenURL(QUrl(QStringLiteral("share://x")), {}, {}, nullptr));
    client.registerApp(QStringLiteral("bad key/../"));
    EXPECT_TRUE(client.callbackScheme().isEmpty());
    EXPECT_FALSE(client.handleOpenURL(QUrl(QStringLiteral("sharebad://x")), {}, {}, nullptr));
    client.registerApp(QStringLiteral("AbC123"));
    EXPECT_TRUE(client.handleOpenURL(QUrl(QStringLiteral("shareabc123://oauth?code=1")), {}, {}, nullptr));
    EXPECT_FALSE(client.handleOpenURL(QUrl(QStringLiteral("http://shareabc123/")), {}, {}, nullptr));
}

TEST_F(ShellLocalServicesTest, AnalyticsLinesOnlyWhenAllowedAndNeverTheTrackingId)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hits.log"));
    auto analytics = std::make_shared<platform::LocalAnalytics>(path);
    std::shared_ptr<platform::Analytics> previous = platform::Analytics::setShared(analytics);
    platform::ScopedUserDefaults defaults;

    EditionConfig edition = config();
    edition.setValue(EditionConfig::kTrackingID, QStringLiteral("UA-SECRET-1"));
    AppDelegate &delegate = makeDelegate(edition);
    delegate.didFinishLaunchingWithOptions({});
    ASSERT_TRUE(delegate.tracker());
    EXPECT_DOUBLE_EQ(analytics->dispatchInterval(), 120.0);
    EXPECT_TRUE(analytics->tracksUncaughtExceptions());
    delegate.applicationDidBecomeActive();
    // A screen's report goes through the tracker the launch installed.
    EXPECT_TRUE(ScreenTracker::hasHandler());
    UIViewControllerTracker::trackCategory(QStringLiteral("看帖"));
    delegate.trackEventWithCategory(QString(), QString(), QString(), std::nullopt);
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(BBSDelegate::kNativeAdClickNotification));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("\tappview\t")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("\tevent\t启动次数\t")));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("\tevent\t看帖\tUIShow\tView\t")));
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral("\tevent\tinmobi_native_ads\tClick\tView\t")));
    EXPECT_FALSE(log.contains(QStringLiteral("UA-SECRET-1")));
    file.close();

    // The user turns analytics off: the next activation opts out.
    platform::UserDefaults::standardUserDefaults().setValue(QString::fromLatin1(BBSDelegate::kAllowTrackingKey), false);
    delegate.applicationDidBecomeActive();
    delegate.trackCategory(QStringLiteral("ReplyViewController"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 4);

    platform::Analytics::setShared(previous);
}

TEST_F(ShellLocalServicesTest, WithoutATrackingIdAnalyticsStaysOff)
{
    AppDelegate &delegate = makeDelegate();
    delegate.didFinishLaunchingWithOptions({});
    EXPECT_FALSE(delegate.tracker());
}

TEST_F(ShellLocalServicesTest, TheEditionConfigurationReadsNonEmptyValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edition.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("edition/appID"), QStringLiteral("987654321"));
        file.setValue(QStringLiteral("edition/adCenterID"), QStringLiteral("  "));
        file.setValue(QStringLiteral("share/appKey"), QStringLiteral(""));
    }
    const EditionConfig edition = EditionConfig::load(path);
    EXPECT_EQ(edition.value(EditionConfig::kAppID), QStringLiteral("987654321"));
    EXPECT_TRUE(edition.value(EditionConfig::kAdCenterID).isNull());
    EXPECT_TRUE(edition.value(EditionConfig::kShareAppKey).isNull());
    EXPECT_TRUE(edition.value(EditionConfig::kTrackingID).isNull());
    EXPECT_TRUE(EditionConfig::load(dir.filePath(QStringLiteral("missing.ini"))).value(EditionConfig::kAppID).isNull());

    AppDelegate delegate(edition);
    EXPECT_EQ(delegate.appID(), QStringLiteral("987654321"));
    EXPECT_TRUE(delegate.adCenterID().isNull());
    EXPECT_FALSE(delegate.enableShareSDKSSO());
}
