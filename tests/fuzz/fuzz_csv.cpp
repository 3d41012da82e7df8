// The CSV reader in its three modes (comma, tab, "{@_@}"): the first byte picks the
// mode, the rest is the file. Every look-up the game makes is tried on the result.
#include <cstdint>
#include <string>

#include "util/xnCSVReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    xnCSVReader reader;
    reader.SetType(static_cast<xnCSVReader::XNCSV_TYPE>(data[0] % 3));
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    if (!reader.Create(bytes, static_cast<int>(size - 1), "fuzz.csv")) return 0;
    const int rows = reader.GetRowCount();
    const int cols = reader.GetColCount();
    for (int r = -1; r <= rows && r < 64; ++r) {
        xnCSV_DATA* row = reader.FindValue(r);
        for (int c = -1; c <= cols && c < 64; ++c) {
            const std::string cell = reader.FindValue(r, c);
            const std::string name = reader.GetColName(c);
            if (!name.empty()) (void)reader.FindValue(r, name);
            if (row && !row->values.empty()) (void)reader.FindValue(row->values[0], name);
            (void)cell;
        }
    }
    (void)reader.FindValue(std::string("1"));
    (void)reader.FindValue(std::string("1"), std::string("ID"));
    reader.Destroy();
    return 0;
}
