// The reached-achievement popup over a plain scene: what it shows, one press pays once,
// a popup for an achievement without a pending reward, the banner while it is shown.
#include "ListFixture.h"
#include "bridge/ObjCalls.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "progress/AchiNotifyLayer.h"
#include "progress/AchievementInfo.h"
#include "support/NodeChildren.h"

// The popup removes itself once it has slid away, so the fixture holds it through a weak pointer;
// a null popupRef.get() is how the tests see that it is gone.
class AchiPopupTest : public ListFixture {
protected:
    // The popup joins the stage before it is given its id. If creation fails this returns null and
    // popupRef keeps its earlier value.
    AchiNotifyLayer* showPopup(int id) {
        AchiNotifyLayer* popup = AchiNotifyLayer::create();
        if (!popup) return nullptr;
        stage()->addChild(popup, 5, 13);
        popup->SetAchievement(id);
        popupRef = popup;
        return popup;
    }
    // The menu item is tagged with the achievement id, so the lookup goes by id. The result is
    // null when the popup is gone, has no menu or has no such button.
    engine::MenuItem* rewardButton(int id) const {
        AchiNotifyLayer* popup = popupRef.get();
        engine::Node* menu = popup ? popup->getChildByTag(AchiNotifyLayer::kTagMenu) : nullptr;
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(id)) : nullptr;
    }
    engine::WeakPtr<AchiNotifyLayer> popupRef;
};

TEST_F(AchiPopupTest, SlidesUpWithTheAchievementAndItsReward) {
    for (const char* language : {"EN", "TC"}) {
        SCOPED_TRACE(language);
        startStage(language);
        achievement(7)->current = 20;  // first target 20: pending
        ASSERT_NE(showPopup(7), nullptr);
        EXPECT_EQ(effects("click.mp3"), 1);
        EXPECT_EQ(popupRef.get()->getPosition().y, AchiNotifyLayer::kHiddenY);
        EXPECT_FALSE(ObjCalls::AdsBannerIsVisibled());
        host->wait(0.3);
        EXPECT_EQ(popupRef.get()->getPosition().y, 0.0f);
        engine::MenuItem* button = rewardButton(7);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPosition(), engine::Vec2(512, 45));
        // The labels are children of the menu items, not of the menu itself. Their texts are
        // gathered and searched, so the order of the labels does not matter.
        std::vector<std::string> texts;
        engine::Node* menu = popupRef.get()->getChildByTag(AchiNotifyLayer::kTagMenu);
        for (engine::Node* item : menu->getChildren())
            for (auto* label : childrenOfType<engine::LabelBMFont>(item)) texts.push_back(label->getString());
        EXPECT_NE(std::find(texts.begin(), texts.end(), achievement(7)->name + " 20"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(language[0] == 'E' ? "Collect" : "領取")),
                  texts.end());
        host.reset();
        // Run by hand so the next language starts on a fresh stage. The framework calls TearDown
        // again after the test body, so it has to bear running twice.
        TearDown();
    }
}

TEST_F(AchiPopupTest, OnePressPaysOnceAndSlidesAway) {
    startStage();
    // Although three stages are reached, one press pays for stage 0 alone: 2 coins, and the stage
    // moves from 0 to 1.
    achievement(9)->current = 500;  // stages 0, 1 and 2 reached
    ToolsObserver observer;
    const int before = coins();
    showPopup(9);
    host->wait(0.4);
    engine::MenuItem* button = rewardButton(9);
    tapNode(button);
    EXPECT_EQ(coins(), before + 2);
    EXPECT_EQ(observer.posts, 1);
    EXPECT_EQ(achievement(9)->stage, 1);
    // A second press while the strip slides away pays nothing more.
    host->frames(3);
    tapNode(button);
    EXPECT_EQ(coins(), before + 2);
    EXPECT_EQ(observer.posts, 1);
    // With the 3 frames above this makes 17, when the popup still exists and the banner is still
    // hidden; after 2 more both have changed.
    host->frames(14);
    ASSERT_NE(popupRef.get(), nullptr);
    EXPECT_FALSE(ObjCalls::AdsBannerIsVisibled());
    host->frames(2);
    EXPECT_EQ(popupRef.get(), nullptr);
    EXPECT_TRUE(ObjCalls::AdsBannerIsVisibled());
}

TEST_F(AchiPopupTest, WithoutAPendingRewardItShowsNothingAndGoes) {
    startStage();
    // Id 6 exists but has no progress; 0 and 99 match no achievement. All three end the same way:
    // no menu, no sound, and the popup gone within 0.35 s.
    for (int id : {6, 0, 99}) {
        SCOPED_TRACE(id);
        ASSERT_NE(showPopup(id), nullptr);
        EXPECT_EQ(popupRef.get()->getChildByTag(AchiNotifyLayer::kTagMenu), nullptr);
        EXPECT_EQ(effects("click.mp3"), 0);
        host->wait(0.35);
        EXPECT_EQ(popupRef.get(), nullptr);
    }
}

// Claimed elsewhere meanwhile: the press pays nothing, the popup still goes.
TEST_F(AchiPopupTest, ARewardClaimedMeanwhilePaysNothing) {
    startStage();
    achievement(10)->current = 20;
    ToolsObserver observer;
    const int before = coins();
    showPopup(10);
    host->wait(0.4);
    // Claims directly while the popup's button is still up. These 2 coins are the only ones paid,
    // so the total stays at before + 2 after the press.
    EXPECT_EQ(AchievementInfo::Share()->ClaimReward(10), 2);
    EXPECT_EQ(observer.posts, 1) << "the claim elsewhere tells the screens once";
    tapNode(rewardButton(10));
    EXPECT_EQ(coins(), before + 2);
    EXPECT_EQ(observer.posts, 1) << "the press paid nothing, so it tells nothing";
    host->wait(0.35);
    EXPECT_EQ(popupRef.get(), nullptr);
}
