// Pictures of the tools for a look by eye, in English and Traditional Chinese on a
// 640 x 1136 screen and a tall 1080 x 2340 one: the bar below the board, the hammer panel
// and the reshuffle panel, and the shop over the play screen. Files:
// tools_<screen>_<lang>_<h>.png next to the test binary. The test run takes English on the
// small screen and Chinese on the tall one; HUEDROP_ALL_SCREENSHOTS=1 takes every language
// on both.
#include "PlayFixture.h"
#include "play/GameLayer.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "support/ScreenSizes.h"

namespace {

const std::vector<std::string> kShowBoard = {
    "1122334455", "1122334455", "5511223344", "5511223344", "4455112233",
    "4455112233", "3344551122", "3344551122", "2233445511", "2233445511"};

using shots::Screen;

}  // namespace

class ToolsScreenshotTest : public PlayFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override { language = GetParam().language; }
    std::string name(const char* screen) const {
        return shots::fileName("tools", screen, GetParam());
    }
};

TEST_P(ToolsScreenshotTest, BarPanelsAndShop) {
    startGame(1767268800.0, GetParam().width, GetParam().height);
    storeBoard(kShowBoard);
    GameData* data = GameData::share();
    data->last_score = 4560;
    data->high_score = 12345;
    // Wide numbers, so the pictures show the counts at their widest.
    data->item_01 = 12;
    data->item_02 = 7;
    data->coins = 1234;
    data->Save();
    SceneManager manager;
    manager.goToGameScene(2, false);
    host->frames(1);
    finishDropIn();
    host->wait(0.4);
    EXPECT_TRUE(host->screenshot(name("bar")));

    layer()->CreateHintMenu(GameLayer::kTagHammerButton);
    host->wait(0.3);
    EXPECT_TRUE(host->screenshot(name("hammer")));
    layer()->menuCallbackCloseTool(layer());
    host->wait(0.3);

    layer()->CreateHintMenu(GameLayer::kTagReshuffleButton);
    host->wait(0.3);
    EXPECT_TRUE(host->screenshot(name("reshuffle")));
    layer()->menuCallbackReflash(layer());
    host->wait(0.85);  // the tiles grow back with their new colours
    EXPECT_TRUE(host->screenshot(name("reshuffle_regrow")));
    host->wait(0.3);

    layer()->menuCallbackOpenShop(layer());
    host->wait(0.4);
    EXPECT_TRUE(host->screenshot(name("shop")));
}

INSTANTIATE_TEST_SUITE_P(Screens, ToolsScreenshotTest, ::testing::ValuesIn(shots::screensToShoot()), shots::testName);
