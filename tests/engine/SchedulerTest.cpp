/*
 * Drives timers and per-frame updates through the director's main loop with fixed frame times, and
 * checks in which frame each callback runs. The fixture puts one recording node in the scene, and
 * step() numbers the frames that its callbacks write down. Since kFrame is a sixtieth of a second,
 * the expected frame numbers follow from interval times 60. Pausing, leaving the scene and cleanup
 * are told apart by what runs once the node is back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Node.h"

using namespace engine;
using enginetest::CoreTest;

namespace {

struct Ticker : Node {
    int updates = 0;
    std::vector<int> tickFrames, onceFrames;
    std::vector<float> tickArgs;
    // Set by step(), not by the callbacks, so it goes on counting in frames where nothing fires.
    int frame = 0;
    bool unscheduleInTick = false;
    void update(float) override { ++updates; }
    void tick(float dt) {
        tickFrames.push_back(frame);
        tickArgs.push_back(dt);
        // Ends the timer from inside its own call, while the scheduler is still busy with it.
        if (unscheduleInTick) unschedule(&Ticker::tick);
    }
    void once(float) { onceFrames.push_back(frame); }
};

}  // namespace

class SchedulerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        t = createAutoreleased<Ticker>();
        scene->addChild(t);
    }
    void step(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            // Raised before the loop runs, so a callback in the nth step records n, counted from
            // 1.
            ++t->frame;
            director->mainLoop(dt);
        }
    }
    Ticker* t = nullptr;
};

TEST_F(SchedulerTest, PerFrameUpdate) {
    t->scheduleUpdate();
    step(5);
    EXPECT_EQ(t->updates, 5);
    t->unscheduleUpdate();
    step(5);
    EXPECT_EQ(t->updates, 5);
}

TEST_F(SchedulerTest, IntervalCarriesTheRemainder) {
    // Every 0.4 s on 0.15 s frames: 0.45 (frame 3, 0.05 over), 0.9 (frame 6: 0.05 + 0.45),
    // 1.2 (frame 8: 0.1 + 0.3 = 0.4). Without the carry the third would come in frame 9.
    t->schedule(&Ticker::tick, 0.4f);
    step(9, 0.15f);
    EXPECT_EQ(t->tickFrames, (std::vector<int>{3, 6, 8}));
}

TEST_F(SchedulerTest, LevelEndTickAtSixtyFramesASecond) {
    t->schedule(&Ticker::tick, 0.4f);
    step(24 * 5);
    EXPECT_EQ(t->tickFrames, (std::vector<int>{24, 48, 72, 96, 120}));
}

TEST_F(SchedulerTest, OnceAfterADelay) {
    t->scheduleOnce(&Ticker::once, 1.0f);
    // 1 s is 60 frames: nothing by frame 59, one call in frame 60, and none in the 119 frames
    // after it.
    step(59);
    EXPECT_TRUE(t->onceFrames.empty());
    step(120);
    EXPECT_EQ(t->onceFrames, (std::vector<int>{60}));
    EXPECT_FALSE(t->isScheduled(&Ticker::once));
}

TEST_F(SchedulerTest, RepeatCountAndUnscheduleFromInside) {
    t->schedule(&Ticker::tick, 0.1f, 2, 0);
    step(10, 0.1f);
    EXPECT_EQ(t->tickFrames, (std::vector<int>{1, 2, 3})) << "the first run plus two repeats";

    t->tickFrames.clear();
    t->unscheduleInTick = true;
    // Interval 0 fires each frame, so only the unschedule inside the call keeps the list at one
    // entry. The frame counter was at 10, which makes that entry 11.
    t->schedule(&Ticker::tick, 0);
    step(5);
    EXPECT_EQ(t->tickFrames, (std::vector<int>{1 + 10}));
}

TEST_F(SchedulerTest, FrozenWhileTheDirectorIsPausedAndOffTheStage) {
    t->scheduleUpdate();
    t->schedule(&Ticker::tick, 0.5f);
    director->pause();
    step(120);
    EXPECT_EQ(t->updates, 0);
    EXPECT_TRUE(t->tickFrames.empty());
    director->resume();
    // 30 frames are exactly 0.5 s. One tick shows that the 120 paused frames added nothing to the
    // timer.
    step(30);
    EXPECT_EQ(t->updates, 30);
    EXPECT_EQ(t->tickFrames.size(), 1u);

    // Leaving the scene drops the parent's reference. This one keeps the node alive for step(),
    // which writes to it, and for adding it back.
    RefPtr<Ticker> keep(t);
    // Without cleanup the schedules are only paused, so a single step after adding the node back
    // brings the count from 30 to 31.
    t->removeFromParentAndCleanup(false);
    step(60);
    EXPECT_EQ(t->updates, 30) << "paused while off the stage";
    scene->addChild(t);
    step(1);
    EXPECT_EQ(t->updates, 31);

    t->removeFromParent();  // cleanup ends every schedule
    scene->addChild(t);
    step(60);
    EXPECT_EQ(t->updates, 31);
    EXPECT_EQ(t->tickFrames.size(), 1u);
}

// An idle per-frame job (the play screen's count-up) holds itself: no frame is due for
// it, and once resumed it runs again in its old place, before timers scheduled after it.
TEST_F(SchedulerTest, AHeldSelectorIsNotDueAndKeepsItsPlace) {
    std::vector<std::string> order;
    struct Two : Node {
        std::vector<std::string>* order = nullptr;
        void first(float) { order->push_back("per-frame"); }
        void second(float) { order->push_back("timer"); }
    };
    Two* two = createAutoreleased<Two>();
    two->order = &order;
    scene->addChild(two);
    step(1);  // the scene switch and its first drawing
    two->schedule(&Two::first, 0);
    two->schedule(&Two::second, 0.5f);
    EXPECT_EQ(director->secondsUntilNextFrame(), 0);
    // Held rather than unscheduled, so that it keeps its place ahead of the timer.
    two->pauseSchedule(&Two::first);
    step(1);  // draws the new children's frame, if any
    EXPECT_NEAR(director->secondsUntilNextFrame(), 0.5 - kFrame, 1e-4) << "only the timer is due";
    // With the step above this makes 30 frames, so the 0.5 s timer fires once and the held job not
    // at all.
    step(29);
    EXPECT_EQ(order, std::vector<std::string>{"timer"});
    order.clear();
    two->resumeSchedule(&Two::first);
    EXPECT_EQ(director->secondsUntilNextFrame(), 0);
    // The timer fires again in the last of these frames, the one frame where both run. The last
    // two entries therefore show their order.
    step(30);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], "per-frame") << "the per-frame job still runs before the later timer";
    EXPECT_EQ(order.back(), "timer");

    RefPtr<Two> keep(two);
    two->removeFromParentAndCleanup(false);
    // Resuming the job lifts only its own hold. The pause from leaving the scene still applies.
    two->pauseSchedule(&Two::first);
    two->resumeSchedule(&Two::first);
    order.clear();
    step(5);
    EXPECT_TRUE(order.empty()) << "a node off the stage stays paused";
}

TEST_F(SchedulerTest, NodeFreedInsideItsOwnTickIsSafe) {
    struct SelfRemover : Node {
        // Drops the scene's reference to the node while its own member function is still running.
        void tick(float) { removeFromParent(); }
    };
    auto* n = createAutoreleased<SelfRemover>();
    scene->addChild(n);
    WeakPtr<SelfRemover> weak(n);
    n->schedule(&SelfRemover::tick, 0.1f);
    // The tick comes after 0.1 s, in about the sixth frame, so 20 frames leave room for the node
    // to be freed as well.
    step(20);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(SchedulerTest, FunctionsForNonNodes) {
    int calls = 0;
    // Only the address matters: it is the key by which the functions are found and ended later.
    int owner = 0;
    director->getScheduler()->scheduleFunction([&calls](float) { ++calls; }, &owner, 1, 0.5f, Scheduler::kRepeatForever,
                                               0, false);
    step(60);
    EXPECT_EQ(calls, 2);
    director->getScheduler()->unscheduleAllFunctions(&owner);
    step(60);
    EXPECT_EQ(calls, 2);
}
