// Headless pictures of the board for a look by eye: after the drop-in, with a group
// selected, and in the middle of a collapse. The files go to the test's build folder.
#include "PlayFixture.h"
#include "engine/Image.h"
#include "play/GameLayer.h"
#include "play/Star.h"

namespace {

// A fixed board with a few large groups, so the pictures show every effect.
const std::vector<std::string> kShowBoard = {
    "1122334455", "1122334455", "5511223344", "5511223344", "4455112233",
    "4455112233", "3344551122", "3344551122", "2233445511", "2233445511"};

// Mean brightness of the picture (0..255), to catch a black or empty frame.
double brightness(const engine::Image& image) {
    double sum = 0;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < pixels; ++i)
        sum += (image.rgba[i * 4] + image.rgba[i * 4 + 1] + image.rgba[i * 4 + 2]) / 3.0;
    return pixels ? sum / static_cast<double>(pixels) : 0;
}

}  // namespace

class ScreenshotTest : public PlayFixture {};

TEST_F(ScreenshotTest, SelectionAndMidCollapse) {
    startWithBoard(kShowBoard);
    host->wait(2.6);
    EXPECT_TRUE(host->screenshot("board_drop_in.png"));
    finishDropIn();
    EXPECT_TRUE(host->screenshot("board_landed.png"));

    tapCell(2, 2);
    host->frames(10);
    const engine::Image selected = host->capture();
    EXPECT_GT(brightness(selected), 60.0);
    EXPECT_TRUE(host->screenshot("board_selection.png"));
    // The selected tile is drawn where its cell is.
    const engine::Color4B onTile = host->pixelAtDesign(cellCentre(2, 2).x - 24, cellCentre(2, 2).y);
    EXPECT_GT(onTile.a, 0);

    tapCell(2, 2);
    host->frames(9);  // 0.15 s into the collapse
    EXPECT_TRUE(host->screenshot("board_mid_collapse.png"));
    host->wait(0.6);
    EXPECT_TRUE(host->screenshot("board_after_collapse.png"));
}

TEST_F(ScreenshotTest, TallScreenKeepsTheBoardInTheCentredBox) {
    startGame(1767268800.0, 540, 1170);  // 1080 x 2340 at half size
    const engine::Size design = layer()->visibleSize();
    EXPECT_FLOAT_EQ(design.width, 640.0f);
    EXPECT_NEAR(design.height, 1386.67f, 0.01f);
    EXPECT_NEAR(layer()->boardOrigin().y, (design.height - 1136) / 2 + 200, 0.01f);
    finishDropIn();
    tapCell(4, 4);
    host->frames(10);
    EXPECT_TRUE(host->screenshot("board_tall_screen.png"));
}
