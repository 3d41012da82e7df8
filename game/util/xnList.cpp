/*
 * Keeps pointers in a malloc'd array that grows by a fixed step, and tracks whether it is
 * currently ordered. Add and Insert clear that flag and Sort sets it; Search and Remove use it to
 * choose between binary search and a linear scan. Deletions keep the order, so they leave the flag
 * alone. A lookup comparator must agree with the one given to Sort, and a returned slot address
 * holds only until the array next grows or shifts.
 */
#include "util/xnList.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
const int32_t kInitialSlots = 8;
const int32_t kGrowBy = 100;
}  // namespace

xnList* xnList::Create() {
    xnList* list = static_cast<xnList*>(std::malloc(sizeof(xnList)));
    if (!list) return nullptr;
    list->items = static_cast<void**>(std::malloc(sizeof(void*) * kInitialSlots));
    if (!list->items) {
        std::free(list);
        return nullptr;
    }
    list->capacity = kInitialSlots;
    list->count = 0;
    list->sorted = false;
    return list;
}

void xnList::Free() {
    std::free(items);
    std::free(this);
}

// Grows while one slot is still free: with capacity 8 and 7 entries, 7 + 1 < 8 fails and the array
// moves to 108 slots. On failure the old array is untouched.
bool xnList::Reserve() {
    if (count + 1 < capacity) return true;
    if (capacity > INT_MAX - kGrowBy) return false;
    const int32_t grown = capacity + kGrowBy;
    void** bigger = static_cast<void**>(std::malloc(sizeof(void*) * static_cast<size_t>(grown)));
    if (!bigger) return false;
    std::memcpy(bigger, items, sizeof(void*) * static_cast<size_t>(capacity));
    std::free(items);
    items = bigger;
    capacity = grown;
    return true;
}

int xnList::Add(void* p) {
    if (!Reserve()) return -1;
    items[count] = p;
    sorted = false;
    return count++;
}

// Add makes the room first: inserting X at 1 into a, b, c gives a, b, c, X, then b and c shift
// over that X and it is written at 1. An index past the end appends.
int xnList::Insert(int index, void* p) {
    if (index < 0) return -1;
    const int oldCount = count;
    if (Add(p) < 0) return -1;
    if (index >= oldCount) return oldCount;
    std::memmove(items + index + 1, items + index, sizeof(void*) * static_cast<size_t>(oldCount - index));
    items[index] = p;
    return index;
}

void* xnList::Delete(int index) {
    if (index < 0 || index >= count) return nullptr;
    void* p = items[index];
    std::memmove(items + index, items + index + 1, sizeof(void*) * static_cast<size_t>(count - index - 1));
    --count;
    return p;
}

// With 5 entries the first probe is 2, and a larger key moves low to 3. Among equal entries,
// whichever is probed first is returned.
int xnList::BinarySearch(const void* key, Comparator cmp) const {
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int r = cmp(key, &items[middle]);
        if (r == 0) return middle;
        if (r < 0) high = middle - 1;
        else low = middle + 1;
    }
    return -1;
}

int xnList::Remove(void* p, Comparator cmp) {
    int index = -1;
    if (cmp && sorted) {
        // BinarySearch passes its key on as given, so the address of a local copy stands in for
        // the slot Sort's comparator expects.
        void* holder = p;
        index = BinarySearch(&holder, cmp);
    } else {
        index = IndexOf(p);
    }
    if (index >= 0) Delete(index);
    return index;
}

int xnList::IndexOf(void* p) {
    for (int i = 0; i < count; ++i)
        if (items[i] == p) return i;
    return -1;
}

void xnList::Clear() { count = 0; }

void xnList::Pack() {
    // One pass instead of shifting at every null: the same survivors in the same order.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (items[i]) items[kept++] = items[i];
    count = kept;
}

void xnList::Sort(Comparator cmp) {
    if (!cmp) return;
    // Lists of 0 or 1 entries skip qsort yet still count as sorted.
    if (count > 1) std::qsort(items, static_cast<size_t>(count), sizeof(void*), cmp);
    sorted = true;
}

void** xnList::Find(void* key, Comparator cmp, int* outIndex) {
    if (outIndex) *outIndex = -1;
    if (!cmp) return nullptr;
    for (int i = 0; i < count; ++i) {
        if (cmp(key, &items[i]) == 0) {
            if (outIndex) *outIndex = i;
            return &items[i];
        }
    }
    return nullptr;
}

void** xnList::Search(void* key, Comparator cmp, int* outIndex) {
    if (!sorted) return Find(key, cmp, outIndex);
    if (outIndex) *outIndex = -1;
    if (!cmp) return nullptr;
    const int index = BinarySearch(key, cmp);
    if (index < 0) return nullptr;
    if (outIndex) *outIndex = index;
    return &items[index];
}
