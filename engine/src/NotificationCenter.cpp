/*
 * Registers handlers under a name and calls the matching ones, in order of registration, when that
 * name is posted. Observers are held weakly, so registering keeps no target alive. Removal only
 * sets a flag, and sweep() erases flagged entries once posting_ is back to 0, so the indexes of a
 * running post, nested ones included, stay valid.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter;  // lives as long as the process
    return center;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO handler, const std::string& name, Ref* object) {
    if (!target || !handler) return;
    // A live entry with the same target, handler and name makes this a no-op, even if the object
    // differs. The weak pointer is tested as well because a new object may get the address of a
    // freed one.
    for (const Observer& o : observers_)
        if (!o.removed && o.key == target && o.handler == handler && o.name == name && o.target.get()) return;
    observers_.push_back(Observer{WeakPtr<Ref>(target), target, handler, name, object, false});
}

void NotificationCenter::removeObserver(const Ref* target, const std::string& name) {
    for (Observer& o : observers_)
        if (!o.removed && o.key == target && o.name == name) {
            o.removed = true;
            needsSweep_ = true;
        }
    if (posting_ == 0) sweep();
}

int NotificationCenter::removeAllObservers(const Ref* target) {
    int n = 0;
    for (Observer& o : observers_)
        if (!o.removed && o.key == target) {
            o.removed = true;
            needsSweep_ = true;
            ++n;
        }
    if (posting_ == 0) sweep();
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    // Observers added by a handler sit past `count` and hear the next post.
    const std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        Ref* target = observers_[i].target.get();
        if (!target) {  // freed without saying goodbye
            observers_[i].removed = true;
            needsSweep_ = true;
            continue;
        }
        // Copied out before the call, as a handler may add observers and so move the vector's
        // storage.
        const SEL_CallFuncO handler = observers_[i].handler;
        // The poster's object wins; the registered one is only a fallback for null.
        Ref* arg = object ? object : observers_[i].object;
        // Keeps the target alive if its own handler drops the last other reference.
        target->retain();
        (target->*handler)(arg);
        target->release();
    }
    if (--posting_ == 0) sweep();
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    for (const Observer& o : observers_)
        if (!o.removed && o.key == target && o.name == name && o.target.get()) return true;
    return false;
}

std::size_t NotificationCenter::observerCount() const {
    std::size_t n = 0;
    for (const Observer& o : observers_)
        if (!o.removed && o.target.get()) ++n;
    return n;
}

void NotificationCenter::clear() {
    for (Observer& o : observers_) o.removed = true;
    needsSweep_ = true;
    if (posting_ == 0) sweep();
}

void NotificationCenter::sweep() {
    if (!needsSweep_) return;
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }),
                     observers_.end());
    needsSweep_ = false;
}

}  // namespace engine
