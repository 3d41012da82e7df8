/*
 * Checks the bridge's text helpers at their edges, each with a table of inputs and exact results.
 * Cutting must never leave part of a character behind, and both conversions must turn broken input
 * into U+FFFD and a null pointer into empty text.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/Utf8.h"

namespace {

struct CutCase {
    std::string text;
    // Counted in bytes, without a terminator.
    std::size_t limit;
    std::string expected;
};

TEST(Utf8Test, CutsOnCharacterBoundaries) {
    // With 254 letters a two-byte character would need 256 bytes and is dropped whole. With 253 it
    // ends exactly at 255 and stays.
    const std::string a254(254, 'a');
    const CutCase cases[] = {
        {"", 255, ""},
        {std::string(300, 'a'), 255, std::string(255, 'a')},
        {std::string(255, 'a'), 255, std::string(255, 'a')},
        {a254 + "\xC3\xA9", 255, a254},                        // é would end at byte 256
        {a254.substr(1) + "\xC3\xA9", 255, a254.substr(1) + "\xC3\xA9"},
        {a254 + "\xE2\x82\xAC", 255, a254},                    // € split after one byte
        {a254.substr(1) + "\xE2\x82\xAC", 255, a254.substr(1)},  // € split after two bytes
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 7, "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98\x80", 3, ""},
        {"abc", 0, ""},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(bridge::TruncateUtf8(c.text, c.limit), c.expected) << "limit " << c.limit << ", " << c.text.size() << " bytes";
    }
}

TEST(Utf8Test, Utf16ToUtf8HandlesPairsAndBrokenSurrogates) {
    // The zero character is built by count, because a literal would end at it. It must come out as
    // a single zero byte.
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"Zo\u00EB \u6625", "Zo\xC3\xAB \xE6\x98\xA5"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},          // lone high half
        {std::u16string(1, char16_t(0xDE00)) + u"x", "\xEF\xBF\xBDx"},  // lone low half
        {std::u16string(1, char16_t(0)), std::string(1, '\0')},
    };
    for (const auto& c : cases) EXPECT_EQ(bridge::Utf16ToUtf8(c.in.data(), c.in.size()), c.out);
    EXPECT_EQ(bridge::Utf16ToUtf8(nullptr, 3), "");
}

TEST(Utf8Test, Utf8ToUtf16ReplacesMalformedInput) {
    // Some literals are split because a hex escape runs on through any hex digit: "\xAFb" would be
    // read as one number.
    const struct {
        const char* in;
        std::u16string out;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"Zo\xC3\xAB \xE6\x98\xA5", u"Zo\u00EB \u6625"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xC3", u"\uFFFD"},                  // cut short at the end
        {"\xE2\x82x", u"\uFFFDx"},            // cut short before ASCII
        {"\xC0\xAF", u"\uFFFD"},              // overlong two-byte form: one sequence
        {"\xC0\xAF" "\xAF" "b", u"\uFFFDb"},    // with a stray continuation after it
        {"\xE0\x80\xAF", u"\uFFFD"},          // overlong three-byte form
        {"\xED\xA0\xBD", u"\uFFFD"},          // an encoded surrogate half
        {"\xF4\x90\x80\x80", u"\uFFFD"},      // past U+10FFFF
        {"\xFF" "a", u"\uFFFDa"},
    };
    for (const auto& c : cases) EXPECT_EQ(bridge::Utf8ToUtf16(c.in), c.out) << c.in;
    // Null is checked apart from the table, whose failure message streams the input as a C string.
    EXPECT_EQ(bridge::Utf8ToUtf16(nullptr), u"");
}

}  // namespace
