/*
 * Keeps a tree of nodes and carries transforms, stage state and drawing through it. Setters
 * compare, store and mark the place last drawn; the next visit() walks the tree, composes the
 * transforms, draws and records the new bounds. A parent holds one reference on each child, taken
 * in addChild() and given back on removal or in the destructor. onEnter() and onExit() flip
 * running_, which gates redraw marks and decides whether new actions and timers start paused.
 * Actions and timers themselves live in the Director's ActionManager and Scheduler.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/RedrawMark.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {
unsigned nextArrival = 0;

ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }
Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

// Children may add or remove siblings from their callbacks; walk a retained copy.
// The copies are kept, one per nesting depth (a deque never moves them), so nodes
// entering and leaving the stage all the time (table cells) allocate nothing once
// the longest child list of each depth has been seen. Main thread only.
template <class Fn>
void forEachChild(const std::vector<Node*>& children, Fn fn) {
    if (children.empty()) return;
    static std::deque<std::vector<Node*>> copies;
    static std::size_t depth = 0;
    if (copies.size() <= depth) copies.emplace_back();
    std::vector<Node*>& copy = copies[depth];
    copy.assign(children.begin(), children.end());
    // Raised before the callbacks run, so a nested walk takes the next slot instead of overwriting
    // the copy being walked here.
    ++depth;
    // All are retained before the first callback, since that callback may remove a later sibling
    // and drop its last reference.
    for (Node* c : copy) c->retain();
    for (Node* c : copy) fn(c);
    for (Node* c : copy) c->release();
    --depth;
    copy.clear();
}
}  // namespace

Node::Node() = default;

// The scheduler finds entries by this node's address, so they must go before the memory can be
// reused. Children lose their parent pointer before the release, because one that is retained
// elsewhere outlives this node.
Node::~Node() {
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
}

Node* Node::create() { return createAutoreleased<Node>(); }

// Between two frames only the last drawn box and the final one matter. A node moved from x 10 to
// 20 to 30 reports the box at 10 here and the box at 30 in visit(); nothing was ever drawn at 20,
// so it is not reported.
void Node::markChanged() const {
    if (!running_) return;
    // The old place once; later changes before the next frame only keep the mark set.
    markForRedraw(damaged_ ? Rect() : drawn_);
    damaged_ = true;
}

// Has to run while running_ is still true, or the old place is not reported. drawn_ covers the
// whole subtree, so marking the top node is enough. Clearing it keeps a node that is added again
// from reporting a place it no longer covers.
void Node::markLeaving() {
    if (running_) markForRedraw(drawn_);
    drawn_ = Rect();
    damaged_ = false;
}

void Node::setPosition(const Vec2& position) {
    // Setting an equal value returns early, so calling this every frame with the same position
    // asks for no redraw.
    if (position.x == position_.x && position.y == position_.y) return;
    position_ = position;
    transformDirty_ = true;
    markChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor.x == anchor_.x && anchor.y == anchor_.y) return;
    anchor_ = anchor;
    transformDirty_ = true;
    markChanged();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchorForPosition_) return;
    ignoreAnchorForPosition_ = ignore;
    transformDirty_ = true;
    markChanged();
}

void Node::setContentSize(const Size& size) {
    if (size.width == contentSize_.width && size.height == contentSize_.height) return;
    contentSize_ = size;
    transformDirty_ = true;
    markChanged();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
    markChanged();
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }

void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    transformDirty_ = true;
    markChanged();
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    markChanged();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    markChanged();
}

void Node::setColor(const Color3B& color) {
    if (color.r == color_.r && color.g == color_.g && color.b == color_.b) return;
    color_ = color;
    markChanged();
}

void Node::setUserObject(Ref* object) {
    // Retain comes before release so that setting the same object again cannot free it when this
    // node holds the only reference.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// Builds scale, then rotation, then a shift that puts the anchor on the position, and caches the
// result until a setter raises transformDirty_. With scale 2, no rotation, anchor (5,5) in points
// and position (100,50), tx is 100 - 10 = 90 and ty is 50 - 10 = 40, so the local point (5,5)
// lands on (100,50).
AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return toParent_;
    const Vec2 anchorPts = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Moves the target by the unscaled anchor offset: at scale 1 and no rotation the local origin
    // lands on position_, while scaling and turning still happen about the anchor.
    if (ignoreAnchorForPosition_) pos = pos + anchorPts;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        // The sign is flipped because a positive angle in this matrix turns from x towards y. At
        // 90 degrees c is 0 and s is -1, so (1,0) goes to (0,-1).
        const float radians = -rotation_ * 3.14159265358979323846f / 180.0f;  // clockwise
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = pos.x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = pos.y - (t.b * anchorPts.x + t.d * anchorPts.y);
    toParent_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is put on the left, the same order in which visit() composes the transforms on
    // its way down.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// Looks at the visible flags only, so a node that is not on the stage can still give true.
bool Node::isVisibleWithAncestors() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// The box is in the parent's space and comes from this node's own content size; children reaching
// outside it are not counted.
Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), nodeToParentTransform());
}

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that already has a parent is ignored, so moving a node means removing it from the
    // old parent first.
    if (!child || child == this || child->parent_) return;  // a node has one parent
    child->retain();
    child->parent_ = this;
    child->tag_ = tag;
    insertChild(child, zOrder);
    // The child is already in the list with its parent set, so its callbacks can look up or
    // reorder it. If this node is not running, the child enters later, through this node's
    // onEnter().
    if (running_ && !child->running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // Its new place is found when the next frame visits it.
    child->markChanged();
}

// Only appends. Sorting waits for sortAllChildren(), so adding many children costs one sort at the
// next visit.
void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = ++nextArrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

// When several children share a tag, the first in the current list wins, and a sort can change
// which one that is.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Keep it alive through its own exit callbacks.
    child->retain();
    // Done ahead of onExit(), which clears running_ and would silence the mark.
    child->markLeaving();
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and timers stay registered but paused, and onEnter() resumes them
    // if the node is added again.
    if (cleanup) child->cleanup();
    // The callbacks may have reordered the list; find it again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        // An index equal to size() means that a callback already removed the child. That inner
        // call gave back the parent's reference, so it must not be released again below.
        index = it == children_.end() ? children_.size() : static_cast<std::size_t>(it - children_.begin());
    }
    if (index < children_.size()) {
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
        // An empty rectangle adds no area, since markLeaving() reported the old box; this only
        // sets the mark.
        if (running_) markForRedraw(Rect());
        child->parent_ = nullptr;
        child->release();  // the parent's reference
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // Taking the list away first lets callbacks add or remove children without disturbing this
    // loop. A child added by a callback goes into the fresh list and stays.
    old.swap(children_);
    for (Node* c : old) {
        c->markLeaving();
        if (c->running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

// The parent may hold the last reference, so the node can be gone when this returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh arrival number moves the child behind its siblings of equal z, even when the z
    // passed in is the one it already had.
    child->arrival_ = ++nextArrival;
    childrenDirty_ = true;
    child->markChanged();  // the drawing order changes only where the child is
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // (z, arrival) is a total order, so the plain sort keeps ties in order of addition.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        // For children (z 0, arrival 1), (z 0, arrival 2) and (z -1, arrival 3) the order becomes
        // arrivals 3, 1, 2.
        return l->zOrder_ != r->zOrder_ ? l->zOrder_ < r->zOrder_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

// ---- stage ----

void Node::onEnter() {
    // Set before anything else, so that a child added from a callback below is entered by
    // addChild() itself and actions started there are not paused.
    running_ = true;
    actionManager()->resumeTarget(this);
    scheduler()->resumeTarget(this);
    // The parent test skips children removed by an earlier sibling's callback, and the running
    // test skips those that have entered meanwhile.
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    // Pausing rather than removing keeps progress for a later onEnter().
    actionManager()->pauseTarget(this);
    scheduler()->pauseTarget(this);
    running_ = false;
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this && c->running_) c->onExit();
    });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this) c->cleanup();
    });
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!visible_) {  // hiding marked the old place; nothing is drawn now
        drawn_ = Rect();
        damaged_ = false;
        return;
    }
    // Sets aside the bounds gathered before this node, so that the take after the children yields
    // this subtree alone. If earlier drawing covered x 0 to 10 and this subtree covers 20 to 30,
    // drawn_ becomes 20 to 30 and 0 to 30 is handed back for the parent.
    const Rect before = renderer.takeDrawnBounds();
    const AffineTransform world = parentWorld.concat(nodeToParentTransform());
    // The split below relies on this order: children with negative z come first and are drawn
    // under the node, the others over it.
    sortAllChildren();
    std::size_t i = 0;
    // The count is read once, so draw() and the children's visits must not change this child list.
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < n; ++i) children_[i]->visit(renderer, world);
    drawn_ = renderer.takeDrawnBounds();
    renderer.addDrawnBounds(uniteRects(before, drawn_));
    // Second half of markChanged(): the old box was reported there, the new one is known only now.
    if (damaged_) {
        damaged_ = false;
        renderer.newDamage().add(drawn_);
    }
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    // Off the stage the action starts paused, and onEnter() resumes it.
    if (action) actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this) actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

unsigned Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// ---- schedules ----

void Node::scheduleUpdate() { scheduler()->scheduleUpdateForTarget(this, !running_); }

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdateForTarget(this); }

// repeat counts the runs after the first, so 2 gives three calls.
void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    scheduler()->scheduleSelector(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    scheduler()->scheduleSelector(selector, this, 0, 0, delay, !running_);
}

void Node::unschedule(SEL_SCHEDULE selector) { scheduler()->unscheduleSelector(selector, this); }

void Node::unscheduleAllSelectors() { scheduler()->unscheduleAllForTarget(this); }

void Node::pauseSchedule(SEL_SCHEDULE selector) { scheduler()->setSelectorPaused(selector, this, true); }
// Off the stage the selector stays paused until onEnter() resumes the whole target.
void Node::resumeSchedule(SEL_SCHEDULE selector) { scheduler()->setSelectorPaused(selector, this, !running_); }

bool Node::isScheduled(SEL_SCHEDULE selector) const { return scheduler()->isScheduled(selector, this); }

}  // namespace engine
