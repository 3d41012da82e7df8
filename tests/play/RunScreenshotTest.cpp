// Pictures of the run's screens for a look by eye, in English and Traditional Chinese,
// on a 640 x 1136 screen and a tall 1080 x 2340 one: the heads-up display with a
// selection, the pause dialog, the clearing with its bonus label, the win panel, the
// failure panel (its picture faded in) and the level intro. Files: run_<screen>_<lang>_<h>.png
// next to the test binary. The test run takes English on the small screen and Chinese on
// the tall one; HUEDROP_ALL_SCREENSHOTS=1 takes every language on both.
#include "PlayFixture.h"
#include "play/GameLayer.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "support/ScreenSizes.h"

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

using shots::Screen;

}  // namespace

class RunScreenshotTest : public PlayFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override { language = GetParam().language; }
    std::string name(const char* screen) const {
        return shots::fileName("run", screen, GetParam());
    }
    void start(const std::vector<std::string>& board, int level, int score) {
        startGame(1767268800.0, GetParam().width, GetParam().height);
        storeBoard(board);
        GameData* data = GameData::share();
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

INSTANTIATE_TEST_SUITE_P(Screens, RunScreenshotTest, ::testing::ValuesIn(shots::screensToShoot()), shots::testName);
