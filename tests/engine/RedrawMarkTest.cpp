// The change mark: which changes draw a frame, which do not, and how long a host may
// sleep before the next frame is due.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/RedrawMark.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// Runs on the director, scene and recording renderer of CoreTest. The tests tell a marked frame
// from a skipped one in two ways: isRedrawMarked() before the frame, and the drawn-frame count
// after it.
class RedrawMarkTest : public enginetest::CoreTest {
protected:
    // Steps until the mark is clear (the first frames draw the new scene).
    void settle() {
        // One frame must be enough to use up the mark. A fatal assertion in a helper leaves only
        // the helper, so a test whose scene stays marked fails here but still runs on.
        frames(1);
        ASSERT_FALSE(isRedrawMarked());
    }
    unsigned drawnIn(int count) {
        // The director's counter runs on from earlier frames, so only the difference belongs to
        // these steps. A result below count means that some steps drew nothing.
        const unsigned before = director->getDrawnFrames();
        frames(count);
        return director->getDrawnFrames() - before;
    }
};

// Does nothing visible: a timer or update of this kind must not draw.
class Idle : public Node {
public:
    static Idle* create() { return createAutoreleased<Idle>(); }
    // Counts the calls, so a test can show that the steps really ran while no frame was drawn.
    void update(float) override { ++updates; }
    void tick(float) { ++ticks; }
    int updates = 0, ticks = 0;
};

// What a case may change. The pointers own nothing: the parent holds the sprite and the label, and
// the scene holds the parent until the case ends.
struct Nodes {
    Node* parent;
    Sprite* sprite;
    LabelBMFont* label;
};

// One row of the table: a single change to fresh nodes, and whether it must leave the mark set.
struct MarkCase {
    const char* what;
    std::function<void(Nodes&)> change;
    bool marks;
};

// Only the x of the rectangle varies, so frameAt(0) and frameAt(8) have equal sizes and differ
// just in which part of the picture they show.
SpriteFrame frameAt(float x) {
    SpriteFrame f;
    f.rect = Rect(x, 0, 8, 8);
    f.originalSize = Size(8, 8);
    return f;
}

// A sprite with a picture that needs no texture (no GL here).
Sprite* spriteWithFrame() {
    Sprite* s = Sprite::create();
    s->setDisplayFrame(frameAt(0));
    return s;
}

}  // namespace

