// The checks' own readers, on made-up bytes: a lenient reader here would let a damaged
// resource pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mp3Frames.h"
#include "Utf8.h"

namespace assets_test {
namespace {

// Feeds small hand-built byte strings to decodeUtf8Strict and walkMp3Frames and compares the
// results with tables of expected values. The UTF-8 cases list the decoded code points and the
// byte offsets of the errors. The MP3 cases are put together by frames and id3v2, so the place of
// each damage is known exactly.
struct Utf8Case {
    const char* what;
    std::string bytes;
    std::vector<uint32_t> codePoints;
    std::vector<size_t> errors;
};

TEST(CheckHelpers, StrictUtf8ReportsEveryMalformedSequence) {
    // Literals such as "a\x80" "b" are split because a hex escape would otherwise take the b as
    // another digit.
    const std::vector<Utf8Case> cases = {
        {"ASCII and CJK", "a\xE4\xB8\xAD", {'a', 0x4E2D}, {}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, {}},
        {"stray continuation", "a\x80" "b", {'a', 'b'}, {1}},
        {"truncated at the end", "a\xE4\xB8", {'a'}, {1}},
        {"cut by ASCII", "\xE4" "b", {'b'}, {0}},
        {"overlong slash", "\xC0\xAF", {}, {0, 1}},
        {"overlong three bytes", "\xE0\x80\xAF", {}, {0}},
        {"surrogate", "\xED\xA0\x80", {}, {0}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {}, {0}},
        {"invalid lead", "\xFF", {}, {0}},
    };
    for (const auto& c : cases) {
        const Utf8Result result = decodeUtf8Strict(c.bytes);
        EXPECT_EQ(result.codePoints, c.codePoints) << c.what;
        EXPECT_EQ(result.errors, c.errors) << c.what;
    }
}

// n frames of MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo, no padding: 417 bytes each.
std::string frames(int n) {
    // 144 * 128000 / 44100 is 417.96, cut to 417 without padding.
    std::string frame(417, '\0');
    frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x00);
    std::string out;
    for (int i = 0; i < n; ++i) out += frame;
    return out;
}

std::string id3v2(size_t bodySize) {
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    std::string tag("ID3\x04\x00\x00", 6);
    // The size is written with 7 bits per byte, highest first: 300 becomes 0, 0, 2, 44, as 2 * 128
    // + 44 = 300.
    tag += char((bodySize >> 21) & 0x7F), tag += char((bodySize >> 14) & 0x7F);
    tag += char((bodySize >> 7) & 0x7F), tag += char(bodySize & 0x7F);
    return tag + std::string(bodySize, 'x');
}

struct Mp3Case {
    const char* what;
    std::string bytes;
    bool whole;
    int frames;
};

TEST(CheckHelpers, Mp3WalkNeedsEveryFrameInPlace) {
    std::string infoFirst = frames(3);
    // The marker follows the 4-byte header and 32 bytes of stereo side information; that frame
    // carries no sound, so three frames count as two.
    infoFirst.replace(4 + 32, 4, "Info");
    std::string brokenMiddle = frames(3);
    // Index 417 is the first byte of the second frame, so only one frame counts.
    brokenMiddle[417] = 'x';
    const std::vector<Mp3Case> cases = {
        {"plain frames", frames(5), true, 5},
        {"behind an ID3v2 tag", id3v2(300) + frames(2), true, 2},
        {"with an ID3v1 tag", frames(2) + "TAG" + std::string(125, ' '), true, 2},
        {"encoder info frame not counted", infoFirst, true, 2},
        {"cut-off last frame", frames(3).substr(0, 417 * 3 - 10), false, 2},
        {"garbage between frames", brokenMiddle, false, 1},
        {"trailing bytes", frames(2) + "ab", false, 2},
        {"no frames at all", std::string(100, '\0'), false, 0},
        {"empty file", "", false, 0},
    };
    for (const auto& c : cases) {
        const Mp3Walk walk = walkMp3Frames(c.bytes);
        EXPECT_EQ(walk.error.empty(), c.whole) << c.what << ": " << walk.error;
        EXPECT_EQ(walk.frames, c.frames) << c.what;
    }
    const Mp3Walk second = walkMp3Frames(frames(38));
    EXPECT_EQ(second.sampleRate, 44100);
    // Each frame holds 1152 samples, so 38 frames last about 0.993 seconds.
    EXPECT_NEAR(second.seconds, 38 * 1152 / 44100.0, 1e-9);
}

}  // namespace
}  // namespace assets_test
