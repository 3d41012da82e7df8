// The main menu with its real dialogs: the achievement list and the shop open as
// children under their tags, the back key closes each, the shop's purchases reach the
// wooden bar, and the reward mark on the achievement button follows the model frame
// by frame.
#include "MainMenuFixture.h"

#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/RecordingAudio.h"
#include "menus/MainLayer.h"
#include "progress/AchiLayer.h"
#include "progress/AchievementInfo.h"
#include "progress/ShopLayer.h"
#include "storage/GameData.h"

using namespace engine;

// Nodes are looked up by tag on each call, so a result holds for that moment only; a pointer kept
// across a back press may name a dialog already removed.
class MainMenuDialogsTest : public MainMenuFixture {
protected:
    // The default start stores today's date as the last gift's, so the check finds nothing due. It
    // must be gone before a test presses back, because while it is present the key only clicks and
    // closes nothing.
    void startQuietMenu() {
        start();
        waitForMenu();
        host->wait(1.0);  // the gift's check is over (nothing due)
        ASSERT_EQ(menu()->getChildByTag(MainLayer::kTagDailyBonus), nullptr);
    }
    Node* child(int tag) const { return menu()->getChildByTag(tag); }
    Node* coinsItem() const { return menu()->coinCountLabel()->getParent(); }
    // Null when the button is missing and also when it carries no mark yet, so check the result
    // before asking for its position or visibility.
    Node* mark() const {
        MenuItem* button = item(MainLayer::kTagAchievementButton);
        return button ? button->getChildByTag(MainLayer::kTagRewardMark) : nullptr;
    }
};

TEST_F(MainMenuDialogsTest, AchievementListOpensAndTheBackKeyClosesIt) {
    startQuietMenu();
    tapNode(item(MainLayer::kTagAchievementButton));
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    ASSERT_NE(dynamic_cast<AchiLayer*>(child(MainLayer::kTagAchievements)), nullptr) << host->dumpTree();
    host->wait(0.4);
    host->back();
    EXPECT_EQ(child(MainLayer::kTagAchievements), nullptr);
    EXPECT_EQ(child(MainLayer::kTagExitPrompt), nullptr) << "the press only closed the list";
    // With the list gone, the same key now brings up the exit prompt, which shows that the first
    // press was spent on the list alone.
    host->back();
    EXPECT_NE(child(MainLayer::kTagExitPrompt), nullptr);
}

TEST_F(MainMenuDialogsTest, ShopOpensFromEachToolOfTheBarAndTheBackKeyClosesIt) {
    startQuietMenu();
    for (LabelBMFont* label : {menu()->hammerCountLabel(), menu()->handsawCountLabel(), menu()->coinCountLabel()}) {
        // The count keeps growing over the three passes, so each one checks for a rise of one
        // instead of a fixed total.
        const int selects = effects("sound/select.mp3");
        tapNode(label->getParent());
        EXPECT_EQ(effects("sound/select.mp3"), selects + 1);
        ASSERT_NE(dynamic_cast<ShopLayer*>(child(MainLayer::kTagShop)), nullptr) << host->dumpTree();
        host->wait(0.4);
        host->back();
        EXPECT_EQ(child(MainLayer::kTagShop), nullptr);
        EXPECT_EQ(child(MainLayer::kTagExitPrompt), nullptr);
    }
}

TEST_F(MainMenuDialogsTest, RewardMarkComesAndGoesInTheFrameTheModelChanges) {
    startQuietMenu();
    ASSERT_NE(mark(), nullptr) << "the mark is made on the first frame of the menu";
    EXPECT_EQ(mark()->getPosition(), Vec2(50, 87));
    EXPECT_FALSE(mark()->isVisible());

    AchievementInfo* info = AchievementInfo::Share();
    AchievementData* first = info->GetAchievement(1);
    ASSERT_NE(first, nullptr);
    // Adding the whole current target in one call is enough to make the reward claimable, whatever
    // number the target is.
    ASSERT_TRUE(info->Count(1, first->CurrentTarget()));
    ASSERT_NE(info->HasReward(), nullptr);
    // No frame may be stepped between the count and this check, since the mark changes only when
    // the menu next runs.
    EXPECT_FALSE(mark()->isVisible()) << "not before the next frame";
    host->frames(1);
    EXPECT_TRUE(mark()->isVisible()) << "in the frame the reward became claimable";

    EXPECT_GT(info->ClaimReward(1), 0);
    ASSERT_EQ(info->HasReward(), nullptr);
    host->frames(1);
    EXPECT_FALSE(mark()->isVisible()) << "gone in the frame no reward is left";
}
