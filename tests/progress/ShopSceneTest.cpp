// The shop on the headless host: rows and their buttons, the per-frame enabling, tool
// buys, store purchases from the tap to the result alert, the free coin, the modal
// touch routing.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "bridge/BridgeState.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "widgets/CCAlert.h"
#include "progress/ShopModel.h"
#include "storage/GameData.h"

using namespace engine;

namespace {

class ShopScene : public ShopFixture {};

// The label text shown on a button (its price), "" when none.
std::string buttonText(MenuItem* button) {
    if (!button) return "";
    for (Node* child : button->getChildren())
        if (auto* label = dynamic_cast<LabelBMFont*>(child)) return label->getString();
    return "";
}

TEST_F(ShopScene, ToolButtonsFollowTheBalanceEveryFrame) {
    start(12, 0);
    openShop();
    struct Case { int coins; bool hammer, reshuffle; };
    for (const Case& c : {Case{12, false, false}, Case{15, true, false}, Case{18, true, true}, Case{14, false, false},
                          Case{17, true, false}}) {
        GameData::share()->coins = c.coins;
        host->frames(1);
        EXPECT_EQ(buttonEnabled(1), c.hammer) << c.coins << " coins";
        EXPECT_EQ(buttonEnabled(2), c.reshuffle) << c.coins << " coins";
    }
    // The free coin follows the video's readiness.
    EXPECT_FALSE(buttonEnabled(3));
    rewardReady(true);
    host->frames(1);
    EXPECT_TRUE(buttonEnabled(3));
}

TEST_F(ShopScene, RowsFollowTheProductsTheStoreReported) {
    struct Case { int products; int rows; };
    for (const Case& c : {Case{0, 3}, Case{2, 5}, Case{5, 8}}) {
        SCOPED_TRACE(c.products);
        start(50, c.products);
        openShop();
        for (int tag = 1; tag <= 8; ++tag) EXPECT_EQ(button(tag) != nullptr, tag <= c.rows) << "button " << tag;
        if (c.products >= 2) {
            EXPECT_EQ(buttonText(button(4)), "$0.99");
            EXPECT_EQ(buttonText(button(5)), "$1.99");
            EXPECT_TRUE(buttonEnabled(4));
        }
        EXPECT_EQ(buttonText(button(1)), "15");
        EXPECT_EQ(buttonText(button(2)), "18");
        EXPECT_EQ(buttonText(button(3)), "Free");
        TearDown();
        SetUp();
    }
}

TEST_F(ShopScene, PacksTheStoreDidNotNameShowUnknowAndStayDisabled) {
    // Two products reported, under ids that are not the shop's.
    bridge::AddProduct({"gems_20", "$0.99", "x"});
    bridge::AddProduct({"coins_50", "$1.99", "y"});
    start(50, 0);
    openShop();
    EXPECT_EQ(buttonText(button(4)), "Unavailable");
    EXPECT_FALSE(buttonEnabled(4));
    EXPECT_EQ(buttonText(button(5)), "$1.99");
    host->frames(3);
    EXPECT_FALSE(buttonEnabled(4));
    tapButton(4);
    EXPECT_EQ(javaCalls("onIAP_execPayment(0,coins_20)"), 0);
}

TEST_F(ShopScene, BuyingAHammerAtFifteenCoins) {
    start(15, 0);
    openShop();
    const int hammers = GameData::share()->item_01;
    tapButton(1);
    EXPECT_EQ(GameData::share()->coins, 0);
    EXPECT_EQ(GameData::share()->item_01, hammers + 3);
    EXPECT_EQ(backdrop()->toolUpdates, 1);
    EXPECT_EQ(effects("click.mp3"), 1);
    host->frames(1);
    EXPECT_FALSE(buttonEnabled(1));
    tapButton(1);  // disabled now: nothing happens
    EXPECT_EQ(GameData::share()->item_01, hammers + 3);
}

TEST_F(ShopScene, APurchaseSucceedsOnce) {
    start(10, 5);
    openShop();
    tapButton(6);  // coins_150
    EXPECT_EQ(javaCalls("onIAP_execPayment(0,coins_150)"), 1);
    EXPECT_EQ(effects("pop01.mp3"), 1);
    EXPECT_NE(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
    host->frames(5);
    EXPECT_NE(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr) << "still waiting";

    paymentSucceeds();
    host->frames(1);
    EXPECT_EQ(GameData::share()->coins, 160);
    EXPECT_EQ(backdrop()->toolUpdates, 1);
    EXPECT_EQ(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
    EXPECT_EQ(resultText(), "Thank you! Your coins are here.");
    EXPECT_EQ(effects("click.mp3"), 1);

    // A second success report for the same purchase and more frames change nothing.
    paymentSucceeds();
    host->frames(10);
    EXPECT_EQ(GameData::share()->coins, 160);
    EXPECT_EQ(backdrop()->toolUpdates, 1);
    GameData stored;
    stored.Load();
    EXPECT_EQ(stored.coins, 160);
}

TEST_F(ShopScene, ASuccessOverwrittenBeforeTheNextFrameStillCredits) {
    start(10, 5);
    openShop();
    tapButton(4);
    paymentSucceeds();
    paymentFails(u"late");
    host->frames(1);
    EXPECT_EQ(GameData::share()->coins, 30);
    EXPECT_EQ(resultText(), "Thank you! Your coins are here.");
}

TEST_F(ShopScene, APurchaseFailsWithTheStoresText) {
    start(10, 5);
    openShop();
    tapButton(5);
    paymentFails(u"Card declined %s%n");
    host->frames(1);
    EXPECT_EQ(GameData::share()->coins, 10);
    EXPECT_EQ(backdrop()->toolUpdates, 0);
    EXPECT_EQ(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
    EXPECT_EQ(resultText(), "Purchase failed: Card declined %s%n");
    EXPECT_EQ(effects("pop03.mp3"), 1);
}

TEST_F(ShopScene, AResetPaymentStateClosesTheIndicatorWithoutAMessage) {
    start(10, 5);
    openShop();
    tapButton(4);
    bridge::PaymentStateWord().store(bridge::kPaymentNone);
    host->frames(1);
    EXPECT_EQ(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
    EXPECT_EQ(shop()->getChildByTag(ShopLayer::kTagResult), nullptr);
    EXPECT_EQ(GameData::share()->coins, 10);
}

TEST_F(ShopScene, WithoutAStoreTheFailureShowsAtOnce) {
    start(10, 5);
    openShop();
    java->throwFrom("onIAP_execPayment");
    tapButton(4);
    host->frames(1);
    EXPECT_EQ(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
    EXPECT_EQ(resultText(), "Purchase failed: ");
}

TEST_F(ShopScene, AnAnswerThatArrivesInTheBackgroundIsCreditedOnceOnReturn) {
    start(10, 5);
    openShop();
    tapButton(5);  // coins_50
    host->background();
    paymentSucceeds();
    paymentSucceeds();  // the store repeats itself while the app is away
    host->foreground();
    host->frames(10);
    EXPECT_EQ(GameData::share()->coins, 60);
    EXPECT_EQ(backdrop()->toolUpdates, 1);
    EXPECT_EQ(resultText(), "Thank you! Your coins are here.");
}

// The shop is taken down while waiting (a scene change from the pause dialog that the
// trip to the background opened); the answer arrives later and the next shop credits it once.
TEST_F(ShopScene, APurchaseOutlivesTheShopThatStartedIt) {
    start(10, 5);
    openShop();
    tapButton(7);  // coins_500
    shop()->removeFromParentAndCleanup(true);
    host->background();
    paymentSucceeds();
    host->foreground();
    host->frames(5);
    EXPECT_EQ(GameData::share()->coins, 10);
    openShop();
    EXPECT_EQ(GameData::share()->coins, 510);
    EXPECT_EQ(resultText(), "Thank you! Your coins are here.");
    host->frames(5);
    EXPECT_EQ(GameData::share()->coins, 510);
    shop()->removeFromParentAndCleanup(true);
    openShop();
    EXPECT_EQ(GameData::share()->coins, 510);
    EXPECT_EQ(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
}

TEST_F(ShopScene, TheFreeCoinIsPaidOncePerWatchedVideo) {
    start(10, 0);
    openShop();
    // A watched status nobody in the shop asked for (a replay video) pays nothing.
    rewardStatus(1);
    host->frames(5);
    EXPECT_EQ(GameData::share()->coins, 10);

    rewardStatus(-1);
    rewardReady(true);
    host->frames(1);
    tapButton(3);
    EXPECT_EQ(javaCalls("onCB_ShowReward()"), 1);
    EXPECT_EQ(effects("pop01.mp3"), 1);
    host->frames(5);
    EXPECT_EQ(GameData::share()->coins, 10);
    // The Java side reports the watched video, and keeps repeating it.
    rewardStatus(1);
    host->frames(10);
    EXPECT_EQ(GameData::share()->coins, 11);
    EXPECT_EQ(backdrop()->toolUpdates, 1);
    EXPECT_EQ(effects("click.mp3"), 1);
    GameData stored;
    stored.Load();
    EXPECT_EQ(stored.coins, 11);
}

TEST_F(ShopScene, TheIdleFrameAsksTheJavaSideTwice) {
    start(10, 5);
    openShop();
    const std::size_t before = java->calls.size();
    host->frames(10);
    EXPECT_EQ(java->calls.size() - before, 20u);
    EXPECT_EQ(javaCalls("onCB_HasReward()") + javaCalls("onCB_RewardStatus()"), static_cast<int>(java->calls.size()));
}

TEST_F(ShopScene, ACancelledTouchBuysNothing) {
    start(40, 0);
    openShop();
    MenuItem* hammer = button(1);
    const Vec2 at = hammer->convertToWorldSpace(Vec2(125, 38));
    host->touchDown(at.x, at.y);
    host->touchCancel(at.x, at.y);
    host->frames(1);
    EXPECT_EQ(GameData::share()->coins, 40);
}

TEST_F(ShopScene, TheResultAlertKeepsTheMenuAlone) {
    start(40, 5);
    openShop();
    tapButton(4);
    paymentFails(u"no");
    host->frames(1);
    ASSERT_NE(resultText(), "");
    // A tap on the hammer row while the alert is up buys nothing.
    tapButton(1);
    EXPECT_EQ(GameData::share()->coins, 40);
    // Nothing beneath the shop hears touches either: the close button under the alert stays.
    EXPECT_NE(shop(), nullptr);
}

TEST_F(ShopScene, TheWaitingIndicatorBlocksEveryButton) {
    start(40, 5);
    openShop();
    tapButton(4);
    tapButton(1);
    tapButton(ShopLayer::kTagClose);
    host->frames(30);
    EXPECT_EQ(GameData::share()->coins, 40);
    EXPECT_NE(shop(), nullptr);
}

TEST_F(ShopScene, TheCloseButtonSlidesTheShopAway) {
    start(40, 0);
    openShop();
    tapButton(ShopLayer::kTagClose);
    EXPECT_EQ(effects("sound/select.mp3"), 2);  // opening and closing
    host->wait(0.2);
    tapButton(1);  // during the slide: nothing more is bought
    EXPECT_EQ(GameData::share()->coins, 40);
    host->wait(0.2);
    EXPECT_EQ(shop(), nullptr);
}

}  // namespace
