/*
 * Stores, reads and removes secrets in a real keyring over the session bus. The fixture skips its
 * tests unless the environment asks for them and a Secret Service answers. All of them use one
 * service name made from the process id, so each test removes the items it wrote before the next
 * one starts.
 */
#include "platform/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using platform::CredentialStore;
using platform::KeychainCredentialStore;

namespace {

class KeychainCredentialStoreTest : public testing::Test
{
protected:
    // A skip here keeps the test's body from running. The variable is checked first, so an
    // ordinary run does not get as far as probing the keyring.
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DRAVIK_KEYRING_TESTS"))
            GTEST_SKIP() << "DRAVIK_KEYRING_TESTS is not set: run through scripts/run-tests, which starts a "
                            "session bus with an unlocked keyring";
        if (!KeychainCredentialStore::probe())
            GTEST_SKIP() << "no Secret Service answers on this session bus";
    }

    // One service per run, so that runs never see each other's items.
    const QString mService = QStringLiteral("dravik-test-%1").arg(QCoreApplication::applicationPid());
    // Constructed along with the fixture, before SetUp() decides on a skip.
    KeychainCredentialStore mStore;
};

} // namespace

TEST_F(KeychainCredentialStoreTest, SecretsRoundTripThroughTheKeyring)
{
    const QString key = QStringLiteral("password");
    // A missing item reads as no value, which is different from the empty string stored further
    // down.
    EXPECT_FALSE(mStore.read(mService, key).has_value());

    ASSERT_TRUE(mStore.write(mService, key, QStringLiteral("p@ss 密码 =x")));
    EXPECT_EQ(mStore.read(mService, key), QStringLiteral("p@ss 密码 =x"));

    // A second store (as after a restart) reads what the first wrote.
    KeychainCredentialStore other;
    EXPECT_EQ(other.read(mService, key), QStringLiteral("p@ss 密码 =x"));

    ASSERT_TRUE(mStore.write(mService, key, QStringLiteral("")));
    const auto empty = mStore.read(mService, key);
    ASSERT_TRUE(empty.has_value()) << "an empty secret is still an item";
    EXPECT_TRUE(empty->isEmpty());

    ASSERT_TRUE(mStore.write(mService, QStringLiteral("username"), QStringLiteral("reader")));
    EXPECT_TRUE(mStore.remove(mService, key));
    EXPECT_TRUE(mStore.remove(mService, key)) << "removing nothing succeeds";
    EXPECT_FALSE(mStore.read(mService, key).has_value());
    // Removing one key leaves the others of the same service alone.
    EXPECT_EQ(mStore.read(mService, QStringLiteral("username")), QStringLiteral("reader"));
    EXPECT_TRUE(mStore.remove(mService, QStringLiteral("username")));
}

TEST_F(KeychainCredentialStoreTest, CallsNeitherReenterTheMainLoopNorCareAboutTheThread)
{
    // A timer of zero fires at the first turn of the main event loop, so the flag would be set if
    // the write ran that loop while waiting.
    bool servedMeanwhile = false;
    QTimer::singleShot(0, [&] { servedMeanwhile = true; });
    ASSERT_TRUE(mStore.write(mService, QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(servedMeanwhile) << "the main event loop ran inside a keychain call";

    std::optional<QString> fromWorker;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { fromWorker = mStore.read(mService, QStringLiteral("k")); }));
    worker->start();
    // wait() blocks this thread without running its event loop, so a read that needed the main
    // loop would end in the timeout.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_EQ(fromWorker, QStringLiteral("v"));
    EXPECT_TRUE(mStore.remove(mService, QStringLiteral("k")));
    // Lets the timer fire while the flag it refers to still exists; left pending, it would write
    // to a dead local in a later test.
    QCoreApplication::processEvents();
}

TEST_F(KeychainCredentialStoreTest, SharedStoreIsTheKeychainWhenOneAnswers)
{
    // With no store set, shared() has to choose one anew. The store found before is kept and put
    // back for the tests that follow.
    const auto previous = CredentialStore::setShared(nullptr);
    EXPECT_NE(dynamic_cast<KeychainCredentialStore *>(CredentialStore::shared().get()), nullptr);
    CredentialStore::setShared(previous);
}
