#pragma once
// Per-frame updates and timers on the frame clock. Each frame the director calls
// update(dt): first the action manager, then every per-frame update, then the
// timers, each group in the order it was scheduled. Nothing runs while the
// director is paused. Scheduling or unscheduling from inside a call is safe; a
// schedule made during a frame first runs in the next one.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class ActionManager;
class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    explicit Scheduler(ActionManager* actions = nullptr) : actions_(actions) {}

    // Calls target->update(dt) every frame.
    void scheduleUpdateForTarget(Node* target, bool paused);
    void unscheduleUpdateForTarget(const Node* target);

    // Calls (target->*selector)(elapsed) every `interval` seconds (0 = every frame),
    // first after `delay` (or after one interval when delay is 0), then `repeat`
    // more times (kRepeatForever = until unscheduled). The time past each moment is
    // carried to the next, and a frame fires a timer at most once. Scheduling an
    // existing selector again changes its interval.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, const Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    // Holds one selector without losing its place in the order (an idle per-frame job
    // that would otherwise keep a frame due); resuming lets it run from the next frame.
    void setSelectorPaused(SEL_SCHEDULE selector, const Ref* target, bool paused);

    // The same for code that is not a Ref (hosts, tools): keyed by owner and key.
    void scheduleFunction(std::function<void(float)> fn, const void* owner, int key, float interval,
                          unsigned repeat, float delay, bool paused);
    void unscheduleFunction(const void* owner, int key);

    void unscheduleAllFunctions(const void* owner);

    void unscheduleAllForTarget(const Ref* target);  // its update and its selectors
    void unscheduleAll();
    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);

    void update(float dt);

    // Seconds until the next per-frame update (0), action step (0 unless only paced
    // actions run) or timer is due, among those not paused; a very large number when none is.
    double secondsUntilDue() const;

private:
    enum class Kind : unsigned char { Update, Selector, Function };
    struct Entry {
        Kind kind = Kind::Update;
        bool paused = false;
        bool removed = false;
        const void* owner = nullptr;  // functions: the owner; otherwise the target as Ref*
        Ref* ref = nullptr;
        Node* node = nullptr;  // updates
        SEL_SCHEDULE selector = nullptr;
        int key = 0;
        std::function<void(float)> fn;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = kRepeatForever;  // remaining extra runs
        bool firstRun = false;             // waiting for the delay
    };
    // A timer entry (selector or function) with its timing; the caller sets what it calls.
    Entry& addTimer(Kind kind, const void* owner, float interval, unsigned repeat, float delay, bool paused);
    void fire(Entry& e, float dt);
    void removeEntry(Entry& e);
    void endBusy();
    void sweep();
    Entry* findSelector(SEL_SCHEDULE selector, const Ref* target);
    const Entry* findSelector(SEL_SCHEDULE selector, const Ref* target) const;

    ActionManager* actions_;
    std::vector<std::unique_ptr<Entry>> entries_;  // stable addresses: calls may schedule more
    int busy_ = 0;
    bool needsSweep_ = false;
};

}  // namespace engine
