#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "VectorFiles.h"
#include "storage/QuickLZ.h"

using storage_test::readFile;
using storage_test::vectorDir;
using storage_test::vectorNames;

namespace {

qlz::qlz_state_compress compressState;
qlz::qlz_state_decompress decompressState;

std::vector<char> compress(const std::vector<char>& in) {
    std::vector<char> out(in.size() + qlz::kCompressSlack);
    out.resize(qlz::qlz_compress(in.data(), out.data(), in.size(), &compressState));
    return out;
}

// Decodes into a buffer of exactly the recorded size; empty on rejection.
std::vector<char> decompress(const std::vector<char>& packet) {
    const std::size_t size = qlz::qlz_size_decompressed(packet.data(), packet.size());
    std::vector<char> out(size);
    const std::size_t got =
        qlz::qlz_decompress(packet.data(), packet.size(), out.data(), out.size(), &decompressState);
    out.resize(got);
    return out;
}

std::string hexPrefix(const std::vector<char>& a, const std::vector<char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "first difference at byte " + std::to_string(i) + " (sizes " +
           std::to_string(a.size()) + " and " + std::to_string(b.size()) + ")";
}

}  // namespace

TEST(QuickLZVectors, EncodesEveryInputToTheReferencePacket) {
    SKIP_WITHOUT_VECTORS();
    for (const std::string& name : vectorNames(".bin")) {
        std::vector<char> input, expected;
        ASSERT_TRUE(readFile(vectorDir() + "/" + name + ".bin", input)) << name;
        ASSERT_TRUE(readFile(vectorDir() + "/" + name + ".qlz", expected)) << name;
        const std::vector<char> packet = compress(input);
        EXPECT_TRUE(packet == expected) << name << ": " << hexPrefix(packet, expected);
    }
}

TEST(QuickLZVectors, DecodesEveryReferencePacketOfBothBuilds) {
    SKIP_WITHOUT_VECTORS();
    std::size_t decoded32 = 0;
    for (const std::string& name : vectorNames(".bin")) {
        std::vector<char> input;
        ASSERT_TRUE(readFile(vectorDir() + "/" + name + ".bin", input)) << name;
        for (const char* suffix : {".qlz", ".qlz32"}) {
            std::vector<char> packet;
            if (!readFile(vectorDir() + "/" + name + suffix, packet)) continue;
            EXPECT_EQ(qlz::qlz_size_compressed(packet.data(), packet.size()), packet.size())
                << name << suffix;
            const std::vector<char> out = decompress(packet);
            EXPECT_TRUE(out == input) << name << suffix << ": " << hexPrefix(out, input);
            if (std::strcmp(suffix, ".qlz32") == 0) ++decoded32;
        }
    }
    EXPECT_GT(decoded32, 0u) << "no 32-bit packets found in " << vectorDir();
}

TEST(QuickLZ, FormatNoteExamples) {
    const std::vector<char> qq = compress({'Q', 'Q'});
    const std::vector<char> expectQQ = {0x45, 0x0c, 0x02, 0, 0, 0, char(0x80), 0x51, 0x51, 0, 0, 0};
    EXPECT_EQ(qq, expectQQ);

    const std::vector<char> zeros = compress(std::vector<char>(100, 0));
    const std::vector<char> expectZeros = {0x45, 0x12, 0x64, 0x10, 0, 0, char(0x80), 0, 0, 0, 0,
                                           0,    0,    0x5c, 0,    0, 0, 0};
    EXPECT_EQ(zeros, expectZeros);
}

TEST(QuickLZ, EmptyInputHasNoPacket) {
    char out[qlz::kCompressSlack];
    EXPECT_EQ(qlz::qlz_compress("", out, 0, &compressState), 0u);
    EXPECT_EQ(qlz::qlz_size_decompressed(out, 0), 0u);
    EXPECT_EQ(qlz::qlz_decompress(out, 0, out, sizeof out, &decompressState), 0u);
}

// Inputs of many shapes and sizes survive the round trip and stay within the
// documented bound; a reused state gives the same packet as a fresh one.
TEST(QuickLZ, RoundTripsVariedInputs) {
    std::mt19937 rng(7);
    for (std::size_t size : {1u, 4u, 5u, 10u, 11u, 41u, 42u, 63u, 100u, 215u, 216u, 1000u, 70000u}) {
        for (int shape = 0; shape < 4; ++shape) {
            std::vector<char> in(size);
            for (std::size_t i = 0; i < size; ++i) {
                switch (shape) {
                    case 0: in[i] = char(rng()); break;                      // noise
                    case 1: in[i] = char(rng() % 3); break;                  // few symbols
                    case 2: in[i] = char((i / 7) % 5); break;                // runs
                    default: in[i] = char("abcabcabd"[i % 9] + (i / 500)); break;  // repeats
                }
            }
            const std::vector<char> packet = compress(in);
            ASSERT_FALSE(packet.empty());
            EXPECT_LE(packet.size(), size + qlz::kCompressSlack);
            EXPECT_EQ(decompress(packet), in) << "size " << size << " shape " << shape;
            EXPECT_EQ(compress(in), packet);
        }
    }
}

