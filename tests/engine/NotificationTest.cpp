/*
 * Tests the notification center's delivery: who hears a post, in what order, and what happens when
 * observers are added, removed or freed around it. Each Observer writes its name to a shared list
 * when called and may then run a hook, which lets a test change the registrations or post again
 * from inside a delivery. The center is one shared instance, so the fixture clears it before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Node.h"
#include "engine/NotificationCenter.h"

using namespace engine;

namespace {

std::vector<std::string> heard;

struct Observer : Node {
    std::string name;
    std::function<void()> onHear;
    static Observer* make(const std::string& n) {
        // A plain new starts with one reference. Tests that wrap the result in a RefPtr release
        // this first one, so that the RefPtr is the sole owner.
        auto* o = new Observer;
        o->name = n;
        return o;  // the test owns the one reference
    }
    void hear(Ref* object) {
        heard.push_back(name + (object ? "+obj" : ""));
        // Runs after the entry is written, so a nested post's entries follow that of the observer
        // that made it.
        if (onHear) onHear();
    }
    void other(Ref*) { heard.push_back(name + ":other"); }
};

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        nc = NotificationCenter::getInstance();
        nc->clear();
    }
    void TearDown() override { nc->clear(); }
    NotificationCenter* nc = nullptr;
};

}  // namespace

TEST_F(NotificationTest, PostReachesObserversOfThatNameInOrderAtOnce) {
    RefPtr<Observer> a(Observer::make("a")), b(Observer::make("b"));
    a->release();
    b->release();
    nc->addObserver(a.get(), &Observer::hear, "APP_ENTER_BACKGROUND");
    nc->addObserver(b.get(), &Observer::hear, "APP_ENTER_BACKGROUND");
    nc->addObserver(b.get(), &Observer::other, "ON_UPDATE_TOOLS");
    nc->addObserver(a.get(), &Observer::hear, "APP_ENTER_BACKGROUND");  // a duplicate is one observer
    nc->postNotification("APP_ENTER_BACKGROUND");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    nc->postNotification("ON_UPDATE_TOOLS", a.get());
    // The object passed here leaves no "+obj", because this handler ignores its argument.
    EXPECT_EQ(heard.back(), "b:other");

    nc->removeObserver(a.get(), "APP_ENTER_BACKGROUND");
    heard.clear();
    nc->postNotification("APP_ENTER_BACKGROUND");
    EXPECT_EQ(heard, (std::vector<std::string>{"b"}));
    // The result is the number of registrations removed: b had one for each of the two names.
    EXPECT_EQ(nc->removeAllObservers(b.get()), 2);
    nc->postNotification("APP_ENTER_BACKGROUND");
    nc->postNotification("ON_UPDATE_TOOLS");
    EXPECT_EQ(heard, (std::vector<std::string>{"b"}));
}

TEST_F(NotificationTest, ObserversChangedDuringAPost) {
    RefPtr<Observer> a(Observer::make("a")), b(Observer::make("b")), c(Observer::make("c")), d(Observer::make("d"));
    for (auto* o : {a.get(), b.get(), c.get(), d.get()}) o->release();
    nc->addObserver(a.get(), &Observer::hear, "N");
    nc->addObserver(b.get(), &Observer::hear, "N");
    nc->addObserver(c.get(), &Observer::hear, "N");
    // a removes b (not yet called) and itself, and adds d.
    a->onHear = [&] {
        nc->removeObserver(b.get(), "N");
        nc->removeObserver(a.get(), "N");
        nc->addObserver(d.get(), &Observer::hear, "N");
    };
    nc->postNotification("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"})) << "b removed before its turn; d waits for the next post";
    heard.clear();
    nc->postNotification("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "d"}));
}

TEST_F(NotificationTest, PostFromInsideAPost) {
    RefPtr<Observer> a(Observer::make("a")), b(Observer::make("b"));
    a->release();
    b->release();
    nc->addObserver(a.get(), &Observer::hear, "first");
    nc->addObserver(b.get(), &Observer::hear, "second");
    // Removes its own registration and then posts another name while the first post is still under
    // way; the nested post is delivered in full before the outer one returns.
    a->onHear = [&] {
        nc->removeObserver(a.get(), "first");
        nc->postNotification("second");
    };
    nc->postNotification("first");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(nc->hasObserver(a.get(), "first"));
}

TEST_F(NotificationTest, AFreedObserverIsSkipped) {
    Observer* gone = Observer::make("gone");
    RefPtr<Observer> stays(Observer::make("stays"));
    stays->release();
    nc->addObserver(gone, &Observer::hear, "N");
    nc->addObserver(stays.get(), &Observer::hear, "N");
    // Drops the only reference. Being registered does not keep an observer alive, so this one is
    // destroyed while its entry is still in the center.
    gone->release();
    nc->postNotification("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"stays"}));
    // After the post the freed observer no longer counts.
    EXPECT_EQ(nc->observerCount(), 1u);
}
