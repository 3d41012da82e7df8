/*
 * Checks to whom the dispatcher offers a touch, in which order, and who hears the rest of it.
 * Listeners write what they hear into one shared list, so the order between them can be compared
 * as a whole. A touch is offered as began by ascending priority. Those that claim it get its later
 * events, and a claimer registered as swallowing keeps it from everyone behind. The listeners are
 * mostly locals of a test and count on being forgotten by the dispatcher when they are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/TouchDispatcher.h"

using namespace engine;
using enginetest::CoreTest;

namespace {

// One list for all listeners, emptied in SetUp because it outlives a single test.
std::vector<std::string> heard;

struct Listener : TargetedTouchDelegate {
    std::string name;
    // The answer to began. With false the listener hears no more of that touch.
    bool claims;
    std::function<void()> onBegan;
    Listener(std::string n, bool c) : name(std::move(n)), claims(c) {}
    bool ccTouchBegan(Touch*, Event*) override {
        heard.push_back(name + ":began");
        // Lets a test change the delegates while the dispatcher is in the middle of offering the
        // touch.
        if (onBegan) onBegan();
        return claims;
    }
    void ccTouchMoved(Touch* t, Event*) override { heard.push_back(name + ":moved"); }
    void ccTouchEnded(Touch*, Event*) override { heard.push_back(name + ":ended"); }
    void ccTouchCancelled(Touch*, Event*) override { heard.push_back(name + ":cancelled"); }
};

}  // namespace

class TouchTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        heard.clear();
        td = TouchDispatcher::getInstance();
    }
    void tap(int id = 1) {
        td->touchBegan(id, Vec2(10, 10));
        td->touchEnded(id, Vec2(10, 10));
    }
    TouchDispatcher* td = nullptr;
};

TEST_F(TouchTest, AscendingPriorityAndLastRegisteredFirstAmongEquals) {
    // None claims, so the touch runs through the whole line: b at -128, then c before a as the
    // later of the two at 0, and d at 5.
    Listener a("a", false), b("b", false), c("c", false), d("d", false);
    td->addTargetedDelegate(&a, 0, true);
    td->addTargetedDelegate(&b, -128, true);
    td->addTargetedDelegate(&c, 0, true);
    td->addTargetedDelegate(&d, 5, false);
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"b:began", "c:began", "a:began", "d:began"}));
}

TEST_F(TouchTest, SwallowedTouchBelongsToItsClaimerAlone) {
    // The watcher at -200 claims without swallowing, so the modal one at -128 is still asked. That
    // one swallows, and the one at 0 hears nothing.
    Listener watcher("w", true), modal("m", true), below("x", true);
    td->addTargetedDelegate(&below, 0, true);
    td->addTargetedDelegate(&watcher, -200, false);  // claims but lets others see it
    td->addTargetedDelegate(&modal, -128, true);
    td->touchBegan(1, Vec2(1, 1));
    td->touchMoved(1, Vec2(2, 2));
    td->touchEnded(1, Vec2(3, 3));
    EXPECT_EQ(heard, (std::vector<std::string>{"w:began", "m:began", "w:moved", "m:moved", "w:ended", "m:ended"}));
}

TEST_F(TouchTest, UnclaimedTouchesGoOnAndCancelReachesTheClaimer) {
    Listener first("f", false), second("s", true);
    td->addTargetedDelegate(&second, 0, true);
    // In front but not claiming, so its swallow flag has no effect, and the touch and its cancel
    // reach the one behind.
    td->addTargetedDelegate(&first, -5, true);
    td->touchBegan(3, Vec2(1, 1));
    td->touchCancelled(3, Vec2(1, 1));
    td->touchMoved(3, Vec2(1, 1));  // the touch is over: ignored
    EXPECT_EQ(heard, (std::vector<std::string>{"f:began", "s:began", "s:cancelled"}));

    heard.clear();
    td->touchBegan(4, Vec2(1, 1));
    // No id is given, yet the claimer of touch 4 hears the same cancel as from a single one.
    td->cancelAllTouches();
    EXPECT_EQ(heard, (std::vector<std::string>{"f:began", "s:began", "s:cancelled"}));
}

TEST_F(TouchTest, TouchCarriesLocations) {
    struct Where : TargetedTouchDelegate {
        Vec2 start, prev, now;
        bool ccTouchBegan(Touch* t, Event*) override {
            start = t->getLocation();
            return true;
        }
        void ccTouchMoved(Touch* t, Event*) override {
            // Overwritten by each move, so the last one counts: the previous location is (7, 8)
            // from the move before, not the start at (5, 6).
            prev = t->getPreviousLocation();
            now = t->getLocation();
        }
    } w;
    td->addTargetedDelegate(&w, 0, true);
    td->touchBegan(1, Vec2(5, 6));
    td->touchMoved(1, Vec2(7, 8));
    td->touchMoved(1, Vec2(9, 12));
    EXPECT_EQ(w.start, Vec2(5, 6));
    EXPECT_EQ(w.prev, Vec2(7, 8));
    EXPECT_EQ(w.now, Vec2(9, 12));
    td->touchEnded(1, Vec2(9, 12));
}

TEST_F(TouchTest, ChangingDelegatesDuringDispatchIsSafe) {
    Listener opener("open", true), later("later", true), victim("victim", true), below("below", false);
    td->addTargetedDelegate(&below, 10, false);
    td->addTargetedDelegate(&victim, 5, false);
    td->addTargetedDelegate(&opener, 0, false);
    // The first delegate opens a dialog (a new delegate in front of everyone) and
    // closes another that comes after it.
    opener.onBegan = [&] {
        // Its -128 would put it first, but the touch under way must not be offered to it. It is in
        // line from the next touch on.
        td->addTargetedDelegate(&later, -128, true);
        // Registered at 5 and not yet asked, so it must be skipped, while the one at 10 behind it
        // still gets its turn.
        td->removeDelegate(&victim);
    };
    td->touchBegan(1, Vec2(0, 0));
    td->touchEnded(1, Vec2(0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"open:began", "below:began", "open:ended"}));
    opener.onBegan = nullptr;
    heard.clear();
    // The new delegate now comes first and swallows, so the opener and the one below hear nothing
    // of this tap.
    tap(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"later:began", "later:ended"}));
}

TEST_F(TouchTest, DelegateDestroyedWhileRegisteredIsForgotten) {
    // On the heap, so that it can be destroyed while it is still registered and first in line.
    auto* gone = new Listener("gone", true);
    Listener stays("stays", true);
    td->addTargetedDelegate(&stays, 1, true);
    td->addTargetedDelegate(gone, 0, true);
    delete gone;
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"stays:began", "stays:ended"}));
}

TEST_F(TouchTest, DelegateRemovingItselfWhileHandlingItsTouch) {
    struct Quitter : TargetedTouchDelegate {
        int ended = 0;
        bool ccTouchBegan(Touch*, Event*) override { return true; }
        // Gives up its place after claiming the touch. The end of that same touch must no longer
        // reach it, so ended stays 0.
        void ccTouchMoved(Touch*, Event*) override { TouchDispatcher::getInstance()->removeDelegate(this); }
        void ccTouchEnded(Touch*, Event*) override { ++ended; }
    } q;
    td->addTargetedDelegate(&q, 0, true);
    td->touchBegan(1, Vec2(0, 0));
    td->touchMoved(1, Vec2(0, 1));
    td->touchEnded(1, Vec2(0, 1));
    EXPECT_EQ(q.ended, 0);
    EXPECT_FALSE(td->hasDelegate(&q));
}

TEST_F(TouchTest, NoNewTouchesWhileDispatchIsOff) {
    Listener l("l", true);
    td->addTargetedDelegate(&l, 0, true);
    td->setDispatchEvents(false);
    tap();
    EXPECT_TRUE(heard.empty());
    // The dispatcher is not this test's own, so the switch is put back.
    td->setDispatchEvents(true);
}
