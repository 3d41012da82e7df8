#pragma once
// Actions change a node over time on the frame clock. Timing is exact: a step
// ends in the frame where its elapsed time reaches its duration, and the next
// step of a sequence starts in that same frame with the time left over. Instant
// steps (call-backs) run exactly once, in the first frame that reaches them.
//
// Every action is created autoreleased by its static create and may run on one
// node at a time (a repeat restarts its inner action).
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

// Frame times are floats summed in doubles; this absorbs their rounding so a step of
// 1 s ends in the 60th frame of 1/60 s and not one frame later. Actions, timers and
// transitions share it, so they agree on the frame a moment falls in.
constexpr double kFrameTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Called when the action starts (or restarts) on a node.
    virtual void startWithTarget(Node* target);
    // Called when the action is removed from its node, finished or not.
    virtual void stop();
    // Advances by dt seconds. Returns the time left over after the action
    // finished (>= 0), or a negative number while it is still running.
    virtual double advance(double dt) = 0;
    virtual bool isDone() const = 0;
    // Pace (see Paced): how long this action can go without a step, 0 when it wants one
    // every frame (every action but a paced one), and whether it holds time a paced part
    // has not been given yet.
    virtual double secondsUntilStep() const { return 0; }
    virtual bool holdsTime() const { return false; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    bool stopped_ = false;  // set by stop(); composites stop stepping their parts
};

// An action with a known length.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Shows the state at fraction t of the duration (0..1; easing may overshoot).
    virtual void update(float t) = 0;

protected:
    float duration_ = 0;
};

// Interval actions: elapsed time accumulates until the duration is reached.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    bool isDone() const override { return done_; }
    double getElapsed() const { return elapsed_; }

protected:
    void setDuration(float d) { duration_ = d > 0 ? d : 0; }
    // update(t) of composites (under easing): advances to fraction t, never back.
    void seekForward(float t);
    double elapsed_ = 0;
    bool done_ = false;
};

// Instant actions: run once, take no time.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    bool isDone() const override { return done_; }
    void update(float t) override;

protected:
    virtual void execute() = 0;
    bool done_ = false;
};

// ---------- composition ----------

// Steps one after another, each on the node running the sequence.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    // Sequence::create(a, b, c) and the old style with a trailing nullptr both work.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> steps{first, static_cast<FiniteTimeAction*>(rest)...};
        return create(steps);
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
    double secondsUntilStep() const override;
    bool holdsTime() const override;

private:
    std::vector<FiniteTimeAction*> steps_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Steps together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> steps);
    static Spawn* create(const std::vector<FiniteTimeAction*>& steps);
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> steps{first, static_cast<FiniteTimeAction*>(rest)...};
        return create(steps);
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
    double secondsUntilStep() const override;
    bool holdsTime() const override;

private:
    std::vector<FiniteTimeAction*> steps_;
};

// Runs its action again and again; never done. A zero-length inner action runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    bool isDone() const override { return false; }
    double secondsUntilStep() const override;
    bool holdsTime() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;
};

// Runs its action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
    double secondsUntilStep() const override;
    bool holdsTime() const override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0, count_ = 0;
};

// Runs an action on another node, as a step of this node's sequence.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    void startWithTarget(Node* ignored) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
    double secondsUntilStep() const override;
    bool holdsTime() const override;
    Node* getForcedTarget() const { return forced_; }

private:
    Node* forced_ = nullptr;  // retained while the action lives
    FiniteTimeAction* inner_ = nullptr;
};

// ---------- pace ----------

// Steps the action it wraps at most `stepsPerSecond` times a second: for a slow, small
// change that looks the same at that rate, so that a screen where only paced actions run
// draws at that rate and not at the director's. The time in between is held, never lost:
// a step gives the wrapped action all the time since the last one, and a frame drawn for
// another reason (an unpaced action, a touch, any change) gives it at once, so nothing
// paced lags behind a drawn frame. The end is a step of its own, exactly on time: the end
// state, and what follows in a sequence, are as without the pace; a moment inside the
// wrapped action (a call-back halfway) comes with the step that reaches it. A step may
// come up to a quarter of the step interval early (a host that wakes a little early does
// not wait another frame), but the steps keep to their grid, so there are never more than
// `stepsPerSecond` of them in a second. A pace of 0 (or less) steps every frame.
class Paced : public ActionInterval {
public:
    static Paced* create(FiniteTimeAction* action, float stepsPerSecond);
    ~Paced() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
    double secondsUntilStep() const override;
    bool holdsTime() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
    double getStepInterval() const { return interval_; }
    // True while the action manager gives held time away (see ActionManager::catchUp).
    static bool catchingUp() { return catchingUp_; }

private:
    friend class ActionManager;
    static bool catchingUp_;
    FiniteTimeAction* inner_ = nullptr;
    double interval_ = 0;
    double given_ = 0;     // of elapsed_, the time the wrapped action has had
    double nextStep_ = 0;  // elapsed time of the next step on the grid
};

// ---------- intervals ----------

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, byX_ = 1, byY_ = 1;
};

// Degrees, clockwise like Node::setRotation.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, delta_ = 0;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);  // the short way round
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, end_ = 0, delta_ = 0;
};

// Opacity from its current value to a given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t start_ = 255, end_ = 255;
};

