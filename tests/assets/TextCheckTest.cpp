// The string files and tables: found through the file lookup, valid UTF-8, and read by
// the game's own readers without losing a line.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ResourceNames.h"
#include "ResourceTree.h"
#include "Utf8.h"
#include "util/xnCSVReader.h"
#include "util/xnExtstrMini.h"

namespace assets_test {
namespace {

// There is no SetUp here: each test points the lookup at the shipped tree itself, because the
// string file test has to do so again for every language.
class TextCheck : public ::testing::Test {
protected:
    void TearDown() override { releaseEngineCaches(); }
};

// Adds one problem per damaged sequence rather than stopping at the first. A byte-order mark needs
// its own test: EF BB BF is well-formed UTF-8 (U+FEFF), so the strict decoder would accept it. The
// compare also copes with texts shorter than three bytes, empty ones included.
void checkUtf8(const std::string& name, const std::string& bytes, Problems& problems) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) problems.add("\"" + name + "\" starts with a byte-order mark");
    for (size_t offset : decodeUtf8Strict(bytes).errors)
        problems.add("\"" + name + "\" has a malformed UTF-8 sequence at byte " + std::to_string(offset));
}

// The cast matters: tolower is undefined for negative values, and UTF-8 bytes from 0x80 up are
// negative where char is signed.
std::string lowerAscii(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(TextCheck, StringFilesReadWholeWithEveryLineAnEntry) {
    Problems problems;
    for (const auto& language : deviceLanguages()) {
        useShippedTree(language.code);
        const std::string name = stringFile(language.code);
        if (!findInTree(name)) {
            problems.add("\"" + name + "\" is not found through the file lookup");
            continue;
        }
        const std::string bytes = readThroughLookup(name);
        checkUtf8(name, bytes, problems);
        // The loader drops lines it cannot use without a word; each is a lost text. Ids
        // are looked up without regard to ASCII case, so two that differ only there clash.
        std::istringstream lines(bytes);
        std::string line;
        std::map<std::string, int> idLines;
        int entries = 0;
        // Comments and blank lines advance the number too, so messages give the line as an editor
        // shows it.
        for (int number = 1; std::getline(lines, line); ++number) {
            // getline splits at the line feed only, so a file with CRLF endings leaves a carriage
            // return that would make a blank line look like text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            const std::string where = "\"" + name + "\" line " + std::to_string(number);
            const size_t equals = line.find('=');
            // "a=b" is the shortest line counted as an entry; "a=" has only two bytes and is
            // reported as dropped.
            if (equals == std::string::npos || line.size() < 3) {
                problems.add(where + " is neither a comment nor key=text, so it is dropped");
                continue;
            }
            if (equals == 0) problems.add(where + " has an empty key");
            const std::string id = lowerAscii(line.substr(0, equals));
            if (idLines.count(id))
                problems.add(where + " repeats the key of line " + std::to_string(idLines[id]));
            idLines[id] = number;
            ++entries;
        }
        // The file was found above, so null here means that loading failed, not that the name is
        // missing.
        xnExtstrMini* table = xnExtstrMini::Import(name.c_str());
        if (!table) {
            problems.add("\"" + name + "\" does not load as a string table");
            continue;
        }
        if (table->Count() != entries)
            problems.add("\"" + name + "\" loads " + std::to_string(table->Count()) + " entries from " +
                         std::to_string(entries) + " key=text lines");
        table->Free();
    }
    EXPECT_NO_PROBLEMS(problems, "string file problems");
}

// What one table must offer: the columns that must exist with no empty cell, and the exact number
// of rows.
struct TableSpec {
    const char* name;
    std::vector<std::string> columns;
    int rows;
};

TEST_F(TextCheck, TablesReadWithTheColumnsAndRowsTheGameUses) {
    useShippedTree(deviceLanguages().front().code);
    Problems problems;
    const std::vector<TableSpec> tables = {
        {kAchievementTable, achievementColumns(), kAchievementRows},
        {kDailyBonusTable, dailyBonusColumns(), kDailyBonusRows},
    };
    for (const auto& table : tables) {
        const std::string name = table.name;
        if (!findInTree(name)) {
            problems.add("\"" + name + "\" is not found through the file lookup");
            continue;
        }
        checkUtf8(name, readThroughLookup(name), problems);
        xnCSVReader reader;
        if (!readTable(name, reader)) {
            problems.add("\"" + name + "\" does not read as a table");
            continue;
        }
        // Serves as a set of the column names; the bool is not read. A missing column is reported
        // once and then skipped in the cell check, which would otherwise have nothing meaningful
        // to read.
        std::map<std::string, bool> present;
        for (int col = 0; col < reader.GetColCount(); ++col) present[reader.GetColName(col)] = true;
        for (const auto& column : table.columns)
            if (!present.count(column)) problems.add("\"" + name + "\" has no column \"" + column + "\"");
        if (reader.GetRowCount() != table.rows)
            problems.add("\"" + name + "\" has " + std::to_string(reader.GetRowCount()) + " rows, not " +
                         std::to_string(table.rows));
        for (const auto& column : table.columns) {
            if (!present.count(column)) continue;
            const std::vector<std::string> cells = columnCells(reader, column);
            // Messages count rows from 1, so cells[0] is reported as row 1.
            for (size_t row = 0; row < cells.size(); ++row)
                if (cells[row].empty())
                    problems.add("\"" + name + "\" row " + std::to_string(row + 1) + " has no \"" + column + "\"");
        }
    }
    EXPECT_NO_PROBLEMS(problems, "table problems");
}

}  // namespace
}  // namespace assets_test
