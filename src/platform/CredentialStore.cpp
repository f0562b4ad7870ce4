#include "platform/CredentialStore.h"

#include "platform/KeychainCredentialStore.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/SessionCredentialStore.h"

#include <QDebug>
#include <QMutex>

namespace platform {
namespace {

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::shared_ptr<CredentialStore> &current()
{
    static std::shared_ptr<CredentialStore> store;
    return store;
}

} // namespace

CredentialStore::~CredentialStore() = default;

std::shared_ptr<CredentialStore> CredentialStore::shared()
{
    QMutexLocker locker(&sharedLock());
    if (!current()) {
        static const bool keychainWorks = KeychainCredentialStore::probe();
        if (keychainWorks) {
            current() = std::make_shared<KeychainCredentialStore>();
        } else {
            qWarning().noquote() << "no keychain answers: account passwords are kept for this session only";
            current() = std::make_shared<SessionCredentialStore>();
        }
    }
    return current();
}

std::shared_ptr<CredentialStore> CredentialStore::setShared(std::shared_ptr<CredentialStore> store)
{
    QMutexLocker locker(&sharedLock());
    std::swap(current(), store);
    return store;
}

ScopedCredentialStore::ScopedCredentialStore(std::shared_ptr<CredentialStore> store)
    : mStore(store ? std::move(store) : std::make_shared<MemoryCredentialStore>())
{
    mPrevious = CredentialStore::setShared(mStore);
}

ScopedCredentialStore::~ScopedCredentialStore()
{
    CredentialStore::setShared(std::move(mPrevious));
}

} // namespace platform
