// Pictures of the achievement screens for a look by eye: the list scrolled to the
// middle and the popup over a board, in both languages, on a 640 x 1136 and a tall
// 1080 x 2340 screen. The files go to the test's build folder.
#include <string>

#include "ListFixture.h"
#include "play/GameLayer.h"
#include "play/PlayFixture.h"
#include "progress/AchiLayer.h"
#include "progress/AchiNotifyLayer.h"
#include "progress/AchievementInfo.h"
#include "util/LocalizedString.h"

namespace {

struct Shot {
    const char* language;  // the list's code
    const char* locale;    // the device language the game starts with
    int width;
    int height;
    std::string suffix() const {
        return std::string(language) + "_" + std::to_string(width) + "x" + std::to_string(height);
    }
};

const Shot kShots[] = {
    {"EN", "en_US", 640, 1136},
    {"TC", "zh_TW", 640, 1136},
    {"EN", "en_US", 1080, 2340},
    {"TC", "zh_TW", 1080, 2340},
};

std::string shotName(const Shot& shot) { return shot.suffix(); }

}  // namespace

class ListScreenshot : public ListFixture, public ::testing::WithParamInterface<Shot> {};

TEST_P(ListScreenshot, ScrolledToTheMiddle) {
    const Shot& shot = GetParam();
    startStage(shot.language, shot.width, shot.height);
    // Every kind of row among those in sight: pending, in progress, completed, untouched.
    for (int id = 4; id <= 12; ++id) achievement(id)->current = id * 37;
    achievement(6)->stage = 5;
    achievement(7)->stage = 2;
    achievement(8)->stage = 4;
    achievement(8)->current = 2000000;
    achievement(10)->stage = 1;
    AchiLayer* layer = openList();
    ASSERT_NE(layer, nullptr);
    host->wait(0.4);
    engine::TableView* table = layer->tableView();
    const float middle = (table->minContainerOffset().y + table->maxContainerOffset().y) / 2;
    table->setContentOffset(engine::Vec2(0, middle));
    host->frames(1);
    EXPECT_TRUE(host->screenshot("achi_list_" + shot.suffix() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, ListScreenshot, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& info) { return shotName(info.param); });

class PopupScreenshot : public PlayFixture, public ::testing::WithParamInterface<Shot> {
protected:
    // The start picks the language only when no string table is loaded yet.
    void SetUp() override { LocalizedString::Destroy(); }
    void TearDown() override {
        PlayFixture::TearDown();
        LocalizedString::Destroy();
    }
};

TEST_P(PopupScreenshot, OverABoard) {
    const Shot& shot = GetParam();
    language = shot.locale;
    startGame(1767268800.0, shot.width, shot.height);
    // The longest name with a three-digit target.
    AchievementData* due = AchievementInfo::Share()->GetAchievement(3);
    ASSERT_NE(due, nullptr);
    due->stage = 2;
    due->current = 20;
    finishDropIn();
    // The 1 s check finds it, then the strip slides up for 0.3 s.
    host->wait(1.5);
    engine::Node* popup = layer()->getChildByTag(GameLayer::kTagAchievementPopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPosition().y, 0.0f);
    EXPECT_TRUE(host->screenshot("achi_popup_" + shot.suffix() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, PopupScreenshot, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& info) { return shotName(info.param); });
