#pragma once
// The board's fingerprint in a replay's summary: 64-bit FNV-1a over the cells, row 0
// (the bottom) first and column 0 first within a row, one byte a cell (0 empty, 1 to 5
// the colours). Offset basis 0xcbf29ce484222325, prime 0x100000001b3, unsigned 64-bit
// arithmetic only, so it is the same on every machine. Printed as 16 lower-case hex digits.
#include <cstddef>
#include <cstdint>
#include <string>

namespace hosts {

std::uint64_t gridHash(const int* cells, std::size_t count);
std::string hashText(std::uint64_t hash);

}  // namespace hosts
