#include "bridge/BridgeClock.h"

#include <atomic>

#include "engine/Clock.h"

namespace bridge {

namespace {
// The engine's wall clock, so a host running on a virtual clock paces the ads with it too.
std::int64_t WallClock() { return static_cast<std::int64_t>(engine::Clock::current().now()); }
std::atomic<TimeSource> g_source{&WallClock};
}  // namespace

void SetTimeSource(TimeSource source) { g_source.store(source ? source : &WallClock); }

std::int64_t Now() { return g_source.load()(); }

}  // namespace bridge
