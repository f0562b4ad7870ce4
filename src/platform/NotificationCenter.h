#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// One posted notification: its name, the object it is about (often the
// sender, as QVariant::fromValue(someQObject)) and free-form user info.
struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named notifications inside the process.
//
// An observer belongs to an owner QObject and is dropped when the owner is
// destroyed, so nobody has to remember to unsubscribe. Delivery is synchronous
// on the main thread; a post from any other thread is queued to the main
// thread. Handlers may add or remove observers, delete owners or post again
// while a notification is being delivered: every delivery works on a snapshot
// of the observers and skips those removed in the meantime (observers added
// during a delivery see only later posts).
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const Notification &)>;

    explicit NotificationCenter(QObject *parent = nullptr);
    ~NotificationCenter() override;

    static NotificationCenter *defaultCenter();

    // Calls `handler` for each notification called `name` (a null name means
    // every notification). When `object` is valid, only notifications about
    // that object are delivered; QObject pointers compare by identity.
    void addObserver(QObject *owner, const QString &name, Handler handler,
                     const QVariant &object = QVariant());

    template<typename T>
    void addObserver(T *owner, const QString &name, void (T::*method)(const Notification &),
                     const QVariant &object = QVariant())
    {
        addObserver(
            owner, name, [owner, method](const Notification &n) { (owner->*method)(n); }, object);
    }

    // Removes every observer of `owner`, or only those for `name`.
    void removeObserver(const QObject *owner);
    void removeObserver(const QObject *owner, const QString &name);

    void post(const QString &name, const QVariant &object = QVariant(),
              const QVariantMap &userInfo = QVariantMap());
    void post(const Notification &notification);

    // Number of live observers (all, or those of one owner).
    int observerCount(const QObject *owner = nullptr) const;

private:
    struct Entry
    {
        const QObject *owner = nullptr;
        QString name;
        QVariant object;
        Handler handler;
        std::atomic<bool> alive = true;
    };

    void deliver(const Notification &notification);
    void ownerDestroyed(QObject *owner);
    static bool sameObject(const QVariant &filter, const QVariant &object);

    mutable QMutex mLock;
    std::vector<std::shared_ptr<Entry>> mEntries;
    // Owners whose destroyed() signal is already connected to us.
    QHash<const QObject *, QMetaObject::Connection> mWatched;
};

} // namespace platform
