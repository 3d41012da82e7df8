// The main menu's back key: the decision table on its own, then on the screen with each
// dialog open, the exit prompt's 3 s, the medium ad while it is up, and the quit.
#include "MainMenuFixture.h"

#include <vector>

#include "bridge/FakeJava.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RecordingAudio.h"
#include "menus/BackKeyRule.h"
#include "menus/MainLayer.h"
#include "util/LocalizedString.h"

using namespace engine;

TEST(MainBackKeyRule, EveryCombinationOfOpenDialogs) {
    // The daily gift holds the key, then the shop, then the achievement list, then the prompt.
    for (int bits = 0; bits < 16; ++bits) {
        MainMenuDialogs open;
        open.dailyBonus = bits & 1;
        open.shop = bits & 2;
        open.achievements = bits & 4;
        open.exitPrompt = bits & 8;
        MainBackKey expected = MainBackKey::ShowExitPrompt;
        if (open.dailyBonus) expected = MainBackKey::Nothing;
        else if (open.shop) expected = MainBackKey::CloseShop;
        else if (open.achievements) expected = MainBackKey::CloseAchievements;
        else if (open.exitPrompt) expected = MainBackKey::Quit;
        EXPECT_EQ(DecideMainBackKey(open), expected) << "bits " << bits;
    }
}

class MainBackKeyTest : public MainMenuFixture {
protected:
    // A dialog stand-in under the tag the menu looks for.
    Layer* openDialog(int tag) {
        Layer* dialog = Layer::create();
        menu()->addChild(dialog, 0, tag);
        return dialog;
    }
    bool has(int tag) const { return menu()->getChildByTag(tag) != nullptr; }
    void waitForGiftCheckToEnd() {
        for (int i = 0; i < 200 && has(MainLayer::kTagDailyBonus); ++i) host->frames(1);
        ASSERT_FALSE(has(MainLayer::kTagDailyBonus));
    }
};

TEST_F(MainBackKeyTest, FirstPressAsksSecondWithinThreeSecondsQuits) {
    FakeJava java;
    java.addMethod("onMediumAdsVisibled", "(Z)V");
    start();
    waitForMenu();
    waitForGiftCheckToEnd();
    java.calls.clear();
    host->frames(1);
    EXPECT_EQ(java.calls, std::vector<std::string>{"onMediumAdsVisibled(false)"}) << "asked every frame";

    host->back();
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    ASSERT_TRUE(has(MainLayer::kTagExitPrompt));
    Node* prompt = menu()->getChildByTag(MainLayer::kTagExitPrompt);
    EXPECT_EQ(prompt->getZOrder(), 10);
    EXPECT_EQ(prompt->getContentSize(), Size(640, 1136));
    EXPECT_NE(labelWithText(prompt, LocalizedString::Share()->GetString("backMsg")), nullptr);
    java.calls.clear();
    host->frames(1);
    EXPECT_EQ(java.calls, std::vector<std::string>{"onMediumAdsVisibled(true)"}) << "the medium ad while asking";
    EXPECT_FALSE(Director::getInstance()->isEnded());

    host->wait(2.9);
    ASSERT_TRUE(has(MainLayer::kTagExitPrompt));
    host->back();
    EXPECT_TRUE(Director::getInstance()->isEnded()) << "a second press within 3 s quits";
}

TEST_F(MainBackKeyTest, ThePromptGoesAfterThreeSecondsAndAPressAsksAgain) {
    start();
    waitForMenu();
    waitForGiftCheckToEnd();
    host->back();
    host->wait(2.95);
    EXPECT_TRUE(has(MainLayer::kTagExitPrompt));
    host->wait(0.1);
    EXPECT_FALSE(has(MainLayer::kTagExitPrompt)) << "gone 3 s after it came";
    host->back();
    EXPECT_TRUE(has(MainLayer::kTagExitPrompt));
    EXPECT_FALSE(Director::getInstance()->isEnded());
}

TEST_F(MainBackKeyTest, EachOpenDialogTakesThePressFirst) {
    start();
    waitForMenu();
    // While the daily gift decides, the key only clicks.
    ASSERT_TRUE(has(MainLayer::kTagDailyBonus));
    host->back();
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    EXPECT_FALSE(has(MainLayer::kTagExitPrompt));
    waitForGiftCheckToEnd();

    // Shop over achievement list: the shop goes first, then the list, then the prompt.
    openDialog(MainLayer::kTagAchievements);
    openDialog(MainLayer::kTagShop);
    host->back();
    EXPECT_FALSE(has(MainLayer::kTagShop));
    EXPECT_TRUE(has(MainLayer::kTagAchievements));
    EXPECT_FALSE(has(MainLayer::kTagExitPrompt));
    host->back();
    EXPECT_FALSE(has(MainLayer::kTagAchievements));
    EXPECT_FALSE(has(MainLayer::kTagExitPrompt));
    host->back();
    EXPECT_TRUE(has(MainLayer::kTagExitPrompt));

    // A dialog opened while the prompt is up closes before anything quits.
    openDialog(MainLayer::kTagShop);
    host->back();
    EXPECT_FALSE(has(MainLayer::kTagShop));
    EXPECT_FALSE(Director::getInstance()->isEnded());
    EXPECT_EQ(effects("sound/click.mp3"), 5);
}
