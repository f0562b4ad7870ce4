#pragma once

#include "platform/MemoryCredentialStore.h"

namespace platform {

// The fallback where no Secret Service answers: secrets are kept in memory
// for this run of the program only and are never written to disk, so the
// user logs in again after a restart rather than having a password stored in
// the clear.
class SessionCredentialStore final : public MemoryCredentialStore
{
};

} // namespace platform
