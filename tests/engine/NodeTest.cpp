/*
 * Checks the scene tree: drawing order, life cycle events, placement and coordinate conversion,
 * ownership, and changes made to the tree while it is being walked. Probe nodes note their events
 * in a list of their own and their draws in one list shared by the whole tree, so that a frame
 * leaves the drawing order behind as text. Most nodes are autoreleased: they need a parent or a
 * RefPtr before a frame runs, or they are gone. The layer tests read the quads collected by the
 * fixture's renderer instead, and clear it before the frame they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Node.h"

using namespace engine;
using enginetest::CoreTest;

namespace {

// Names in the order their nodes were drawn, over all frames since the last clear. It outlives
// each test, so SetUp empties it.
std::vector<std::string> drawn;

// Notes each event before passing it to Node, so a parent's entry is written before the base class
// goes on to the children.
struct Probe : Node {
    std::string name;
    std::vector<std::string> events;
    static Probe* make(const std::string& n) {
        auto* p = createAutoreleased<Probe>();
        p->name = n;
        return p;
    }
    void draw(Renderer&, const AffineTransform&) override { drawn.push_back(name); }
    void onEnter() override {
        events.push_back("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        events.push_back("finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        events.push_back("exit");
        Node::onExit();
    }
    void cleanup() override {
        events.push_back("cleanup");
        Node::cleanup();
    }
};

// Rotations go through float trigonometry, so points are compared to within a thousandth instead
// of exactly.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

}  // namespace

class NodeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        drawn.clear();
    }
};

TEST_F(NodeTest, ChildrenDrawBySortedZWithTiesInOrderOfAddition) {
    Probe* root = Probe::make("root");
    Probe* a0 = Probe::make("a0");
    root->addChild(a0, 0);
    root->addChild(Probe::make("b-1"), -1);
    root->addChild(Probe::make("c2"), 2);
    root->addChild(Probe::make("d0"), 0);
    root->addChild(Probe::make("e-1"), -1);
    root->addChild(Probe::make("f0"), 0);
    scene->addChild(root);
    frames(1);
    // Children below zero come before the parent itself, the others after it. Within z -1, "b-1"
    // was added before "e-1" and so is drawn first.
    EXPECT_EQ(drawn, (std::vector<std::string>{"b-1", "e-1", "root", "a0", "d0", "f0", "c2"}));

    // A reordered child counts as added last among its new equals.
    root->reorderChild(a0, 0);
    // Without this the second frame's names would be appended to those of the first.
    drawn.clear();
    frames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b-1", "e-1", "root", "d0", "f0", "a0", "c2"}));
}

TEST_F(NodeTest, InvisibleNodesDrawNothingBelowThem) {
    Probe* root = Probe::make("root");
    root->addChild(Probe::make("child"));
    scene->addChild(root);
    root->setVisible(false);
    frames(1);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(NodeTest, TagsFindAndRemoveChildrenWithCleanup) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* tagged = Node::create();
    parent->addChild(tagged, 3, 42);
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(tagged->getZOrder(), 3);
    // This action never ends by itself, so the removal has to stop it; an action still holding the
    // node would keep the weak pointer below from becoming null.
    tagged->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    EXPECT_EQ(tagged->getNumberOfRunningActions(), 1u);
    WeakPtr<Node> weak(tagged);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    frames(1);
    EXPECT_EQ(weak.get(), nullptr) << "nothing else holds the node once it is removed";
}

TEST_F(NodeTest, StageLifeCycleReachesTheSubtree) {
    Probe* parent = Probe::make("p");
    Probe* child = Probe::make("c");
    parent->addChild(child);
    // Having a parent is not enough to run: the parent is not on the stage yet either.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->events, (std::vector<std::string>{"enter", "finish"}));

    // Removal drops the scene's reference; this one keeps the subtree alive so that it can be
    // added a second time.
    RefPtr<Probe> keep(parent);
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->events, (std::vector<std::string>{"enter", "finish", "exit"}));
    scene->addChild(parent);
    parent->removeFromParent();  // with cleanup
    // Cleanup comes after the exit, so it is the last entry; the removal without cleanup above
    // left only "exit".
    EXPECT_EQ(child->events.back(), "cleanup");
}

TEST_F(NodeTest, ActionsOfANodeOffTheStageWait) {
    // The node spends ten frames without a parent, so something else has to hold it.
    RefPtr<Node> keep(Node::create());
    Node* n = keep.get();
    n->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0) << "not running yet";
    scene->addChild(n);
    frames(30);
    // The move starts from its beginning once the node enters, and the 30 frames are enough for
    // all of its 0.5 s.
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

TEST_F(NodeTest, PlacementAnchorScaleRotationAndFlip) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    // The anchor is the middle, so the box starts half a size before the position: 200 - 50 = 150
    // and 300 - 25 = 275.
    EXPECT_EQ(n->getBoundingBox(), Rect(150, 275, 100, 50));

    n->setScale(2);
    EXPECT_EQ(n->getBoundingBox(), Rect(100, 250, 200, 100));

    n->setScale(-0.5f, 0.5f);  // mirrored half size: same box, x reversed
    EXPECT_EQ(n->getBoundingBox(), Rect(175, 287.5f, 50, 25));
    // The local corner lies 50 left of the anchor; times -0.5 that is 25 to its right, so x is 225
    // and not 175.
    expectNear(n->convertToWorldSpace(Vec2(0, 0)), Vec2(225, 287.5f));

    n->setScale(1);
    n->setRotation(90);  // clockwise
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3f);
    EXPECT_NEAR(box.origin.y, 250, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
    // This point is 50 to the right of the anchor; a clockwise quarter turn moves it to 50 below,
    // so y is 300 - 50 = 250.
    expectNear(n->convertToWorldSpace(Vec2(100, 25)), Vec2(200, 250));  // the right edge points down
}

TEST_F(NodeTest, ConvertingBetweenSpacesRoundTrips) {
    Node* outer = Node::create();
    outer->setPosition(50, 60);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setPosition(10, 10);
    inner->setRotation(30);
    outer->addChild(inner);
    scene->addChild(outer);
    const Vec2 world(123, 456);
    expectNear(inner->convertToWorldSpace(inner->convertToNodeSpace(world)), world);
    // Undoes the position, then the scale: (70 - 50) / 2 = 10 and (80 - 60) / 2 = 10.
    expectNear(outer->convertToNodeSpace(Vec2(70, 80)), Vec2(10, 10));
}

TEST_F(NodeTest, LayersArePlacedByTheirCornerWhateverTheAnchor) {
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 200), 100, 40);
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setPosition(5, 7);
    scene->addChild(layer);
    renderer.clear();
    frames(1);
    ASSERT_EQ(renderer.quads.size(), 1u);
    const Quad& q = renderer.quads[0];
    EXPECT_EQ(renderer.textures[0], nullptr);
    EXPECT_FLOAT_EQ(q.v[0].x, 5);
    EXPECT_FLOAT_EQ(q.v[0].y, 7);
    // Vertex 3 is the corner opposite vertex 0: 5 + 100 = 105 across and 7 + 40 = 47 up.
    EXPECT_FLOAT_EQ(q.v[3].x, 105);
    EXPECT_FLOAT_EQ(q.v[3].y, 47);
    EXPECT_EQ(q.v[2].r, 10);
    EXPECT_EQ(q.v[2].a, 200);
}

TEST_F(NodeTest, OpacityDoesNotCascade) {
    LayerColor* parent = LayerColor::create(Color4B(0, 0, 0, 255), 10, 10);
    LayerColor* child = LayerColor::create(Color4B(0, 0, 0, 255), 10, 10);
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(100);
    EXPECT_EQ(child->getOpacity(), 255);
    renderer.clear();
    frames(1);
    ASSERT_EQ(renderer.quads.size(), 2u);
    // The parent's quad comes first, as its child has z 0 and is drawn after it. Only the parent's
    // alpha follows setOpacity.
    EXPECT_EQ(renderer.quads[0].v[0].a, 100);
    EXPECT_EQ(renderer.quads[1].v[0].a, 255);
}

TEST_F(NodeTest, UserDataAndObject) {
    Node* n = Node::create();
    // User data is a bare pointer that is handed back untouched, so a number can travel in it.
    n->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(7)));
    EXPECT_EQ(reinterpret_cast<intptr_t>(n->getUserData()), 7);
    Node* obj = Node::create();
    n->setUserObject(obj);
    // One reference from creation, still pending as no frame has run, plus the one the user object
    // slot takes. Setting null gives the second back.
    EXPECT_EQ(obj->getReferenceCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(obj->getReferenceCount(), 1u);
}

TEST_F(NodeTest, ChildRemovingASiblingDuringExitIsSafe) {
    struct Remover : Node {
        Node* sibling = nullptr;
        void onExit() override {
            // Takes the sibling out of the parent's children while the parent's exit is still
            // working through them. The parent check skips a sibling that is already out.
            if (sibling && sibling->getParent()) sibling->removeFromParent();
            Node::onExit();
        }
    };
    Node* parent = Node::create();
    auto* a = createAutoreleased<Remover>();
    Node* b = Node::create();
    a->sibling = b;
    parent->addChild(a);
    parent->addChild(b);
    scene->addChild(parent);
    frames(1);
    parent->removeFromParent();
    frames(1);
    // Nothing is left to compare: getting here without a crash is the result.
    SUCCEED();
}

// Walks nest (a child's enter adds a whole subtree elsewhere): each walk keeps its own
// copy of the children, so every node enters exactly once.
TEST_F(NodeTest, EnterThatAddsASubtreeDuringTheWalkEntersEveryNodeOnce) {
    struct Counter : Node {
        int enters = 0;
        Node* addOnEnter = nullptr;
        Node* into = nullptr;
        void onEnter() override {
            ++enters;
            Node::onEnter();
            if (addOnEnter && into) {
                into->addChild(addOnEnter);
                // Cleared so that entering the stage again would not add the subtree a second
                // time.
                addOnEnter = nullptr;
            }
        }
    };
    Node* parent = Node::create();
    std::vector<Counter*> nodes;
    for (int i = 0; i < 4; ++i) nodes.push_back(createAutoreleased<Counter>());
    auto* extra = createAutoreleased<Counter>();
    std::vector<Counter*> extraChildren;
    for (int i = 0; i < 3; ++i) {
        extraChildren.push_back(createAutoreleased<Counter>());
        extra->addChild(extraChildren.back());
    }
    for (Counter* n : nodes) parent->addChild(n);
    // The second of four nodes adds the subtree, so two siblings are still waiting to enter when
    // the parent's list of children grows.
    nodes[1]->addOnEnter = extra;
    nodes[1]->into = parent;
    scene->addChild(parent);
    for (Counter* n : nodes) EXPECT_EQ(n->enters, 1);
    // The subtree enters as it is added to the running parent. It would count 2 if the walk in
    // progress picked it up as well.
    EXPECT_EQ(extra->enters, 1);
    for (Counter* n : extraChildren) EXPECT_EQ(n->enters, 1);
    EXPECT_EQ(parent->getChildrenCount(), 5u);
    parent->removeFromParent();
}