// A damaged packet is rejected, never read or written past its buffers.
TEST(QuickLZ, RejectsDamagedPackets) {
    std::vector<char> text;
    for (int i = 0; i < 40; ++i) text.insert(text.end(), {'t', 'i', 'l', 'e', char('0' + i % 7)});
    const std::vector<char> good = compress(text);  // short header, compressed
    ASSERT_EQ(decompress(good), text);
    const std::vector<char> longGood = compress(std::vector<char>(5000, 'z'));  // long header

    struct Case {
        const char* what;
        std::vector<char> packet;
    };
    std::vector<Case> cases;
    auto with = [](std::vector<char> p, std::size_t at, char v) {
        p[at] = v;
        return p;
    };
    cases.push_back({"one byte", {0x45}});
    cases.push_back({"short header cut", {0x45, 0x0c}});
    cases.push_back({"long header cut", {0x47, 0x0c, 0, 0, 0, 0x10}});
    cases.push_back({"unknown level", with(good, 0, 0x49)});
    cases.push_back({"streaming buffer set", with(good, 0, 0x55)});
    cases.push_back({"bit 6 clear", with(good, 0, 0x05)});
    cases.push_back({"total larger than blob", with(good, 1, char(good.size() + 1))});
    cases.push_back({"total smaller than blob", with(good, 1, char(good.size() - 1))});
    cases.push_back({"size zero", with(good, 2, 0)});
    cases.push_back({"size larger than tokens give", with(good, 2, char(text.size() + 40))});
    cases.push_back({"size smaller than tokens give", with(good, 2, char(text.size() - 1))});
    cases.push_back({"truncated body", [&] {
                         std::vector<char> p(good.begin(), good.end() - 5);
                         p[1] = char(p.size());
                         return p;
                     }()});
    cases.push_back({"control word without bit 31", with(good, 6, 0x00)});
    cases.push_back({"stored size disagrees", [] {
                         std::vector<char> p = {0x44, 8, 6, 'a', 'b', 'c', 'd', 'e'};
                         return p;
                     }()});
    cases.push_back({"long size beyond any expansion", with(longGood, 8, 0x7f)});
    // A first token turned into a match: its slot was never written in this packet.
    cases.push_back({"match from an unwritten slot", with(good, 3, 0x01)});
    // Long form carrying a length below 3.
    // Long form carrying a length below 3: the run of 'z' starts with four
    // literals, so its first match token is at body bytes 8..10 (after the control word).
    ASSERT_EQ(longGood[9 + 4 + 4 + 2], char(255));
    cases.push_back({"long match of length 1", with(longGood, 9 + 4 + 4 + 2, 1)});
    cases.push_back({"long match of length 0", with(longGood, 9 + 4 + 4 + 2, 0)});

    for (const Case& c : cases) {
        std::vector<char> out(1 << 16, 0x5a);
        const std::size_t got = qlz::qlz_decompress(c.packet.data(), c.packet.size(), out.data(),
                                                    out.size(), &decompressState);
        EXPECT_EQ(got, 0u) << c.what;
    }

    // The destination must hold the whole result.
    std::vector<char> small(text.size() - 1);
    EXPECT_EQ(qlz::qlz_decompress(good.data(), good.size(), small.data(), small.size(),
                                  &decompressState),
              0u);
}

// Random damage to valid packets: every outcome is either a rejection or a full
// result of the recorded size; the sanitizers catch any stray access.
TEST(QuickLZ, SurvivesRandomCorruption) {
    std::vector<char> in;
    for (int i = 0; i < 3000; ++i) in.push_back(char("colour tiles fall "[i % 18] ^ (i % 97 == 0)));
    const std::vector<char> good = compress(in);
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::vector<char> p = good;
        const int flips = 1 + int(rng() % 4);
        for (int f = 0; f < flips; ++f) p[9 + rng() % (p.size() - 9)] = char(rng());
        const std::size_t size = qlz::qlz_size_decompressed(p.data(), p.size());
        std::unique_ptr<char[]> out(new char[size]);
        const std::size_t got =
            qlz::qlz_decompress(p.data(), p.size(), out.get(), size, &decompressState);
        EXPECT_TRUE(got == 0 || got == size);
    }
}

// SQLite hands blobs over at any address, and some ARM cores trap on unaligned word
// reads: source, packet and destination at every offset within a word give the same
// bytes as aligned buffers (the ARM64 stage runs this with the alignment sanitizer).
TEST(QuickLZ, BuffersAtAnyAlignmentGiveTheSameBytes) {
    std::vector<char> in(3000);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = char("abcabcabd"[i % 9] + (i / 700) + (i % 97 == 0 ? 0x80 : 0));
    const std::vector<char> reference = compress(in);
    for (std::size_t offset = 1; offset < 8; ++offset) {
        std::vector<char> source(in.size() + offset), packet(in.size() + qlz::kCompressSlack + offset);
        std::memcpy(source.data() + offset, in.data(), in.size());
        const std::size_t length = qlz::qlz_compress(source.data() + offset, packet.data() + offset, in.size(), &compressState);
        ASSERT_EQ(std::vector<char>(packet.begin() + offset, packet.begin() + offset + length), reference) << offset;
        ASSERT_EQ(qlz::qlz_size_decompressed(packet.data() + offset, length), in.size());
        std::vector<char> out(in.size() + offset);
        ASSERT_EQ(qlz::qlz_decompress(packet.data() + offset, length, out.data() + offset, in.size(), &decompressState),
                  in.size());
        EXPECT_EQ(std::vector<char>(out.begin() + offset, out.end()), in) << offset;
    }
}
