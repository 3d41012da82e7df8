/*
 * Reads wall-clock time from the system through an instance that can be swapped with setCurrent();
 * null brings the system clock back. The pointer is only borrowed, so a clock must outlive its
 * stay here.
 */
#include "engine/Clock.h"

#include <chrono>

namespace engine {

namespace {
Clock systemClock;
Clock* currentClock = nullptr;
}  // namespace

double Clock::seconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::time_t Clock::now() const { return std::time(nullptr); }

std::tm Clock::localTime() const {
    std::time_t t = now();
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

Clock& Clock::current() { return currentClock ? *currentClock : systemClock; }

void Clock::setCurrent(Clock* clock) { currentClock = clock; }

}  // namespace engine
