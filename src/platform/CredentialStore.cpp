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

std::function<void()> &unavailableNotice()
{
    static std::function<void()> notice;
    return notice;
}

} // namespace

CredentialStore::~CredentialStore() = default;

std::shared_ptr<CredentialStore> CredentialStore::shared()
{
    std::function<void()> notice;
    std::shared_ptr<CredentialStore> store;
    {
        QMutexLocker locker(&sharedLock());
        if (!current()) {
            static const bool keychainWorks = KeychainCredentialStore::probe();
            if (keychainWorks) {
                current() = std::make_shared<KeychainCredentialStore>();
            } else {
                qWarning().noquote() << "no keychain answers: account passwords are kept for this session only";
                current() = std::make_shared<SessionCredentialStore>();
                static bool told = false;
                if (!told) {
                    told = true;
                    notice = unavailableNotice();
                }
            }
        }
        store = current();
    }
    // Outside the lock: the notice may ask for the store itself.
    if (notice)
        notice();
    return store;
}

void CredentialStore::setUnavailableNotice(std::function<void()> notice)
{
    QMutexLocker locker(&sharedLock());
    unavailableNotice() = std::move(notice);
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
