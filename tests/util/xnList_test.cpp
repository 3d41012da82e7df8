/*
 * Exercises the xnList pointer list through growth, insertion, deletion, packing, sorting and
 * lookup. Each list is held by a ListPtr, so it is released when its test or loop pass ends, while
 * the entries point to variables the test owns. Sort hands its comparator two slot addresses, but
 * Search and Find hand over the bare key first, so the two comparators below cannot be swapped.
 * The sorted flag links the groups: Sort sets it, Add and Insert clear it, and what Remove and
 * Search do depends on it.
 */
#include "util/xnList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// A list made by Create is given back through its own Free, so unique_ptr must not fall back on
// plain delete.
struct ListDeleter {
    void operator()(xnList* list) const { list->Free(); }
};
using ListPtr = std::unique_ptr<xnList, ListDeleter>;
ListPtr makeList() { return ListPtr(xnList::Create()); }

// Copies only the first count slots, so one comparison checks both length and order and leaves out
// the spare capacity.
std::vector<void*> contents(const xnList& list) { return std::vector<void*>(list.items, list.items + list.count); }

// Sort convention: both arguments are slot addresses.
int compareSlots(const void* a, const void* b) {
    // The first dereference reads the pointer stored in the slot, the second the int it points to.
    const int x = **static_cast<int* const*>(a);
    const int y = **static_cast<int* const*>(b);
    // Yields -1, 0 or 1. Subtracting instead could overflow, for example with INT_MIN and 1.
    return (x > y) - (x < y);
}
// Lookup convention: the key as given (here an int*), then a slot address.
int compareKeyWithSlot(const void* key, const void* slot) {
    const int x = *static_cast<const int*>(key);
    const int y = **static_cast<int* const*>(slot);
    return (x > y) - (x < y);
}

TEST(xnList, GrowsLinearlyByHundredKeepingOneSlotFree) {
    ListPtr list = makeList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->capacity, 8);
    EXPECT_EQ(list->count, 0);
    EXPECT_FALSE(list->sorted);

    std::vector<int> values(350);
    for (int i = 0; i < 350; ++i) {
        EXPECT_EQ(list->Add(&values[i]), i);
        EXPECT_LT(list->count, list->capacity);
        // Capacity may only be 8, 108, 208 and so on, so the remainder is 0 after every Add.
        EXPECT_EQ((list->capacity - 8) % 100, 0);
        if (i == 6) {
            EXPECT_EQ(list->capacity, 8) << "seven entries still fit the first slots";
        }
        if (i == 7) {
            EXPECT_EQ(list->capacity, 108) << "the eighth entry is the first to grow";
        }
    }
    // The 308th entry would fill 308 slots, which forces the fourth growth: 8 + 4 * 100 = 408.
    EXPECT_EQ(list->capacity, 408);
    for (int i = 0; i < 350; ++i) ASSERT_EQ(list->items[i], &values[i]) << "growth must keep every entry";
}

TEST(xnList, InsertAtFrontMiddleEndAndInvalidIndex) {
    int a = 0, b = 0, c = 0, p = 0;
    struct Case {
        int index;
        int expectedResult;
        std::vector<void*> expected;
    };
    // Index 3 equals count and appends. Index 10 lies past the end and is treated as an append
    // too, so it returns 3, while -1 is refused and changes nothing.
    const std::vector<Case> cases = {
        {0, 0, {&p, &a, &b, &c}},
        {1, 1, {&a, &p, &b, &c}},
        {3, 3, {&a, &b, &c, &p}},
        {10, 3, {&a, &b, &c, &p}},
        {-1, -1, {&a, &b, &c}},
    };
    for (const Case& test : cases) {
        ListPtr list = makeList();
        list->Add(&a);
        list->Add(&b);
        list->Add(&c);
        // Sets the flag so that the check below can see Insert clear it. All values are 0, so the
        // expected lists count on ties keeping their order.
        list->Sort(compareSlots);
        EXPECT_EQ(list->Insert(test.index, &p), test.expectedResult) << "index " << test.index;
        EXPECT_EQ(contents(*list), test.expected) << "index " << test.index;
        if (test.expectedResult >= 0) {
            EXPECT_FALSE(list->sorted) << "an insert voids the order";
        }
    }
}

