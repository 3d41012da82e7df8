/*
 * Exercises menus and their items by sending touches through the shared TouchDispatcher and by
 * changing item state directly. Handlers append to the log of a Screen layer, and the tests
 * compare that log, the selection or the picture state with what should have happened. The fixture
 * puts the Screen into the scene first, so a menu added to it is on the stage at once and can be
 * tapped without running a frame. Where delegates of equal priority want the same touch, the one
 * registered last is asked first; the Dialog test and the last test build the two possible orders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

using namespace engine;
using enginetest::CoreTest;

namespace {

// Something a menu item can show: a node with a size that remembers its colour.
Node* picture(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

struct Screen : Layer {
    std::vector<std::string> log;
    // The cast holds because the sender is the menu item itself, which is a Node; its tag in the
    // entry, as in "ok:7", tells which item fired.
    void menuCallbackOk(Ref* sender) { log.push_back("ok:" + std::to_string(static_cast<Node*>(sender)->getTag())); }
    void menuCallbackOther(Ref*) { log.push_back("other"); }
};

// The game's alert delegate has the layer's touch names; one override serves both.
class AlertDelegateLike {
public:
    virtual ~AlertDelegateLike() = default;
    virtual bool ccTouchBegan(Touch*, Event*) { return true; }
    virtual void ccTouchEnded(Touch*, Event*) {}
    virtual void ccTouchMoved(Touch*, Event*) {}
};

// Claims each touch it is offered, so nothing below it reacts, and passes the touch on to its menu
// by hand. Set menu before the first touch arrives, as ccTouchBegan uses it without a null check.
struct Dialog : Layer, AlertDelegateLike {
    Menu* menu = nullptr;
    bool menuTouch = false;
    int began = 0;
    bool ccTouchBegan(Touch* t, Event* e) override {
        ++began;
        // The menu's answer is kept because a menu that refused the touch must not see its later
        // moves or its end.
        menuTouch = menu->ccTouchBegan(t, e);
        return true;
    }
    void ccTouchMoved(Touch* t, Event* e) override {
        if (menuTouch) menu->ccTouchMoved(t, e);
    }
    void ccTouchEnded(Touch* t, Event* e) override {
        if (menuTouch) menu->ccTouchEnded(t, e);
        // Cleared so that the answer for this touch does not carry over to the next one.
        menuTouch = false;
    }
    void onEnter() override {
        Layer::onEnter();  // its menu registers first...
        TouchDispatcher::getInstance()->addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);  // ...so this is asked first
    }
    // Undoes the registration made in onEnter; without it the dispatcher would go on offering
    // touches to a dialog that has left the stage.
    void onExit() override {
        TouchDispatcher::getInstance()->removeDelegate(this);
        Layer::onExit();
    }
};

}  // namespace

class MenuTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        screen = createAutoreleased<Screen>();
        scene->addChild(screen);
    }
    // Begins and ends a touch at one point with no frame in between. The same id can serve tap
    // after tap because each touch has ended before the next begins.
    void tapAt(Vec2 p, int id = 1) {
        TouchDispatcher::getInstance()->touchBegan(id, p);
        TouchDispatcher::getInstance()->touchEnded(id, p);
    }
    Screen* screen = nullptr;
};

TEST_F(MenuTest, TapOnAnItemCallsItsHandlerWithTheItem) {
    auto* ok = MenuItemSprite::create(picture(100, 50), picture(100, 50), screen, &Screen::menuCallbackOk);
    ok->setPosition(200, 300);  // centred: covers 150..250 x 275..325
    ok->setTag(7);
    // The item list may end in nullptr, as here, or simply stop after the last item, as in the
    // next test.
    Menu* menu = Menu::create(ok, nullptr);
    screen->addChild(menu);
    tapAt(Vec2(240, 320));
    tapAt(Vec2(260, 300));  // outside
    EXPECT_EQ(screen->log, (std::vector<std::string>{"ok:7"}));
}

TEST_F(MenuTest, DraggingOffTheItemCancelsItsActivation) {
    auto* ok = MenuItem::create(screen, &Screen::menuCallbackOk);
    // A bare MenuItem shows nothing, so its touch area comes from this size: 100 x 100 centred on
    // (100, 100) covers 50..150 both ways.
    ok->setContentSize(Size(100, 100));
    ok->setPosition(100, 100);
    screen->addChild(Menu::create(ok));
    auto* td = TouchDispatcher::getInstance();
    td->touchBegan(1, Vec2(100, 100));
    EXPECT_TRUE(ok->isSelected());
    // (400, 400) is far outside 50..150, so the selection has to go while the finger is still
    // down, and the end out there must not activate.
    td->touchMoved(1, Vec2(400, 400));
    EXPECT_FALSE(ok->isSelected());
    td->touchEnded(1, Vec2(400, 400));
    EXPECT_TRUE(screen->log.empty());

    // The cancel comes on the item itself, where an end would have activated it, so an empty log
    // shows that a cancel differs from an end.
    td->touchBegan(2, Vec2(100, 100));
    td->touchCancelled(2, Vec2(100, 100));
    EXPECT_FALSE(ok->isSelected());
    EXPECT_TRUE(screen->log.empty());
}

TEST_F(MenuTest, MenusSwallowAtMinus128) {
    struct Board : Layer {
        int touches = 0;
        // Claims whatever reaches it, so the count tells how many touches the menu let through.
        bool ccTouchBegan(Touch*, Event*) override {
            ++touches;
            return true;
        }
    };
    auto* board = createAutoreleased<Board>();
    board->setTouchEnabled(true);
    scene->addChild(board);
    auto* item = MenuItem::create(screen, &Screen::menuCallbackOther);
    item->setContentSize(Size(50, 50));
    item->setPosition(25, 25);
    screen->addChild(Menu::create(item));
    tapAt(Vec2(10, 10));  // on the item: the menu claims and swallows
    tapAt(Vec2(300, 300));  // elsewhere: the board gets it
    EXPECT_EQ(screen->log, (std::vector<std::string>{"other"}));
    EXPECT_EQ(board->touches, 1);
}

// Switches off one thing at a time (the item, the menu, the parent's visibility) and restores it
// before the next, so each tap is stopped by a single cause.
TEST_F(MenuTest, DisabledItemsMenusAndHiddenParentsDoNotReact) {
    auto* item = MenuItem::create(screen, &Screen::menuCallbackOther);
    item->setContentSize(Size(50, 50));
    item->setPosition(25, 25);
    Menu* menu = Menu::create(item);
    screen->addChild(menu);
    item->setEnabled(false);
    tapAt(Vec2(10, 10));
    item->setEnabled(true);
    menu->setEnabled(false);
    tapAt(Vec2(10, 10));
    menu->setEnabled(true);
    screen->setVisible(false);
    tapAt(Vec2(10, 10));
    screen->setVisible(true);
    EXPECT_TRUE(screen->log.empty());
    // With everything back on, the same tap works, which proves that the silence above did not
    // come from a tap that missed.
    tapAt(Vec2(10, 10));
    EXPECT_EQ(screen->log.size(), 1u);
}

TEST_F(MenuTest, TopmostItemWinsWhereItemsOverlap) {
    auto* low = MenuItem::create(screen, &Screen::menuCallbackOther);
    auto* high = MenuItem::create(screen, &Screen::menuCallbackOk);
    for (MenuItem* i : {low, high}) {
        i->setContentSize(Size(50, 50));
        i->setPosition(25, 25);
    }
    high->setTag(1);
    Menu* menu = Menu::create();
    // The higher z goes in first, so neither the order of creation nor that of addition can
    // explain its win. The entry would read "other" if the low item got the tap.
    menu->addChild(high, 2);
    menu->addChild(low, 1);
    screen->addChild(menu);
    tapAt(Vec2(20, 20));
    EXPECT_EQ(screen->log, (std::vector<std::string>{"ok:1"}));
}

TEST_F(MenuTest, LabelItemTintsWhatItWraps) {
    Node* face = picture(80, 40);
    auto* item = MenuItemLabel::create(face, screen, &Screen::menuCallbackOther);
    // The item takes its size, and with it the touch area, from the node it wraps.
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    item->setColor(Color3B(10, 20, 30));
    item->setSelectedColor(Color3B(200, 0, 0));
    EXPECT_EQ(face->getColor(), Color3B(10, 20, 30));
    item->selected();
    EXPECT_EQ(face->getColor(), Color3B(200, 0, 0));
    item->unselected();
    EXPECT_EQ(face->getColor(), Color3B(10, 20, 30));
    item->setDisabledColor(Color3B(1, 2, 3));
    item->setEnabled(false);
    EXPECT_EQ(face->getColor(), Color3B(1, 2, 3));
    // Called directly, with no menu or touch involved, so it is the item's own check of its
    // enabled state that stops the handler.
    item->activate();
    EXPECT_TRUE(screen->log.empty()) << "a disabled item does nothing";
    item->setEnabled(true);
    // Enabling brings back the normal colour, not the selected one used in between.
    EXPECT_EQ(face->getColor(), Color3B(10, 20, 30));
    item->activate();
    EXPECT_EQ(screen->log.size(), 1u);
}

TEST_F(MenuTest, SpriteItemShowsItsPictureForEachState) {
    Node* normal = picture(10, 10);
    Node* pressed = picture(10, 10);
    Node* disabled = picture(10, 10);
    auto* item = MenuItemSprite::create(normal, pressed, disabled);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    // Back to normal first, so that the disabled picture is seen replacing the normal one and not
    // the pressed one.
    item->unselected();
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());

    auto* plain = MenuItemSprite::create(picture(5, 5), nullptr);
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible()) << "no pressed picture: the normal one stays";
}

TEST_F(MenuTest, ModalDialogForwardsTouchesToItsMenu) {
    auto* dialog = createAutoreleased<Dialog>();
    auto* ok = MenuItem::create(screen, &Screen::menuCallbackOk);
    ok->setContentSize(Size(100, 100));
    ok->setPosition(100, 100);
    ok->setTag(3);
    dialog->menu = Menu::create(ok);
    dialog->addChild(dialog->menu);

    struct Below : Layer {
        int touches = 0;
        // The comma operator counts the touch and then yields true, so this layer claims anything
        // the dialog lets past.
        bool ccTouchBegan(Touch*, Event*) override { return ++touches, true; }
    };
    auto* below = createAutoreleased<Below>();
    below->setTouchEnabled(true);
    scene->addChild(below);
    // Entering puts the menu on the dispatcher before the dialog at the same priority, which is
    // why the dialog gets the first word.
    scene->addChild(dialog);

    tapAt(Vec2(100, 100));  // the dialog is asked first and hands the touch to its menu
    tapAt(Vec2(500, 900));  // claimed and swallowed by the dialog
    EXPECT_EQ(screen->log, (std::vector<std::string>{"ok:3"}));
    EXPECT_EQ(dialog->began, 2);
    EXPECT_EQ(below->touches, 0);

    // Through the other base the same override answers.
    AlertDelegateLike* asDelegate = dialog;
    // A touch made by hand skips the dispatcher and goes straight to the override. The point is
    // outside the button's 50..150, so the menu declines, yet the dialog still answers true.
    Touch t;
    t.setTouchInfo(9, Vec2(500, 900));
    EXPECT_TRUE(asDelegate->ccTouchBegan(&t, nullptr));
    EXPECT_EQ(dialog->began, 3);

    // Removal runs onExit, which takes the dialog off the dispatcher, so the same point now
    // reaches the layer below.
    dialog->removeFromParent();
    tapAt(Vec2(500, 900));
    EXPECT_EQ(below->touches, 1);
}

TEST_F(MenuTest, HandlerRemovingTheMenuIsSafe) {
    struct Closer : Layer {
        // Drops the menu whose item is calling this very handler, so the item has to survive until
        // the call returns.
        void close(Ref*) { removeAllChildren(); }
    };
    auto* closer = createAutoreleased<Closer>();
    scene->addChild(closer);
    auto* item = MenuItem::create(closer, &Closer::close);
    item->setContentSize(Size(50, 50));
    item->setPosition(25, 25);
    WeakPtr<MenuItem> weak(item);
    closer->addChild(Menu::create(item));
    // Lets the autoreleased references from creation go, so that from here on the tree is what
    // keeps the menu and its item alive.
    frames(1);
    tapAt(Vec2(10, 10));
    EXPECT_EQ(closer->getChildrenCount(), 0u);
    frames(1);
    // The removed item must also really be freed by the next frame, not just be detached.
    EXPECT_EQ(weak.get(), nullptr);
}

// The reverse of the dialog case: the layer registers before its children enter, so the menu is
// the later one and is asked first. The tap at (10, 10) hits the item's 0..50 area and stops
// there; the one at (400, 400) falls through to the layer.
TEST_F(MenuTest, ChildMenuIsAskedBeforeItsLayerAtTheSamePriority) {
    struct Modal : Layer {
        int touches = 0;
        bool ccTouchBegan(Touch*, Event*) override { return ++touches, true; }
    };
    auto* modal = createAutoreleased<Modal>();
    modal->setTouchPriority(TouchDispatcher::kMenuPriority);
    modal->setTouchEnabled(true);
    auto* item = MenuItem::create(screen, &Screen::menuCallbackOther);
    item->setContentSize(Size(50, 50));
    item->setPosition(25, 25);
    modal->addChild(Menu::create(item));
    scene->addChild(modal);  // the layer registers as it enters, then its menu
    tapAt(Vec2(10, 10));
    tapAt(Vec2(400, 400));
    EXPECT_EQ(screen->log, (std::vector<std::string>{"other"}));
    EXPECT_EQ(modal->touches, 1);
}
