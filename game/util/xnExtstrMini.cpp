/*
 * Copies a string file into one zeroed block, cuts it into lines there and keeps a sorted list of
 * entries whose pointers lead into that block. Sorting and lookup share one case-folding
 * comparison, so the binary search agrees with the order. Import only fetches the bytes and passes
 * them to ImportFromMemory. Table texts returned by ReadString stay valid until Free.
 */
#include "util/xnExtstrMini.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/FileUtils.h"
#include "util/StringData.h"
#include "util/xnList.h"

namespace {
// Zero bytes behind the file's bytes: every line is terminated even without a final LF.
const int kPadding = 10;

int asciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// ASCII-only so the order does not depend on the process locale.
int compareIdsNoCase(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const int d = asciiLower(*x) - asciiLower(*y);
        // "Ab" against "abc" differs at the third byte, 0 minus 'c', so a prefix sorts first.
        if (d != 0 || *x == 0) return d;
    }
}

const StringData* entryAt(const void* slot) { return *static_cast<const StringData* const*>(slot); }

int compareEntries(const void* a, const void* b) { return compareIdsNoCase(entryAt(a)->id, entryAt(b)->id); }

// The key side is the plain text, not a slot address, because Search passes it on unchanged.
int compareKeyWithEntry(const void* key, const void* slot) {
    return compareIdsNoCase(static_cast<const char*>(key), entryAt(slot)->id);
}
}  // namespace

xnExtstrMini* xnExtstrMini::ImportFromMemory(const void* bytes, int count) {
    if (!bytes || count < 0) count = 0;
    if (count > INT_MAX - kPadding) return nullptr;
    char* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(count) + kPadding, 1));
    if (!buffer) return nullptr;
    if (count > 0) std::memcpy(buffer, bytes, static_cast<size_t>(count));

    xnExtstrMini* table = static_cast<xnExtstrMini*>(std::malloc(sizeof(xnExtstrMini)));
    xnList* list = xnList::Create();
    if (!table || !list) {
        std::free(table);
        if (list) list->Free();
        std::free(buffer);
        return nullptr;
    }
    table->buffer = buffer;
    table->list = list;

    char* const end = buffer + count;
    char* start = buffer;
    while (start < end) {
        char* lineEnd = static_cast<char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
        if (!lineEnd) lineEnd = end;  // last line: the padding terminates it
        *lineEnd = '\0';
        // A stray zero byte inside a line ends it there, as for any C text.
        const size_t length = std::strlen(start);
        // A leading semicolon marks a line to skip; three characters is the shortest entry with id
        // and text, such as "a=b".
        if (start[0] != ';' && length >= 3) {
            StringData* entry = new StringData(start);
            // A rejected entry is deleted alone, since its id and text are only pointers into the
            // buffer.
            if (!entry->text || list->Add(entry) < 0) delete entry;
        }
        start = lineEnd + 1;
    }
    // Also sets the list's sorted flag, without which ReadString would fall back to a linear scan.
    list->Sort(compareEntries);
    return table;
}

xnExtstrMini* xnExtstrMini::Import(const char* name) {
    if (!name || !*name) return nullptr;
    // The service resolves the name itself (search paths, then mounted archives).
    unsigned long size = 0;
    unsigned char* data = engine::FileUtils::getInstance()->getFileData(name, "rb", &size);
    if (!data) return nullptr;
    xnExtstrMini* table = nullptr;
    if (size > 0 && size <= static_cast<unsigned long>(INT_MAX - kPadding))
        table = ImportFromMemory(data, static_cast<int>(size));
    delete[] data;
    return table;
}

const char* xnExtstrMini::ReadString(const char* key) {
    if (!key) return key;
    void** slot = list->Search(const_cast<char*>(key), compareKeyWithEntry, nullptr);
    return slot ? static_cast<StringData*>(*slot)->text : key;
}

int xnExtstrMini::Count() const { return list->count; }

// The entries go first, while the list can still reach them, and each part is released by the
// counterpart of what allocated it.
void xnExtstrMini::Free() {
    for (int i = 0; i < list->count; ++i) delete static_cast<StringData*>(list->items[i]);
    list->Free();
    std::free(buffer);
    std::free(this);
}
