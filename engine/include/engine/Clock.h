#pragma once
// The wall clock seam. Game code asks Clock::current() instead of time() so that
// tests and the headless host can run on a virtual clock.
#include <ctime>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the epoch, with a fraction.
    virtual double seconds() const;
    // Whole seconds since the epoch, as time() gives.
    virtual std::time_t now() const;
    // now() broken down in local time.
    std::tm localTime() const;

    // The clock in use; the system clock unless another was set. Not owned;
    // setCurrent(nullptr) goes back to the system clock.
    static Clock& current();
    static void setCurrent(Clock* clock);
};

// Stands still until told to move.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double startSeconds = 0) : seconds_(startSeconds) {}
    double seconds() const override { return seconds_; }
    std::time_t now() const override { return static_cast<std::time_t>(seconds_); }
    void set(double seconds) { seconds_ = seconds; }
    void advance(double seconds) { seconds_ += seconds; }

private:
    double seconds_;
};

}  // namespace engine
