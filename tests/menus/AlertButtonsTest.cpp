// The message panel: which button tells the delegate what, the close after a press,
// the caller's own items, and the layout on different windows.
#include "AlertFixture.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "support/NodeChildren.h"

using namespace engine;

namespace {

// The log lines carry this number, as in "ok 12".
constexpr int kTag = 12;
// At 60 frames a second. The tests split it to hit the exact frame of removal, as in 9 + 8 + 1.
constexpr int kSlideFrames = 18;  // 0.3 s

// The panel is itself a menu item and the text is its child, so the search goes one level below
// the menu. The first label found wins. Null comes back for an alert without a menu as well as for
// one without a label.
LabelBMFont* messageLabel(CCAlert* alert) {
    Menu* menu = alert->GetMenu();
    if (!menu) return nullptr;
    for (Node* item : menu->getChildren())
        if (LabelBMFont* label = firstChildOfType<LabelBMFont>(item)) return label;
    return nullptr;
}

// Lists the tags in the order of the menu's children. The panel sits in the same menu but is
// disabled, so the enabled check leaves it out. The alert must have a menu, for the pointer is
// used unchecked.
std::vector<int> buttonTags(CCAlert* alert) {
    std::vector<int> tags;
    for (Node* child : alert->GetMenu()->getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isEnabled()) tags.push_back(item->getTag());
    }
    return tags;
}

}  // namespace

class AlertButtonsTest : public AlertFixture {};

TEST_F(AlertButtonsTest, EachButtonTellsTheDelegateWithTheCallersTagThenTheAlertSlidesAway) {
    struct Case {
        AlertType type;
        int button;
        Vec2 at;
        const char* told;
    };
    const Case cases[] = {
        {ALERT_OK_CANCEL, CCAlert::kButtonOk, {480, 180}, "ok 12"},      // right: btn_v
        {ALERT_OK_CANCEL, CCAlert::kButtonCancel, {160, 180}, "cancel 12"},  // left: btn_x
        {ALERT_OK, CCAlert::kButtonOk, {560, 280}, "ok 12"},
    };
    // The rounds share nothing: a new stage starts with an empty log, which lets the checks below
    // compare the whole log with one line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told + std::string(" type ") + std::to_string(c.type));
        startStage();
        // Weak, so that the test itself does not hold the alert and can see when it is freed.
        WeakPtr<CCAlert> alert = show(CCAlert::create("Play again?", kTag, stage(), c.type, TextAlignment::Center));
        // The slide-in takes the same 0.3 s. After it the menu is at (0, 0), so a button's
        // position within the menu is also the point to tap on the screen.
        host->wait(0.3);
        ASSERT_NE(button(alert.get(), c.button), nullptr);
        // On the 640 wide stage the pair stands at 0.75 and 0.25 of the width: 480 and 160.
        EXPECT_EQ(button(alert.get(), c.button)->getPosition(), c.at);
        host->tap(c.at);

        EXPECT_EQ(stage()->log, std::vector<std::string>{c.told});
        // The closing tag replaces the caller's tag after the delegate has been told; the other
        // way round the log would not read 12.
        EXPECT_EQ(alert->getTag(), CCAlert::kTagClosing);
        EXPECT_FALSE(alert->GetMenu()->isEnabled());
        // The tap itself uses up no frame of the slide: 9 frames here, 8 below and 1 more make the
        // full 18, and the alert leaves its parent on the last one.
        host->frames(kSlideFrames / 2);
        EXPECT_TRUE(onStage(alert));
        EXPECT_LT(alert->GetMenu()->getPositionY(), 0);
        host->frames(kSlideFrames / 2 - 1);
        EXPECT_TRUE(onStage(alert));
        host->frames(1);
        EXPECT_FALSE(onStage(alert));
        // Leaving the parent and being freed are two moments; the weak pointer is checked after
        // one further frame.
        host->frames(1);
        EXPECT_EQ(alert.get(), nullptr) << "nothing of the alert outlives it";
        EXPECT_EQ(stage()->log.size(), 1u);
        // Drops this round's host before startStage builds the next.
        host.reset();
    }
}

