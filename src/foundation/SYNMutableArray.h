#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// A list that several threads may use at once: every operation holds the
// list's own (non-recursive) lock for its whole work on the elements. The
// site account keeps its running requests in one.
//
// Elements are compared with ==, so for pointers (plain, QPointer,
// std::shared_ptr) "equal" is "identical". A nil element (a null pointer, an
// invalid QVariant) is never added. Operations given an index or range
// outside the list do nothing instead of failing.
template<typename T = QVariant>
class SYNMutableArray
{
public:
    struct Range
    {
        qsizetype location = 0;
        qsizetype length = 0;
    };

    SYNMutableArray() = default;
    SYNMutableArray(const SYNMutableArray &) = delete;
    SYNMutableArray &operator=(const SYNMutableArray &) = delete;

    // The lock that guards the elements, for a caller that must keep the
    // list still over several steps. Operations of this class take it
    // themselves: never call them while holding it.
    QMutex &lock() { return mLock; }

    qsizetype count() const
    {
        QMutexLocker locker(&mLock);
        return mArray.size();
    }

    std::optional<T> objectAtIndex(qsizetype index) const
    {
        QMutexLocker locker(&mLock);
        if (index < 0 || index >= mArray.size())
            return std::nullopt;
        return mArray.at(index);
    }

    bool containsObject(const T &object) const
    {
        QMutexLocker locker(&mLock);
        return mArray.contains(object);
    }

    bool safe_containsObject(const T &object) const
    {
        if (isNil(object))
            return false;
        return containsObject(object);
    }

    // Appends unless the object is nil or already there (one holding of the lock).
    void addObject(const T &object)
    {
        if (isNil(object))
            return;
        QMutexLocker locker(&mLock);
        if (!mArray.contains(object))
            mArray.append(object);
    }

    // Inserts only before an existing element: an index at or past the end,
    // the append position included, does nothing.
    void insertObject(const T &object, qsizetype index)
    {
        if (isNil(object))
            return;
        QMutexLocker locker(&mLock);
        if (index >= 0 && index < mArray.size())
            mArray.insert(index, object);
    }

    // Removes every element equal to the object.
    void removeObject(const T &object)
    {
        QMutexLocker locker(&mLock);
        mArray.removeAll(object);
    }

    void removeObjectIdenticalTo(const T &object) { removeObject(object); }

    void removeObject(const T &object, Range range)
    {
        QMutexLocker locker(&mLock);
        if (!validRange(range))
            return;
        auto first = mArray.begin() + range.location;
        auto last = first + range.length;
        mArray.erase(std::remove(first, last, object), last);
    }

    void removeObjectIdenticalTo(const T &object, Range range) { removeObject(object, range); }

    // Hands each element, in order, to `block` and then empties the list.
    // The block runs under the lock: it must not use this list.
    void removeAllObjects(const std::function<void(const T &)> &block)
    {
        QMutexLocker locker(&mLock);
        if (mArray.isEmpty())
            return;
        if (block) {
            for (const T &item : std::as_const(mArray))
                block(item);
        }
        mArray.clear();
    }

    void removeAllObjects()
    {
        QMutexLocker locker(&mLock);
        mArray.clear();
    }

    void removeLastObject()
    {
        QMutexLocker locker(&mLock);
        if (!mArray.isEmpty())
            mArray.removeLast();
    }

    void removeObjectAtIndex(qsizetype index)
    {
        QMutexLocker locker(&mLock);
        if (index >= 0 && index < mArray.size())
            mArray.removeAt(index);
    }

    void replaceObjectAtIndex(qsizetype index, const T &object)
    {
        if (isNil(object))
            return;
        QMutexLocker locker(&mLock);
        if (index >= 0 && index < mArray.size())
            mArray[index] = object;
    }

    void addObjectsFromArray(const QList<T> &objects)
    {
        QMutexLocker locker(&mLock);
        for (const T &object : objects) {
            if (!isNil(object))
                mArray.append(object);
        }
    }

    void exchangeObjectAtIndex(qsizetype a, qsizetype b)
    {
        QMutexLocker locker(&mLock);
        if (a >= 0 && b >= 0 && a < mArray.size() && b < mArray.size())
            mArray.swapItemsAt(a, b);
    }

