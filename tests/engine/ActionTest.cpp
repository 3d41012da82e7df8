/*
 * Drives engine actions through whole director frames and checks where nodes end up, how many
 * actions remain and when call-backs fire. Each test attaches actions to nodes in the running
 * scene, then advances time through step(), which raises the recorder's frame counter before
 * calling the director's main loop. Recorder turns each call-back into a string stamped with that
 * counter, so order, timing and arguments are checked by one comparison. Frame counts are chosen
 * to sit right at a boundary, so an action that ends one frame early or late fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Node.h"

using namespace engine;
using enginetest::CoreTest;

namespace {

// Records call-backs with the frame they ran in.
struct Recorder : Node {
    std::vector<std::string> log;
    // Written only by step() and never set back within a test, so a second step(15) logs frames 16
    // to 30.
    int frame = 0;
    void plain() { log.push_back("plain@" + std::to_string(frame)); }
    // Comparing the pointer with this shows whether the call-back was handed the node that runs
    // the action.
    void withNode(Node* n) { log.push_back(std::string("node@") + std::to_string(frame) + (n == this ? ":self" : ":other")); }
    // The pointer is read as a zero-terminated string, so whatever is passed as data must be one.
    void withData(Node*, void* d) { log.push_back("data@" + std::to_string(frame) + ":" + static_cast<const char*>(d)); }
    void withObject(Ref* o) { log.push_back(std::string("object@") + std::to_string(frame) + (o ? ":set" : ":null")); }
    // Takes the base type where withNode takes Node*, so passing it to CallFuncN checks that a
    // handler with a Ref* parameter is accepted too.
    void refArg(Ref* o) { log.push_back(std::string("ref@") + std::to_string(frame) + (o == this ? ":self" : ":other")); }
};

}  // namespace

class ActionTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The autoreleased recorder needs an owner before the first frame; the running scene
        // becomes that owner and also makes its actions run.
        rec = createAutoreleased<Recorder>();
        scene->addChild(rec);
    }
    // Runs n frames, telling the recorder the frame number (1-based) first.
    void step(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            // Counted before the loop runs, so a call-back in the very first frame logs 1 and not
            // 0.
            ++rec->frame;
            director->mainLoop(dt);
        }
    }
    Recorder* rec = nullptr;
};

TEST_F(ActionTest, AStepEndsInTheFrameItsTimeIsReached) {
    struct Case {
        float duration, dt;
        int lastRunningFrame;  // the step is done after frame lastRunningFrame + 1
    };
    // Two kinds of rows: 0.25 s over 0.1 s frames ends between frames (0.2 is short, 0.3 is past),
    // while 0.2 s over 1/60 s frames ends exactly on frame 12. The exact rows demand that a sum of
    // many rounded floats still counts as having reached the duration.
    const Case cases[] = {{1.0f, 1.0f / 60, 59}, {0.5f, 1.0f / 30, 14}, {0.3f, 0.1f, 2}, {0.25f, 0.1f, 2}, {0.2f, 1.0f / 60, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(MoveBy::create(c.duration, Vec2(90, 0)));
        step(c.lastRunningFrame, c.dt);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        EXPECT_LT(n->getPositionX(), 90);
        step(1, c.dt);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(n->getPositionX(), 90);
        // Takes the finished node out so that the next row starts with the scene as it was.
        n->removeFromParent();
    }
}

TEST_F(ActionTest, NextStepStartsInTheSameFrameWithTheRemainder) {
    // 0.25 s then 0.5 s over 0.1 s frames: frame 3 ends the first with 0.05 s left,
    // which the second uses at once.
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))));
    step(3, 0.1f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_NEAR(n->getPositionY(), 10, 1e-3);  // 0.05 of 0.5 s
    // Frame 7 is 0.7 s in all, 0.45 s into the second move, hence 90. Had the 0.05 s been dropped,
    // the move would be at 0.4 s and y at 80.
    step(4, 0.1f);
    EXPECT_NEAR(n->getPositionY(), 90, 1e-3);
    step(1, 0.1f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallBacksFireOnceInTheFirstFrameThatReachesThem) {
    // Not const, because withData takes a plain void*, to which a pointer to const characters does
    // not convert.
    static char data[] = "d";
    Node* holder = Node::create();
    rec->addChild(holder);
    rec->runAction(Sequence::create(
        {CallFunc::create(rec, &Recorder::plain), DelayTime::create(0.5f), CallFuncN::create(rec, &Recorder::withNode),
         CallFuncND::create(rec, &Recorder::withData, data), DelayTime::create(0.1f),
         CallFuncO::create(rec, &Recorder::withObject, holder), CallFuncN::create(rec, &Recorder::refArg)}));
    // Four frames more than the sequence needs, so a call-back that fired twice would show up as
    // an extra log entry.
    step(40, 1.0f / 60);
    // 0.5 s is reached in frame 30, 0.6 s in frame 36.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"plain@1", "node@30:self", "data@30:d", "object@36:set", "ref@36:self"}));
}

TEST_F(ActionTest, StepsOnOtherNodesInsideASequence) {
    Node* other = Node::create();
    scene->addChild(other);
    rec->runAction(Sequence::create(TargetedAction::create(other, MoveTo::create(0.5f, Vec2(0, 50))),
                                    MoveTo::create(0.5f, Vec2(50, 0)), CallFunc::create(rec, &Recorder::plain)));
    // Fifteen frames of 1/30 s are 0.5 s, exactly the length of the other node's move. The check
    // on rec's x has a tolerance because a tiny rounding remainder may already have gone into the
    // next step.
    step(15, 1.0f / 30);
    EXPECT_FLOAT_EQ(other->getPositionY(), 50);
    EXPECT_NEAR(rec->getPositionX(), 0, 1e-3) << "the sequence's own node waits for the other's step";
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u) << "the step runs inside the sequence, not on the other node";
    step(15, 1.0f / 30);
    EXPECT_FLOAT_EQ(rec->getPositionX(), 50);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"plain@30"}));
}

// The three branches start together: the call-back fires in frame 1, the move ends at 0.2 s (frame
// 12) and the scale at 0.5 s (frame 30). The step behind the spawn must wait for the last of them,
// hence node@30.
TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestStep) {
    rec->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.2f, Vec2(10, 0)), ScaleTo::create(0.5f, 2), CallFunc::create(rec, &Recorder::plain)),
        CallFuncN::create(rec, &Recorder::withNode)));
    step(12, 1.0f / 60);
    EXPECT_FLOAT_EQ(rec->getPositionX(), 10);
    EXPECT_LT(rec->getScale(), 2);
    step(18, 1.0f / 60);
    EXPECT_FLOAT_EQ(rec->getScale(), 2);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"plain@1", "node@30:self"}));
}

TEST_F(ActionTest, RepeatForeverRestartsWithTheRemainder) {
    // The pulse of inviting buttons: 0.2 + 0.1 + 0.2 + 0.1 = 0.6 s a round.
    int rounds = 0;
    rec->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.2f, 0.9f), DelayTime::create(0.1f), ScaleTo::create(0.2f, 1.0f), DelayTime::create(0.1f),
         CallFunc::create([&rounds] { ++rounds; })})));
    step(12, 1.0f / 60);
    EXPECT_FLOAT_EQ(rec->getScale(), 0.9f);
    // Together with the 12 frames before, this makes 36 frames, one full round.
    step(24, 1.0f / 60);  // 0.6 s
    EXPECT_EQ(rounds, 1);
    EXPECT_FLOAT_EQ(rec->getScale(), 1.0f);
    // Nine more rounds bring the total to 360 frames, or 6 s. A restart that cost one extra frame
    // would make rounds 37 frames long, and only nine would fit.
    step(36 * 9, 1.0f / 60);
    EXPECT_EQ(rounds, 10);
    EXPECT_EQ(rec->getNumberOfRunningActions(), 1u);
    rec->stopAllActions();
    EXPECT_EQ(rec->getNumberOfRunningActions(), 0u);
}

// An action without duration uses up no time, so carrying the remainder into the next round would
// never end; the limit of one round per frame is what keeps the loop finite.
TEST_F(ActionTest, RepeatOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    rec->runAction(RepeatForever::create(CallFunc::create([&calls] { ++calls; })));
    step(5);
    EXPECT_EQ(calls, 5);
    // Runs beside the endless action on the same node. It adds three calls, one per 0.1 s frame,
    // and then stops, while the endless one adds one for each of the 30 frames.
    rec->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&calls] { ++calls; })), 3));
    step(30, 0.1f);
    EXPECT_EQ(calls, 5 + 30 + 3);
}

TEST_F(ActionTest, ElasticOutValues) {
    const float p = 0.3f;
    // The reference curve is a sine that fades by half every 0.1 of the way. At t = 0.1 with
    // period 0.3 the sine's angle is 30 degrees, so the value is 0.5 * 0.5 + 1 = 1.25. At t = 1
    // the formula gives about 1.0005, so the exact 1 expected below is not what the bare curve
    // yields.
    auto ref = [](float t, float period) {
        return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * 3.14159265f / period) + 1;
    };
    EXPECT_EQ(EaseElasticOut::value(0), 0);
    EXPECT_EQ(EaseElasticOut::value(1), 1);
    for (float t : {0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) EXPECT_NEAR(EaseElasticOut::value(t), ref(t, p), 1e-5f) << t;
    EXPECT_NEAR(EaseElasticOut::value(0.1f), 1.25f, 1e-3f) << "overshoots early";
    EXPECT_NEAR(EaseElasticOut::value(0.25f, 0.5f), ref(0.25f, 0.5f), 1e-5f);

    // Eased move: at 0.1 of a 1 s move from 0 to 100 the node is past the end.
    rec->setPosition(0, 0);
    auto* ease = EaseElasticOut::create(MoveTo::create(1.0f, Vec2(100, 0)));
    EXPECT_FLOAT_EQ(ease->getPeriod(), 0.3f);
    rec->runAction(ease);
    step(1, 0.1f);
    EXPECT_NEAR(rec->getPositionX(), 125.0f, 0.1f);
    // Reaches the full second, where the node must sit on the target itself and keep none of the
    // curve's last swing.
    step(9, 0.1f);
    EXPECT_FLOAT_EQ(rec->getPositionX(), 100);
}

TEST_F(ActionTest, RemoveSelfWithCleanupInsideASequence) {
    Node* n = Node::create();
    scene->addChild(n);
    // Watches the node without owning it, so it turns null as soon as the last real owner lets go.
    WeakPtr<Node> weak(n);
    int after = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&after] { ++after; })));
    // An endless action on the same node: the node can only be freed if removal drops this one as
    // well as the sequence.
    n->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    const std::size_t children = scene->getChildrenCount();
    // Five frames are about 0.083 s, short of the 0.1 s delay; the sixth reaches it.
    step(5);
    EXPECT_NE(weak.get(), nullptr);
    step(1);
    EXPECT_EQ(scene->getChildrenCount(), children - 1) << "removed in the frame that reached it";
    EXPECT_EQ(weak.get(), nullptr) << "and freed, since nothing else held it";
    step(1);
    EXPECT_EQ(after, 0) << "cleanup stopped the rest of its sequence";
}

TEST_F(ActionTest, StoppingActionsFromACallBackIsSafe) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    WeakPtr<Node> weakB(b);
    b->runAction(MoveBy::create(1, Vec2(10, 0)));
    // Frees a node whose own action is still in progress, from inside another node's call-back.
    // The update loop must cope with both the action and its target going away under it.
    a->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([b] {
                                      b->stopAllActions();
                                      b->removeFromParent();
                                  })));
    // Stops the very sequence that is calling, along with whatever else runs on this node.
    a->runAction(Sequence::create(DelayTime::create(0.05f), CallFuncN::create([](Node* self) { self->stopAllActions(); })));
    step(10);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(weakB.get(), nullptr);
}

TEST_F(ActionTest, ActionsRunDuringAFrameStartNextFrame) {
    Node* other = Node::create();
    scene->addChild(other);
    rec->runAction(CallFunc::create([other] { other->runAction(MoveBy::create(0.1f, Vec2(6, 0))); }));
    step(1, 0.05f);
    EXPECT_EQ(other->getPositionX(), 0);
    // Half of the 0.1 s move gives half of 6. A start within the first frame would already have
    // reached 6 here.
    step(1, 0.05f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 3);
}

TEST_F(ActionTest, TimeStopsWhileTheDirectorIsPaused) {
    rec->runAction(MoveBy::create(1, Vec2(60, 0)));
    step(30);
    director->pause();
    // Two seconds of paused frames, enough to finish the move twice over if time still counted.
    step(120);
    EXPECT_NEAR(rec->getPositionX(), 30, 1e-3);
    director->resume();
    step(30);
    EXPECT_FLOAT_EQ(rec->getPositionX(), 60);
}

TEST_F(ActionTest, StopByTagAndLookUp) {
    Action* a = MoveBy::create(1, Vec2(1, 0));
    a->setTag(5);
    rec->runAction(a);
    rec->runAction(FadeTo::create(1, 0));
    EXPECT_EQ(rec->getActionByTag(5), a);
    // The node gives up the action here, so the pointer is not used again afterwards.
    rec->stopActionByTag(5);
    EXPECT_EQ(rec->getActionByTag(5), nullptr);
    EXPECT_EQ(rec->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, FadesAndRotations) {
    rec->setOpacity(40);
    rec->runAction(FadeIn::create(0.5f));  // starts from 0 whatever the opacity
    // Halfway from 0 to 255 is 127.5, which must round up to 128. Starting from the present 40
    // would give about 148.
    step(1, 0.25f);
    EXPECT_EQ(rec->getOpacity(), 128);
    step(1, 0.25f);
    EXPECT_EQ(rec->getOpacity(), 255);
    rec->runAction(FadeTo::create(1, 55));
    step(2, 0.5f);
    EXPECT_EQ(rec->getOpacity(), 55);
    // Each turn is relative to where the node stands when that turn begins, so the two add up to
    // 40.
    rec->runAction(Sequence::create(RotateBy::create(0.1f, 20), RotateBy::create(0.1f, 20)));
    step(2, 0.1f);
    EXPECT_FLOAT_EQ(rec->getRotation(), 40);
    // A negative factor mirrors the node, and each axis runs to its own target.
    rec->runAction(ScaleTo::create(0.1f, -0.5f, 0.5f));
    step(1, 0.1f);
    EXPECT_FLOAT_EQ(rec->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(rec->getScaleY(), 0.5f);
}
