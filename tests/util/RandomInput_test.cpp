// Random bytes from an alphabet rich in separators, line ends, quotes and zero bytes, each in a
// heap block of exactly its size so the sanitizer sees any read past the end.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "util/StringData.h"
#include "util/xnCSVReader.h"
#include "util/xnExtstrMini.h"
#include "util/xnList.h"

namespace {

// Both ends of the length range are included, so an empty string can come out. A character that
// stands in the alphabet several times is drawn that many times as often. The alphabet must not be
// empty, because size() - 1 would then wrap around to a huge index.
std::string randomBytes(std::mt19937& rng, const std::string& alphabet, size_t maxLength) {
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string out(length(rng), '\0');
    for (char& c : out) c = alphabet[pick(rng)];
    return out;
}

// Building a std::string from a C string stops at the first zero, so a zero byte written inside
// the literal would be lost. It is appended as a character instead.
std::string withZero(const char* text) { return std::string(text) + '\0'; }

// The caller keeps the length itself and must hold the block for as long as the code under test
// may read it. Empty input still gets one byte, so there is a real address to pass together with
// length 0.
std::unique_ptr<char[]> exactCopy(const std::string& bytes) {
    std::unique_ptr<char[]> block(new char[bytes.size() ? bytes.size() : 1]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

// The table as the byte-by-byte description reads it: a substring search of the whole cell
// after every byte. Quadratic, but the reference for what the reader must produce.
struct ReferenceTable {
    // Stays 0 until a first line end is met, so input without one has rows but no columns.
    int colCount = 0;
    std::map<std::string, int> names;
    std::vector<std::vector<std::string>> rows;
    // Only the presence of a key counts; the stored value is always true.
    std::map<std::string, bool> keys;

    // Short rows are padded to colCount and longer ones keep their extra cells. The first cell is
    // the key, and a row whose key was seen before is dropped whole. With colCount 2, "1" becomes
    // {"1", ""} and a later "1,x" is ignored.
    void store(std::vector<std::string> row) {
        while (row.size() < static_cast<size_t>(colCount)) row.push_back("");
        if (row.empty() || keys.count(row[0])) return;
        keys[row[0]] = true;
        rows.push_back(row);
    }

    // The first finished line gives only the column count, the second the names, and later ones
    // are data. Bytes after the last line end become a data row whatever their line number:
    // "a,b\n1,2" gives two columns, no names and the row {"1", "2"}.
    void parse(const std::string& bytes, const std::string& separator) {
        std::string cell;
        std::vector<std::string> row;
        int line = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            cell += bytes[i];
            const bool last = i + 1 == bytes.size();
            size_t cut = 0;
            // The two-byte line end must be tried first, since a search for the line feed alone
            // would also hit and leave the carriage return in the cell. As the search runs after
            // each byte, a match always sits at the end of the cell, so cutting from the tail is
            // right.
            if (cell.find("\r\n") != std::string::npos) cut = 2;
            else if (cell.find('\n') != std::string::npos) cut = 1;
            if (cut) {
                row.push_back(cell.substr(0, cell.size() - cut));
                if (line == 0) {
                    colCount = static_cast<int>(row.size());
                } else if (line == 1) {
                    names.clear();
                    // An empty name is replaced by its column number, as in _col_1. emplace does
                    // not overwrite, so a repeated name stays with its first column.
                    for (size_t n = 0; n < row.size(); ++n)
                        names.emplace(row[n].empty() ? "_col_" + std::to_string(n) : row[n], static_cast<int>(n));
                } else {
                    store(row);
                }
                row.clear();
                cell.clear();
                ++line;
                // Input that ends on a line end has no open cell. Without this return the code
                // after the loop would store one more row, so "a\nA\n" would gain an empty one.
                if (last) return;
                continue;
            }
            // A separator counts only once its final byte has arrived, so an unfinished marker
            // such as "{@_@" stays text.
            if (cell.find(separator) != std::string::npos) {
                row.push_back(cell.substr(0, cell.size() - separator.size()));
                cell.clear();
            }
        }
        // The open cell is closed even when it is empty, so a lone "," gives the row {"", ""}.
        row.push_back(cell);
        store(row);
    }
};

// The seed is fixed and one generator runs through all modes, so a changed alphabet or round count
// also changes the inputs of the modes after it.
TEST(RandomInput, CsvReaderMatchesTheByteByByteReading) {
    std::mt19937 rng(20261223);
    const struct {
        xnCSVReader::XNCSV_TYPE type;
        std::string separator;
        // randomBytes draws single bytes, so a whole marker appears only when five draws in a row
        // happen to spell it. Repeating its characters in the alphabet raises those odds.
        std::string alphabet;
    } modes[] = {
        {xnCSVReader::XNCSV_COMMA, ",", withZero("ab,,\r\n\n\t{@_@}\"")},
        {xnCSVReader::XNCSV_TAB, "\t", withZero("ab,\t\t\r\n\n{@_ ")},
        {xnCSVReader::XNCSV_MARKER, "{@_@}", "a{@_@}{@_@},\r\n\n@{}"},
    };
    for (const auto& mode : modes) {
        for (int round = 0; round < 1500; ++round) {
            const std::string bytes = randomBytes(rng, mode.alphabet, 60);
            // Create refuses a size of 0, so an empty draw has no table to compare.
            if (bytes.empty()) continue;
            auto block = exactCopy(bytes);
            xnCSVReader reader;
            reader.SetType(mode.type);
            ASSERT_TRUE(reader.Create(block.get(), static_cast<int>(bytes.size()), ""));

            ReferenceTable expected;
            expected.parse(bytes, mode.separator);
            // PrintToString escapes control and zero bytes, so the input in a failure message can
            // be pasted into a test of its own.
            ASSERT_EQ(reader.GetColCount(), expected.colCount) << testing::PrintToString(bytes);
            // This has to be an ASSERT, because the loop below indexes expected.rows with the
            // reader's row numbers.
            ASSERT_EQ(reader.GetRowCount(), static_cast<int>(expected.rows.size())) << testing::PrintToString(bytes);
            for (int r = 0; r < reader.GetRowCount(); ++r) {
                ASSERT_EQ(reader.FindValue(r)->values, expected.rows[static_cast<size_t>(r)])
                    << testing::PrintToString(bytes);
                ASSERT_EQ(reader.FindValue(r)->index, r);
            }
            for (const auto& name : expected.names)
                ASSERT_EQ(reader.GetColName(name.second), name.first) << testing::PrintToString(bytes);
        }
    }
}

// Empty draws are kept here, unlike in the CSV test, because ImportFromMemory returns an empty
// table for them and not null.
TEST(RandomInput, StringTableNeverReadsPastItsBytes) {
    std::mt19937 rng(7);
    const std::string alphabet = withZero("ab=\"\n\n;\r \\");
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = randomBytes(rng, alphabet, 80);
        auto block = exactCopy(bytes);
        xnExtstrMini* table = xnExtstrMini::ImportFromMemory(block.get(), static_cast<int>(bytes.size()));
        ASSERT_NE(table, nullptr);
        // Every kept id is found again by the binary search.
        for (int i = 0; i < table->Count(); ++i) {
            const char* id = static_cast<StringData*>(table->list->items[i])->id;
            // ReadString returns the very pointer it was given when nothing matches. Getting the
            // address of id back would therefore mean that a stored entry was missed.
            ASSERT_NE(table->ReadString(id), id) << testing::PrintToString(bytes);
        }
        for (const char* key : {"a", "ab", "b", "a ", "", "\"a"}) {
            const char* text = table->ReadString(key);
            ASSERT_NE(text, nullptr);
            // A found text is part of one input line, so a length above the whole input would mean
            // that its terminating zero is missing.
            if (text != key) {
                ASSERT_LE(std::strlen(text), bytes.size());
            }
        }
        table->Free();
    }
}

}  // namespace