    void removeObjectsInArray(const QList<T> &objects)
    {
        QMutexLocker locker(&mLock);
        mArray.removeIf([&objects](const T &item) { return objects.contains(item); });
    }

    void removeObjectsInRange(Range range)
    {
        QMutexLocker locker(&mLock);
        if (validRange(range))
            mArray.remove(range.location, range.length);
    }

    void replaceObjectsInRange(Range range, const QList<T> &objects, Range otherRange)
    {
        if (otherRange.location < 0 || otherRange.length < 0
            || otherRange.location + otherRange.length > objects.size())
            return;
        replaceObjectsInRange(range, objects.mid(otherRange.location, otherRange.length));
    }

    void replaceObjectsInRange(Range range, const QList<T> &objects)
    {
        QMutexLocker locker(&mLock);
        if (!validRange(range))
            return;
        mArray.remove(range.location, range.length);
        qsizetype at = range.location;
        for (const T &object : objects) {
            if (!isNil(object))
                mArray.insert(at++, object);
        }
    }

    void setArray(const QList<T> &objects)
    {
        QMutexLocker locker(&mLock);
        mArray.clear();
        for (const T &object : objects) {
            if (!isNil(object))
                mArray.append(object);
        }
    }

    // `compare` answers whether its first argument sorts before its second.
    void sortUsingFunction(const std::function<bool(const T &, const T &)> &compare)
    {
        QMutexLocker locker(&mLock);
        if (compare)
            std::stable_sort(mArray.begin(), mArray.end(), compare);
    }

    // Sorts with the elements' own < order.
    void sortUsingSelector()
    {
        QMutexLocker locker(&mLock);
        std::stable_sort(mArray.begin(), mArray.end(),
                         [](const T &a, const T &b) { return lessThan(a, b); });
    }

    // `indexes` name the places the objects take in the result, ascending,
    // one per object; nothing happens when they do not fit.
    void insertObjects(const QList<T> &objects, const QList<qsizetype> &indexes)
    {
        QMutexLocker locker(&mLock);
        if (objects.size() != indexes.size() || !ascending(indexes)
            || (!indexes.isEmpty() && indexes.last() >= mArray.size() + indexes.size()))
            return;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            if (!isNil(objects.at(i)))
                mArray.insert(indexes.at(i), objects.at(i));
        }
    }

    void removeObjectsAtIndexes(const QList<qsizetype> &indexes)
    {
        QMutexLocker locker(&mLock);
        if (!ascending(indexes) || (!indexes.isEmpty() && indexes.last() >= mArray.size()))
            return;
        for (qsizetype i = indexes.size() - 1; i >= 0; --i)
            mArray.removeAt(indexes.at(i));
    }

    void replaceObjectsAtIndexes(const QList<qsizetype> &indexes, const QList<T> &objects)
    {
        QMutexLocker locker(&mLock);
        if (objects.size() != indexes.size() || !ascending(indexes)
            || (!indexes.isEmpty() && indexes.last() >= mArray.size()))
            return;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            if (!isNil(objects.at(i)))
                mArray[indexes.at(i)] = objects.at(i);
        }
    }

    // A copy of the elements, taken under the lock, to walk without holding it.
    QList<T> toList() const
    {
        QMutexLocker locker(&mLock);
        return mArray;
    }

private:
    static bool isNil(const T &object)
    {
        if constexpr (std::is_same_v<T, QVariant>)
            return !object.isValid();
        else if constexpr (std::is_pointer_v<T>)
            return object == nullptr;
        else if constexpr (std::is_constructible_v<bool, const T &>)
            return !static_cast<bool>(object);
        else
            return false;
    }

    static bool lessThan(const T &a, const T &b)
    {
        if constexpr (std::is_same_v<T, QVariant>)
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        else
            return a < b;
    }

    static bool ascending(const QList<qsizetype> &indexes)
    {
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            if (indexes.at(i) < 0 || (i > 0 && indexes.at(i) <= indexes.at(i - 1)))
                return false;
        }
        return true;
    }

    bool validRange(Range range) const
    {
        return range.location >= 0 && range.length >= 0 && range.location + range.length <= mArray.size();
    }

    mutable QMutex mLock;
    QList<T> mArray;
};
