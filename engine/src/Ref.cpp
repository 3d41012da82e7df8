#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() {
    if (weak_) {
        weak_->object = nullptr;
        detail::dropWeakHold(weak_);
        weak_ = nullptr;
    }
}

void Ref::retain() { ++refCount_; }

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

void detail::dropWeakHold(WeakControl* control) {
    if (--control->holders == 0) delete control;
}

detail::WeakControl* Ref::weakControl() {
    if (!weak_) {
        weak_ = new detail::WeakControl;
        weak_->object = this;
        weak_->holders = 1;  // the object's own hold
    }
    return weak_;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects still pooled at exit stay reachable instead of dangling.
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) objects_.push_back(object);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void AutoreleasePool::drain() {
    // Swap first: destructors may autorelease more objects, which wait for the next drain.
    draining_.swap(objects_);
    for (Ref* object : draining_) object->release();
    draining_.clear();
}

}  // namespace engine
