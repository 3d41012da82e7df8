#pragma once
// The scene graph node: placement (position, anchor, size, scale, rotation),
// children ordered by z-order (ties in order of addition), tags, user data, the
// stage life cycle, and the node's actions and schedules.
#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    ~Node() override;
    static Node* create();
    virtual bool init() { return true; }

    // ---- placement (in the parent's coordinates) ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Anchor as a fraction of the content size; the position places the anchor
    // (unless the anchor is ignored for position, as layers and scenes do).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    // Uniform scale sets both axes; getScale reads the x scale. Negative flips.
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise (positive turns from +x towards −y).
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Visible, and so is every ancestor: the node can be seen (and touched) at all.
    bool isVisibleWithAncestors() const;

    // Own opacity and colour; they do not cascade to children. Nodes that show
    // something override the setters to refresh what they draw.
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return color_; }

    // Rectangle of the content in the parent's coordinates (axis-aligned bounds).
    Rect getBoundingBox() const;

    // ---- transforms ----
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // ---- tree ----
    // A node has one parent: adding a child that already has one does nothing.
    virtual void addChild(Node* child);  // the child's own z-order and tag
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;  // the first found when several share the tag
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Cleanup stops the child's (and its subtree's) actions and schedules.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Changes a child's z-order; it then counts as added last among its equals.
    virtual void reorderChild(Node* child, int zOrder);
    void sortAllChildren();  // only does work after a change

    int getZOrder() const { return zOrder_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    Ref* getUserObject() const { return userObject_; }
    void setUserObject(Ref* object);  // retained

    // ---- stage life cycle ----
    bool isRunning() const { return running_; }
    virtual void onEnter();  // resumes the node's actions and schedules, then the children
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();  // pauses the node's actions and schedules, then the children
    virtual void cleanup();  // stops actions and schedules here and in every descendant

    // ---- drawing ----
    // Draws the children with z < 0, then this node, then the rest, with the
    // children sorted by z-order (ties in order of addition). Invisible: nothing.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
    // This node's own picture; world maps its content coordinates to design coordinates.
    virtual void draw(Renderer& renderer, const AffineTransform& world) {}
    // Where this node and its subtree drew in the last frame that visited it, in design
    // coordinates (clipped to the scissor): the old place a change redraws.
    const Rect& getDrawnRect() const { return drawn_; }

    // ---- actions (run by the director's action manager on the frame clock) ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned getNumberOfRunningActions() const;

    // ---- schedules (the director's scheduler; frozen while the director is paused) ----
    void scheduleUpdate();  // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // interval 0 = every frame; repeat = extra runs after the first (kRepeatForever = no end)
    void schedule(SEL_SCHEDULE selector, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();  // also the per-frame update
    bool isScheduled(SEL_SCHEDULE selector) const;
    // An idle selector waits without being due (see Scheduler::setSelectorPaused); a
    // node off the stage stays paused until onEnter.
    void pauseSchedule(SEL_SCHEDULE selector);
    void resumeSchedule(SEL_SCHEDULE selector);
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // The same for methods of derived classes: schedule(&GameLayer::tick, 0.4f).
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        schedule(static_cast<SEL_SCHEDULE>(method), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        scheduleOnce(static_cast<SEL_SCHEDULE>(method), delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(static_cast<SEL_SCHEDULE>(method));
    }
    template <class T>
    void pauseSchedule(void (T::*method)(float)) {
        pauseSchedule(static_cast<SEL_SCHEDULE>(method));
    }
    template <class T>
    void resumeSchedule(void (T::*method)(float)) {
        resumeSchedule(static_cast<SEL_SCHEDULE>(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(static_cast<SEL_SCHEDULE>(method));
    }

protected:
    void markTransformDirty() { transformDirty_ = true; }
    // What this node shows has changed: the next frame is drawn (see RedrawMark.h).
    // Nodes off the stage are not drawn, so their changes mark nothing.
    void markChanged() const;

private:
    // The area the node covered leaves the picture (removed from the stage).
    void markLeaving();
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchorForPosition_ = false;
    bool running_ = false;
    bool childrenDirty_ = false;
    mutable bool transformDirty_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int zOrder_ = 0;
    unsigned arrival_ = 0;  // global order of addition, breaks z ties
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    mutable AffineTransform toParent_;
    Rect drawn_;
    // Changed since the last frame that visited it: its old place is marked, the frame
    // that visits it next adds the new one.
    mutable bool damaged_ = false;
};

}  // namespace engine
