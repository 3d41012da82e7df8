#pragma once
// A string file loaded into one block, cut into id/text entries in place, sorted by id
// (ASCII case-insensitive) and looked up by binary search.
// A plain record from the C allocator: made by Import / ImportFromMemory, released by Free().

struct xnList;

struct xnExtstrMini {
    xnList* list;  // StringData*, sorted by id
    char* buffer;  // the file's bytes plus 10 zero bytes; every id and text points in here

    // The file is found through the engine's file lookup. Null when it cannot be read or is empty.
    static xnExtstrMini* Import(const char* name);
    // Null bytes or a count of 0 or less give an empty table; null only when memory runs out.
    static xnExtstrMini* ImportFromMemory(const void* bytes, int count);

    // The text of the id, or the key itself when there is no such id.
    const char* ReadString(const char* key);
    // Number of entries kept.
    int Count() const;

    void Free();
};
