#pragma once
// Blob packets of the store: QuickLZ 1.5.0, compression level 1, no streaming
// buffer. The packet bytes are part of the database format, so the encoder writes
// exactly what the reference library's 64-bit builds write; the decoder reads the
// packets of 32-bit builds too, and rejects damaged packets instead of trusting them.
#include <cstddef>
#include <cstdint>

namespace qlz {

// Hash table size of level 1 (12-bit hash).
constexpr std::size_t kHashSlots = 4096;
// Room a caller must give the compressor beyond the input size.
constexpr std::size_t kCompressSlack = 400;

// Encoder table: input offsets; offset 0 doubles as "empty".
struct qlz_state_compress {
    std::uint32_t slots[kHashSlots];
};

// Decoder table: output positions written during the current packet (-1: none).
struct qlz_state_decompress {
    std::int32_t slots[kHashSlots];
};

// Compresses `size` bytes into `destination`, which must hold size + kCompressSlack
// bytes. Returns the packet length; 0 for an empty or oversized input (no packet).
std::size_t qlz_compress(const void* source, char* destination, std::size_t size,
                         qlz_state_compress* state);

// Header fields of a packet of `length` bytes; 0 when the header is not readable
// or not of this configuration.
std::size_t qlz_size_decompressed(const char* packet, std::size_t length);
std::size_t qlz_size_compressed(const char* packet, std::size_t length);

// The uncompressed size of a packet of exactly `length` bytes, when its header agrees
// with that length (its total size field, and an uncompressed size the body can
// produce: the stored size for a stored body, at most 85 bytes a body byte for a
// compressed one); 0 otherwise. Lets a caller size its buffer before trusting a header.
std::size_t qlz_size_decodable(const char* packet, std::size_t length);

// Decodes a packet of exactly `length` bytes into `destination` (capacity bytes).
// Returns the uncompressed size, or 0 when the packet is damaged, of another
// configuration, larger than 2 GB, or does not fit the destination.
std::size_t qlz_decompress(const char* packet, std::size_t length, void* destination,
                           std::size_t capacity, qlz_state_decompress* state);

}  // namespace qlz