TEST(xnList, InsertAcrossTheGrowthBoundaryKeepsOrder) {
    ListPtr list = makeList();
    std::vector<int> values(20);
    // Each insert moves all earlier entries up by one, so value i ends at slot 19 - i. Capacity
    // has to grow on the way, so shifting and growing are tested together.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(list->Insert(0, &values[i]), 0);
    ASSERT_EQ(list->count, 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(list->items[i], &values[19 - i]);
}

TEST(xnList, DeleteShiftsDownAndRejectsOutOfRange) {
    int v[4] = {1, 2, 3, 4};
    ListPtr list = makeList();
    for (int& x : v) list->Add(&x);
    list->Sort(compareSlots);

    EXPECT_EQ(list->Delete(-1), nullptr);
    // With four entries the valid indexes are 0 to 3, so count itself is the first one refused.
    EXPECT_EQ(list->Delete(list->count), nullptr);
    EXPECT_EQ(list->count, 4);

    EXPECT_EQ(list->Delete(1), &v[1]);
    EXPECT_EQ(contents(*list), (std::vector<void*>{&v[0], &v[2], &v[3]}));
    EXPECT_TRUE(list->sorted) << "what remains is still in order";
    // The first delete closed the gap, so index 2 now holds v[3] instead of v[2].
    EXPECT_EQ(list->Delete(2), &v[3]);
    EXPECT_EQ(list->Delete(0), &v[0]);
    EXPECT_EQ(contents(*list), (std::vector<void*>{&v[2]}));
}

TEST(xnList, PackRemovesEveryNullAndKeepsOrder) {
    int a = 0, b = 0;
    // Neighbouring nulls matter most: a pass that steps on after removing one would skip the null
    // that moved into its place.
    const std::vector<std::pair<std::vector<void*>, std::vector<void*>>> cases = {
        {{&a, nullptr, nullptr, &b, nullptr}, {&a, &b}},
        {{nullptr, nullptr, &a}, {&a}},
        {{nullptr, nullptr}, {}},
        {{&a, &b}, {&a, &b}},
        {{}, {}},
    };
    for (const auto& test : cases) {
        ListPtr list = makeList();
        for (void* p : test.first) list->Add(p);
        list->Pack();
        EXPECT_EQ(contents(*list), test.second);
    }
}

TEST(xnList, IndexOfAndClearUsePointerIdentity) {
    int a = 7, b = 7;
    ListPtr list = makeList();
    EXPECT_EQ(list->IndexOf(&a), -1);
    list->Add(&a);
    list->Add(&b);
    list->Add(&a);
    EXPECT_EQ(list->IndexOf(&a), 0);
    EXPECT_EQ(list->IndexOf(&b), 1) << "an equal value is not the same pointer";
    // Clear drops the entries but keeps the allocation, so the capacity must be the same
    // afterwards.
    const int capacity = list->capacity;
    list->Clear();
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->capacity, capacity);
    EXPECT_EQ(list->IndexOf(&a), -1);
}

TEST(xnList, RemoveUnsortedTakesFirstIdenticalPointer) {
    int a = 1, b = 2, same = 1;
    ListPtr list = makeList();
    list->Add(&b);
    list->Add(&a);
    list->Add(&a);
    // Not sorted: the comparator is not consulted, so an equal value stored elsewhere does not match.
    EXPECT_EQ(list->Remove(&same, compareSlots), -1);
    EXPECT_EQ(list->Remove(&a, compareSlots), 1);
    EXPECT_EQ(contents(*list), (std::vector<void*>{&b, &a}));
    // A null comparator is fine on this path. The list is now b, a, so the second copy is again
    // found at 1, and the next call finds none.
    EXPECT_EQ(list->Remove(&a, nullptr), 1);
    EXPECT_EQ(list->Remove(&a, nullptr), -1);
    EXPECT_EQ(contents(*list), (std::vector<void*>{&b}));
}