// 0 to 255 and 255 to 0, whatever the opacity was.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
};
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
};

// ---------- easing ----------

// Maps the time of the action it wraps. Meant for simple intervals (move, scale,
// rotate, fade); a wrapped sequence, spawn or repeat is only ever moved forward.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(FiniteTimeAction* action);
    virtual float ease(float t) const = 0;
    FiniteTimeAction* inner_ = nullptr;
};

// Standard elastic out: 2^(−10t) · sin((t − p/4) · 2π / p) + 1, with 0 and 1 exact.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(FiniteTimeAction* action, float period = 0.3f);
    float getPeriod() const { return period_; }
    static float value(float t, float period = 0.3f);

protected:
    float ease(float t) const override { return value(t, period_); }

private:
    float period_ = 0.3f;
};

class EaseIn : public ActionEase {  // t^rate
public:
    static EaseIn* create(FiniteTimeAction* action, float rate);

protected:
    float ease(float t) const override;

private:
    float rate_ = 2;
};

class EaseOut : public ActionEase {  // t^(1/rate)
public:
    static EaseOut* create(FiniteTimeAction* action, float rate);

protected:
    float ease(float t) const override;

private:
    float rate_ = 2;
};

// ---------- instants ----------

class Show : public ActionInstant {
public:
    static Show* create();

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

protected:
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);

protected:
    void execute() override;

private:
    Vec2 position_;
};

// Removes the node from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

protected:
    void execute() override;

private:
    bool cleanup_ = true;
};

namespace detail {
Ref* nodeAsRef(Node* node);  // Node is incomplete here
}  // namespace detail

// Call-backs. Those with a target retain it until the action is freed, so the
// target cannot vanish before its call-back runs.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    template <class T, class U>
    static CallFunc* create(T* target, void (U::*method)()) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFunc>(method));
    }

protected:
    void execute() override;
    RefPtr<Ref> selectorTarget_;

private:
    std::function<void()> fn_;
    SEL_CallFunc selector_ = nullptr;
};

// Calls back with the node running the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    template <class T, class U>
    static CallFuncN* create(T* target, void (U::*method)(Node*)) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFuncN>(method));
    }
    // Handlers declared with a Ref* parameter get the node as Ref*.
    template <class T, class U>
    static CallFuncN* create(T* target, void (U::*method)(Ref*)) {
        Ref* t = static_cast<Ref*>(target);
        auto m = static_cast<SEL_CallFuncO>(method);
        CallFuncN* a = create([t, m](Node* n) { (t->*m)(detail::nodeAsRef(n)); });
        a->selectorTarget_ = t;
        return a;
    }

protected:
    void execute() override;

private:
    RefPtr<Ref> selectorTarget_;
    std::function<void(Node*)> fn_;
    SEL_CallFuncN selector_ = nullptr;
};

// Calls back with the node running the action and a data pointer.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    template <class T, class U>
    static CallFuncND* create(T* target, void (U::*method)(Node*, void*), void* data) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFuncND>(method), data);
    }
    template <class T, class U>
    static CallFuncND* create(T* target, void (U::*method)(Ref*, void*), void* data) {
        Ref* t = static_cast<Ref*>(target);
        auto m = static_cast<void (Ref::*)(Ref*, void*)>(method);
        CallFuncND* a = create([t, m](Node* n, void* d) { (t->*m)(detail::nodeAsRef(n), d); }, data);
        a->selectorTarget_ = t;
        return a;
    }

protected:
    void execute() override;

private:
    RefPtr<Ref> selectorTarget_;
    std::function<void(Node*, void*)> fn_;
    SEL_CallFuncND selector_ = nullptr;
    void* data_ = nullptr;
};

// Calls back a target's method with an object fixed at creation (retained).
class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    template <class T, class U>
    static CallFuncO* create(T* target, void (U::*method)(Ref*), Ref* object) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFuncO>(method), object);
    }

protected:
    void execute() override;

private:
    RefPtr<Ref> selectorTarget_;
    SEL_CallFuncO selector_ = nullptr;
    RefPtr<Ref> object_;
};

// ---------- running ----------

// Steps every running action once per frame (driven by the scheduler). Actions
// are stepped in the order they were run; an action run during a step first
// steps in the next frame. Removing actions or nodes from inside a step is safe.
// A paced action is handed every frame too; it takes its step when its pace says so.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    // An action is running on a target that is not paused.
    bool hasActiveActions() const;
    // Seconds until a running action (target not paused) wants its next step: 0 while an
    // unpaced one runs, the nearest paced step otherwise, kNoStepDue when none runs.
    static constexpr double kNoStepDue = 1e30;
    double secondsUntilDue() const;
    // Gives every paced action (target not paused) the time it holds: the director calls
    // it in a frame that is drawn anyway, before drawing. Finished actions are removed
    // as in update.
    void catchUp();

private:
    struct Item {
        Action* action;
        Node* target;
        bool paused;
        bool removed;
    };
    // Advances every running action by dt (heldOnly: only those holding time).
    void step(double dt, bool heldOnly);
    void removeAt(std::size_t index);
    void sweep();
    void endBusy();
    std::vector<Item> items_;
    int busy_ = 0;  // nesting of loops over items_; removed items are swept when it is 0
    bool needsSweep_ = false;
};

}  // namespace engine
