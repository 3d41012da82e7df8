/*
 * Checks a table reader that splits bytes at a comma, a tab or a five-byte marker. Input goes in
 * through Create, after SetType where the separator matters; the first line fixes the column
 * count, the second gives the names, and the rest become rows keyed by their first cell. Cells are
 * then looked up by row number or key together with a column number or name. Other tests cover
 * what survives a refused Create or a Destroy, and the static helpers that write and read whole
 * files.
 */
#include "util/xnCSVReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// The bytes sit in a heap block of exactly their size, so reading past them trips the sanitizer.
bool load(xnCSVReader& reader, const std::string& bytes) {
    // The block is freed when load returns, so every later lookup also shows that the reader keeps
    // its own copy of the bytes.
    std::unique_ptr<char[]> exact(new char[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return reader.Create(exact.get(), static_cast<int>(bytes.size()), "");
}

// Row numbers below GetRowCount always have a row, so the pointer needs no null check.
std::vector<std::vector<std::string>> allRows(xnCSVReader& reader) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < reader.GetRowCount(); ++i) rows.push_back(reader.FindValue(i)->values);
    return rows;
}

// Lets one test text written with plain line feeds serve for each kind of line end.
std::string withLineEnd(std::string text, const std::string& lineEnd) {
    std::string out;
    for (char c : text) out += (c == '\n') ? lineEnd : std::string(1, c);
    return out;
}

class LineEnds : public ::testing::TestWithParam<std::string> {};

// If a carriage return were left on a line under "\r\n", the last name would be "Coins\r" and the
// lookups of "Coins" would find nothing.
TEST_P(LineEnds, ReadsHeaderNamesAndPaddedRows) {
    xnCSVReader reader;
    ASSERT_TRUE(load(reader, withLineEnd("id,name,coins\nID,Name,Coins\n1,first,10\n2,second\n", GetParam())));
    EXPECT_EQ(reader.GetColCount(), 3);
    EXPECT_EQ(reader.GetColName(0), "ID");
    EXPECT_EQ(reader.GetColName(1), "Name");
    EXPECT_EQ(reader.GetColName(2), "Coins");
    // Asking for a column past the last one gives an empty name, not an error.
    EXPECT_EQ(reader.GetColName(3), "");
    ASSERT_EQ(reader.GetRowCount(), 2);
    EXPECT_EQ(reader.FindValue(0, "Coins"), "10") << "the call shape the game uses";
    EXPECT_EQ(reader.FindValue(1, std::string("Coins")), "") << "filled in";
    EXPECT_EQ(reader.FindValue(1)->values.size(), 3u) << "padded to the column count";
    EXPECT_EQ(reader.FindValue(std::string("2"), std::string("Name")), "second");
    EXPECT_EQ(reader.FindValue(1)->index, 1);
    // Compares pointers: the lookup by key and the one by number lead to the same stored row.
    EXPECT_EQ(reader.FindValue(std::string("1")), reader.FindValue(0));
}

INSTANTIATE_TEST_SUITE_P(Csv, LineEnds, ::testing::Values("\n", "\r\n"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return std::string(info.param.size() == 1 ? "Lf" : "CrLf");
                         });

struct ParseCase {
    const char* name;
    xnCSVReader::XNCSV_TYPE type;
    std::string bytes;
    // The cell count of the first finished line, not the width of the widest row.
    int colCount;
    std::vector<std::vector<std::string>> rows;
};

class Parsing : public ::testing::TestWithParam<ParseCase> {};

// Compares whole rows in order, so a missing pad cell, an extra cell or a dropped row all show up.
TEST_P(Parsing, GivesTheseRows) {
    const ParseCase& c = GetParam();
    xnCSVReader reader;
    reader.SetType(c.type);
    ASSERT_TRUE(load(reader, c.bytes));
    EXPECT_EQ(reader.GetColCount(), c.colCount);
    EXPECT_EQ(allRows(reader), c.rows);
}

using V = std::vector<std::vector<std::string>>;
const auto kComma = xnCSVReader::XNCSV_COMMA;
const auto kTab = xnCSVReader::XNCSV_TAB;
const auto kMarker = xnCSVReader::XNCSV_MARKER;

