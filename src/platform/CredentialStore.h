#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The protected store for secrets (account names, passwords), each item named
// by a service and a key. Calls are synchronous and may be made from any
// thread; a store that does not answer in time counts as a failure.
class CredentialStore
{
public:
    virtual ~CredentialStore();

    // The secret, or nullopt when there is none or the store failed. An empty
    // secret is a value of its own.
    virtual std::optional<QString> read(const QString &service, const QString &key) = 0;
    virtual bool write(const QString &service, const QString &key, const QString &secret) = 0;
    // True when no item is left afterwards (also when there was none).
    virtual bool remove(const QString &service, const QString &key) = 0;

    // The process-wide store: the system keychain when a Secret Service
    // answers (tried once per process), else a SessionCredentialStore that
    // keeps secrets in memory for this run only. The keychain is first asked
    // here, on the first call, which may make a locked keyring show its
    // unlock prompt: call it only once a secret is needed.
    static std::shared_ptr<CredentialStore> shared();
    // Called once, from the thread that asked, when shared() finds no
    // keychain: the interface says so where a login needs a password.
    static void setUnavailableNotice(std::function<void()> notice);
    // Replaces the shared store and answers the previous one; nullptr goes
    // back to the automatic choice.
    static std::shared_ptr<CredentialStore> setShared(std::shared_ptr<CredentialStore> store);
};

// For tests: installs a store (a fresh MemoryCredentialStore by default) as
// the shared one for its lifetime.
class ScopedCredentialStore
{
public:
    explicit ScopedCredentialStore(std::shared_ptr<CredentialStore> store = nullptr);
    ~ScopedCredentialStore();
    ScopedCredentialStore(const ScopedCredentialStore &) = delete;
    ScopedCredentialStore &operator=(const ScopedCredentialStore &) = delete;

    const std::shared_ptr<CredentialStore> &store() const { return mStore; }

private:
    std::shared_ptr<CredentialStore> mStore;
    std::shared_ptr<CredentialStore> mPrevious;
};

} // namespace platform
