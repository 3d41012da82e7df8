// Achievements on the play screen: a removed group counts its tiles under the id of its
// icon, a reached stage pops up within a second, the popup pays once, the 1 s check
// offers a reward due without a move, and the level reached is counted.
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "play/GameLayer.h"
#include "play/PlayFixture.h"
#include "progress/AchiNotifyLayer.h"
#include "progress/AchievementInfo.h"
#include "storage/GameData.h"

namespace {

// Colour 1 fills the bottom two rows (20 tiles); colours 2 and 3 make a group of 3
// and a lone pair above. Icons are the identity, so colour t shows icon t - 1 (id t + 3).
const std::vector<std::string> kBoard = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "4545454545", "2223454545", "1111111111", "1111111111"};

class Observer : public engine::Ref {
public:
    Observer() { engine::NotificationCenter::getInstance()->addObserver(this, &Observer::onUpdate, "ON_UPDATE_TOOLS"); }
    ~Observer() override { engine::NotificationCenter::getInstance()->removeObserver(this, "ON_UPDATE_TOOLS"); }
    void onUpdate(engine::Ref*) { ++posts; }
    int posts = 0;
};

}  // namespace

class PlayAchievementTest : public PlayFixture {
protected:
    AchiNotifyLayer* popup() const {
        return dynamic_cast<AchiNotifyLayer*>(layer()->getChildByTag(GameLayer::kTagAchievementPopup));
    }
    AchievementData* achievement(int id) const { return AchievementInfo::Share()->GetAchievement(id); }
};

TEST_F(PlayAchievementTest, RemovingAGroupCountsItsTilesAndPopsUpTheReachedStage) {
    startWithBoard(kBoard);
    finishDropIn();
    ASSERT_EQ(popup(), nullptr);
    // Three tiles of colour 2 (icon 1, id 5): counted, no stage reached.
    tapCell(2, 0);
    tapCell(2, 0);
    EXPECT_EQ(achievement(5)->current, 3);
    host->frames(1);
    EXPECT_EQ(popup(), nullptr);
    // Twenty tiles of colour 1 (icon 0, id 4) reach its first target of 20.
    tapCell(0, 0);
    tapCell(0, 0);
    EXPECT_EQ(achievement(4)->current, 20);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagAchievementPopup)->getZOrder(), 5);
    host->wait(1.0);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getPosition().y, 0.0f);
    engine::Node* menu = popup()->getChildByTag(AchiNotifyLayer::kTagMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->getChildByTag(4), nullptr);
    // Stored at once, in the record's own keys.
    AchievementInfo::Destroy();
    EXPECT_EQ(AchievementInfo::Share()->GetAchievement(4)->current, 20);
    EXPECT_EQ(AchievementInfo::Share()->GetAchievement(5)->current, 3);
}

TEST_F(PlayAchievementTest, APopupClaimPaysTheStageRewardOnce) {
    startWithBoard(kBoard);
    finishDropIn();
    Observer observer;
    const int before = GameData::share()->coins;
    tapCell(0, 0);
    tapCell(0, 0);
    host->wait(0.5);
    ASSERT_NE(popup(), nullptr);
    engine::Node* button = popup()->getChildByTag(AchiNotifyLayer::kTagMenu)->getChildByTag(4);
    ASSERT_NE(button, nullptr);
    const engine::Size s = button->getContentSize();
    const engine::Vec2 at = button->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    host->tap(at);
    host->frames(1);
    host->tap(at);
    EXPECT_EQ(GameData::share()->coins, before + 2);
    EXPECT_EQ(observer.posts, 1);
    EXPECT_EQ(achievement(4)->stage, 1);
    host->wait(0.4);
    EXPECT_EQ(popup(), nullptr);
    // Nothing else is due, so the 1 s check shows nothing new.
    host->wait(1.2);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(PlayAchievementTest, ARewardDueShowsItsPopupWithinASecondOfTheDropIn) {
    startWithBoard(kBoard);
    achievement(13)->current = 25;
    finishDropIn();
    host->wait(1.0);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(popup()->getChildByTag(AchiNotifyLayer::kTagMenu)->getChildByTag(13), nullptr);
}

TEST_F(PlayAchievementTest, ThePlayScreenCountsTheLevelReached) {
    startWithBoard(kBoard, 3);
    EXPECT_EQ(achievement(1)->current, 4);
    // A lower level never lowers it.
    achievement(1)->current = 9;
    GameLayer* lower = GameLayer::create(2, true);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(achievement(1)->current, 9);
}
