#include "platform/CredentialStore.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/SessionCredentialStore.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CredentialStoreTest, MemoryStoresKeepNilEmptyAndItemsApart)
{
    for (std::shared_ptr<MemoryCredentialStore> store :
         {std::make_shared<MemoryCredentialStore>(), std::shared_ptr<MemoryCredentialStore>(
                                                         std::make_shared<SessionCredentialStore>())}) {
        const QString service = QStringLiteral("dravik.account");
        EXPECT_FALSE(store->read(service, QStringLiteral("password")).has_value());

        ASSERT_TRUE(store->write(service, QStringLiteral("password"), QStringLiteral("p@ss 密码")));
        ASSERT_TRUE(store->write(service, QStringLiteral("username"), QString()));
        ASSERT_TRUE(store->write(QStringLiteral("other"), QStringLiteral("password"), QStringLiteral("x")));

        EXPECT_EQ(store->read(service, QStringLiteral("password")), QStringLiteral("p@ss 密码"));
        const auto empty = store->read(service, QStringLiteral("username"));
        ASSERT_TRUE(empty.has_value()) << "an empty secret is still an item";
        EXPECT_TRUE(empty->isEmpty());

        ASSERT_TRUE(store->write(service, QStringLiteral("password"), QStringLiteral("new")));
        EXPECT_EQ(store->read(service, QStringLiteral("password")), QStringLiteral("new"));

        EXPECT_TRUE(store->remove(service, QStringLiteral("password")));
        EXPECT_TRUE(store->remove(service, QStringLiteral("password"))) << "removing nothing succeeds";
        EXPECT_FALSE(store->read(service, QStringLiteral("password")).has_value());
        EXPECT_EQ(store->read(QStringLiteral("other"), QStringLiteral("password")), QStringLiteral("x"));
    }
}

TEST(CredentialStoreTest, ScopedStoreReplacesAndRestoresTheSharedOne)
{
    auto outer = std::make_shared<MemoryCredentialStore>();
    ScopedCredentialStore scopedOuter(outer);
    EXPECT_EQ(CredentialStore::shared(), outer);
    {
        ScopedCredentialStore inner;
        EXPECT_EQ(CredentialStore::shared(), inner.store());
        EXPECT_NE(dynamic_cast<MemoryCredentialStore *>(inner.store().get()), nullptr);
        CredentialStore::shared()->write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    }
    EXPECT_EQ(CredentialStore::shared(), outer);
    EXPECT_FALSE(outer->read(QStringLiteral("s"), QStringLiteral("k")).has_value());
}
