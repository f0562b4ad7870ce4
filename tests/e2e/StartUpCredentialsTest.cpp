// Starting, backgrounding and quitting the application leave the credential
// store alone: on a desktop whose keyring is locked, the first question to
// the store opens the keyring's unlock prompt, which holds the mouse and
// keyboard over an application that looks frozen.
#include "FakeService.h"
#include "app/MainInterface.h"
#include "platform/Animations.h"
#include "platform/CredentialStore.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationLifecycle.h"
#include "shell/EditionConfig.h"
#include "support/TestSupport.h"

#include <QAtomicInt>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CountingStore : public platform::MemoryCredentialStore
{
public:
    std::optional<QString> read(const QString &service, const QString &key) override
    {
        calls.fetchAndAddRelaxed(1);
        return MemoryCredentialStore::read(service, key);
    }
    bool write(const QString &service, const QString &key, const QString &secret) override
    {
        calls.fetchAndAddRelaxed(1);
        return MemoryCredentialStore::write(service, key, secret);
    }
    bool remove(const QString &service, const QString &key) override
    {
        calls.fetchAndAddRelaxed(1);
        return MemoryCredentialStore::remove(service, key);
    }
    QAtomicInt calls;
};

TEST(StartUpCredentials, ALaunchAndItsLifeCycleNeverAskTheStore)
{
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    platform::ScopedInstantAnimations instant;
    auto store = std::make_shared<CountingStore>();
    platform::ScopedCredentialStore scoped(store);
    FakeService fake;
    ASSERT_TRUE(fake.start());
    test::ScopedApplicationProxy proxy(fake.networkProxy());
    {
        MainInterface interface{EditionConfig()};
        ApplicationLifecycle lifecycle(interface.delegate());
        lifecycle.launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(interface.delegate()->window()));
        QTest::qWait(300);
        lifecycle.enterBackground();
        lifecycle.returnToForeground();
        lifecycle.terminate();
    }
    EXPECT_EQ(store->calls.loadRelaxed(), 0);
}

} // namespace
