// The string table: a language file cut into id/text entries, sorted and searched.
// Every id it kept must be found again, and unknown keys read as themselves.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "util/StringData.h"
#include "util/xnExtstrMini.h"
#include "util/xnList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xnExtstrMini* table = xnExtstrMini::ImportFromMemory(data, static_cast<int>(size));
    if (!table) return 0;
    const int count = table->Count();
    for (int i = 0; i < count && i < 256; ++i) {
        auto* entry = static_cast<StringData*>(table->list->items[i]);
        if (!entry || !entry->id) continue;
        if (!table->ReadString(entry->id)) std::abort();
    }
    const char* missing = "no such key in any table";
    if (count == 0 && std::strcmp(table->ReadString(missing), missing) != 0) std::abort();
    (void)table->ReadString("");
    (void)table->ReadString("linkMsg");
    table->Free();
    return 0;
}
