/*
 * Folds the low byte of each cell into a running 64-bit hash, and writes a hash as fixed-width hex
 * text.
 */
#include "GridHash.h"

namespace hosts {

std::uint64_t gridHash(const int* cells, std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= static_cast<std::uint8_t>(cells[i] & 0xff);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string hashText(std::uint64_t hash) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, so 0x2f becomes fourteen zeros and then "2f".
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 0xf];
    return text;
}

}  // namespace hosts
