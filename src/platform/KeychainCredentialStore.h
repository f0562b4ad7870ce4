#pragma once

#include "platform/CredentialStore.h"

namespace platform {

// The system keychain through qtkeychain (the Secret Service on Linux).
//
// qtkeychain runs its jobs one at a time on an event loop; every job of the
// process runs on one private worker thread, so callers on any thread wait
// only for their own answer and the main thread's event loop is never
// re-entered. A job that does not finish within the time-out is reported as
// a failure (it may still complete later, in the background).
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(int timeoutMs = 5000);

    std::optional<QString> read(const QString &service, const QString &key) override;
    bool write(const QString &service, const QString &key, const QString &secret) override;
    bool remove(const QString &service, const QString &key) override;

    // Whether a keychain answers: writes, reads back and removes a probe item.
    static bool probe(int timeoutMs = 3000);

private:
    int mTimeoutMs;
};

} // namespace platform
