// Paced actions: stepped at most N times a second, the frames in between not due and not
// drawn, their time held and never lost, and a frame drawn for any other reason showing
// them where they are now.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/RedrawMark.h"

using namespace engine;

namespace {

// Counts which frames are drawn and compares the paced node with the position it would have
// without a pace. The second node stands for everything else on the stage that can cause a
// drawing.
class PacedTest : public enginetest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        node = Node::create();
        scene->addChild(node);
        other = Node::create();
        scene->addChild(other);
        // Adding nodes asks for a redraw; that has to be used up here, or the first measured frame
        // would be drawn for the wrong reason.
        frames(1);  // the new nodes are drawn
        ASSERT_FALSE(isRedrawMarked());
    }
    // One frame; true when it was drawn.
    bool drawn(double dt) {
        now += dt;
        director->mainLoop(float(dt));
        // The director steps on each call but draws only when something asked for it, so this
        // tells a paced step from a frame in between.
        return director->drewLastFrame();
    }
    // Where a move of 90 units over `duration` is after `t` seconds without any pace.
    static float unpacedX(double t, float duration) { return 90 * float(std::min(1.0, t / duration)); }

    Node* node = nullptr;
    Node* other = nullptr;
    // Time passed through drawn() since the last reset; frames run through frames() do not count.
    double now = 0;
};

