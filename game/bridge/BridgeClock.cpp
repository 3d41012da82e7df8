#include "bridge/BridgeClock.h"

#include <atomic>
#include <ctime>

namespace bridge {

namespace {
std::int64_t WallClock() { return static_cast<std::int64_t>(std::time(nullptr)); }
std::atomic<TimeSource> g_source{&WallClock};
}  // namespace

void SetTimeSource(TimeSource source) { g_source.store(source ? source : &WallClock); }

std::int64_t Now() { return g_source.load()(); }

}  // namespace bridge
