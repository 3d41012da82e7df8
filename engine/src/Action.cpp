/*
 * Runs time-based changes on nodes: moves, scales, rotations, fades, easing curves, callbacks and
 * composites of them. An action is bound with startWithTarget() and then fed frame time through
 * advance(), which returns -1 while it runs and the unused seconds once it finishes, so a
 * composite can pass the remainder on. Simple intervals turn elapsed time into a progress value
 * for update(); composites given a progress value convert it back into time through seekForward().
 * Wrappers retain the actions they hold and release them in their destructors. Starting again
 * resets the state, which is how the repeats reuse one inner action.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {
// Passes the new object to autorelease(), so the caller of a create() owns no reference and must
// retain whatever it keeps, as the composites here do.
template <class T>
T* adopt(T* action) {
    action->autorelease();
    return action;
}

// Drops null entries, so the loops over steps_ need no null checks. A pointer listed twice is
// retained twice, matching the destructors, which release once per entry.
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& steps) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(steps.size());
    for (FiniteTimeAction* s : steps)
        if (s) {
            s->retain();
            out.push_back(s);
        }
    return out;
}
}  // namespace

// ---------- bases ----------

void Action::startWithTarget(Node* target) {
    // The node is stored as a plain pointer without a retain; whoever drives the action has to
    // keep the node alive while it is stepped.
    target_ = target;
    stopped_ = false;
}

// Only raises a flag. Composites read it after stepping a child, because a callback inside that
// child may have stopped the composite itself.
void Action::stop() { stopped_ = true; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

double ActionInterval::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kFrameTimeEpsilon >= duration_) {
        // Set before update(), so a nested call made from there already sees the action as
        // finished.
        done_ = true;
        update(1.0f);
        return std::max(0.0, elapsed_ - duration_);
    }
    // A zero duration does not get this far: the branch above has already finished it, so there is
    // no division by zero.
    update(static_cast<float>(elapsed_ / duration_));
    return -1;
}

// Turns progress into a time step for composites. With a duration of 2 and 0.5 already elapsed, t
// = 0.5 wants 1.0 and so advances by 0.5. Progress that falls back is ignored, since executed
// steps cannot be undone. At t >= 1 the epsilon is added so that rounding cannot leave the end
// unreached.
void ActionInterval::seekForward(float t) {
    const double want = t >= 1 ? duration_ + kFrameTimeEpsilon : t * static_cast<double>(duration_);
    if (want > elapsed_ || (t >= 1 && !done_)) advance(std::max(0.0, want - elapsed_));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

// Uses no time: the whole dt comes back, so a following step in a sequence still gets the full
// frame.
double ActionInstant::advance(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

// Under an easing wrapper the first progress value of any size fires the action; done_ keeps later
// values from firing it again.
void ActionInstant::update(float) {
    if (!done_) {
        done_ = true;
        execute();
    }
}

// ---------- Sequence ----------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
    return create(std::vector<FiniteTimeAction*>(steps));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
    auto* s = new Sequence;
    s->steps_ = retainAll(steps);
    float total = 0;
    // Steps of 0.5 and 1.0 seconds give a sequence of 1.5. The sum serves seekForward() and
    // enclosing composites; advance() itself ends when the steps run out.
    for (FiniteTimeAction* a : s->steps_) total += a->getDuration();
    s->setDuration(total);
    return adopt(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : steps_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Only the current step can be running: earlier ones have finished and later ones have not been
// started, so just that one is told to stop.
void Sequence::stop() {
    if (currentStarted_ && current_ < steps_.size() && !steps_[current_]->isDone()) steps_[current_]->stop();
    ActionInterval::stop();
}

double Sequence::advance(double dt) {
    if (done_) return dt;
    // Not used to pick the step; it records the time consumed so that seekForward() can work out
    // the next difference.
    elapsed_ += dt;
    double remaining = dt;
    while (current_ < steps_.size()) {
        FiniteTimeAction* step = steps_[current_];
        if (!currentStarted_) {
            // Each step starts only when its turn comes, so a move or fade reads the node's state
            // as the previous step left it.
            step->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double left = step->advance(remaining);
        // Checked before moving on, so a callback that stops the sequence also keeps the next step
        // from starting. With steps of 0.5 and 1.0 and a frame of 0.7, the first returns 0.2, the
        // second consumes it and the result is -1.
        if (stopped_ || left < 0) return -1;
        remaining = left;  // the next step starts in this frame with what is left
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
    return remaining;
}

void Sequence::update(float t) { seekForward(t); }

// ---------- Spawn ----------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> steps) {
    return create(std::vector<FiniteTimeAction*>(steps));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& steps) {
    auto* s = new Spawn;
    s->steps_ = retainAll(steps);
    float longest = 0;
    // The longest part decides the length; shorter parts finish earlier and are skipped from then
    // on.
    for (FiniteTimeAction* a : s->steps_) longest = std::max(longest, a->getDuration());
    s->setDuration(longest);
    return adopt(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : steps_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* a : steps_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (FiniteTimeAction* a : steps_)
        if (!a->isDone()) a->stop();
    ActionInterval::stop();
}

double Spawn::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    for (FiniteTimeAction* a : steps_) {
        // Catching up, only the paced parts have anything to take.
        if (!a->isDone() && (!Paced::catchingUp() || a->holdsTime())) a->advance(dt);
        // A part's callback may have stopped the whole group, in which case the remaining parts
        // must not be stepped.
        if (stopped_) return -1;
    }
    if (elapsed_ + kFrameTimeEpsilon < duration_) return -1;
    for (FiniteTimeAction* a : steps_) {  // rounding must not leave a part unfinished
        if (!a->isDone()) a->advance(kFrameTimeEpsilon);
        if (stopped_) return -1;
    }
    done_ = true;
    return std::max(0.0, elapsed_ - duration_);
}

void Spawn::update(float t) { seekForward(t); }

// ---------- repeats ----------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* r = new RepeatForever;
    r->inner_ = action;
    if (action) action->retain();
    return adopt(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    Action::stop();
}

// A frame can span several rounds: with an inner duration of 0.3 and a frame of 0.7, two rounds
// complete and the third starts with about 0.1. It returns -1 on each path, so no time is ever
// handed on to a following action.
double RepeatForever::advance(double dt) {
    if (!inner_) return -1;
    double remaining = dt;
    // The cap bounds the work when a long frame meets a very short inner action; time left after
    // the last round is dropped.
    for (int rounds = 0; rounds < 10000; ++rounds) {
        const double left = inner_->advance(remaining);
        if (stopped_ || left < 0) return -1;
        inner_->startWithTarget(target_);
        // A round that takes no time would spin; it runs once per frame instead.
        if (inner_->getDuration() <= 0) return -1;
        remaining = left;
    }
    return -1;
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat;
    r->inner_ = action;
    // A null action forces zero rounds, so the loop in advance() never touches a null inner_.
    r->times_ = action ? times : 0;
    if (action) action->retain();
    r->setDuration(action ? action->getDuration() * static_cast<float>(times) : 0);
    return adopt(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

double Repeat::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    double remaining = dt;
    while (count_ < times_) {
        const double left = inner_->advance(remaining);
        if (stopped_ || left < 0) return -1;
        ++count_;
        remaining = left;
        // Restarted only if another round follows; after the last one the inner action stays
        // finished, and stop() then leaves it alone.
        if (count_ < times_) inner_->startWithTarget(target_);
    }
    done_ = true;
    return remaining;
}

void Repeat::update(float t) { seekForward(t); }

// ---------- TargetedAction ----------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* a = new TargetedAction;
    a->forced_ = target;
    a->inner_ = action;
    // Retained because this node can differ from the one the manager runs the action on, so
    // nothing else here would keep it alive.
    if (target) target->retain();
    if (action) action->retain();
    a->setDuration(action ? action->getDuration() : 0);
    return adopt(a);
}

TargetedAction::~TargetedAction() {
    if (inner_) inner_->release();
    if (forced_) forced_->release();
}

// The passed node goes only to the base class; the inner action is bound to the node given at
// creation.
void TargetedAction::startWithTarget(Node* ignored) {
    ActionInterval::startWithTarget(ignored);
    if (inner_ && forced_) inner_->startWithTarget(forced_);
}

void TargetedAction::stop() {
    if (inner_ && forced_ && !inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

double TargetedAction::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // Without an action or a node there is nothing to wait for, so it finishes at once and returns
    // the full dt.
    if (!inner_ || !forced_) {
        done_ = true;
        return dt;
    }
    const double left = inner_->advance(dt);
    if (left >= 0) done_ = true;
    return left;
}

void TargetedAction::update(float t) {
    if (inner_ && forced_) inner_->update(t);
}

// ---------- pace ----------
// A composite waits as long as the part it steps next; it holds time while that part does.

double Sequence::secondsUntilStep() const {
    if (done_ || !currentStarted_ || current_ >= steps_.size()) return 0;
    return steps_[current_]->secondsUntilStep();
}

bool Sequence::holdsTime() const {
    return !done_ && currentStarted_ && current_ < steps_.size() && steps_[current_]->holdsTime();
}

// The earliest unfinished part decides: parts due in 0.2 and 0.05 seconds give 0.05. The flag is
// needed because due starts at 0, which would otherwise win each comparison.
double Spawn::secondsUntilStep() const {
    double due = 0;
    bool any = false;
    for (const FiniteTimeAction* a : steps_)
        if (!a->isDone()) {
            due = any ? std::min(due, a->secondsUntilStep()) : a->secondsUntilStep();
            any = true;
        }
    return done_ ? 0 : due;
}

bool Spawn::holdsTime() const {
    if (done_) return false;
    for (const FiniteTimeAction* a : steps_)
        if (!a->isDone() && a->holdsTime()) return true;
    return false;
}

double RepeatForever::secondsUntilStep() const { return inner_ ? inner_->secondsUntilStep() : 0; }
bool RepeatForever::holdsTime() const { return inner_ && inner_->holdsTime(); }

double Repeat::secondsUntilStep() const { return !done_ && inner_ ? inner_->secondsUntilStep() : 0; }
bool Repeat::holdsTime() const { return !done_ && inner_ && inner_->holdsTime(); }

double TargetedAction::secondsUntilStep() const {
    return !done_ && inner_ && forced_ ? inner_->secondsUntilStep() : 0;
}
bool TargetedAction::holdsTime() const { return !done_ && inner_ && forced_ && inner_->holdsTime(); }

// One flag shared by all paced actions. ActionManager::catchUp() raises it while it delivers held
// time.
bool Paced::catchingUp_ = false;

namespace {
// How early a step may come, as a share of the step interval.
constexpr double kEarlyStepShare = 0.25;
}  // namespace

Paced* Paced::create(FiniteTimeAction* action, float stepsPerSecond) {
    auto* p = new Paced;
    p->inner_ = action;
    if (action) action->retain();
    // At 10 steps per second the interval is 0.1. Zero, negative or non-finite rates give interval
    // 0, which turns pacing off: each advance() then passes its time straight through.
    p->interval_ = stepsPerSecond > 0 && std::isfinite(stepsPerSecond) ? 1.0 / double(stepsPerSecond) : 0;
    p->setDuration(action ? action->getDuration() : 0);
    return adopt(p);
}

Paced::~Paced() {
    if (inner_) inner_->release();
}

void Paced::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    given_ = 0;
    // The first step is due one interval after the start, not at the start.
    nextStep_ = interval_;
    if (inner_) inner_->startWithTarget(target);
}

void Paced::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

// Collects frame time and hands it to the inner action in larger portions. At 10 steps per second
// the step due at 0.1 is accepted from about 0.075 on, a quarter interval early, so the nearest
// frame can take it rather than a later one.
double Paced::advance(double dt) {
    if (done_) return dt;
    if (!inner_) {
        done_ = true;
        return dt;
    }
    elapsed_ += dt;
    const bool atEnd = elapsed_ + kFrameTimeEpsilon >= duration_;
    const double early = interval_ * kEarlyStepShare + kFrameTimeEpsilon;
    const bool onGrid = elapsed_ + early >= nextStep_;
    // Time is held back unless a step is due, the end is reached or a catch-up asks for it. The
    // end must pass even off the grid, or the inner action would finish late.
    if (!atEnd && !onGrid && !catchingUp_) return -1;
    if (onGrid) {
        // Advancing by the interval instead of from the current time keeps early or late steps
        // from shifting the grid. If elapsed time jumps to 0.5 with an interval of 0.1, the next
        // step moves to 0.6, so missed steps are not replayed one by one. A catch-up off the grid
        // leaves nextStep_ alone.
        nextStep_ += interval_;
        // Far behind (a long frame): the grid starts again from here.
        if (nextStep_ < elapsed_ + early) nextStep_ = elapsed_ + interval_;
    }
    // Everything collected since the last delivery, so pacing loses no time; the inner action just
    // receives it in fewer pieces.
    const double give = elapsed_ - given_;
    given_ = elapsed_;
    const double left = inner_->advance(give);
    if (stopped_ || left < 0) return -1;
    done_ = true;
    return left;
}

void Paced::update(float t) { seekForward(t); }

double Paced::secondsUntilStep() const {
    if (done_ || !inner_ || interval_ <= 0) return 0;
    // The end counts as a step too: with the next step at 0.1, a duration of 0.06 and 0.02
    // elapsed, the wait is 0.04.
    return std::max(0.0, std::min(nextStep_, double(duration_)) - elapsed_);
}

// True when time has been counted in elapsed_ but not yet passed to the inner action.
bool Paced::holdsTime() const { return !done_ && inner_ && elapsed_ > given_; }

// ---------- intervals ----------

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime;
    a->setDuration(duration);
    return adopt(a);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo;
    a->setDuration(duration);
    a->end_ = position;
    return adopt(a);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so the same action can be built early and still begin
    // from wherever the node is by then.
    start_ = target ? target->getPosition() : Vec2();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy;
    a->setDuration(duration);
    a->delta_ = delta;
    return adopt(a);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2();
}

void MoveBy::update(float t) {
    // Computed from the start position each time, not added to the current one, so rounding does
    // not build up. Position changes made by others during the move are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo;
    a->setDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return adopt(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy;
    a->setDuration(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return adopt(a);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleBy::update(float t) {
    if (target_)
        target_->setScale(startX_ + (startX_ * byX_ - startX_) * t, startY_ + (startY_ * byY_ - startY_) * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy;
    a->setDuration(duration);
    a->delta_ = degrees;
    return adopt(a);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0;
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo;
    a->setDuration(duration);
    a->end_ = degrees;
    return adopt(a);
}

// Picks the shorter way round. From 350 to 10 the raw difference is -340, which becomes +20, so
// the node turns from 350 to 370 rather than back through 180. The start angle is first reduced to
// within one turn, so 730 begins as 10.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? std::fmod(target->getRotation(), 360.0f) : 0;
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo;
    a->setDuration(duration);
    a->end_ = opacity;
    return adopt(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float v = static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
    // Easing can push t outside 0 to 1, so the value is clamped before narrowing to a byte: 0 to
    // 255 at t = 1.1 would be 280.5. Rounding turns 191.25 into 191.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn;
    a->setDuration(duration);
    return adopt(a);
}

void FadeIn::startWithTarget(Node* target) {
    // Must run first, because the base stores the node's current opacity in start_; the fixed
    // range below then replaces it.
    FadeTo::startWithTarget(target);
    start_ = 0;
    end_ = 255;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut;
    a->setDuration(duration);
    return adopt(a);
}

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    start_ = 255;
    end_ = 0;
}

// ---------- easing ----------

bool ActionEase::initWithAction(FiniteTimeAction* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    setDuration(action->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

// Drives the inner action by progress instead of advance(). An inner composite turns that back
// into time and ignores any backward swing of the curve.
void ActionEase::update(float t) {
    if (inner_) inner_->update(ease(t));
}

// Overshoots and settles around 1: with period 0.3, t = 0.15 gives about 1.354. The shift of a
// quarter period makes the sine -1 at t = 0, so the curve starts at 0. The end is pinned because
// the decaying term there is still up to about 0.001.
float EaseElasticOut::value(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (period <= 0) period = 0.3f;
    const float s = period / 4;
    constexpr float kTwoPi = 6.28318530717958647692f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

EaseElasticOut* EaseElasticOut::create(FiniteTimeAction* action, float period) {
    auto* a = new EaseElasticOut;
    a->period_ = period > 0 ? period : 0.3f;
    a->initWithAction(action);
    return adopt(a);
}

EaseIn* EaseIn::create(FiniteTimeAction* action, float rate) {
    auto* a = new EaseIn;
    a->rate_ = rate;
    a->initWithAction(action);
    return adopt(a);
}

// Rates above 1 start slowly: with rate 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(FiniteTimeAction* action, float rate) {
    auto* a = new EaseOut;
    a->rate_ = rate;
    a->initWithAction(action);
    return adopt(a);
}

// The inverse curve of EaseIn: with rate 2, t = 0.25 gives 0.5. A zero rate falls back to linear
// to avoid dividing by zero.
float EaseOut::ease(float t) const { return rate_ != 0 ? std::pow(t, 1.0f / rate_) : t; }

// ---------- instants ----------

Show* Show::create() { return adopt(new Show); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return adopt(new Hide); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place;
    a->position_ = position;
    return adopt(a);
}
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf;
    a->cleanup_ = cleanup;
    return adopt(a);
}
void RemoveSelf::execute() {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc;
    a->fn_ = std::move(fn);
    return adopt(a);
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* a = new CallFunc;
    a->selectorTarget_ = target;
    a->selector_ = selector;
    return adopt(a);
}

// A stored function takes precedence over the target and selector pair; with neither set, the call
// does nothing.
void CallFunc::execute() {
    if (fn_)
        fn_();
    else if (selectorTarget_ && selector_)
        (selectorTarget_.get()->*selector_)();
}

// The conversion to the base needs the full Node type, which this source has through Node.h.
Ref* detail::nodeAsRef(Node* node) { return node; }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN;
    a->fn_ = std::move(fn);
    return adopt(a);
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* a = new CallFuncN;
    a->selector_ = selector;
    a->selectorTarget_ = target;
    return adopt(a);
}

// The callback receives the node this action was started on, which inside a TargetedAction is the
// forced node.
void CallFuncN::execute() {
    if (fn_)
        fn_(target_);
    else if (selectorTarget_ && selector_)
        (selectorTarget_.get()->*selector_)(target_);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    auto* a = new CallFuncND;
    a->fn_ = std::move(fn);
    // Kept as a bare pointer and passed back unchanged; the action does not free it, so the caller
    // must keep it valid until the callback has run.
    a->data_ = data;
    return adopt(a);
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    auto* a = new CallFuncND;
    a->selector_ = selector;
    a->data_ = data;
    a->selectorTarget_ = target;
    return adopt(a);
}

void CallFuncND::execute() {
    if (fn_)
        fn_(target_, data_);
    else if (selectorTarget_ && selector_)
        (selectorTarget_.get()->*selector_)(target_, data_);
}

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    auto* a = new CallFuncO;
    a->selectorTarget_ = target;
    a->selector_ = selector;
    a->object_ = object;
    return adopt(a);
}

void CallFuncO::execute() {
    if (selectorTarget_ && selector_) (selectorTarget_.get()->*selector_)(object_.get());
}

}  // namespace engine
