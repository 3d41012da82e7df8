// The achievement list on the headless host: its rows in both languages, claiming a
// reward from a row, scrolling with reused cells, closing, and that it is modal.
#include <algorithm>

#include "ListFixture.h"
#include "engine/FileUtils.h"
#include "shell/ZipResourceFileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "progress/AchiLayer.h"
#include "progress/AchievementCell.h"
#include "progress/AchievementInfo.h"
#include "storage/GameData.h"

namespace {

struct Language {
    const char* code;
    const char* reward;
    const char* done;
    const char* firstName;
    const char* lastName;
};

const Language kLanguages[] = {
    {"EN", "Collect", "Done!", "Climber", "Paw Prints"},
    {"TC", "領取", "已完成", "步步高升", "小腳印"},
};

bool shown(const engine::Node* node) { return hosts::HeadlessHost::isVisible(node); }

}  // namespace

class AchiListTest : public ListFixture, public ::testing::WithParamInterface<Language> {};

// Row 0 (top) shows id 1; pending, in-progress and completed rows show what they should.
TEST_P(AchiListTest, FifteenRowsWithTheTextsOfTheirState) {
    const Language& lang = GetParam();
    startStage(lang.code);
    // Id 2 (targets 1, 5, 20, 50, 100): stage 2 with 30 counted is pending.
    achievement(2)->stage = 2;
    achievement(2)->current = 30;
    // Id 3 in progress at stage 1 (target 5); id 4 completed.
    achievement(3)->stage = 1;
    achievement(3)->current = 3;
    achievement(4)->stage = 5;
    AchiLayer* layer = openList();
    ASSERT_NE(layer, nullptr);
    host->wait(0.4);
    EXPECT_EQ(layer->getPosition().y, 0.0f);

    engine::TableView* table = layer->tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getContentSize2().height, 15 * 120.0f);
    EXPECT_EQ(table->getViewSize().height, 896.0f);
    // Only the rows in sight exist: 896 / 120 is 7.5 rows.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 8u);

    AchievementCell* first = row(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 0);
    EXPECT_EQ(first->nameLabel()->getString(), std::string(lang.firstName));
    EXPECT_EQ(first->progressLabel()->getString(), "0/2");
    EXPECT_TRUE(shown(first->progressLabel()));
    EXPECT_FALSE(shown(first->rewardButton()));
    EXPECT_TRUE(shown(first->iconSprite()));
    // The top row lies just below the title bar.
    EXPECT_NEAR(hosts::HeadlessHost::worldPosition(first).y, 1136 - 120 - 120, 0.01);

    AchievementCell* pending = row(1);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->nameLabel()->getString(), achievement(2)->name + " 20");
    EXPECT_TRUE(shown(pending->rewardButton()));
    EXPECT_EQ(pending->rewardButton()->getTag(), 2);
    EXPECT_EQ(pending->captionLabel()->getString(), std::string(lang.reward));
    EXPECT_EQ(pending->amountLabel()->getString(), "10");
    EXPECT_FALSE(shown(pending->progressLabel()));

    EXPECT_EQ(row(2)->progressLabel()->getString(), "3/5");
    EXPECT_FALSE(shown(row(2)->rewardButton()));
    EXPECT_EQ(row(3)->progressLabel()->getString(), std::string(lang.done));
    EXPECT_FALSE(shown(row(3)->rewardButton()));

    // Texts stay inside their places: names 220 wide at most, captions inside the button.
    for (int i = 0; i < 4; ++i) EXPECT_LE(row(i)->nameLabel()->getBoundingBox().size.width, 220.5f) << i;
    EXPECT_LE(pending->captionLabel()->getBoundingBox().size.width, 120.5f);

    // The bottom row is id 15.
    table->setContentOffset(table->maxContainerOffset());
    AchievementCell* last = row(14);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nameLabel()->getString(), std::string(lang.lastName));
    EXPECT_EQ(row(0), nullptr);
    EXPECT_LE(table->getContainer()->getChildrenCount(), 9u);
}

// Claiming from a row pays the stage reward once, posts "ON_UPDATE_TOOLS" once and
// switches the row to its next stage.
TEST_P(AchiListTest, ClaimFromARowPaysOnceAndShowsTheNextStage) {
    startStage(GetParam().code);
    achievement(2)->stage = 2;
    achievement(2)->current = 30;
    ToolsObserver observer;
    const int before = coins();
    openList();
    host->wait(0.4);
    engine::MenuItem* button = row(1)->rewardButton();
    tapNode(button);
    host->frames(1);
    EXPECT_EQ(coins(), before + 10);
    EXPECT_EQ(observer.posts, 1);
    EXPECT_EQ(effects("click.mp3"), 1);
    EXPECT_EQ(achievement(2)->stage, 3);
    EXPECT_EQ(row(1)->progressLabel()->getString(), "30/50");
    EXPECT_TRUE(shown(row(1)->progressLabel()));
    EXPECT_FALSE(shown(row(1)->rewardButton()));
    // Where the button was, a second tap pays nothing.
    tapNode(button);
    host->frames(1);
    EXPECT_EQ(coins(), before + 10);
    EXPECT_EQ(observer.posts, 1);
    // The claim is stored: coins and stage.
    GameData::share()->Load();
    AchievementInfo::Share()->Load();
    EXPECT_EQ(coins(), before + 10);
    EXPECT_EQ(achievement(2)->stage, 3);
}

