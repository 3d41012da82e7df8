/*
 * Runs a frame's callbacks: actions first, then node updates, then selector and function timers.
 * All timers share entries_, told apart by kind and owner. Removal only flags an entry; busy_
 * counts the work in progress, and the outermost endBusy() sweeps, so no entry is erased under a
 * running loop. Owners are compared by address, so a target has to unschedule itself before it is
 * freed, as the Node destructor does.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

void Scheduler::scheduleUpdateForTarget(Node* target, bool paused) {
    if (!target) return;
    // Converted to Ref first because owner is compared with Ref pointers elsewhere, and a base
    // class pointer need not have the same address as the Node pointer.
    const Ref* key = target;
    for (auto& e : entries_)
        if (!e->removed && e->kind == Kind::Update && e->owner == key) return;
    auto e = std::make_unique<Entry>();
    e->kind = Kind::Update;
    e->paused = paused;
    e->owner = key;
    e->ref = target;
    e->node = target;
    entries_.push_back(std::move(e));
}

Scheduler::Entry& Scheduler::addTimer(Kind kind, const void* owner, float interval, unsigned repeat, float delay,
                                      bool paused) {
    auto e = std::make_unique<Entry>();
    e->kind = kind;
    e->paused = paused;
    e->owner = owner;
    e->interval = std::max(0.0f, interval);
    e->delay = std::max(0.0f, delay);
    e->repeat = repeat;
    // A positive delay replaces the interval for the first run only. Delay 1 with interval 2 is
    // due at 1, 3 and 5 seconds; delay 0 with interval 2 is due at 2, 4 and 6.
    e->firstRun = delay > 0;
    entries_.push_back(std::move(e));
    // The entry is on the heap, so the reference stays good when the vector grows.
    return *entries_.back();
}

void Scheduler::unscheduleUpdateForTarget(const Node* target) {
    ++busy_;
    const Ref* key = target;
    for (auto& e : entries_)
        if (!e->removed && e->kind == Kind::Update && e->owner == key) removeEntry(*e);
    endBusy();
}

Scheduler::Entry* Scheduler::findSelector(SEL_SCHEDULE selector, const Ref* target) {
    for (auto& e : entries_)
        if (!e->removed && e->kind == Kind::Selector && e->owner == target && e->selector == selector) return e.get();
    return nullptr;
}

const Scheduler::Entry* Scheduler::findSelector(SEL_SCHEDULE selector, const Ref* target) const {
    for (const auto& e : entries_)
        if (!e->removed && e->kind == Kind::Selector && e->owner == target && e->selector == selector) return e.get();
    return nullptr;
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                                 bool paused) {
    if (!selector || !target) return;
    // Scheduling a selector again changes only its interval; elapsed time, remaining repeats,
    // delay and pause state stay as they were.
    if (Entry* existing = findSelector(selector, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    Entry& e = addTimer(Kind::Selector, target, interval, repeat, delay, paused);
    e.ref = target;
    e.selector = selector;
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, const Ref* target) {
    ++busy_;
    if (Entry* e = findSelector(selector, target)) removeEntry(*e);
    endBusy();
}

void Scheduler::setSelectorPaused(SEL_SCHEDULE selector, const Ref* target, bool paused) {
    if (Entry* e = findSelector(selector, target)) e->paused = paused;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return findSelector(selector, target) != nullptr;
}

void Scheduler::scheduleFunction(std::function<void(float)> fn, const void* owner, int key, float interval,
                                 unsigned repeat, float delay, bool paused) {
    if (!fn) return;
    for (auto& e : entries_)
        if (!e->removed && e->kind == Kind::Function && e->owner == owner && e->key == key) {
            // The function passed in is dropped here and the one stored earlier keeps running.
            e->interval = std::max(0.0f, interval);
            return;
        }
    Entry& e = addTimer(Kind::Function, owner, interval, repeat, delay, paused);
    e.key = key;
    e.fn = std::move(fn);
}

void Scheduler::unscheduleFunction(const void* owner, int key) {
    ++busy_;
    for (auto& e : entries_)
        if (!e->removed && e->kind == Kind::Function && e->owner == owner && e->key == key) removeEntry(*e);
    endBusy();
}

void Scheduler::unscheduleAllFunctions(const void* owner) {
    ++busy_;
    for (auto& e : entries_)
        if (!e->removed && e->kind == Kind::Function && e->owner == owner) removeEntry(*e);
    endBusy();
}

// Function timers are left out, even with the same owner; they go through unscheduleFunction() or
// unscheduleAllFunctions().
void Scheduler::unscheduleAllForTarget(const Ref* target) {
    if (!target) return;
    ++busy_;
    for (auto& e : entries_)
        if (!e->removed && e->kind != Kind::Function && e->owner == target) removeEntry(*e);
    endBusy();
}

void Scheduler::unscheduleAll() {
    ++busy_;
    for (auto& e : entries_)
        if (!e->removed) removeEntry(*e);
    endBusy();
}

void Scheduler::pauseTarget(const Ref* target) {
    for (auto& e : entries_)
        if (!e->removed && e->kind != Kind::Function && e->owner == target) e->paused = true;
}

// Also lifts a pause that setSelectorPaused() put on a single selector.
void Scheduler::resumeTarget(const Ref* target) {
    for (auto& e : entries_)
        if (!e->removed && e->kind != Kind::Function && e->owner == target) e->paused = false;
}

void Scheduler::removeEntry(Entry& e) {
    e.removed = true;
    e.ref = nullptr;
    e.node = nullptr;
    needsSweep_ = true;  // swept by the outermost caller, never under a loop
}

void Scheduler::endBusy() {
    if (--busy_ == 0 && needsSweep_) sweep();
}

void Scheduler::sweep() {
    // Functions being removed may own captures whose destructors schedule again;
    // move them out before the list changes.
    std::vector<std::unique_ptr<Entry>> dead;
    // Stable, so the remaining entries keep firing in the order they were scheduled.
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; });
    if (keep == entries_.end()) {
        needsSweep_ = false;
        return;
    }
    for (auto it = keep; it != entries_.end(); ++it) {
        if ((*it)->fn) dead.push_back(std::move(*it));
    }
    entries_.erase(keep, entries_.end());
    needsSweep_ = false;
    // Held while the captures are destroyed, so that a destructor which unschedules something only
    // flags it; endBusy() then sweeps again if needed.
    ++busy_;
    dead.clear();
    endBusy();
}

// Adds the frame time and calls back once the threshold is reached, passing the time since the
// last run. With interval 1 and frames of 0.4, the third frame reaches 1.2, fires with 1.2 and
// carries 0.2 over.
void Scheduler::fire(Entry& e, float dt) {
    e.elapsed += dt;
    const double threshold = e.firstRun ? e.delay : e.interval;
    if (e.elapsed + kFrameTimeEpsilon < threshold) return;
    const double passed = e.elapsed;
    if (e.interval <= 0) {
        e.elapsed = 0;
    } else {
        // Carry the time past the moment, but fire at most once a frame.
        e.elapsed = std::max(0.0, e.elapsed - threshold);
        // After a long frame whole intervals are dropped: with interval 1 and 3.5 elapsed, 2.5
        // remains and becomes 0.5, after a single call.
        if (e.elapsed + kFrameTimeEpsilon >= e.interval) e.elapsed = std::fmod(e.elapsed, e.interval);
    }
    e.firstRun = false;
    // Counters are settled before the callback, which may unschedule or reschedule this very
    // timer.
    const bool last = e.repeat == 0;
    if (!last && e.repeat != kRepeatForever) --e.repeat;
    if (e.kind == Kind::Function) {
        if (last) removeEntry(e);  // busy: the entry (and its function) live until the sweep
        e.fn(static_cast<float>(passed));
        return;
    }
    // Copied out because removeEntry() clears the pointer in the entry.
    Ref* target = e.ref;
    SEL_SCHEDULE selector = e.selector;
    // Removed ahead of the call, so the callback can schedule the same selector again and get a
    // new entry instead of changing this one.
    if (last) removeEntry(e);
    target->retain();
    (target->*selector)(static_cast<float>(passed));
    target->release();
}

void Scheduler::update(float dt) {
    // Runs outside the busy section and before the count is taken, so timers scheduled by actions
    // already take part in this frame.
    if (actions_) actions_->update(dt);
    ++busy_;
    // Entries scheduled during this frame sit past `count` and first run next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Refers to the heap entry, not the vector slot, since callbacks may make the vector grow.
        Entry& e = *entries_[i];
        // Tested at each step, so unscheduling or pausing from an earlier callback takes effect
        // within the same frame.
        if (e.removed || e.paused || e.kind != Kind::Update) continue;
        Node* node = e.node;
        node->retain();
        node->update(dt);
        node->release();
    }
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.removed || e.paused || e.kind == Kind::Update) continue;
        fire(e, dt);
    }
    endBusy();
}

// Gives the shortest wait until something has to run; 1e30 means nothing is waiting. An unpaused
// update entry makes it 0, and a timer with interval 2 and 0.5 elapsed gives 1.5.
double Scheduler::secondsUntilDue() const {
    double due = actions_ ? std::min(1e30, actions_->secondsUntilDue()) : 1e30;
    if (due <= 0) return 0;
    for (const auto& e : entries_) {
        if (e->removed || e->paused) continue;
        if (e->kind == Kind::Update) return 0;
        const double threshold = e->firstRun ? e->delay : e->interval;
        due = std::min(due, std::max(0.0, threshold - e->elapsed));
    }
    return due;
}

}  // namespace engine
