#pragma once

#include "platform/CredentialStore.h"

#include <QHash>
#include <QMutex>
#include <QPair>

namespace platform {

// Secrets in a map in memory (tests, and the base of the session store).
class MemoryCredentialStore : public CredentialStore
{
public:
    std::optional<QString> read(const QString &service, const QString &key) override;
    bool write(const QString &service, const QString &key, const QString &secret) override;
    bool remove(const QString &service, const QString &key) override;

    int count() const;

private:
    mutable QMutex mLock;
    QHash<QPair<QString, QString>, QString> mItems;
};

} // namespace platform
