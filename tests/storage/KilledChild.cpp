/*
 * Forks a child that writes each finished step's number to a pipe, from which the parent learns
 * how far it got. Both loops reset the store, start a child, collect its last report and wait
 * status, and pass them to the check; they differ in whether the child's own kill switch or the
 * parent ends it.
 */
#include "KilledChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "KillSwitchVfs.h"

namespace storage_test {

SteppingChild::SteppingChild(long killSwitch, const ChildSteps& steps) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        // Armed before open, so file changes made while opening the store count too.
        if (killSwitch > 0) installKillSwitch(killSwitch);
        const int count = steps.open();
        for (int k = 1; k <= count; ++k) {
            if (!steps.step(k)) ::_exit(3);
            // Reported only after the step returned, so a kill in between leaves the last report
            // one step behind the file.
            if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // With the parent's write end closed, reads hit end of file once the child is gone.
    if (pid_ > 0)
        reports_ = fds[0];
    else
        ::close(fds[0]);
}

SteppingChild::~SteppingChild() {
    if (reports_ >= 0) ::close(reports_);
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool SteppingChild::nextReport(int& step) {
    return reports_ >= 0 && ::read(reports_, &step, sizeof step) == ssize_t(sizeof step);
}

int SteppingChild::lastReported(int none) {
    int k = 0, last = none;
    while (nextReport(k)) last = k;
    if (reports_ >= 0) ::close(reports_);
    reports_ = -1;
    return last;
}

void SteppingChild::kill() {
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

// Only the first call yields the real status; later ones return 0.
int SteppingChild::wait() {
    int status = 0;
    if (pid_ > 0 && !reaped_) ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
}

void killBeforeEachFileChange(long lastChange, const ChildSteps& steps, const std::function<void()>& reset,
                              const std::function<void(long n, int lastReported)>& check) {
    for (long n = 1; n <= lastChange; ++n) {
        reset();
        // A fatal assertion inside a callback returns only from that callback, so the loop must
        // look for it.
        if (::testing::Test::HasFatalFailure()) return;
        SteppingChild child(n, steps);
        ASSERT_TRUE(child.started());
        // Reading to the end also waits for the child to die, and keeps the pipe from filling up.
        const int last = child.lastReported();
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "n " << n;
        check(n, last);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

void killAtRandomMoments(int rounds, unsigned seed, unsigned maxWaitUs, const ChildSteps& steps,
                         const std::function<void()>& reset,
                         const std::function<void(int round, int lastReported, bool killed)>& check) {
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        reset();
        if (::testing::Test::HasFatalFailure()) return;
        SteppingChild child(0, steps);
        ASSERT_TRUE(child.started());
        int first = 0;
        // Guarantees that step 1 is finished before the kill.
        ASSERT_TRUE(child.nextReport(first));
        ::usleep(useconds_t(rng() % maxWaitUs));
        child.kill();
        const int status = child.wait();
        // Drains reports left in the pipe: after first = 1, a remaining 2 and 3 give 3, and an
        // empty pipe gives 1.
        const int last = child.lastReported(first);
        check(round, last, WIFSIGNALED(status));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace storage_test
