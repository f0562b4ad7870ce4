#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QSettings;

namespace platform {

// The user-defaults store: small values kept across launches in an INI file
// under AppFolders::preferences(), plus a registration domain of fallbacks
// that lives only in memory for the life of the instance.
//
// value() answers the stored value when there is one, else the registered
// default, else an invalid QVariant. Strings, byte arrays, string lists, maps
// and dates come back with their types; numbers and booleans may come back as
// strings once they went through the file, so read them with toInt(),
// toLongLong(), toDouble() or toBool(). Keys containing '/' or '\\' are split
// into groups by QSettings; they still round-trip.
//
// Safe to use from any thread; writes reach the file on synchronize(), when
// the event loop is idle, or when the instance goes away.
class UserDefaults
{
public:
    explicit UserDefaults(const QString &fileName);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The shared instance. Its file is chosen at first use from DRAVIK_HOME
    // as it is at that moment: <root>/Preferences/UserDefaults.ini.
    static UserDefaults &standardUserDefaults();
    // How often work on the thread pool asked for the shared instance, which
    // it must never do (see PoolWork); the test programs check it is 0.
    static int poolWorkReads();

    QVariant value(const QString &key) const;
    // An invalid (null) QVariant removes the stored value.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Whether value() would answer something (stored or registered).
    bool contains(const QString &key) const;
    // Whether the file holds a value for the key (the registration domain
    // does not count).
    bool hasStoredValue(const QString &key) const;
    // Writes pending changes and reads what others wrote; false when the file
    // could not be written.
    bool synchronize();

    // Adds fallbacks; a later registration of the same key replaces the
    // earlier one. Nothing is written to the file.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;

    QString fileName() const;

private:
    friend class ScopedUserDefaults;
    // Drops the shared instance (after writing it out); the next
    // standardUserDefaults() opens the file under the DRAVIK_HOME of that
    // moment with an empty registration domain.
    static void resetShared();

    mutable QMutex mLock;
    std::unique_ptr<QSettings> mSettings;
    QVariantMap mRegistered;
};

// For tests: the shared user defaults start afresh (under whatever DRAVIK_HOME
// is set at first use) and are dropped again when this goes out of scope.
// Declare it after a test::ScopedHome so that it is dropped first.
class ScopedUserDefaults
{
public:
    ScopedUserDefaults();
    ~ScopedUserDefaults();
    ScopedUserDefaults(const ScopedUserDefaults &) = delete;
    ScopedUserDefaults &operator=(const ScopedUserDefaults &) = delete;

    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
};

} // namespace platform
