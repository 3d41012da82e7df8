/*
 * Checks a table of id=text lines, loaded from memory or through the file lookup, and the entry
 * type that cuts one line in place. A line is split at its first equals sign, and loses one quote
 * at each outer end of the text; lookups then ignore case. A missing id gives back the caller's
 * own key pointer, so the tests compare addresses to tell a miss from a hit. Tables are released
 * through Free, which the smart pointer here takes care of.
 */
#include "util/xnExtstrMini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "util/StringData.h"

namespace {

// A table is released with Free, not delete. unique_ptr does not call the deleter for null, so a
// failed Import can be held as well.
struct TableDeleter {
    void operator()(xnExtstrMini* table) const { table->Free(); }
};
using TablePtr = std::unique_ptr<xnExtstrMini, TableDeleter>;

// The bytes sit in a heap block of exactly their size, so reading past them trips the sanitizer.
TablePtr load(const std::string& bytes) {
    // Freed when load returns, so the ids and texts read afterwards must lie in memory of the
    // table's own.
    std::unique_ptr<char[]> exact(new char[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return TablePtr(xnExtstrMini::ImportFromMemory(exact.get(), static_cast<int>(bytes.size())));
}

TEST(xnExtstrMini, KeepsOnlyEntryLines) {
    // Of the five lines only the first and the fourth are entries. In a=b=c the first equals sign
    // splits, and the second belongs to the text.
    TablePtr table = load("title=\"Hello\"\n;comment=1\nx\na=b=c\n\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 2);
    EXPECT_STREQ(table->ReadString("title"), "Hello");
    EXPECT_STREQ(table->ReadString("a"), "b=c");
    // Held in a variable because the check compares addresses, and two equal literals need not
    // share one.
    const char* key = ";comment";
    EXPECT_EQ(table->ReadString(key), key) << "a comment is no entry";
}

struct LineCase {
    const char* name;
    std::string file;
    const char* key;
    const char* expected;  // null: the key itself comes back
};

class StringLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(StringLines, GivesTheTextOrTheKey) {
    const LineCase& c = GetParam();
    TablePtr table = load(c.file);
    ASSERT_TRUE(table);
    const char* got = table->ReadString(c.key);
    if (c.expected) {
        // An address check: the key pointer coming back would mean that no entry was found, even
        // if the text looked right.
        ASSERT_NE(got, c.key) << "expected an entry";
        EXPECT_EQ(std::string(got), std::string(c.expected));
    } else {
        EXPECT_EQ(got, c.key) << "expected the key pointer itself, got \"" << got << "\"";
    }
}

// With "\r\n" the carriage return is the last character of the line, so it stays in the text and
// keeps the closing quote from being removed. "a=" is too short to count, while "ab=" is kept with
// empty text. The cases with a zero byte give their length, 12 and 9, because a string built from
// the literal alone would end at the zero. Such a zero ends the line, so text after it is lost,
// and a zero before the equals sign drops the entry.
INSTANTIATE_TEST_SUITE_P(
    Format, StringLines,
    ::testing::Values(
        LineCase{"SpacesBelongToIdAndText", "key = value\n", "key ", " value"},
        LineCase{"IdWithoutItsSpaceIsMissing", "key = value\n", "key", nullptr},
        LineCase{"LookupIgnoresCase", "scoreTitle=Score\n", "SCORETITLE", "Score"},
        LineCase{"OnlyOuterQuotesGo", "q=\"say \"hi\"\"\n", "q", "say \"hi\""},
        LineCase{"OpeningQuoteAlone", "q=\"open\n", "q", "open"},
        LineCase{"ClosingQuoteAlone", "q=close\"\n", "q", "close"},
        LineCase{"LoneQuoteLeavesEmptyText", "qq=\"\n", "qq", ""},
        LineCase{"CrLfKeepsCrAndClosingQuote", "k=\"v\"\r\nn=plain\r\n", "k", "v\"\r"},
        LineCase{"CrLfOnUnquotedText", "k=\"v\"\r\nn=plain\r\n", "n", "plain\r"},
        LineCase{"NoEscapes", "m=a\\nb\n", "m", "a\\nb"},
        LineCase{"EmptyTextIsKept", "ab=\n", "ab", ""},
        LineCase{"ShortLineIgnored", "a=\n", "a", nullptr},
        LineCase{"LineWithoutEqualsIgnored", "plain words\nz=1\n", "plain words", nullptr},
        LineCase{"CommentIgnored", ";k=v\n", ";k", nullptr},
        LineCase{"RunsOfLineFeeds", "\n\n\nk=v\n\n\n", "k", "v"},
        LineCase{"LastLineWithoutLineFeed", "a=1\nlast=end", "last", "end"},
        LineCase{"EndsOnEquals", "abc=", "abc", ""},
        LineCase{"EndsOnQuote", "abc=\"", "abc", ""},
        LineCase{"EmbeddedZeroEndsTheLine", std::string("k=ab\0cd\nn=2\n", 12), "k", "ab"},
        LineCase{"ZeroBeforeEqualsDropsLine", std::string("k\0=x\nn=2\n", 9), "k", nullptr},
        LineCase{"Utf8TextPassesThrough", "level=\xE9\x97\x9C\xE5\x8D\xA1\n", "LEVEL", "\xE9\x97\x9C\xE5\x8D\xA1"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(xnExtstrMini, EmptyOrNullInputGivesEmptyTable) {
    const char bytes[] = "k=v\n";
    // Each pair breaks one condition or both: a null pointer with a positive size, real bytes with
    // size zero or below, and null with zero. All give an empty table, never null.
    const std::vector<std::pair<const void*, int>> inputs = {{nullptr, 5}, {bytes, 0}, {bytes, -3}, {nullptr, 0}};
    for (const auto& input : inputs) {
        TablePtr table(xnExtstrMini::ImportFromMemory(input.first, input.second));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Count(), 0);
        const char* key = "k";
        EXPECT_EQ(table->ReadString(key), key);
    }
}

TEST(xnExtstrMini, ManyEntriesAreAllFoundWhateverTheirOrderAndCase) {
    std::vector<std::string> keys;
    // 10007 is prime, so the 2000 remainders all differ and no two keys collide. The largest
    // product, 1999 * 7919 = 15830081, fits an int.
    for (int i = 0; i < 2000; ++i) keys.push_back("Key_" + std::to_string(i * 7919 % 10007));
    std::vector<std::string> lines;
    for (const std::string& k : keys) lines.push_back(k + "=v" + k + "\n");
    // The lines arrive in no useful order, so a binary search can find them all only if the table
    // sorts its entries itself.
    std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
    std::string file;
    for (const std::string& l : lines) file += l;

    TablePtr table = load(file);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 2000);
    for (const std::string& k : keys) {
        std::string upper = k;
        // The parameter is unsigned because toupper must not be given a negative char.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        // The key is looked up in capitals, but the text must keep its original case, as in
        // "vKey_7919".
        ASSERT_STREQ(table->ReadString(upper.c_str()), ("v" + k).c_str()) << k;
    }
    // Remainders stay below 10007, so this number is never among the keys.
    const char* missing = "key_10008";
    EXPECT_EQ(table->ReadString(missing), missing);
}

// A file that cannot be read gives null, while empty bytes in memory give an empty table, so
// callers of Import have to check the pointer.
TEST(xnExtstrMini, ImportOfMissingFileIsNull) {
    EXPECT_EQ(xnExtstrMini::Import("no/such/String.txt"), nullptr);
    EXPECT_EQ(xnExtstrMini::Import(""), nullptr);
    EXPECT_EQ(xnExtstrMini::Import(nullptr), nullptr);
}

// Stands in for an extended lookup (a mounted archive): files that exist nowhere on disk.
class MemoryFiles : public engine::FileUtils {
public:
    unsigned char* getFileData(const char* name, const char* mode, unsigned long* size) override {
        *size = 0;
        if (std::string(name) != "pic/StringEN.txt") return nullptr;
        const std::string bytes = "from=archive\n";
        // The caller takes over this buffer and frees it with delete[], so it has to come from
        // new[].
        unsigned char* copy = new unsigned char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), copy);
        *size = bytes.size();
        return copy;
    }
};

TEST(xnExtstrMini, ImportReadsThroughTheFileLookupService) {
    engine::FileUtils::setInstance(new MemoryFiles());
    TablePtr table(xnExtstrMini::Import("pic/StringEN.txt"));
    EXPECT_EQ(xnExtstrMini::Import("pic/StringTC.txt"), nullptr);
    engine::FileUtils::destroyInstance();
    ASSERT_TRUE(table);
    EXPECT_STREQ(table->ReadString("from"), "archive");
}

TEST(StringData, LineWithoutEqualsHasNeitherIdNorText) {
    // A writable array, not a pointer to a literal, because StringData cuts the line it is given
    // in place.
    char line[] = "no separator";
    StringData entry(line);
    EXPECT_EQ(entry.id, nullptr);
    EXPECT_EQ(entry.text, nullptr);
    EXPECT_STREQ(line, "no separator") << "the line is left as it was";
}

TEST(StringData, CutsInPlace) {
    char line[] = "id=\"text\"";
    StringData entry(line);
    EXPECT_EQ(entry.id, line);
    // The text starts at index 4, after the two letters, the equals sign and the opening quote.
    // Both pointers lead into the line itself, so the line must live as long as the entry is used.
    EXPECT_EQ(entry.text, line + 4);
    EXPECT_STREQ(entry.id, "id");
    EXPECT_STREQ(entry.text, "text");
}

}  // namespace