// Steps through each host frame by frame and notes which ones are drawn. At 30 a second and 60
// frames a step takes two frames, so 0.2 s gives 2, 4 and so on to 12. At 25 a second a step is
// 2.4 frames long, so the gaps vary between two and three, and there are still 5 steps in 12
// frames.
TEST_F(PacedTest, AlonePacedStepsKeepToTheirGridAndEndExactlyOnTime) {
    struct Case {
        const char* name;
        float pace, duration;
        double dt;
        std::vector<int> drawnFrames;  // 1-based; the last one ends the move
    };
    const Case cases[] = {
        {"30 a second at 60 frames: every other frame", 30, 0.2f, 1.0 / 60, {2, 4, 6, 8, 10, 12}},
        {"20 a second: every third frame", 20, 0.2f, 1.0 / 60, {3, 6, 9, 12}},
        {"25 a second, not a whole number of frames: 25 steps a second on average", 25, 0.2f, 1.0 / 60,
         {2, 5, 7, 9, 12}},
        {"a host as slow as the pace steps every frame", 30, 0.2f, 1.0 / 30, {1, 2, 3, 4, 5, 6}},
        {"the end between two steps is a step of its own", 30, 0.25f, 1.0 / 60, {2, 4, 6, 8, 10, 12, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        // Setting the position back is itself a change; this frame draws it before the counting
        // starts.
        frames(1);
        now = 0;
        node->runAction(Paced::create(MoveBy::create(c.duration, Vec2(90, 0)), c.pace));
        std::vector<int> seen;
        float shownX = 0;
        // The last expected frame is also the one that ends the move. With 0.25 s at 60 frames
        // that is frame 15, one after the step at 14.
        for (int frame = 1; frame <= c.drawnFrames.back(); ++frame) {
            EXPECT_GT(director->secondsUntilNextFrame(), 0) << "frame " << frame << ": only a paced action runs";
            if (drawn(c.dt)) {
                seen.push_back(frame);
                shownX = node->getPositionX();
                // A step shows the move where it is at this moment: no time lost or added.
                EXPECT_NEAR(shownX, unpacedX(now, c.duration), 1e-3) << "frame " << frame;
            } else {
                EXPECT_EQ(node->getPositionX(), shownX) << "frame " << frame << ": nothing moves between steps";
            }
        }
        EXPECT_EQ(seen, c.drawnFrames);
        EXPECT_FLOAT_EQ(node->getPositionX(), 90);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "done in the frame its time is reached";
        // With the action gone nothing asks for another frame, so a host could wait until
        // something changes.
        EXPECT_EQ(director->secondsUntilNextFrame(), Director::kNoFrameDue);
    }
}

// Plays a host that sleeps for as long as the director says, so frames that are not due are never
// run at all, unlike in the test above.
TEST_F(PacedTest, AHostThatWaitsAsToldStepsOnlyThePacedFrames) {
    node->runAction(Paced::create(MoveBy::create(0.2f, Vec2(90, 0)), 30));
    int stepped = 0, shown = 0;
    // The loop normally ends when no frame is due; the bound stops it if the action should never
    // finish.
    for (int guard = 0; guard < 100; ++guard) {
        const double due = director->secondsUntilNextFrame();
        if (due >= Director::kNoFrameDue) break;
        EXPECT_NEAR(due, 1.0 / 30, 1e-4);
        ++stepped;
        // A host does not come round faster than its own 60 frames a second, however short the
        // wait it was told.
        if (drawn(std::max(due, 1.0 / 60))) ++shown;
    }
    EXPECT_EQ(stepped, 6) << "0.2 s at 30 steps a second";
    EXPECT_EQ(shown, 6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 90);
    EXPECT_NEAR(now, 0.2, 1e-4);
}

TEST_F(PacedTest, AFrameDrawnForAnotherReasonShowsThePacedActionWhereItIsNow) {
    // Changes the other node only, so it causes a drawing without touching the paced one.
    const auto nudge = [this] { other->setPositionY(other->getPositionY() + 1); };
    struct Case {
        const char* name;
        std::function<void(int frame)> beforeFrame;
        std::vector<int> drawnFrames;  // of the first 12; the paced steps alone are 2, 4, ... 12
    };
    // Each expected list is the paced steps joined with the frames drawn for the other reason. The
    // timer of 0.05 s fires every third frame, 3, 6, 9 and 12, which adds 3 and 9 to the even
    // ones. The steps stay on even frames, so an extra drawing does not shift the pace.
    const Case cases[] = {
        {"an unpaced action for 0.1 s",
         [this](int frame) {
             if (frame == 1) other->runAction(MoveBy::create(0.1f, Vec2(5, 0)));
         },
         {1, 2, 3, 4, 5, 6, 8, 10, 12}},
        {"a timer every 0.05 s that changes something",
         [this, nudge](int frame) {
             if (frame == 1)
                 director->getScheduler()->scheduleFunction([nudge](float) { nudge(); }, this, 1, 0.05f,
                                                            Scheduler::kRepeatForever, 0, false);
         },
         {2, 3, 4, 6, 8, 9, 10, 12}},
        {"changes between frames (a touch)",
         [nudge](int frame) {
             if (frame == 5 || frame == 9) nudge();
         },
         {2, 4, 5, 6, 8, 9, 10, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        frames(1);
        now = 0;
        node->runAction(Paced::create(MoveBy::create(0.2f, Vec2(90, 0)), 30));
        std::vector<int> seen;
        for (int frame = 1; frame <= 12; ++frame) {
            c.beforeFrame(frame);
            if (!drawn(1.0 / 60)) continue;
            seen.push_back(frame);
            // Holds on the extra frames too: at frame 3 the move must be at 90 * 0.05 / 0.2 =
            // 22.5, not where the step at frame 2 left it.
            EXPECT_NEAR(node->getPositionX(), unpacedX(now, 0.2f), 1e-3) << "frame " << frame;
        }
        // The timer repeats without end and would otherwise go on changing the other node in the
        // next case.
        director->getScheduler()->unscheduleAllFunctions(this);
        EXPECT_EQ(seen, c.drawnFrames);
        EXPECT_FLOAT_EQ(node->getPositionX(), 90);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "done in the frame its time is reached";
    }
}

// Records the frames in which the callback fires, once without a pace and once with it, and
// expects the same list. Any time lost or gained at the end of a paced part would add up over the
// repeats and move the later callbacks.
TEST_F(PacedTest, CallBacksAfterAPacedPartComeInTheFramesTheyWouldWithoutThePace) {
    // The game's invitation: shrink, hold, grow back, hold, over and over.
    const auto run = [this](float pace, double dt) {
        node->setScale(1);
        frames(1);
        FiniteTimeAction* pulse = Sequence::create(ScaleTo::create(0.2f, 0.9f), DelayTime::create(0.1f),
                                                   ScaleTo::create(0.2f, 1.0f), DelayTime::create(0.1f));
        // Both this list and the frame number are captured by reference, so the callback sees the
        // frame that is running when it fires.
        std::vector<int> callbacks;
        int frame = 0;
        node->runAction(RepeatForever::create(Sequence::create(pace > 0 ? Paced::create(pulse, pace) : pulse,
                                                               CallFunc::create([&] {
                                                                   callbacks.push_back(frame);
                                                                   EXPECT_EQ(node->getScale(), 1.0f)
                                                                       << "a cycle ends where it began";
                                                               }))));
        // One cycle is 0.2 + 0.1 + 0.2 + 0.1 = 0.6 s, so five end at 3.0 s; the bit beyond leaves
        // room for hosts whose frames do not land on that moment.
        for (frame = 1; double(frame) * dt < 3.05; ++frame) drawn(dt);
        // The action repeats forever and its callback refers to locals of this call, so it has to
        // stop before they go.
        node->stopAllActions();
        return callbacks;
    };
    struct Case {
        const char* name;
        float pace;
        double dt;
    };
    const Case cases[] = {{"30 a second at 60 frames", 30, 1.0 / 60},
                          {"a pace that is not a whole number of frames", 25, 1.0 / 60},
                          {"an uneven host", 30, 0.013}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> unpaced = run(0, c.dt);
        // Makes sure that there is something to compare, as two empty lists would match as well.
        ASSERT_EQ(unpaced.size(), 5u) << "a cycle lasts 0.6 s";
        EXPECT_EQ(run(c.pace, c.dt), unpaced);
    }
}

// Pauses right after the first step, when 2 of the move's 12 frames are spent and the node is at
// 90 / 6 = 15.
TEST_F(PacedTest, APausedDirectorHoldsNoTimeAndDrawsAChangeWithoutStepping) {
    node->runAction(Paced::create(MoveBy::create(0.2f, Vec2(90, 0)), 30));
    ASSERT_FALSE(drawn(1.0 / 60));
    ASSERT_TRUE(drawn(1.0 / 60));
    const float before = node->getPositionX();
    director->pause();
    EXPECT_EQ(director->secondsUntilNextFrame(), Director::kNoFrameDue);
    // Half a second of paused frames, longer than the whole move, so any time let through would
    // show.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(drawn(1.0 / 60));
    other->setPositionY(3);  // a touch's change while paused is drawn; the paced move stays
    EXPECT_TRUE(drawn(1.0 / 60));
    EXPECT_EQ(node->getPositionX(), before);
    director->resume();
    EXPECT_NEAR(director->secondsUntilNextFrame(), 1.0 / 30, 1e-4) << "the pause took none of the step's time";
    int stepped = 0;
    while (node->getNumberOfRunningActions() > 0 && stepped < 100) {
        drawn(1.0 / 60);
        ++stepped;
    }
    // 12 frames in all less the 2 before the pause; neither the 30 idle frames nor the one drawn
    // while paused counts.
    EXPECT_EQ(stepped, 10) << "what was left of 0.2 s, no more, no less";
    EXPECT_FLOAT_EQ(node->getPositionX(), 90);
}

}  // namespace
