#pragma once
#include <cstdint>

namespace bridge {

// Wall-clock seconds since the epoch, as the C library's time() gives them. The ad
// pacing reads this; tests install their own source to step time.
using TimeSource = std::int64_t (*)();

void SetTimeSource(TimeSource source);  // nullptr restores the wall clock
std::int64_t Now();

}  // namespace bridge