// Runs each change on its own freshly drawn nodes and compares the mark with the table, then steps
// one frame to see that the mark alone decides whether it is drawn.
TEST_F(RedrawMarkTest, VisibleChangesMarkAndSameValuesDoNot) {
    // The "same" rows lean on the values of a new node: scale 1, rotation 0, opacity 255 and
    // visible. If such a default changes, its row turns into a real change and fails.
    const MarkCase cases[] = {
        {"position", [](Nodes& n) { n.sprite->setPosition(3, 4); }, true},
        {"same position", [](Nodes& n) { n.sprite->setPosition(n.sprite->getPosition()); }, false},
        {"position x only", [](Nodes& n) { n.sprite->setPositionX(9); }, true},
        {"anchor", [](Nodes& n) { n.sprite->setAnchorPoint(Vec2(0, 0)); }, true},
        {"same anchor", [](Nodes& n) { n.sprite->setAnchorPoint(n.sprite->getAnchorPoint()); }, false},
        {"content size", [](Nodes& n) { n.parent->setContentSize(Size(10, 10)); }, true},
        {"scale", [](Nodes& n) { n.sprite->setScale(2); }, true},
        {"same scale", [](Nodes& n) { n.sprite->setScale(1); }, false},
        {"flip by negative x scale", [](Nodes& n) { n.sprite->setScaleX(-1); }, true},
        {"y scale", [](Nodes& n) { n.sprite->setScaleY(0.5f); }, true},
        {"rotation", [](Nodes& n) { n.sprite->setRotation(15); }, true},
        {"same rotation", [](Nodes& n) { n.sprite->setRotation(0); }, false},
        {"hidden", [](Nodes& n) { n.sprite->setVisible(false); }, true},
        {"already visible", [](Nodes& n) { n.sprite->setVisible(true); }, false},
        {"opacity", [](Nodes& n) { n.sprite->setOpacity(100); }, true},
        {"same opacity", [](Nodes& n) { n.sprite->setOpacity(255); }, false},
        {"colour", [](Nodes& n) { n.sprite->setColor(Color3B(255, 0, 0)); }, true},
        {"same colour", [](Nodes& n) { n.sprite->setColor(n.sprite->getColor()); }, false},
        {"picture", [](Nodes& n) { n.sprite->setDisplayFrame(frameAt(8)); }, true},
        {"same picture", [](Nodes& n) { n.sprite->setDisplayFrame(n.sprite->displayFrame()); }, false},
        {"mirrored picture", [](Nodes& n) { n.sprite->setFlipX(true); }, true},
        {"blend mode", [](Nodes& n) { n.sprite->setBlendMode(BlendMode::Additive); }, true},
        {"text", [](Nodes& n) { n.label->setString("12"); }, true},
        {"same text", [](Nodes& n) { n.label->setString(n.label->getString()); }, false},
        {"line width", [](Nodes& n) { n.label->setWidth(200); }, true},
        {"child added", [](Nodes& n) { n.parent->addChild(Node::create()); }, true},
        {"child removed", [](Nodes& n) { n.sprite->removeFromParent(); }, true},
        {"all children removed", [](Nodes& n) { n.parent->removeAllChildren(); }, true},
        {"child reordered", [](Nodes& n) { n.parent->reorderChild(n.label, 5); }, true},
        {"tag and user data", [](Nodes& n) {
             // Neither value shows on the screen, so setting them must not cost a frame.
             n.sprite->setTag(42);
             n.sprite->setUserData(&n);
         }, false},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // New nodes for each case keep the rows independent. With shared nodes, "same scale" would
        // set 1 on a sprite that an earlier row had scaled to 2.
        Nodes n{Node::create(), spriteWithFrame(), LabelBMFont::create("1", "none.fnt")};
        n.parent->addChild(n.sprite);
        n.parent->addChild(n.label);
        scene->addChild(n.parent);
        // Adding the parent marks too. Without this frame, the mark would be set before the change
        // and the false rows could not pass.
        settle();
        c.change(n);
        EXPECT_EQ(isRedrawMarked(), c.marks);
        // The mark is read first because a drawn frame clears it. A marked change then draws in
        // this one step, and an unmarked one leaves the counter alone.
        EXPECT_EQ(drawnIn(1), c.marks ? 1u : 0u);
        // Taking the parent out is itself a change, so one frame is stepped to use up its mark
        // before the next case builds its nodes.
        n.parent->removeFromParent();
        frames(1);
    }
}

TEST_F(RedrawMarkTest, ChangesOffTheStageDrawNothing) {
    settle();
    // Never added to the scene yet, so its position, opacity and new child cannot show, and the
    // mark must stay clear.
    Sprite* loose = spriteWithFrame();
    loose->setPosition(10, 10);
    loose->setOpacity(3);
    loose->addChild(Node::create());
    EXPECT_FALSE(isRedrawMarked());
    scene->addChild(loose);  // showing it is a change
    EXPECT_TRUE(isRedrawMarked());
}

TEST_F(RedrawMarkTest, AStillSceneDrawsNothingWhileIdleTimersAndUpdatesRun) {
    Idle* idle = Idle::create();
    scene->addChild(idle);
    idle->scheduleUpdate();
    idle->schedule(&Idle::tick, 0.4f);
    idle->runAction(RepeatForever::create(DelayTime::create(0.3f)));  // a hold, nothing moves
    settle();
    EXPECT_EQ(drawnIn(120), 0u);
    // settle() stepped one frame after the update was scheduled, so 1 + 120 = 121.
    EXPECT_EQ(idle->updates, 121);
    // 121 frames at sixty a second are about 2.02 s, and 2.02 / 0.4 gives five whole intervals.
    EXPECT_EQ(idle->ticks, 5);
}

TEST_F(RedrawMarkTest, AnActionDrawsEveryFrameUntilItEnds) {
    Node* n = Node::create();
    scene->addChild(n);
    settle();
    // 0.5 s at sixty frames a second is 30 frames, and each of them moves the node by 1, so each
    // must draw.
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    EXPECT_EQ(drawnIn(30), 30u);   // the last frame lands on the end
    EXPECT_EQ(drawnIn(30), 0u);    // and then it is still
}