TEST_P(AchiListTest, ClaimingTheLastStageShowsTheCompletedMark) {
    startStage(GetParam().code);
    achievement(5)->stage = 4;
    achievement(5)->current = 5000;
    ToolsObserver observer;
    const int before = coins();
    openList();
    host->wait(0.4);
    tapNode(row(4)->rewardButton());
    host->frames(1);
    EXPECT_EQ(coins(), before + 50);
    EXPECT_EQ(achievement(5)->stage, 5);
    EXPECT_EQ(row(4)->progressLabel()->getString(), std::string(GetParam().done));
    EXPECT_EQ(observer.posts, 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, AchiListTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

class AchiListBehaviour : public ListFixture {};

// Dragging scrolls; rows that leave come back as the rows that enter.
TEST_F(AchiListBehaviour, ScrollingReusesCells) {
    startStage();
    achievement(12)->current = 25;  // pending, below the first screen
    openList();
    host->wait(0.4);
    std::vector<engine::Node*> seen;
    auto note = [&] {
        for (engine::Node* c : list.get()->tableView()->getContainer()->getChildren())
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    };
    note();
    host->touchDown(320, 300);
    for (int y = 300; y <= 900; y += 20) {
        host->touchMove(320, static_cast<float>(y));
        host->frames(1);
        note();
    }
    host->touchUp(320, 900);
    host->frames(1);
    AchievementCell* twelve = row(11);
    ASSERT_NE(twelve, nullptr) << "the drag did not scroll far enough";
    EXPECT_TRUE(shown(twelve->rewardButton()));
    EXPECT_EQ(twelve->rewardButton()->getTag(), 12);
    EXPECT_EQ(row(0), nullptr);
    // At most nine rows are ever in sight at once: no more cells than that were made.
    EXPECT_LE(seen.size(), 9u);
    // The drag ended over the list: nothing was claimed.
    EXPECT_EQ(achievement(12)->stage, 0);
}

// A button scrolled half under the title bar can be pressed only where it shows.
TEST_F(AchiListBehaviour, AButtonUnderTheTitleBarIsPressedOnlyWhereItShows) {
    startStage();
    achievement(1)->current = 2;  // row 0 pending
    const int before = coins();
    openList();
    host->wait(0.4);
    engine::TableView* table = list.get()->tableView();
    table->setContentOffset(table->getContentOffset() + engine::Vec2(0, 60));
    host->frames(1);
    const engine::Vec2 centre = hosts::HeadlessHost::worldPosition(row(0)->rewardButton());
    ASSERT_NEAR(centre.y, 1016, 0.01);  // the view's top edge
    host->tap(centre.x, 1040);  // on the bar, over the hidden half
    host->frames(1);
    EXPECT_EQ(coins(), before);
    host->tap(centre.x, 995);  // on the half in sight
    host->frames(1);
    EXPECT_EQ(coins(), before + 2);
}

TEST_F(AchiListBehaviour, CloseSlidesUpAndRemovesTheList) {
    startStage();
    openList();
    host->wait(0.4);
    const engine::Node* menu = list.get()->getChildByTag(AchiLayer::kTagMenu);
    ASSERT_NE(menu, nullptr);
    engine::Node* close = nullptr;
    for (engine::Node* item : menu->getChildren())
        if (dynamic_cast<engine::MenuItemLabel*>(item)) close = item;
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(hosts::HeadlessHost::worldPosition(close), engine::Vec2(590, 1086));
    tapNode(close);
    EXPECT_EQ(effects("sound/select.mp3"), 1);
    host->frames(17);
    ASSERT_NE(list.get(), nullptr);
    EXPECT_GT(list.get()->getPosition().y, 1000.0f);
    host->frames(2);
    EXPECT_EQ(list.get(), nullptr);
}

// The list claims every touch; nothing reaches the screen beneath.
TEST_F(AchiListBehaviour, TouchesDoNotReachTheScreenBeneath) {
    startStage();
    host->tap(320, 568);
    EXPECT_EQ(stage()->touches, 1) << "the screen beneath takes touches while no list is open";
    openList();
    host->wait(0.4);
    for (const engine::Vec2& p : {engine::Vec2(320, 568), engine::Vec2(20, 20), engine::Vec2(320, 1100)}) host->tap(p);
    host->frames(1);
    EXPECT_EQ(stage()->touches, 1);
    EXPECT_NE(list.get(), nullptr);
}

TEST_F(AchiListBehaviour, EmptyCatalogueShowsNoRows) {
    startStage();
    AchievementInfo::Destroy();
    engine::FileUtils::getInstance()->setResourceRoot("/nonexistent");
    if (auto* files = dynamic_cast<ZipResourceFileUtils*>(engine::FileUtils::getInstance()))
        files->removeZipResource("Resources.zip");
    // Names resolve against the missing root and no archive: the catalogue is empty.
    AchievementInfo::Create();
    openList();
    host->wait(0.4);
    EXPECT_EQ(list.get()->tableView()->getContainer()->getChildrenCount(), 0u);
}
