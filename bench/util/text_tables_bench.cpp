// Loading speed of the CSV reader and the string table on generated inputs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "util/xnCSVReader.h"
#include "util/xnExtstrMini.h"

namespace {

// Generates CSV tables and a string file in memory, then times parsing them and looking keys up.
// Each text is built once per process and reused, so generation stays outside the timed loops. The
// CSV cases share one loader and differ in separator, line ending and cell length.
const size_t kMegabyte = 1 << 20;

// About 1 MB of a table like Achievement.csv: ten columns of short cells.
std::string shortCellTable(const char* separator, const char* lineEnd) {
    std::string table;
    for (int header = 0; header < 2; ++header) {
        for (int c = 0; c < 10; ++c) table += (c ? separator : "") + std::string("Column_") + std::to_string(c);
        table += lineEnd;
    }
    // Size is tested before each row, so the last row carries the table to the limit or just past
    // it.
    for (int row = 0; table.size() < kMegabyte; ++row) {
        table += std::to_string(row);
        // Row 2, column 3 holds 2 * 31 + 3 * 7 = 83.
        for (int c = 1; c < 10; ++c) table += separator + std::to_string(row * 31 + c * 7);
        table += lineEnd;
    }
    return table;
}

// About 1 MB in a few very long cells: the case a search of the whole cell after every byte makes quadratic.
std::string longCellTable() {
    std::string table = "k,v\nK,V\n";
    // A row takes 250,003 bytes; four rows and the header make 1,000,020, still under 1,048,576,
    // so a fifth is added.
    for (int row = 0; table.size() < kMegabyte; ++row) table += std::to_string(row) + "," + std::string(250000, 'x') + "\n";
    return table;
}

void loadTable(benchmark::State& state, const std::string& bytes, xnCSVReader::XNCSV_TYPE type) {
    for (auto _ : state) {
        // A new reader per pass keeps rows from piling up; its destruction is timed too.
        xnCSVReader reader;
        reader.SetType(type);
        // The cast only satisfies the parameter type: every pass parses the same buffer, so Create
        // must leave it unchanged.
        benchmark::DoNotOptimize(reader.Create(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), ""));
        benchmark::DoNotOptimize(reader.GetRowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_CsvCommaLf1MB(benchmark::State& state) {
    // Static because the library may call this function several times while settling the iteration
    // count.
    static const std::string bytes = shortCellTable(",", "\n");
    loadTable(state, bytes, xnCSVReader::XNCSV_COMMA);
}
void BM_CsvMarkerCrLf1MB(benchmark::State& state) {
    static const std::string bytes = shortCellTable("{@_@}", "\r\n");
    loadTable(state, bytes, xnCSVReader::XNCSV_MARKER);
}
void BM_CsvLongCells1MB(benchmark::State& state) {
    static const std::string bytes = longCellTable();
    loadTable(state, bytes, xnCSVReader::XNCSV_COMMA);
}

// A string file of 5,000 entries in the shape of the shipped ones.
std::string stringFile(int lines) {
    std::string file = "; generated\n";
    for (int i = 0; i < lines; ++i)
        file += "key_" + std::to_string((i * 7919) % 100003) + "=\"Text number " + std::to_string(i) + " with %d\"\n";
    return file;
}

void BM_StringFile5000Lines(benchmark::State& state) {
    static const std::string bytes = stringFile(5000);
    for (auto _ : state) {
        xnExtstrMini* table = xnExtstrMini::ImportFromMemory(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(table->Count());
        // Freed inside the loop, so the time covers import and release.
        table->Free();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_StringLookup5000(benchmark::State& state) {
    static const std::string bytes = stringFile(5000);
    xnExtstrMini* table = xnExtstrMini::ImportFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    std::vector<std::string> keys;
    // Same number sequence as stringFile, but with the prefix in capitals, so a match relies on
    // the table ignoring case.
    for (int i = 0; i < 5000; ++i) keys.push_back("KEY_" + std::to_string((i * 7919) % 100003));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->ReadString(keys[next].c_str()));
        // Wraps from 4999 to 0, visiting the keys in file order.
        next = (next + 1) % keys.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    table->Free();
}

}  // namespace

BENCHMARK(BM_CsvCommaLf1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvMarkerCrLf1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvLongCells1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringFile5000Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringLookup5000);
