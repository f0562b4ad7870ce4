#pragma once

// Shared set-up of the browsing-screen tests: a fresh home and user
// defaults, the shipped rule file in a rule centre of the test's own, the
// reader's settings back at day mode with no stored board index, and pages
// of the fake service's sample forum as the service sends them (GBK). For
// the screens that load pages, the same with the fake service as the
// application proxy, a window and the status-bar messages posted.

#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/PropertyList.h"
#include "platform/Animations.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include "FakeCharset.h"
#include "FakeSampleSite.h"
#include "FakeService.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace browsetest {

inline QByteArray gbk(const QString &html)
{
    return FakeCharset::encode(html, "gbk");
}

// A file of the sample forum, in the charset the service sends it in.
inline QByteArray samplePage(const QString &relative)
{
    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    return relative.contains(QStringLiteral(".gbk.")) ? gbk(QString::fromUtf8(bytes)) : bytes;
}

inline void resetSettings()
{
    Settings *settings = Settings::defaultSetting();
    settings->setNight(false);
    settings->setThreadBKOption(0);
    settings->setFilterOption(0);
    settings->setBbsArray(std::nullopt);
    settings->setBbsDynamicArray({});
    settings->setFavorTopics({});
    settings->setHasWeather(true);
    History::defaultHistory()->setList({});
}

class BrowseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mHome = std::make_unique<test::ScopedHome>();
        mDefaults = std::make_unique<platform::ScopedUserDefaults>();
        const auto rules = PropertyList::readFile(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/shell.plist"));
        mCenter = std::make_unique<BBSParserCenter>(false);
        mCenter->setShell(rules ? rules->toMap() : QVariantMap());
        BBSParserCenter::setSharedInstanceForTesting(mCenter.get());
        resetSettings();
    }

    void TearDown() override
    {
        resetSettings();
        BBSParserCenter::setSharedInstanceForTesting(nullptr);
        mCenter.reset();
        mDefaults.reset();
        mHome.reset();
    }

    platform::ScopedInstantAnimations mInstant;
    std::unique_ptr<test::ScopedHome> mHome;
    std::unique_ptr<platform::ScopedUserDefaults> mDefaults;
    std::unique_ptr<BBSParserCenter> mCenter;
};

// The browsing set-up with the fake service started as the application
// proxy, serving the sample forum unless a fixture installs other routes.
// Fixtures make their window last in their set-up and let it go before
// calling TearDown() here, so the screens are gone before the service.
class BrowseServiceFixture : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        installRoutes();
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
    }

    void TearDown() override
    {
        mProxy.reset();
        mFake.stop();
        BrowseFixture::TearDown();
    }

    // What the service answers; called before it starts.
    virtual void installRoutes() { FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(mFake); }

    // Keeps the status-bar messages the screens post in mMessages.
    void recordMessages()
    {
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mObserver, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
            [this](const platform::Notification &n) { mMessages.append(n.object.toString()); });
    }

    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::unique_ptr<platform::Window> mWindow;
    QStringList mMessages;
    QObject mObserver;
};

} // namespace browsetest
