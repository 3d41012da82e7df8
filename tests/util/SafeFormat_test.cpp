/*
 * Checks formatting helpers that take their format as run-time text and use it only when its
 * conversions fit the arguments exactly. A fitting format gives what printf would give, a format
 * that does not fit comes back unchanged, and a null format gives empty text. FormatArgsMatch
 * answers the same question without formatting, with one letter per expected argument: d for an
 * int and s for a string. The helpers keep no state between these calls, so the tests can run in
 * any order.
 */
#include "util/SafeFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GoodCase {
    const char* fmt;
    std::string expected;
};

// All cases print 1234567, whose seven digits make the padding easy to count: width 10 adds three
// spaces, %012d five zeros and %.9d two zeros. A doubled percent sign prints one and uses up no
// argument.
TEST(SafeFormat, FormatsMatchingIntFormats) {
    const std::vector<GoodCase> cases = {
        {"%d", "1234567"},
        {" %d", " 1234567"},
        {"x%d", "x1234567"},
        {"Level %i", "Level 1234567"},
        {"%10d|", "   1234567|"},
        {"%-10d|", "1234567   |"},
        {"%+d", "+1234567"},
        {"% d", " 1234567"},
        {"%012d", "000001234567"},
        {"%.9d", "001234567"},
        {"100%% of %d", "100% of 1234567"},
        {"%%d %d %%", "%d 1234567 %"},
        {"\xE7\xAC\xAC %d \xE9\x97\x9C\r", "\xE7\xAC\xAC 1234567 \xE9\x97\x9C\r"},
    };
    for (const GoodCase& c : cases) EXPECT_EQ(FormatInt(c.fmt, 1234567), c.expected) << c.fmt;
    EXPECT_EQ(FormatInt("Target_%02d", 3), "Target_03");
    EXPECT_EQ(FormatInt("%d", -42), "-42");
}

// Each entry breaks the rule of exactly one plain int conversion. Some have none or too many, some
// read another type or size, %n writes through a pointer, and a star takes its width from an extra
// argument. Widths and precisions of 257 and more are refused too.
TEST(SafeFormat, LeavesMismatchedOrHostileIntFormatsUnformatted) {
    const std::vector<const char*> hostile = {
        "no conversion", "%s",      "%d %d",  "%d%s",    "%n",    "%d%n",   "%*d",     "%.*d",
        "%1$d",          "%ld",     "%lld",   "%hd",     "%hhd",  "%jd",    "%zd",     "%Lf",
        "%x",            "%u",      "%c",     "%p",      "%f",    "%e",     "%a",      "%",
        "abc%",          "%5",      "%#d",    "%257d",   "%.257d", "%99999999999999999999d", "%5%d",
        "%'d",           "%Id",     "%-",     "%m",      "%C",    "%S",     "%ls",
    };
    // The expected value is the format itself, so a 7 anywhere in the result means that it was
    // formatted after all.
    for (const char* fmt : hostile) EXPECT_EQ(FormatInt(fmt, 7), std::string(fmt)) << fmt;
}

// 256 is the largest width or precision accepted; 257 is among the refused formats above. With the
// precision, the number 1 becomes 255 zeros and a 1.
TEST(SafeFormat, WidthUpToTheLimitIsHonoured) {
    EXPECT_EQ(FormatInt("%256d", 1).size(), 256u);
    EXPECT_EQ(FormatInt("%.256d", 1).size(), 256u);
}

TEST(SafeFormat, TwoIntFormats) {
    EXPECT_EQ(FormatInt2("%d blocks %d points", 3, 45), "3 blocks 45 points");
    EXPECT_EQ(FormatInt2("%d/%d", 0, 5), "0/5");
    // Both the count and the kinds have to fit: one or three int conversions are refused just as a
    // string in either place is.
    for (const char* fmt : {"%d", "%d %d %d", "%d %s", "%s %d", "none", "%d %n"})
        EXPECT_EQ(FormatInt2(fmt, 1, 2), std::string(fmt)) << fmt;
}

// A string conversion may carry a minus sign, a width and a precision. The flags 0, plus, space
// and # are refused, and a null argument prints as empty text.
TEST(SafeFormat, StringFormats) {
    EXPECT_EQ(FormatStr("Error: %s", "declined"), "Error: declined");
    EXPECT_EQ(FormatStr("[%-6s]", "ab"), "[ab    ]");
    EXPECT_EQ(FormatStr("[%6s]", "ab"), "[    ab]");
    EXPECT_EQ(FormatStr("%.3s", "abcdef"), "abc");
    EXPECT_EQ(FormatStr("(%s)", nullptr), "()");
    EXPECT_EQ(FormatStr("%s", "100%"), "100%") << "the argument is never a format";
    for (const char* fmt : {"%d", "%s %s", "%0s", "%+s", "% s", "%#s", "%n", "%ls", "plain"})
        EXPECT_EQ(FormatStr(fmt, "x"), std::string(fmt)) << fmt;
}

TEST(SafeFormat, StringThenIntFormats) {
    EXPECT_EQ(FormatStrInt("%s : %d", "Score", 120), "Score : 120");
    EXPECT_EQ(FormatStrInt("%s\n%d", "Level", 3), "Level\n3");
    // The order matters as much as the count: in "%d : %s" the int would be read as a pointer to
    // text.
    for (const char* fmt : {"%d : %s", "%s", "%s %d %d"})
        EXPECT_EQ(FormatStrInt(fmt, "x", 1), std::string(fmt)) << fmt;
}

TEST(SafeFormat, NullFormatGivesEmptyText) {
    EXPECT_EQ(FormatInt(nullptr, 1), "");
    EXPECT_EQ(FormatInt2(nullptr, 1, 2), "");
    EXPECT_EQ(FormatStr(nullptr, "x"), "");
    // A null on either side is never a match, while two empty strings are, since no conversions
    // fit no arguments.
    EXPECT_FALSE(FormatArgsMatch(nullptr, "d"));
    EXPECT_FALSE(FormatArgsMatch("%d", nullptr));
}

TEST(SafeFormat, ArgsMatchCountsKindsInOrder) {
    EXPECT_TRUE(FormatArgsMatch("", ""));
    EXPECT_TRUE(FormatArgsMatch("100%%", ""));
    EXPECT_FALSE(FormatArgsMatch("%d", ""));
    // %i counts as an int just like %d, so this format needs one string and two ints.
    EXPECT_TRUE(FormatArgsMatch("%s=%d,%i", "sdd"));
    EXPECT_FALSE(FormatArgsMatch("%s=%d,%i", "sd"));
    EXPECT_FALSE(FormatArgsMatch("%s=%d", "ds"));
}

}  // namespace