// The cases go through the edges of the format. Quotes, spaces and a lone carriage return are
// plain cell content. An empty line is a row with an empty key, so a second one is dropped as a
// duplicate. Without any line end the column count stays 0 and the bytes form one data row, while
// a lone line end is a first line with one empty cell and gives a count of 1. The first field
// becomes the test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Csv, Parsing,
    ::testing::Values(
        ParseCase{"LoneCrStaysInCell", kComma, "a,b\nA,B\nx\ry,z\n", 2, V{{"x\ry", "z"}}},
        ParseCase{"LaterDuplicateKeyDropped", kComma, "a,b\nA,B\n1,first\n1,x\n2,second\n", 2,
                  V{{"1", "first"}, {"2", "second"}}},
        ParseCase{"SpacesAndQuotesKept", kComma, "a,b\nA,B\n1, 10\n\"2\",\"x\"\n", 2,
                  V{{"1", " 10"}, {"\"2\"", "\"x\""}}},
        ParseCase{"LongerRowsKeepAllCells", kComma, "a,b\nA,B\n1,2,3,4\n", 2, V{{"1", "2", "3", "4"}}},
        ParseCase{"EmptyLineIsEmptyKeyRow", kComma, "a,b\nA,B\n\n\n1,2\n", 2, V{{"", ""}, {"1", "2"}}},
        ParseCase{"MarkerSplitsCommaIsPlain", kMarker, "a{@_@}b\nA{@_@}B\nx,y{@_@}z\n", 2, V{{"x,y", "z"}}},
        ParseCase{"MarkerCrLf", kMarker, "a{@_@}b\r\nA{@_@}B\r\n1{@_@}2\r\n", 2, V{{"1", "2"}}},
        ParseCase{"PartialMarkerAtEndIsText", kMarker, "a\nA\n1{@_@", 1, V{{"1{@_@"}}},
        ParseCase{"TabSplits", kTab, "a\tb\nA\tB\n1\t2,3\n", 2, V{{"1", "2,3"}}},
        ParseCase{"TabCrLf", kTab, "a\tb\r\nA\tB\r\n1\t\r\n", 2, V{{"1", ""}}},
        ParseCase{"EndAfterSeparatorAddsEmptyCell", kComma, "a,b,c\nA,B,C\n1,2,", 3, V{{"1", "2", ""}}},
        ParseCase{"EndWithoutLineEnd", kComma, "a,b\nA,B\n1,2\n3,4", 2, V{{"1", "2"}, {"3", "4"}}},
        ParseCase{"CrAtVeryEndStaysInCell", kComma, "a\nA\nx\r", 1, V{{"x\r"}}},
        ParseCase{"OneLineIsADataRow", kComma, "1,2,3", 0, V{{"1", "2", "3"}}},
        ParseCase{"SecondUnterminatedLineIsADataRow", kComma, "a,b\n1,2", 2, V{{"1", "2"}}},
        ParseCase{"HeaderOnly", kComma, "a,b\nA,B\n", 2, V{}},
        ParseCase{"SingleLineEnd", kComma, "\n", 1, V{}},
        ParseCase{"SingleSeparator", kComma, ",", 0, V{{"", ""}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(xnCSVReader, ColumnNamesFillGapsAndFirstNameWins) {
    xnCSVReader reader;
    // Column 1 has no name and column 3 repeats the name of column 0. The first line's x, y, z, w
    // only set the count, which is why looking up "w" finds nothing.
    ASSERT_TRUE(load(reader, "x,y,z,w\na,,c,a\n1,2,3,4\n"));
    EXPECT_EQ(reader.GetColName(1), "_col_1");
    EXPECT_EQ(reader.FindValue(0, std::string("_col_1")), "2");
    EXPECT_EQ(reader.FindValue(0, std::string("a")), "1") << "a names column 0, not column 3";
    EXPECT_EQ(reader.GetColName(3), "") << "the repeated name is not given to column 3";
    EXPECT_EQ(reader.FindValue(0, std::string("w")), "");
}

// Cell lookups answer a bad row, column or key with empty text, while row lookups answer with
// null. A caller who goes through the row has to check the pointer first.
TEST(xnCSVReader, CellLookupsOutsideTheTableAreEmpty) {
    xnCSVReader reader;
    ASSERT_TRUE(load(reader, "a,b,c\nK,V,W\nkey,val\n"));
    EXPECT_EQ(reader.FindValue(0, 0), "") << "column 0 only through the row";
    EXPECT_EQ(reader.FindValue(0)->values[0], "key");
    EXPECT_EQ(reader.FindValue(0, 1), "val");
    // The row has two cells and is padded to three, so column 2 is an existing empty cell, while
    // column 3 lies past the end of the row.
    EXPECT_EQ(reader.FindValue(0, 2), "");
    EXPECT_EQ(reader.FindValue(0, 3), "");
    EXPECT_EQ(reader.FindValue(0, -1), "");
    EXPECT_EQ(reader.FindValue(1, 1), "");
    EXPECT_EQ(reader.FindValue(-1, 1), "");
    EXPECT_EQ(reader.FindValue(1), nullptr);
    EXPECT_EQ(reader.FindValue(-1), nullptr);
    EXPECT_EQ(reader.FindValue(0, std::string("K")), "key") << "by name column 0 is reachable";
    EXPECT_EQ(reader.FindValue(0, std::string("nope")), "");
    EXPECT_EQ(reader.FindValue(5, std::string("K")), "");
    EXPECT_EQ(reader.FindValue(std::string("nokey")), nullptr);
    EXPECT_EQ(reader.FindValue(std::string("nokey"), std::string("V")), "");
    EXPECT_EQ(reader.FindValue(std::string("key"), std::string("nope")), "");
}

TEST(xnCSVReader, RejectsNullOrEmptyBytesAndKeepsWhatItHas) {
    xnCSVReader reader;
    ASSERT_TRUE(load(reader, "a,b\nA,B\n1,2\n"));
    // A real byte is passed with sizes 0 and -1, so it is the size that gets refused here and not
    // the pointer.
    char byte = 'x';
    EXPECT_FALSE(reader.Create(nullptr, 5, ""));
    EXPECT_FALSE(reader.Create(&byte, 0, ""));
    EXPECT_FALSE(reader.Create(&byte, -1, ""));
    // The refused calls must not clear anything: the table loaded before them still answers.
    EXPECT_EQ(reader.GetRowCount(), 1);
    EXPECT_EQ(reader.FindValue(0, std::string("B")), "2");
}

TEST(xnCSVReader, DestroyEmptiesRowsAndNamesButKeepsTypeAndColumnCount) {
    xnCSVReader reader;
    reader.SetType(xnCSVReader::XNCSV_TAB);
    ASSERT_TRUE(load(reader, "a\tb\nA\tB\n1\t2\n"));
    reader.Destroy();
    EXPECT_EQ(reader.GetRowCount(), 0);
    EXPECT_EQ(reader.GetColName(0), "");
    EXPECT_EQ(reader.FindValue(std::string("1")), nullptr);
    // The column count outlives the rows and names, so it does not tell whether a table is loaded.
    EXPECT_EQ(reader.GetColCount(), 2);
    EXPECT_EQ(reader.GetType(), xnCSVReader::XNCSV_TAB);
}

TEST(xnCSVReader, UnknownTypeSplitsAtCommas) {
    xnCSVReader reader;
    // A type that is neither tab nor marker falls back to the comma. The input holds no other
    // separator, so finding "2" under B proves it.
    reader.SetType(static_cast<xnCSVReader::XNCSV_TYPE>(9));
    ASSERT_TRUE(load(reader, "a,b\nA,B\n1,2\n"));
    EXPECT_EQ(reader.FindValue(0, std::string("B")), "2");
}

TEST(xnCSVReader, LongCellsAndLongTables) {
    const std::string longCell(200000, 'q');
    std::string bytes = "k,v\nK,V\n";
    // Each row has its own number as key, so none is dropped as a duplicate and the count must be
    // exactly 3000. Only row 1500 carries the long cell.
    for (int i = 0; i < 3000; ++i) bytes += std::to_string(i) + "," + (i == 1500 ? longCell : "v") + "\n";
    xnCSVReader reader;
    ASSERT_TRUE(load(reader, bytes));
    ASSERT_EQ(reader.GetRowCount(), 3000);
    EXPECT_EQ(reader.FindValue(std::string("1500"), std::string("V")), longCell);
    EXPECT_EQ(reader.FindValue(2999, std::string("K")), "2999");
}

TEST(xnCSVReader, FilesRoundTripThroughSaveAndRead) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.file("table.csv");
    std::string bytes = "a,b\nA,B\n1,2\n";
    bytes.push_back('\0');  // written and read back unchanged, zero byte included
    ASSERT_TRUE(xnCSVReader::SaveToFile(path, bytes.data(), static_cast<int>(bytes.size())));

    // Starts at -1, so the comparison below can hold only if ReadFile set it.
    int size = -1;
    char* read = xnCSVReader::ReadFile(path.c_str(), size);
    ASSERT_NE(read, nullptr);
    // Built with the explicit size, because a string made from the pointer alone would stop at the
    // zero byte.
    EXPECT_EQ(std::string(read, static_cast<size_t>(size)), bytes);
    // The caller owns the buffer and has to release it with free, not delete[].
    std::free(read);

    xnCSVReader reader;
    ASSERT_TRUE(reader.Create(path));
    EXPECT_EQ(reader.FindValue(0, std::string("B")), "2");
}

TEST(xnCSVReader, FileFailures) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string empty = dir.write("empty.csv", "");
    const std::string missing = dir.file("missing.csv");
    char byte = 'x';

    int size = -1;
    EXPECT_EQ(xnCSVReader::ReadFile(missing.c_str(), size), nullptr);
    EXPECT_EQ(size, 0);
    // Set back to -1 before each call, so that a 0 shows this call wrote it and not the one
    // before.
    size = -1;
    EXPECT_EQ(xnCSVReader::ReadFile(empty.c_str(), size), nullptr);
    EXPECT_EQ(size, 0);
    size = -1;
    EXPECT_EQ(xnCSVReader::ReadFile(dir.path().c_str(), size), nullptr) << "a folder is no file";
    EXPECT_EQ(size, 0);

    xnCSVReader reader;
    EXPECT_FALSE(reader.Create(std::string()));
    EXPECT_FALSE(reader.Create(missing));
    // An empty file fails just like a missing one, in line with Create refusing zero bytes.
    EXPECT_FALSE(reader.Create(empty));

    EXPECT_FALSE(xnCSVReader::SaveToFile(dir.file("a.csv"), &byte, 0));
    EXPECT_FALSE(xnCSVReader::SaveToFile(dir.file("a.csv"), nullptr, 1));
    EXPECT_FALSE(xnCSVReader::SaveToFile("", &byte, 1));
    // Missing folders on the path are not created; the save just fails.
    EXPECT_FALSE(xnCSVReader::SaveToFile(dir.file("no/such/dir/a.csv"), &byte, 1));
}

}  // namespace

