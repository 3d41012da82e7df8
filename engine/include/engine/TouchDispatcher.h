#pragma once
// Targeted touch dispatch. Delegates are asked in ascending priority; at equal
// priority the one registered last is asked first. A delegate that claims a touch
// (ccTouchBegan returns true) gets its moves, end and cancel; if it swallows, no
// delegate after it hears of that touch at all. Delegates are not owned; a
// delegate unregisters itself when destroyed. Adding or removing delegates from
// inside a callback is safe: removals take effect at once, additions are asked
// from the next touch on.
#include <array>
#include <vector>

#include "engine/Touch.h"

namespace engine {

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate();
    virtual bool ccTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void ccTouchMoved(Touch* touch, Event* event) {}
    virtual void ccTouchEnded(Touch* touch, Event* event) {}
    virtual void ccTouchCancelled(Touch* touch, Event* event) {}
};

class TouchDispatcher {
public:
    static constexpr int kMenuPriority = -128;
    static constexpr int kMaxTouches = 10;

    static TouchDispatcher* getInstance();  // the director's

    // Registering a delegate that is already registered changes its priority and swallowing.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TargetedTouchDelegate* delegate) const;
    void setPriority(int priority, TargetedTouchDelegate* delegate);

    // While off, new touches are ignored (the director turns it off during transitions).
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Host input in design coordinates. A began for an id already down cancels the old touch first;
    // events for ids that are not down are ignored.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void cancelAllTouches();  // e.g. when the app goes to the background

    // The registered delegates in the order a new touch would ask them (for hosts that
    // find out which buttons a touch can reach, such as keyboard focus).
    struct DelegateInfo {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
    };
    std::vector<DelegateInfo> delegatesInOrder() const;

private:
    enum class Phase { Moved, Ended, Cancelled };
    struct Handler {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned long sequence;
        unsigned claimed;  // bit per touch slot
    };
    struct Slot {
        bool active = false;
        Touch touch;
    };
    int findSlot(int id) const;
    void deliver(int slot, Phase phase);
    void moveAndDeliver(int id, Vec2 location, Phase phase);
    void sortHandlers();
    void applyPending();
    void endDispatch();

    std::vector<Handler> handlers_;
    std::vector<Handler> pending_;
    std::array<Slot, kMaxTouches> slots_{};
    Event event_;
    unsigned long nextSequence_ = 0;
    int dispatching_ = 0;
    bool needsSweep_ = false;
    bool needsSort_ = false;
    bool dispatchEvents_ = true;
};

}  // namespace engine
