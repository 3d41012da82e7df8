/*
 * Checks who keeps a counted object alive: the autorelease pool, a parent node, RefPtr, or nobody.
 * Test nodes count their living instances in a static, and the tests drain the pool by hand at
 * chosen points and compare that count with the reference count. The statics and the pool outlive
 * a single test, so a test that counts sets its counter to 0 first and has to give up what it
 * retained.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Node.h"
#include "engine/Ref.h"

using namespace engine;

namespace {

// alive goes up in the constructor and down in the destructor, so a leak leaves it too high and a
// double free too low.
struct Tracked : Node {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    static Tracked* create() { return createAutoreleased<Tracked>(); }
};
int Tracked::alive = 0;

// Its init() refuses, which sends the factory down its failure path.
struct FailingInit : Node {
    static int alive;
    FailingInit() { ++alive; }
    ~FailingInit() override { --alive; }
    bool init() override { return false; }
};
int FailingInit::alive = 0;

}  // namespace

TEST(RefTest, FactoryObjectLivesUntilTheDrainUnlessRetained) {
    Tracked::alive = 0;
    Tracked* kept = Tracked::create();
    Tracked::create();
    EXPECT_EQ(Tracked::alive, 2);
    // The single reference is the one the pool will give up at the drain. Waiting there does not
    // add to the count.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->retain();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(RefTest, ParentOwnsItsChildren) {
    Tracked::alive = 0;
    Node* parent = Node::create();
    parent->retain();
    Tracked* child = Tracked::create();
    parent->addChild(child);
    // One reference from creation, still due to be dropped by the pool, and one from the parent.
    // The drain leaves the parent's alone.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(child->getReferenceCount(), 1u);

    parent->removeChild(child);
    EXPECT_EQ(Tracked::alive, 0) << "removing the last owner frees the child";

    Tracked* second = Tracked::create();
    parent->addChild(second);
    AutoreleasePool::instance().drain();
    parent->release();
    EXPECT_EQ(Tracked::alive, 0) << "freeing the parent frees its children";
}

TEST(RefTest, FailedInitFreesTheObject) {
    FailingInit::alive = 0;
    EXPECT_EQ(createAutoreleased<FailingInit>(), nullptr);
    EXPECT_EQ(FailingInit::alive, 0);
}

TEST(RefTest, WeakReferenceReadsNullOnceTheNodeIsFreed) {
    Tracked::alive = 0;
    Node* bar = Node::create();
    bar->retain();
    Tracked* label = Tracked::create();
    bar->addChild(label);
    WeakPtr<Tracked> countLabel(label);
    // The copy must be cleared along with the original when the node goes.
    WeakPtr<Tracked> copy = countLabel;
    AutoreleasePool::instance().drain();
    ASSERT_EQ(countLabel.get(), label);

    bar->removeChild(label, true);  // the game removes the bar's label later
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(countLabel.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(countLabel);

    WeakPtr<Tracked> moved = std::move(copy);
    EXPECT_EQ(moved.get(), nullptr);
    bar->release();
}

TEST(RefTest, WeakReferenceOutlivedByItsObject) {
    Tracked::alive = 0;
    Tracked* node = Tracked::create();
    {
        WeakPtr<Tracked> w(node);
        EXPECT_EQ(w.get(), node);
    }
    WeakPtr<Tracked> later(node);
    later.reset();
    AutoreleasePool::instance().drain();  // frees the node after its weak references went
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(RefTest, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    struct Chains : Node {
        Node* other = nullptr;
        ~Chains() override {
            // Runs in the middle of a drain, so the pool grows while it is being emptied.
            if (other) other->autorelease();
        }
    };
    Tracked::alive = 0;
    auto* first = new Chains;
    first->other = new Tracked;
    first->autorelease();
    AutoreleasePool::instance().drain();
    // The first drain freed the outer node, whose destructor handed over the Tracked one. That one
    // lives until the second drain.
    EXPECT_EQ(Tracked::alive, 1);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(RefTest, StrongReferenceKeepsTheObject) {
    Tracked::alive = 0;
    {
        RefPtr<Tracked> strong(Tracked::create());
        AutoreleasePool::instance().drain();
        EXPECT_EQ(Tracked::alive, 1);
        RefPtr<Tracked> other = strong;
        // The drain took the creation reference, so just the two RefPtrs count. Leaving the block
        // drops both and frees the node.
        EXPECT_EQ(strong->getReferenceCount(), 2u);
    }
    EXPECT_EQ(Tracked::alive, 0);
}