TEST(xnList, RemoveSortedFindsByComparator) {
    int v[5] = {50, 10, 40, 20, 30};
    int lookAlike = 40, missing = 35;
    ListPtr list = makeList();
    for (int& x : v) list->Add(&x);
    list->Sort(compareSlots);
    // The comparator gets the address of a variable holding the pointer, like a slot.
    EXPECT_EQ(list->Remove(&lookAlike, compareSlots), 3);
    // The sorted values are now 10, 20, 30, 50. 35 would fall between two of them, so nothing may
    // be removed.
    EXPECT_EQ(list->Remove(&missing, compareSlots), -1);
    ASSERT_EQ(list->count, 4);
    std::vector<int> left;
    for (int i = 0; i < list->count; ++i) left.push_back(*static_cast<int*>(list->items[i]));
    EXPECT_EQ(left, (std::vector<int>{10, 20, 30, 50}));
}

TEST(xnList, SortThenSearchFindsEveryKeyAndReportsItsIndex) {
    std::vector<int> values(500);
    std::iota(values.begin(), values.end(), 0);
    for (int& v : values) v *= 3;  // gaps for missing keys
    std::vector<int*> shuffled;
    for (int& v : values) shuffled.push_back(&v);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));

    ListPtr list = makeList();
    for (int* p : shuffled) list->Add(p);
    list->Sort(compareSlots);
    ASSERT_TRUE(list->sorted);

    for (int i = 0; i < 500; ++i) {
        int key = i * 3;
        // The odd presets -7 and 99 match no expected result, so they show that Search writes the
        // index on a hit and on a miss.
        int index = -7;
        void** slot = list->Search(&key, compareKeyWithSlot, &index);
        ASSERT_NE(slot, nullptr) << key;
        EXPECT_EQ(*slot, &values[i]);
        EXPECT_EQ(index, i);
        EXPECT_EQ(slot, &list->items[i]) << "the result is the slot's address";

        // Falls between two stored values: for i = 2 the key 6 is found at index 2, while 7 lies
        // between 6 and 9.
        int absent = i * 3 + 1;
        index = 99;
        EXPECT_EQ(list->Search(&absent, compareKeyWithSlot, &index), nullptr);
        EXPECT_EQ(index, -1);
    }
    int below = -1, above = 5000;
    // The index pointer is optional. The keys lie outside the stored range of 0 to 1497, one on
    // each side.
    EXPECT_EQ(list->Search(&below, compareKeyWithSlot, nullptr), nullptr);
    EXPECT_EQ(list->Search(&above, compareKeyWithSlot, nullptr), nullptr);
}

TEST(xnList, SearchOnEmptySortedListFindsNothing) {
    ListPtr list = makeList();
    list->Sort(compareSlots);
    int key = 1;
    int index = 5;
    EXPECT_EQ(list->Search(&key, compareKeyWithSlot, &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(xnList, AddAfterSortFallsBackToLinearScan) {
    int v[4] = {10, 20, 30, 40};
    int late = 5;  // smaller than everything: a binary search would miss it at the end
    ListPtr list = makeList();
    for (int& x : v) list->Add(&x);
    list->Sort(compareSlots);
    list->Add(&late);
    EXPECT_FALSE(list->sorted);
    int key = 5;
    int index = -1;
    void** slot = list->Search(&key, compareKeyWithSlot, &index);
    ASSERT_NE(slot, nullptr);
    // The late entry stays where Add put it, after the four sorted ones.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(*slot, &late);
}

TEST(xnList, FindReturnsFirstMatchInStoredOrder) {
    int a = 2, b = 2, c = 3;
    ListPtr list = makeList();
    list->Add(&c);
    list->Add(&a);
    list->Add(&b);
    int key = 2;
    int index = -1;
    void** slot = list->Find(&key, compareKeyWithSlot, &index);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, &a);
    // Both a and b equal the key, but a was added first, right after c.
    EXPECT_EQ(index, 1);
    int none = 9;
    EXPECT_EQ(list->Find(&none, compareKeyWithSlot, &index), nullptr);
    EXPECT_EQ(index, -1);
}

}  // namespace