// Bytes of 0x80 and above are where a signed char (x86) and an unsigned one (ARM) differ:
// next to every separator and line end they stay cell content, in every mode.
TEST(xnCSVReader, BytesAbove0x7FAreCellContentInEveryMode) {
    const std::string high = "\xff\x80\xe7\xb9\xbd";  // two raw bytes and the start of a UTF-8 text
    const struct {
        xnCSVReader::XNCSV_TYPE type;
        std::string separator;
    } modes[] = {{xnCSVReader::XNCSV_COMMA, ","}, {xnCSVReader::XNCSV_TAB, "\t"}, {xnCSVReader::XNCSV_MARKER, "{@_@}"}};
    for (const auto& m : modes) {
        const std::string& s = m.separator;
        // The first data row has three cells under two columns and ends with "\r\n", the second
        // has two and ends with a bare "\n". High bytes thus touch separators and both kinds of
        // line end in one input.
        const std::string bytes = "a" + s + "b\r\n" + "ID" + s + "名稱" + "\r\n" + high + s + "\xff" + s + "\x80\r\n" +
                                  "繽紛方塊" + s + "\xfe\xff" + "\n";
        xnCSVReader reader;
        reader.SetType(m.type);
        ASSERT_TRUE(load(reader, bytes)) << s;
        ASSERT_EQ(reader.GetColCount(), 2) << s;
        EXPECT_EQ(reader.GetColName(1), "名稱") << s;
        EXPECT_EQ(allRows(reader), (std::vector<std::vector<std::string>>{{high, "\xff", "\x80"}, {"繽紛方塊", "\xfe\xff"}}))
            << s;
        // The key is matched byte for byte, even where it is not valid UTF-8.
        EXPECT_EQ(reader.FindValue(high, std::string("名稱")), "\xff") << s;
        EXPECT_EQ(reader.FindValue(std::string("繽紛方塊"), std::string("名稱")), "\xfe\xff") << s;
    }
}
