/*
 * Keeps secrets in a hash under the pair of service and key. Each method holds the one mutex
 * throughout, so threads may share a store.
 */
#include "platform/MemoryCredentialStore.h"

namespace platform {

std::optional<QString> MemoryCredentialStore::read(const QString &service, const QString &key)
{
    QMutexLocker locker(&mLock);
    const auto it = mItems.constFind({service, key});
    if (it == mItems.constEnd())
        return std::nullopt;
    // The result is built while the lock is still held.
    return it.value();
}

bool MemoryCredentialStore::write(const QString &service, const QString &key, const QString &secret)
{
    QMutexLocker locker(&mLock);
    // Keep an empty secret distinct from a missing one.
    mItems.insert({service, key}, secret.isNull() ? QStringLiteral("") : secret);
    return true;
}

bool MemoryCredentialStore::remove(const QString &service, const QString &key)
{
    QMutexLocker locker(&mLock);
    // Removing an absent item also answers true.
    mItems.remove({service, key});
    return true;
}

int MemoryCredentialStore::count() const
{
    QMutexLocker locker(&mLock);
    return int(mItems.size());
}

} // namespace platform
