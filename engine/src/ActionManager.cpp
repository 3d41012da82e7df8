/*
 * Keeps the list of running actions, steps them each frame and drops the finished ones. Callbacks
 * may add or remove actions in the middle of a step, so removal only marks an entry, and the list
 * is compacted once the busy_ count returns to zero. Besides the normal update(),
 * secondsUntilDue() tells how long a caller may wait, and catchUp() delivers time that paced
 * actions are still holding.
 */
#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

// Retains the action but not the node. The entry is stored before the start call, so the action is
// already listed while it starts.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    for (const Item& it : items_)
        if (!it.removed && it.action == action) return;  // an action runs on one node at a time
    action->retain();
    items_.push_back({action, target, paused, false});
    action->startWithTarget(target);
}

void ActionManager::removeAt(std::size_t index) {
    Item& it = items_[index];
    if (it.removed) return;
    Action* action = it.action;
    // The entry is cleared before stop(), so a nested removal skips it. Anything called from there
    // may also grow items_ and move its storage, which is why only the local pointer is used
    // afterwards.
    it.removed = true;
    it.action = nullptr;
    it.target = nullptr;
    needsSweep_ = true;
    ++busy_;  // stop() and the release may free nodes that remove their own actions
    action->stop();
    action->release();
    endBusy();
}

void ActionManager::endBusy() {
    // Nested calls each hold a count, so only the outermost one compacts the list and indices in
    // the outer loops stay valid.
    if (--busy_ == 0 && needsSweep_) sweep();
}

void ActionManager::sweep() {
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& it) { return it.removed; }),
                 items_.end());
    needsSweep_ = false;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    ++busy_;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].removed && items_[i].action == action) {
            removeAt(i);
            break;
        }
    endBusy();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    ++busy_;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].removed && items_[i].target == target && items_[i].action->getTag() == tag) {
            removeAt(i);
            break;
        }
    endBusy();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    ++busy_;
    // The size is read again each round, so actions added to this node by a stop() are removed as
    // well.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].removed && items_[i].target == target) removeAt(i);
    endBusy();
}

void ActionManager::removeAllActions() {
    ++busy_;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].removed) removeAt(i);
    endBusy();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Item& it : items_)
        if (!it.removed && it.target == target && it.action->getTag() == tag) return it.action;
    return nullptr;
}

unsigned ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    unsigned n = 0;
    for (const Item& it : items_)
        if (!it.removed && it.target == target) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // Marks only entries present now; actions added later follow the paused argument of
    // addAction().
    for (Item& it : items_)
        if (!it.removed && it.target == target) it.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Item& it : items_)
        if (!it.removed && it.target == target) it.paused = false;
}

void ActionManager::update(float dt) { step(dt, false); }

void ActionManager::step(double dt, bool heldOnly) {
    ++busy_;
    // Actions run during this loop are appended and first step next frame.
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (items_[i].removed || items_[i].paused || (heldOnly && !items_[i].action->holdsTime())) continue;
        Action* action = items_[i].action;
        Node* target = items_[i].target;
        // Both stay alive through the step even if a call-back lets go of them.
        action->retain();
        target->retain();
        action->advance(dt);
        // Looked up by index again, since the callback may have removed the entry or moved the
        // list's storage.
        if (!items_[i].removed && action->isDone()) removeAt(i);
        target->release();
        action->release();
    }
    endBusy();
}

double ActionManager::secondsUntilDue() const {
    double due = kNoStepDue;
    for (const Item& item : items_) {
        if (item.removed || item.paused) continue;
        due = std::min(due, item.action->secondsUntilStep());
        // Nothing can be due sooner than now, so the search ends. With no unpaused action the
        // result stays kNoStepDue.
        if (due <= 0) return 0;
    }
    return due;
}

void ActionManager::catchUp() {
    // The time was counted as it passed; only the paced parts take it now.
    const bool outer = Paced::catchingUp_;
    Paced::catchingUp_ = true;
    // A dt of zero adds no new time; the paced actions hand over the difference they had already
    // counted. The previous flag value is put back afterwards, so a nested catch-up does not end
    // the outer one.
    step(0, true);
    Paced::catchingUp_ = outer;
}

bool ActionManager::hasActiveActions() const {
    for (const Item& item : items_)
        if (!item.removed && !item.paused) return true;
    return false;
}

}  // namespace engine
