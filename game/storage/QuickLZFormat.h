#pragma once
// Pieces of the packet layout shared by the encoder and the decoder.
#include <cstddef>
#include <cstdint>

namespace qlz {
namespace format {

// Flag byte: bit 0 compressed, bit 1 long header, level 1 in bits 2-3,
// streaming code 0 in bits 4-5, bit 6 always set, bit 7 always clear.
constexpr std::uint8_t kFlagBase = 0x44;
constexpr std::uint8_t kFlagCompressed = 0x01;
constexpr std::uint8_t kFlagLongHeader = 0x02;
constexpr std::uint8_t kFlagFixedMask = 0xFC;

constexpr std::size_t kShortHeader = 3;
constexpr std::size_t kLongHeader = 9;
// Inputs below this size get the short header.
constexpr std::size_t kShortHeaderLimit = 216;
// Tokens per control word; bit 31 of the word is always set.
constexpr unsigned kTokensPerGroup = 31;
constexpr std::uint32_t kControlMarker = 0x80000000u;
// A compressed body never ends shorter than this (tiny inputs are padded).
constexpr std::size_t kMinBody = 9;
// Longest match a 3-byte token carries.
constexpr unsigned kMaxMatch = 255;
// Largest output one body byte can stand for (a 3-byte match of 255 bytes).
constexpr std::size_t kMaxExpansion = 85;

// Hash of the three bytes in the low 24 bits of v.
inline std::uint32_t hashValue(std::uint32_t v) { return (v ^ (v >> 12)) & 0xFFFu; }

// Hash of the three bytes at `at`; reads no fourth byte.
inline std::uint32_t hash3(const std::uint8_t* at) {
    return hashValue(std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16));
}

// Four bytes in little-endian order; the caller makes sure they exist. Compilers turn
// this into one load where the machine allows it.
inline std::uint32_t read32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
           (std::uint32_t(at[3]) << 24);
}

inline void write32(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
    at[2] = std::uint8_t(v >> 16);
    at[3] = std::uint8_t(v >> 24);
}

}  // namespace format
}  // namespace qlz
