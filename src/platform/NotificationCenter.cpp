/*
 * Delivers named notifications to registered handlers. Observers are entries in a list guarded by
 * a mutex, each tied to an owner object whose destruction removes them. A post on the centre's
 * thread calls the handlers before it returns; one from another thread is queued to that thread.
 * Delivery works on a snapshot taken under the lock, and the entries' `alive` flag tells it which
 * of them were removed meanwhile.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace platform {

NotificationCenter::NotificationCenter(QObject *parent) : QObject(parent) {}

NotificationCenter::~NotificationCenter()
{
    QMutexLocker locker(&mLock);
    for (auto &entry : mEntries)
        entry->alive = false;
}

NotificationCenter *NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    // Runs once, on the first call. If no application exists by then, the centre stays on the
    // thread that created it.
    static const bool placed = [] {
        // Deliveries happen on the main thread even when the first caller is
        // a worker thread.
        if (QCoreApplication *app = QCoreApplication::instance(); app && center.thread() != app->thread())
            center.moveToThread(app->thread());
        return true;
    }();
    Q_UNUSED(placed);
    return &center;
}

void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler, const QVariant &object)
{
    // A null owner or an empty handler registers nothing.
    if (!owner || !handler)
        return;
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
    entry->name = name;
    entry->object = object;
    entry->handler = std::move(handler);

    QMutexLocker locker(&mLock);
    mEntries.push_back(std::move(entry));
    // One watch serves all entries of an owner, however many it adds.
    if (!mWatched.contains(owner)) {
        // Direct: the owner may die on another thread, and its entries must be
        // dead before its memory is reused.
        mWatched.insert(owner, connect(owner, &QObject::destroyed, this,
                                       [this](QObject *gone) { ownerDestroyed(gone); }, Qt::DirectConnection));
    }
}

void NotificationCenter::removeObserver(const QObject *owner)
{
    QMutexLocker locker(&mLock);
    std::erase_if(mEntries, [owner](const std::shared_ptr<Entry> &entry) {
        if (entry->owner != owner)
            return false;
        // Erasing is not enough: a delivery in progress may hold this entry in its snapshot, and
        // the flag makes it skip the handler.
        entry->alive = false;
        return true;
    });
    if (auto it = mWatched.find(owner); it != mWatched.end()) {
        disconnect(it.value());
        mWatched.erase(it);
    }
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name)
{
    QMutexLocker locker(&mLock);
    bool left = false;
    std::erase_if(mEntries, [&](const std::shared_ptr<Entry> &entry) {
        if (entry->owner != owner)
            return false;
        // QString treats null and empty as equal, but a null name here means every notification.
        // The second test keeps the two apart.
        if (entry->name != name || entry->name.isNull() != name.isNull()) {
            left = true;
            return false;
        }
        entry->alive = false;
        return true;
    });
    // The watch stays while the owner has other entries. With "a" and "b" registered, removing "a"
    // keeps it and removing "b" afterwards ends it.
    if (!left) {
        if (auto it = mWatched.find(owner); it != mWatched.end()) {
            disconnect(it.value());
            mWatched.erase(it);
        }
    }
}

void NotificationCenter::ownerDestroyed(QObject *owner)
{
    QMutexLocker locker(&mLock);
    std::erase_if(mEntries, [owner](const std::shared_ptr<Entry> &entry) {
        if (entry->owner != owner)
            return false;
        entry->alive = false;
        return true;
    });
    // No disconnect is needed, as the connection goes with its sender.
    mWatched.remove(owner);
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    // Without an application the handlers run directly on the posting thread.
    if (QCoreApplication::instance() && QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
        return;
    }
    deliver(notification);
}

void NotificationCenter::deliver(const Notification &notification)
{
    std::vector<std::shared_ptr<Entry>> targets;
    {
        // The lock covers only the selection. Handlers run without it, so they can add, remove or
        // post without blocking on the mutex.
        QMutexLocker locker(&mLock);
        for (const auto &entry : mEntries) {
            if (!entry->name.isNull() && entry->name != notification.name)
                continue;
            if (!sameObject(entry->object, notification.object))
                continue;
            targets.push_back(entry);
        }
    }
    // The snapshot keeps each handler alive while it runs, even when it
    // removes itself or destroys its owner.
    for (const auto &entry : targets) {
        // Checked right before each call, so an observer removed by an earlier handler is skipped.
        // One added during the delivery is not in the snapshot and first hears the next post.
        if (entry->alive)
            entry->handler(notification);
    }
}

bool NotificationCenter::sameObject(const QVariant &filter, const QVariant &object)
{
    // An entry without an object hears posts about any object; one with an object does not hear
    // posts that carry none.
    if (!filter.isValid())
        return true;
    if (!object.isValid())
        return false;
    const bool filterIsObject = filter.metaType().flags().testFlag(QMetaType::PointerToQObject);
    const bool objectIsObject = object.metaType().flags().testFlag(QMetaType::PointerToQObject);
    if (filterIsObject || objectIsObject) {
        if (!(filterIsObject && objectIsObject))
            return false;
        // Compared by address as plain QObject pointers, so the same object matches even when the
        // two variants hold it under different classes.
        return filter.value<QObject *>() == object.value<QObject *>();
    }
    return filter == object;
}

int NotificationCenter::observerCount(const QObject *owner) const
{
    QMutexLocker locker(&mLock);
    // A null owner asks for the number of all entries.
    if (!owner)
        return int(mEntries.size());
    return int(std::count_if(mEntries.begin(), mEntries.end(),
                             [owner](const std::shared_ptr<Entry> &entry) { return entry->owner == owner; }));
}

} // namespace platform