TEST_F(RedrawMarkTest, SceneSwitchResizeAndClearColourDraw) {
    settle();
    // None of these three changes is made on a node in the scene, yet each must bring a frame.
    // They are stepped one by one so that one cannot hide behind the mark of another.
    director->replaceScene(Scene::create());
    EXPECT_EQ(drawnIn(1), 1u);
    director->setFrameSize(320, 568);
    EXPECT_EQ(drawnIn(1), 1u);
    director->setClearColor(Color4B(9, 9, 9, 255));
    EXPECT_EQ(drawnIn(1), 1u);
    EXPECT_EQ(drawnIn(5), 0u);
}

TEST_F(RedrawMarkTest, ListenerHearsTheFirstMarkAfterEachDrawnFrame) {
    settle();
    int asked = 0;
    // The listener holds a reference to the local counter, so it has to be taken off again before
    // the test returns.
    setRedrawListener([&] { ++asked; });
    Node* n = Node::create();
    scene->addChild(n);    // marks: asked
    n->setPosition(1, 1);  // already marked: not asked again
    EXPECT_EQ(asked, 1);
    // Drawing clears the mark, which makes the next change a first mark again and brings the count
    // to 2.
    frames(1);
    n->setPosition(2, 2);
    EXPECT_EQ(asked, 2);
    setRedrawListener(nullptr);
}

TEST_F(RedrawMarkTest, SecondsUntilNextFrameFollowTimersActionsAndMarks) {
    settle();
    EXPECT_EQ(director->secondsUntilNextFrame(), Director::kNoFrameDue);  // nothing scheduled

    Idle* idle = Idle::create();
    scene->addChild(idle);
    // Uses up the mark from addChild. While it is set the answer is 0, whatever the timer says.
    frames(1);
    idle->schedule(&Idle::tick, 1.0f);
    EXPECT_NEAR(director->secondsUntilNextFrame(), 1.0, 1e-6);
    // 15 frames are 0.25 s, which leaves 0.75 of the 1 s interval. The tolerance is wider here
    // because the frame times add up with rounding.
    frames(15);
    EXPECT_NEAR(director->secondsUntilNextFrame(), 0.75, 1e-4);

    idle->setPosition(1, 0);  // a change waits for no timer
    EXPECT_EQ(director->secondsUntilNextFrame(), 0);
    frames(1);

    // Even a plain delay, which changes nothing to see, makes the next frame due at once, unlike a
    // timer.
    idle->runAction(DelayTime::create(2));
    EXPECT_EQ(director->secondsUntilNextFrame(), 0);  // actions step every frame
    idle->stopAllActions();

    // The 1 s timer is still scheduled, but it does not advance in a paused director and so asks
    // for no frame.
    director->pause();  // frozen: only input can change anything
    EXPECT_EQ(director->secondsUntilNextFrame(), Director::kNoFrameDue);
    director->resume();

    idle->scheduleUpdate();
    EXPECT_EQ(director->secondsUntilNextFrame(), 0);
    idle->unscheduleUpdate();

    // The timer is still there now too. Stopping the animation outranks it, as the pause did.
    director->stopAnimation();
    EXPECT_EQ(director->secondsUntilNextFrame(), Director::kNoFrameDue);
    director->startAnimation();
    EXPECT_EQ(director->secondsUntilNextFrame(), 0);  // coming back draws once
}

TEST_F(RedrawMarkTest, TheOverlayIsDrawnOverEveryScene) {
    LayerColor* cursor = LayerColor::create(Color4B(255, 255, 0, 255), 10, 10);
    director->setOverlay(cursor);
    settle();
    // Empties the recorder, so the counts below belong to the next frame alone. The move then sets
    // the mark, without which that frame would not be drawn.
    renderer.clear();
    cursor->setPosition(50, 50);
    frames(1);
    ASSERT_EQ(renderer.frames.size(), 1u);
    // The scene has nothing of its own to draw, so the one quad is the overlay.
    EXPECT_EQ(renderer.quads.size(), 1u);
    director->replaceScene(Scene::create());
    renderer.clear();
    frames(1);
    EXPECT_EQ(renderer.quads.size(), 1u);  // still there after the switch
    director->setOverlay(nullptr);
    renderer.clear();
    frames(1);
    EXPECT_TRUE(renderer.quads.empty());
}

