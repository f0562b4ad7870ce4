/*
 * Reads and writes small settings through a QSettings INI file, with an in-memory map of fallbacks
 * behind it. Two locks share the work: sharedLock() guards the pointer to the shared instance,
 * while each instance's mLock guards its settings and fallbacks. The shared instance is made on
 * demand and dropped by resetShared(), whose destructor call writes pending changes out.
 */
#include "platform/UserDefaults.h"

#include "platform/AppFolders.h"
#include "platform/PoolWork.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <atomic>

namespace platform {
namespace {

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::unique_ptr<UserDefaults> &sharedInstance()
{
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

std::atomic<int> gPoolWorkReads{0};

} // namespace

namespace {

// The defaults hold the user's history, favorites and settings: the file is
// the user's alone. Made empty before the settings object writes it (its
// rewrites keep the permissions of the file they replace).
const QString &privateFile(const QString &fileName)
{
    // The empty write is only for a missing file: an existing one holds stored values and just has
    // its permissions restricted.
    if (QFileInfo::exists(fileName))
        PrivateFile::restrict(fileName);
    else
        PrivateFile::write(fileName, QByteArray());
    return fileName;
}

} // namespace

UserDefaults::UserDefaults(const QString &fileName)
    : mSettings(std::make_unique<QSettings>(privateFile(fileName), QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults()
{
    QMutexLocker locker(&mLock);
    mSettings->sync();
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    // The shared instance can go (a test's ScopedUserDefaults) while the
    // pool still runs: pool work gets its values before it starts.
    if (PoolWork::isRunningWork() && gPoolWorkReads.fetch_add(1) == 0)
        qCritical("platform: pool work read the user defaults; it must be given the values it needs");
    // The lock ends with this call, so the returned reference is good only until resetShared()
    // drops the instance.
    QMutexLocker locker(&sharedLock());
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<UserDefaults>(
            QDir(AppFolders::preferences()).filePath(QStringLiteral("UserDefaults.ini")));
    return *instance;
}

int UserDefaults::poolWorkReads()
{
    return gPoolWorkReads.load();
}

void UserDefaults::resetShared()
{
    // Declared outside the block so that the old instance is destroyed, and its file synced, after
    // the shared lock is released.
    std::unique_ptr<UserDefaults> old;
    {
        QMutexLocker locker(&sharedLock());
        old = std::move(sharedInstance());
    }
}

QVariant UserDefaults::value(const QString &key) const
{
    if (key.isEmpty())
        return {};
    QMutexLocker locker(&mLock);
    const QVariant stored = mSettings->value(key);
    // A stored value hides the registered one: with 3 registered and 5 stored the answer is 5, and
    // after remove() it is 3 again.
    if (stored.isValid())
        return stored;
    return mRegistered.value(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (key.isEmpty())
        return;
    QMutexLocker locker(&mLock);
    if (value.isValid() && !value.isNull())
        mSettings->setValue(key, value);
    else
        mSettings->remove(key);
}

// Only the stored value goes; a registered fallback stays, so contains() can still be true
// afterwards.
void UserDefaults::remove(const QString &key)
{
    if (key.isEmpty())
        return;
    QMutexLocker locker(&mLock);
    mSettings->remove(key);
}

bool UserDefaults::contains(const QString &key) const
{
    if (key.isEmpty())
        return false;
    QMutexLocker locker(&mLock);
    return mSettings->contains(key) || mRegistered.contains(key);
}

bool UserDefaults::hasStoredValue(const QString &key) const
{
    if (key.isEmpty())
        return false;
    QMutexLocker locker(&mLock);
    return mSettings->contains(key);
}

bool UserDefaults::synchronize()
{
    QMutexLocker locker(&mLock);
    mSettings->sync();
    // sync() returns nothing, so the outcome is read from status(), under the same lock.
    return mSettings->status() == QSettings::NoError;
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    // Merges into the earlier registrations: keys not named in this call keep their fallbacks.
    QMutexLocker locker(&mLock);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        mRegistered.insert(it.key(), it.value());
}

QVariantMap UserDefaults::registeredDefaults() const
{
    QMutexLocker locker(&mLock);
    return mRegistered;
}

QString UserDefaults::fileName() const
{
    QMutexLocker locker(&mLock);
    return mSettings->fileName();
}

ScopedUserDefaults::ScopedUserDefaults()
{
    UserDefaults::resetShared();
}

ScopedUserDefaults::~ScopedUserDefaults()
{
    UserDefaults::resetShared();
}

} // namespace platform
