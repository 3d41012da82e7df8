/*
 * Routes each touch to the registered delegates in priority order. touchBegan puts the finger in a
 * slot and asks the delegates in turn; those that accept get the slot's bit set in claimed, and
 * later moves, ends and cancels go just to holders of that bit. Callbacks may add or remove
 * delegates, so while dispatching_ is above zero additions wait in pending_ and removals leave a
 * null entry. The outermost endDispatch then applies both.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Director.h"

namespace engine {

// Unregistering here keeps the lists free of pointers to destroyed delegates, even when one dies
// inside a callback.
TargetedTouchDelegate::~TargetedTouchDelegate() { TouchDispatcher::getInstance()->removeDelegate(this); }

TouchDispatcher* TouchDispatcher::getInstance() { return Director::getInstance()->getTouchDispatcher(); }

void TouchDispatcher::sortHandlers() {
    // Lower priority values come first and, within one priority, the latest registration. The
    // sequence number settles ties, so it does not matter that std::sort is unstable.
    std::sort(handlers_.begin(), handlers_.end(), [](const Handler& l, const Handler& r) {
        return l.priority != r.priority ? l.priority < r.priority : l.sequence > r.sequence;
    });
    needsSort_ = false;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    for (Handler& h : handlers_)
        if (h.delegate == delegate) {
            // Adding a delegate again updates its entry in place, which keeps its sequence number
            // and the touches it has claimed.
            h.priority = priority;
            h.swallows = swallowsTouches;
            needsSort_ = true;
            // A walk in progress goes by index, so reordering now could skip a delegate or ask one
            // twice. endDispatch sorts later instead.
            if (dispatching_ == 0) sortHandlers();
            return;
        }
    for (Handler& h : pending_)
        if (h.delegate == delegate) {
            h.priority = priority;
            h.swallows = swallowsTouches;
            return;
        }
    Handler h{delegate, priority, swallowsTouches, nextSequence_++, 0u};
    if (dispatching_ > 0) {
        pending_.push_back(h);  // asked from the next touch on
        return;
    }
    handlers_.push_back(h);
    sortHandlers();
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [delegate](const Handler& h) { return h.delegate == delegate; }),
                   pending_.end());
    for (std::size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i].delegate == delegate) {
            if (dispatching_ > 0) {
                handlers_[i].delegate = nullptr;  // skipped for the rest of this touch
                handlers_[i].claimed = 0;
                needsSweep_ = true;
            } else {
                handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
}

void TouchDispatcher::removeAllDelegates() {
    pending_.clear();
    if (dispatching_ > 0) {
        for (Handler& h : handlers_) {
            h.delegate = nullptr;
            h.claimed = 0;
        }
        needsSweep_ = true;
    } else {
        handlers_.clear();
    }
}

bool TouchDispatcher::hasDelegate(const TargetedTouchDelegate* delegate) const {
    // Entries removed during a dispatch hold null, so a search for null could otherwise match one
    // of them.
    if (!delegate) return false;
    for (const Handler& h : handlers_)
        if (h.delegate == delegate) return true;
    for (const Handler& h : pending_)
        if (h.delegate == delegate) return true;
    return false;
}

void TouchDispatcher::setPriority(int priority, TargetedTouchDelegate* delegate) {
    for (Handler& h : handlers_)
        if (h.delegate == delegate) {
            h.priority = priority;
            needsSort_ = true;
        }
    for (Handler& h : pending_)
        if (h.delegate == delegate) h.priority = priority;
    if (dispatching_ == 0 && needsSort_) sortHandlers();
}

void TouchDispatcher::applyPending() {
    if (needsSweep_) {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [](const Handler& h) { return h.delegate == nullptr; }),
                        handlers_.end());
        needsSweep_ = false;
    }
    if (!pending_.empty()) {
        handlers_.insert(handlers_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        needsSort_ = true;
    }
    // Sorting comes last so that it covers the merged additions and has no null entries to order.
    if (needsSort_) sortHandlers();
}

void TouchDispatcher::endDispatch() {
    if (--dispatching_ == 0) applyPending();
}

int TouchDispatcher::findSlot(int id) const {
    for (int i = 0; i < kMaxTouches; ++i)
        if (slots_[static_cast<std::size_t>(i)].active && slots_[static_cast<std::size_t>(i)].touch.getId() == id)
            return i;
    return -1;
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
    // The id is still active, so its end was not seen. Its claimers get a cancel before the id
    // starts afresh.
    if (const int old = findSlot(id); old >= 0) deliver(old, Phase::Cancelled);
    if (!dispatchEvents_) return;
    int free = -1;
    for (int i = 0; i < kMaxTouches; ++i)
        if (!slots_[static_cast<std::size_t>(i)].active) {
            free = i;
            break;
        }
    // With every slot taken the touch is dropped, and its later events find no slot and are
    // ignored.
    if (free < 0) return;
    Slot& slot = slots_[static_cast<std::size_t>(free)];
    slot.active = true;
    slot.touch.setTouchInfo(id, location);
    // Slot 3 gives bit 8, so one unsigned value records a delegate's claims on several fingers.
    const unsigned bit = 1u << free;
    bool anyClaim = false;
    ++dispatching_;
    // Additions wait in pending_, so the list keeps its size while we walk it.
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        TargetedTouchDelegate* d = handlers_[i].delegate;
        if (!d) continue;
        const bool swallows = handlers_[i].swallows;
        if (!d->ccTouchBegan(&slot.touch, &event_)) continue;
        // The delegate may have been removed inside its own callback. Its entry is then null and
        // must not record a claim.
        if (handlers_[i].delegate == d) {
            handlers_[i].claimed |= bit;
            anyClaim = true;
        }
        if (swallows) break;
    }
    endDispatch();
    // Nobody accepted the touch, so the slot is free for the next finger at once.
    if (!anyClaim) slot.active = false;
}

void TouchDispatcher::deliver(int slotIndex, Phase phase) {
    Slot& slot = slots_[static_cast<std::size_t>(slotIndex)];
    const unsigned bit = 1u << slotIndex;
    ++dispatching_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        TargetedTouchDelegate* d = handlers_[i].delegate;
        if (!d || !(handlers_[i].claimed & bit)) continue;
        const bool swallows = handlers_[i].swallows;
        // Cleared before the callback, so a nested cancel from inside it cannot reach this
        // delegate a second time for the same touch.
        if (phase != Phase::Moved) handlers_[i].claimed &= ~bit;
        switch (phase) {
            case Phase::Moved: d->ccTouchMoved(&slot.touch, &event_); break;
            case Phase::Ended: d->ccTouchEnded(&slot.touch, &event_); break;
            case Phase::Cancelled: d->ccTouchCancelled(&slot.touch, &event_); break;
        }
        // touchBegan stops at a swallower too, so claimers can lie behind one only if a priority
        // or swallow flag changed after the touch began.
        if (swallows) break;
    }
    endDispatch();
    if (phase != Phase::Moved) {
        slot.active = false;
        // A swallowing claimer stops the walk; nobody after it may keep the touch.
        for (Handler& h : handlers_) h.claimed &= ~bit;
    }
}

void TouchDispatcher::moveAndDeliver(int id, Vec2 location, Phase phase) {
    const int s = findSlot(id);
    // Touches that nobody claimed or that found no slot stop here. dispatchEvents_ is not tested,
    // so fingers accepted before it was turned off still get their end.
    if (s < 0) return;
    slots_[static_cast<std::size_t>(s)].touch.moveTo(location);
    deliver(s, phase);
}

void TouchDispatcher::touchMoved(int id, Vec2 location) { moveAndDeliver(id, location, Phase::Moved); }
void TouchDispatcher::touchEnded(int id, Vec2 location) { moveAndDeliver(id, location, Phase::Ended); }
void TouchDispatcher::touchCancelled(int id, Vec2 location) { moveAndDeliver(id, location, Phase::Cancelled); }

void TouchDispatcher::cancelAllTouches() {
    for (int i = 0; i < kMaxTouches; ++i)
        if (slots_[static_cast<std::size_t>(i)].active) deliver(i, Phase::Cancelled);
}

std::vector<TouchDispatcher::DelegateInfo> TouchDispatcher::delegatesInOrder() const {
    std::vector<Handler> all;
    for (const Handler& h : handlers_)
        if (h.delegate) all.push_back(h);
    all.insert(all.end(), pending_.begin(), pending_.end());
    // This must stay the same order as in sortHandlers. It sorts a copy that includes pending_, so
    // the answer is right even in the middle of a dispatch, when handlers_ may not be touched.
    std::sort(all.begin(), all.end(), [](const Handler& l, const Handler& r) {
        return l.priority != r.priority ? l.priority < r.priority : l.sequence > r.sequence;
    });
    std::vector<DelegateInfo> out;
    out.reserve(all.size());
    for (const Handler& h : all) out.push_back({h.delegate, h.priority, h.swallows});
    return out;
}

}  // namespace engine