namespace {

// Every point of every added rectangle must stay inside some rectangle of the region:
// a merge that loses a part leaves an old picture on the screen.
bool covers(const RedrawRegion& region, const Rect& r) {
    if (region.whole()) return true;
    // Tests the middle of each 1 x 1 square, so a 30 x 20 rectangle gives 600 points. Middles stay
    // off the shared edges, where it would be unclear which rectangle holds the point.
    for (float x = r.getMinX() + 0.5f; x < r.getMaxX(); x += 1)
        for (float y = r.getMinY() + 0.5f; y < r.getMaxY(); y += 1) {
            bool inside = false;
            // Different points may lie in different rectangles, so a rectangle split over several
            // of them still counts as covered.
            for (const Rect& c : region.rects()) inside = inside || c.containsPoint(Vec2(x, y));
            if (!inside) return false;
        }
    return true;
}

struct RegionCase {
    const char* what;
    std::vector<Rect> added;
    std::size_t rects;  // how many rectangles the region keeps
};

TEST(RedrawRegionTest, MergesNearRectanglesKeepsFarOnesAndLosesNoPart) {
    std::vector<Rect> many;
    // Twenty 10 x 10 boxes, five to a row, 120 apart across and 200 apart upwards. i / 5 is a
    // whole-number division made before the cast, so i = 7 lands at (240, 200).
    for (int i = 0; i < 20; ++i) many.push_back(Rect(float(i % 5) * 120, float(i / 5) * 200, 10, 10));
    const RegionCase cases[] = {
        {"one", {Rect(10, 10, 30, 20)}, 1},
        {"a pulsing box: old and new overlap", {Rect(100, 100, 300, 90), Rect(115, 104, 270, 82)}, 1},
        {"two buttons far apart", {Rect(10, 10, 50, 50), Rect(500, 900, 50, 50)}, 2},
        {"touching edge to edge", {Rect(0, 0, 40, 40), Rect(40, 0, 40, 40)}, 1},
        {"empty and NaN add nothing", {Rect(0, 0, 0, 10), Rect(5, 5, -3, 4), Rect(0, 0, NAN, 5)}, 0},
        {"more than the list holds", many, RedrawRegion::kMaxRects},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.what);
        RedrawRegion region;
        for (const Rect& r : c.added) region.add(r);
        EXPECT_EQ(region.rects().size(), c.rects);
        // The count alone would miss a merge that drops something, so every real rectangle is
        // looked up again. The width test leaves out the NaN one, which has no area to cover.
        for (const Rect& r : c.added)
            if (!isEmptyRect(r) && std::isfinite(r.size.width)) {
                EXPECT_TRUE(covers(region, r));
            }
    }
}

TEST(RedrawRegionTest, TheWholeFrameSwallowsEveryRectangle) {
    RedrawRegion region;
    region.add(Rect(0, 0, 10, 10));
    region.addWhole();
    // Added after the whole frame was marked, so it must not start a new list. The earlier
    // rectangle is gone from the list as well.
    region.add(Rect(20, 20, 10, 10));
    EXPECT_TRUE(region.whole());
    EXPECT_TRUE(region.rects().empty());
    region.clear();
    EXPECT_TRUE(region.empty());
}

// A node's change marks a part of the frame (where it last drew); a change that is not a
// node's marks the whole frame.
TEST_F(RedrawMarkTest, ANodesChangeMarksAPartOtherChangesTheWholeFrame) {
    settle();
    LayerColor* box = LayerColor::create(Color4B(255, 0, 0, 255), 40, 30);
    box->setPosition(100, 200);
    scene->addChild(box);
    // The box has to be drawn once, as a node's change marks the place where it last drew.
    frames(1);
    ASSERT_FALSE(isRedrawMarked());
    box->setPosition(300, 400);
    EXPECT_TRUE(isRedrawMarked());
    EXPECT_FALSE(markedRegion().whole()) << "a node's change is not the whole frame";
    // The mark is already set for a part here, and the wider request must still win.
    markForRedraw();
    EXPECT_TRUE(markedRegion().whole());
}

}  // namespace