// Looks at the built menus alone: no frame runs and nothing is tapped, so four alerts can lie on
// top of each other.
TEST_F(AlertButtonsTest, ButtonsPerType) {
    startStage();
    CCAlert* both = show(CCAlert::create("a", 1, stage(), ALERT_OK_CANCEL, TextAlignment::Center));
    CCAlert* one = show(CCAlert::create("b", 2, stage(), ALERT_OK, TextAlignment::Center));
    CCAlert* custom = show(CCAlert::create("c", 3, stage(), ALERT_CUSTOM, TextAlignment::Center));
    // 7 stands for a type outside the three used above. Such an alert still gets its panel and
    // text, but no buttons, and reports the number unchanged.
    CCAlert* other = show(CCAlert::create("d", 4, stage(), static_cast<AlertType>(7), TextAlignment::Center));

    EXPECT_EQ(buttonTags(both), (std::vector<int>{0, 1}));
    EXPECT_EQ(buttonTags(one), (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(button(one, 0)->getScale(), 0.8f);
    EXPECT_TRUE(buttonTags(custom).empty());
    EXPECT_TRUE(buttonTags(other).empty());
    EXPECT_EQ(other->getAlertType(), 7);
    for (CCAlert* alert : {both, one, custom, other}) {
        ASSERT_NE(messageLabel(alert), nullptr);
        EXPECT_EQ(alert->GetMenu()->getTag(), CCAlert::kTagMenu);
        // The user data holds the tag as a number stored in the pointer, not an address, so it
        // must not be dereferenced.
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(alert->getUserData()), alert->getTag());
    }
    EXPECT_EQ(messageLabel(custom)->getString(), "c");
    EXPECT_EQ(custom->getMessage(), "c");
}

TEST_F(AlertButtonsTest, CustomItemWithTagTwoTellsOkThenActivatesTheItemItCarries) {
    startStage();
    WeakPtr<CCAlert> alert = show(CCAlert::create("Take the gift", kTag, stage(), ALERT_CUSTOM, TextAlignment::Left));
    // This item is never added to a parent, so the test keeps a strong reference for as long as
    // the alert's button points to it.
    RefPtr<MenuItem> forward(MenuItem::create(stage(), &StageLayer::menuCallbackForward));
    MenuItemSprite* item = MenuItemSprite::create(CreateSpriteA("btn_v.png"), nullptr, alert.get(), &CCAlert::alertFunc);
    item->setTag(CCAlert::kButtonOkForward);
    // The carried item travels as user data of the pressed one. alertFunc tells the delegate first
    // and activates it second, which the order of the two log lines proves.
    item->setUserData(forward.get());
    item->setPosition(320, 200);
    alert->GetMenu()->addChild(item);
    host->wait(0.3);

    host->tap(320, 200);
    EXPECT_EQ(stage()->log, (std::vector<std::string>{"ok 12", "forward"}));
    host->wait(0.3);
    EXPECT_FALSE(onStage(alert));
}

TEST_F(AlertButtonsTest, UnknownButtonTagAndMissingDelegateCloseWithoutTellingAnyone) {
    startStage();
    WeakPtr<CCAlert> custom = show(CCAlert::create("x", kTag, stage(), ALERT_CUSTOM, TextAlignment::Center));
    MenuItemSprite* five = MenuItemSprite::create(CreateSpriteA("btn_x.png"), nullptr, custom.get(), &CCAlert::alertFunc);
    // A tag that alertFunc has no answer for: the press closes the alert, but neither delegate
    // method is called.
    five->setTag(5);
    five->setPosition(320, 200);
    custom->GetMenu()->addChild(five);
    // Order 11 puts this alert above the custom one, which show adds at 10, so the first tap goes
    // to it.
    WeakPtr<CCAlert> alone = show(CCAlert::create("y", 13, nullptr, ALERT_OK_CANCEL, TextAlignment::Center), 11);
    host->wait(0.3);

    host->tap(480, 180);  // OK of the alert without a delegate (it is on top)
    EXPECT_EQ(alone->getTag(), CCAlert::kTagClosing);
    host->wait(0.3);
    // The upper alert has to be gone before the second tap, which is meant for the custom alert
    // beneath.
    EXPECT_FALSE(onStage(alone));

    host->tap(320, 200);
    EXPECT_EQ(custom->getTag(), CCAlert::kTagClosing);
    host->wait(0.3);
    EXPECT_FALSE(onStage(custom));
    EXPECT_TRUE(logOf("ok").empty());
    EXPECT_TRUE(logOf("cancel").empty());

    // A sender that is not a node: nobody is told, the alert still closes.
    WeakPtr<CCAlert> direct = show(CCAlert::create("z", 14, stage(), ALERT_OK, TextAlignment::Center));
    // No wait comes before this call, so the close starts while the panel is still at its starting
    // place below the window. It takes no longer than from the top: 0.3 s is enough.
    direct->alertFunc(nullptr);
    EXPECT_EQ(direct->getTag(), CCAlert::kTagClosing);
    host->wait(0.3);
    EXPECT_FALSE(onStage(direct));
    EXPECT_TRUE(logOf("ok").empty());
}

// The presses fall on frames 0, 3 and 12 of the 18-frame slide. Just the first may count, whether
// the later ones hit the same button or the other.
TEST_F(AlertButtonsTest, SecondPressDuringTheSlideOutIsIgnored) {
    startStage();
    WeakPtr<CCAlert> alert = show(CCAlert::create("Twice", kTag, stage(), ALERT_OK_CANCEL, TextAlignment::Center));
    host->wait(0.3);
    MenuItem* ok = button(alert.get(), CCAlert::kButtonOk);
    MenuItem* cancel = button(alert.get(), CCAlert::kButtonCancel);
    host->tap(480, 180);
    // A fixed point would miss the sinking button and prove nothing, so tapItem works out its
    // place anew for each press.
    tapItem(ok);  // where the button is now
    host->frames(3);
    tapItem(ok);
    tapItem(cancel);
    host->frames(9);
    tapItem(ok);
    EXPECT_EQ(logOf("ok"), std::vector<std::string>{"ok 12"});
    EXPECT_TRUE(logOf("cancel").empty());
    // A press on the closing alert must not fall through to the stage's own buttons either.
    EXPECT_TRUE(logOf("button").empty());
    host->wait(0.3);
    EXPECT_FALSE(onStage(alert));
}

// The hook runs inside onAlertOk, so the alert loses its parent while its own alertFunc is still
// at work. It must get through the rest of that call without relying on the parent.
TEST_F(AlertButtonsTest, DelegateMayRemoveTheAlertWhileBeingTold) {
    startStage();
    stage()->onOk = [](StageLayer* s, CCAlert* alert) { s->removeChild(alert, true); };
    WeakPtr<CCAlert> alert = show(CCAlert::create("Gone", kTag, stage(), ALERT_OK, TextAlignment::Center));
    host->wait(0.3);
    host->tap(560, 280);
    EXPECT_EQ(logOf("ok"), std::vector<std::string>{"ok 12"});
    // Checked before any frame runs: the removal is immediate, with no slide.
    EXPECT_FALSE(onStage(alert));
    // Longer than the 0.3 s slide, so a close action left over from the press would have had time
    // to run.
    host->wait(0.5);
    EXPECT_EQ(alert.get(), nullptr);
}

// The panel (the window's width, half its height) lies 300 below the middle; on a window
// lower than 1200 it would reach below the bottom edge, so there it sits on the edge. The
// text goes with the panel, the buttons keep their height.
TEST_F(AlertButtonsTest, PanelSlidesUpFromBelowAndFitsTheWindow) {
    struct Window {
        int width, height;
    };
    // Heights on both sides of the 1200 limit, with two odd ones, 1385 and 961, to cover the
    // rounding of half the height.
    for (const Window w : {Window{640, 1136}, Window{720, 1280}, Window{768, 1024}, Window{1080, 2340},
                           Window{1200, 1920}, Window{641, 1385}, Window{768, 1136}, Window{640, 961}}) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        startStage(w.width, w.height);
        const float W = static_cast<float>(w.width), H = static_cast<float>(w.height);
        CCAlert* alert = show(CCAlert::create("Hello", kTag, stage(), ALERT_OK_CANCEL, TextAlignment::Right));
        Menu* menu = alert->GetMenu();
        // The menu starts half a window down and moves up with everything in it. At a height of
        // 1136 it goes from -568 through about -284 to 0.
        EXPECT_EQ(menu->getPosition(), Vec2(0, -H / 2));
        host->frames(9);
        EXPECT_NEAR(menu->getPositionY(), -H / 4, 1.0f);
        host->frames(9);
        EXPECT_EQ(menu->getPosition(), Vec2(0, 0));

        Node* panel = menu->getChildren().front();
        // Whole-number division: a height of 1385 gives a panel of 692, not 692.5.
        EXPECT_EQ(panel->getContentSize(), Size(static_cast<float>(w.width), static_cast<float>(w.height / 2)));
        const Rect box = panel->getBoundingBox();
        EXPECT_GE(box.getMinY(), 0) << "the panel's lower edge is on the screen";
        EXPECT_LE(box.getMaxY(), H);
        // At 1280 the panel is 640 high with its middle at 340, so its lower edge is at 20. At
        // 1136 the middle would be at 268 and the edge at -16, so it is raised to 284.
        if (H >= 1200) {
            EXPECT_EQ(panel->getPosition(), Vec2(W / 2, H / 2 - 300)) << "as described";
        } else {
            EXPECT_EQ(panel->getPositionX(), W / 2);
            EXPECT_FLOAT_EQ(box.getMinY(), 0) << "raised only as far as the edge";
        }
        // The panel is a menu item for its place in the menu, not to be pressed.
        EXPECT_FALSE(static_cast<MenuItem*>(panel)->isEnabled());
        LabelBMFont* label = messageLabel(alert);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), panel);
        // Measured inside the panel, whose height is about H / 2: the text begins 30 below the
        // upper edge and, with its anchor at the top, grows downwards.
        EXPECT_EQ(label->getPosition(), Vec2(W / 2, H / 2 - 30));
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 1.0f));
        EXPECT_FLOAT_EQ(label->getWidth(), 600);
        EXPECT_EQ(label->getAlignment(), TextAlignment::Right);
        EXPECT_EQ(label->getFntFile(), "star_en_o.fnt");
        // Across, the buttons follow the width, 540 and 180 on a 720 wide window; their height of
        // 180 does not depend on the window.
        EXPECT_EQ(button(alert, 0)->getPosition(), Vec2(0.75f * W, 180));
        EXPECT_EQ(button(alert, 1)->getPosition(), Vec2(0.25f * W, 180));
        host.reset();
    }
}
