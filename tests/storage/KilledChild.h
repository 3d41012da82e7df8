#pragma once
// A child process that runs numbered steps against the store and is killed part way,
// and the two ways the kill tests cut it short: before each file change in turn (with
// the kill switch) or from outside after a random time. Each test brings its own
// steps, its own fresh store and its own check of what survived.
#include <sys/types.h>

#include <functional>

namespace storage_test {

// What the child does: `open` (after the kill switch is set, so the store is opened
// through it), which returns the number of steps, then step(1) .. step(that number);
// a step that returns false ends the child with exit code 3.
struct ChildSteps {
    std::function<int()> open;
    std::function<bool(int)> step;
};

// A forked child that reports each step it finished on a pipe.
class SteppingChild {
public:
    // `killSwitch` > 0 makes the child die just before that file change.
    SteppingChild(long killSwitch, const ChildSteps& steps);
    ~SteppingChild();
    SteppingChild(const SteppingChild&) = delete;
    SteppingChild& operator=(const SteppingChild&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits for the next finished step; false when the child's end is closed.
    bool nextReport(int& step);
    // Reads until the child's end is closed; the last step reported, or `none`.
    int lastReported(int none = 0);
    void kill();
    // Reaps the child; its wait status.
    int wait();

private:
    pid_t pid_ = -1;
    int reports_ = -1;
    bool reaped_ = false;
};

// For n = 1 .. lastChange: `reset`, a child killed just before its n-th file change,
// then check(n, last step it reported). Asserts the child died of the kill switch;
// the first fatal failure ends the loop.
void killBeforeEachFileChange(long lastChange, const ChildSteps& steps, const std::function<void()>& reset,
                              const std::function<void(long n, int lastReported)>& check);

// For `rounds` rounds: `reset`, a child killed from outside after its first report
// and a random wait below `maxWaitUs` (seeded by `seed`), then check(round, last
// step it reported, whether the kill came before the child ended by itself). The
// first fatal failure ends the loop.
void killAtRandomMoments(int rounds, unsigned seed, unsigned maxWaitUs, const ChildSteps& steps,
                         const std::function<void()>& reset,
                         const std::function<void(int round, int lastReported, bool killed)>& check);

}  // namespace storage_test
