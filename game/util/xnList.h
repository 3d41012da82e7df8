#pragma once
// A growable array of untyped pointers with optional sort and binary search.
// A plain record from the C allocator: make it with Create(), release it with Free().
// The list never owns what its pointers point at.
#include <cstdint>

struct xnList {
    typedef int (*Comparator)(const void*, const void*);

    int32_t capacity;  // slots allocated
    int32_t count;     // slots in use
    void** items;
    bool sorted;       // true only between Sort and the next Add or Insert

    static xnList* Create();
    void Free();

    int Add(void* p);
    int Insert(int index, void* p);
    void* Delete(int index);
    // With a comparator on a sorted list: binary search, cmp(&p, slot). Otherwise identity scan.
    int Remove(void* p, Comparator cmp);
    int IndexOf(void* p);
    void Clear();
    void Pack();

    // Comparators receive slot addresses (void* const*), as with qsort.
    void Sort(Comparator cmp);
    // Lookups call cmp(key, slot address) with the key exactly as given.
    void** Find(void* key, Comparator cmp, int* outIndex);
    void** Search(void* key, Comparator cmp, int* outIndex);

private:
    bool Reserve();  // makes room for one more entry, keeping one slot free
    int BinarySearch(const void* key, Comparator cmp) const;
};
