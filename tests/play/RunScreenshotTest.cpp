// Pictures of the run's screens for a look by eye, in English and Traditional Chinese,
// on a 640 x 1136 screen and a tall 1080 x 2340 one: the heads-up display with a
// selection, the pause dialog, the clearing with its bonus label, the win panel, the
// failure panel (its picture faded in) and the level intro. Files: run_<screen>_<lang>_<h>.png
// next to the test binary. The test run takes English on the small screen and Chinese on
// the tall one; HUEDROP_ALL_SCREENSHOTS=1 takes every language on both.
#include <cstdlib>

#include "PlayFixture.h"
#include "play/GameLayer.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"

namespace {

const std::vector<std::string> kShowBoard = {
    "1122334455", "1122334455", "5511223344", "5511223344", "4455112233",
    "4455112233", "3344551122", "3344551122", "2233445511", "2233445511"};
// Removing the 3s leaves twelve tiles without a move.
const std::vector<std::string> kTwelveLeft = {
    "..........", "..........", "..........", "..........", "..........", "..........", "..........",
    "33........", "21........", "1212121212"};
const std::vector<std::string> kPairOnly = {
    "..........", "..........", "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "33........"};

struct Screen {
    const char* language;
    const char* tag;
    int width, height;
};

}  // namespace

class RunScreenshotTest : public PlayFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override { language = GetParam().language; }
    std::string name(const char* screen) const {
        return std::string("run_") + screen + "_" + GetParam().tag + "_" + std::to_string(GetParam().height) + ".png";
    }
    void start(const std::vector<std::string>& board, int level, int score) {
        startGame(1767268800.0, GetParam().width, GetParam().height);
        const rules::Grid grid = gridFrom(board);
        int cells[100];
        for (int i = 0; i < 100; ++i) cells[i] = grid[i / 10][i % 10];
        int icons[12];
        for (int i = 0; i < 12; ++i) icons[i] = i;
        GameData* data = GameData::share();
        data->SetMapData(cells);
        data->SaveIcon(icons);
        data->have_map = true;
        data->last_score = score;
        data->high_score = 12345;
        data->Save();
        manager.goToGameScene(level, false);
        host->frames(1);
        finishDropIn();
    }
    SceneManager manager;
};

TEST_P(RunScreenshotTest, HudPauseClearingPanelsAndIntro) {
    start(kShowBoard, 2, 4560);
    tapCell(2, 2);
    host->frames(10);
    EXPECT_TRUE(host->screenshot(name("hud")));
    layer()->menuCallbackPause(layer());
    host->wait(0.3);
    EXPECT_TRUE(host->screenshot(name("pause")));
    TearDown();

    start(kTwelveLeft, 0, 990);  // twelve leftovers give no bonus: 1010 passes 1000
    tapCell(2, 0);
    tapCell(2, 0);
    for (int i = 0; i < 60 * 3 && layer()->board().tileCount() > 9; ++i) host->frames(1);
    host->frames(4);
    EXPECT_TRUE(host->screenshot(name("clearing")));
    ASSERT_TRUE(waitForResult());
    host->wait(2.0);
    EXPECT_TRUE(host->screenshot(name("win")));
    TearDown();

    start(kPairOnly, 3, 0);
    tapCell(0, 0);
    tapCell(0, 0);
    ASSERT_TRUE(waitForResult());
    host->wait(5.6);
    EXPECT_TRUE(host->screenshot(name("failure")));
    TearDown();

    startGame(1767268800.0, GetParam().width, GetParam().height);
    manager.goToBetweenScene(3, true);
    host->wait(1.7);
    EXPECT_TRUE(host->screenshot(name("intro")));
}

std::vector<Screen> screens() {
    std::vector<Screen> all = {Screen{"en_US", "EN", 640, 1136}, Screen{"zh_TW", "TC", 1080, 2340}};
    const char* every = std::getenv("HUEDROP_ALL_SCREENSHOTS");
    if (every && std::string(every) == "1") {
        all.push_back(Screen{"zh_TW", "TC", 640, 1136});
        all.push_back(Screen{"en_US", "EN", 1080, 2340});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, RunScreenshotTest, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::string(info.param.tag) + "_" + std::to_string(info.param.height);
                         });
