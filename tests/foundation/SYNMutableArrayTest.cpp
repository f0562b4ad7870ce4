/*
 * Checks a list that holds an object at most once when objects are added singly and that ignores
 * requests it cannot meet instead of failing. One test adds from several threads at once, so the
 * search for an equal element and the append have to act as one step. The others follow a list
 * through edits, where each expected list depends on the calls before it.
 */
#include "foundation/SYNMutableArray.h"

#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(HelpersSYNMutableArray, AddsEachObjectOnce)
{
    SYNMutableArray<> array;
    array.addObject(QStringLiteral("a"));
    array.addObject(QStringLiteral("a"));
    array.addObject(QVariant()); // nil is never added
    // Variants are compared by value, so two separate "a" strings count as one object. The pointer
    // list below compares addresses.
    EXPECT_EQ(array.count(), 1);

    SYNMutableArray<QObject *> requests;
    QObject request;
    requests.addObject(&request);
    requests.addObject(&request);
    requests.addObject(nullptr);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(requests.safe_containsObject(&request));
    EXPECT_FALSE(requests.safe_containsObject(nullptr));
}

TEST(HelpersSYNMutableArray, ConcurrentAddsOfTheSameObjectKeepOneCopy)
{
    // A clash between threads depends on timing, so the race is repeated with a new array each
    // round.
    for (int round = 0; round < 200; ++round) {
        SYNMutableArray<int *> array;
        int shared = 0;
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                // The threads wait for the flag so that their adds start close together and not in
                // the order of creation.
                while (!go.load())
                    std::this_thread::yield();
                array.addObject(&shared);
            });
        }
        go = true;
        for (std::thread &t : threads)
            t.join();
        ASSERT_EQ(array.count(), 1) << "round " << round;
    }
}

TEST(HelpersSYNMutableArray, InsertOnlyBeforeAnExistingElement)
{
    SYNMutableArray<> array;
    array.insertObject(1, 0); // empty: the append position does nothing
    EXPECT_EQ(array.count(), 0);
    array.setArray({1, 2});
    // With two elements the valid positions are 0 and 1, so position 2 is ignored, while position
    // 1 below puts 3 between them.
    array.insertObject(3, 2);
    EXPECT_EQ(array.count(), 2);
    array.insertObject(3, 1);
    EXPECT_EQ(array.toList(), QVariantList({1, 3, 2}));
    array.insertObject(4, -1);
    EXPECT_EQ(array.count(), 3);
}

TEST(HelpersSYNMutableArray, RemovalsAndOutOfRangeRequests)
{
    SYNMutableArray<> array;
    // setArray keeps duplicates, unlike addObject, and removing 1 then takes out both copies.
    array.setArray({1, 2, 1, 3});
    array.removeObject(1);
    EXPECT_EQ(array.toList(), QVariantList({2, 3}));

    // Indexes and ranges outside the list do nothing rather than fail.
    array.removeObjectAtIndex(5);
    array.replaceObjectAtIndex(9, 7);
    array.exchangeObjectAtIndex(0, 4);
    // A request that is partly out of range is dropped whole and not trimmed: 3 at index 1 stays,
    // and so does 2 at index 0 in the next call.
    array.removeObjectsInRange({1, 5});
    array.removeObjectsAtIndexes({0, 8});
    EXPECT_EQ(array.toList(), QVariantList({2, 3}));
    EXPECT_FALSE(array.objectAtIndex(2).has_value());
    EXPECT_EQ(array.objectAtIndex(1), QVariant(3));

    array.addObjectsFromArray({5, 4});
    array.sortUsingSelector();
    EXPECT_EQ(array.toList(), QVariantList({2, 3, 4, 5}));
    array.sortUsingFunction([](const QVariant &a, const QVariant &b) { return a.toInt() > b.toInt(); });
    EXPECT_EQ(array.toList(), QVariantList({5, 4, 3, 2}));
    // Ranges are a start and a length. Two elements from index 1, here 4 and 3, give way to one
    // element from index 0 of {9}, so the list shrinks by one.
    array.replaceObjectsInRange({1, 2}, {9}, {0, 1});
    EXPECT_EQ(array.toList(), QVariantList({5, 9, 2}));
    // The indexes are places in the finished list: 7 goes to 0 and makes four elements, then 8
    // goes to 4, the new end.
    array.insertObjects({7, 8}, {0, 4});
    EXPECT_EQ(array.toList(), QVariantList({7, 5, 9, 2, 8}));
    // Both indexes refer to the list before the call, so 7 and 8 go, leaving {5, 9, 2}.
    array.removeObjectsAtIndexes({0, 4});
    array.removeObjectsInArray({9});
    EXPECT_EQ(array.toList(), QVariantList({5, 2}));
}

TEST(HelpersSYNMutableArray, RemoveAllHandsEachElementOverFirst)
{
    SYNMutableArray<std::shared_ptr<int>> array;
    array.addObject(std::make_shared<int>(1));
    array.addObject(std::make_shared<int>(2));
    std::vector<int> seen;
    array.removeAllObjects([&seen](const std::shared_ptr<int> &item) { seen.push_back(*item); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(array.count(), 0);
    bool called = false;
    // On an empty list the callback is not run.
    array.removeAllObjects([&called](const std::shared_ptr<int> &) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
