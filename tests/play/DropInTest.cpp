// The tiles enter from above, each into its cell after 2.0 s plus 0.1 s a row (odd
// columns one row later); the closing tile lands last and only then turns touch on.
#include "PlayFixture.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "play/GameLayer.h"
#include "play/Star.h"
#include "rules/Deal.h"
#include "play/ContinueScore.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"

namespace {

// Frames after the play screen came in until the tile sits exactly on its cell.
int framesToLand(hosts::HeadlessHost& host, Star* star, engine::Vec2 cell, int limit) {
    // Each pass moves the shared host on by one frame, so the count starts at the call, and a
    // second call carries on where the first one stopped. The comparison is exact, so the tile has
    // to end on the cell itself; running out of frames gives -1.
    for (int frame = 1; frame <= limit; ++frame) {
        host.frames(1);
        if (star->getPosition() == cell) return frame;
    }
    return -1;
}

}  // namespace

class DropInTest : public PlayFixture {};

TEST_F(DropInTest, FullBoardLandsRowByRowAndTheClosingTileTurnsTouchOn) {
    // The first string is the top row, row 9, and the last string is row 0.
    startWithBoard({"5555555555", "4444444444", "3333333333", "2222222222", "1111111111",
                    "5555555555", "4444444444", "3333333333", "2222222222", "1111111111"});
    GameLayer* game = layer();
    const engine::Vec2 o = game->boardOrigin();
    EXPECT_EQ(o, engine::Vec2(0, 200));
    // First drawn 20 rows (even columns) or 21 rows (odd columns) above the cell.
    EXPECT_EQ(tile(0, 0)->getPosition(), o + engine::Vec2(32, 1312));
    // 1376 is 32 + 21 * 64: half a tile to the centre, then 21 rows of 64. The even neighbour's
    // 1312 is 32 + 20 * 64.
    EXPECT_EQ(tile(0, 1)->getPosition(), o + engine::Vec2(96, 1376));
    // Row 9 of an odd column starts 21 rows higher, at row 30.
    EXPECT_EQ(tile(9, 9)->getPosition(), o + engine::Vec2(608, 32 + 30 * 64));
    // The row field already names the cell the tile is heading for, while the tile is still drawn
    // far above it.
    EXPECT_EQ(tile(0, 0)->row, 0);
    EXPECT_EQ(tile(0, 1)->row, 0);
    EXPECT_FALSE(game->isTouchEnabled());
    EXPECT_EQ(game->getChildByTag(GameLayer::kTagTopMenu), nullptr);

    Star* first = tile(0, 0);
    Star* odd = tile(0, 1);
    Star* closing = tile(9, 9);
    Star* evenTop = tile(9, 8);
    int landed00 = -1, landed01 = -1, landed98 = -1, landed99 = -1;
    for (int frame = 1; frame <= 200; ++frame) {
        host->frames(1);
        // The < 0 guard keeps the first frame on the cell; without it the later frames, with the
        // tile at rest, would overwrite the number.
        if (landed00 < 0 && first->getPosition() == cellCentre(0, 0)) landed00 = frame;
        if (landed01 < 0 && odd->getPosition() == cellCentre(0, 1)) landed01 = frame;
        if (landed98 < 0 && evenTop->getPosition() == cellCentre(9, 8)) landed98 = frame;
        // Touch must be on in the landing frame itself and off in the frames before it. Once
        // landed99 is set, neither branch runs again.
        if (landed99 < 0 && closing->getPosition() == cellCentre(9, 9)) {
            landed99 = frame;
            EXPECT_TRUE(game->isTouchEnabled());
        } else if (landed99 < 0) {
            EXPECT_FALSE(game->isTouchEnabled()) << "frame " << frame;
        }
    }
    // 1/60 s frames: 2.0 s, 2.1 s, 2.9 s and 3.0 s.
    EXPECT_EQ(landed00, 120);
    // An odd column counts one row more: row 0 takes 2.0 + 0.1 s, and row 9 below takes 2.0 + 10 *
    // 0.1 s, which is 180 frames.
    EXPECT_EQ(landed01, 126);
    EXPECT_EQ(landed98, 174);
    EXPECT_EQ(landed99, 180);
    // The heads-up containers come with the landing.
    engine::Node* topMenu = game->getChildByTag(GameLayer::kTagTopMenu);
    ASSERT_NE(topMenu, nullptr);
    EXPECT_NE(dynamic_cast<engine::Menu*>(topMenu), nullptr);
    EXPECT_NE(topMenu->getChildByTag(GameLayer::kTagHudItem), nullptr);
}

TEST_F(DropInTest, ClosingTileOfAnEvenColumnStillTakesTheOddColumnTime) {
    // Last non-empty cell in row order is (4, 0): it moves 2.5 s, not 2.4 s.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "1.........", "21........", "12........", "21........", "12........"});
    Star* closing = tile(4, 0);
    ASSERT_NE(closing, nullptr);
    Star* below = tile(3, 1);  // odd column, row 3: 2.4 s
    const int belowFrames = framesToLand(*host, below, cellCentre(3, 1), 200);
    EXPECT_EQ(belowFrames, 144);
    // At frame 144 the ordinary even-column time for row 4 is up as well, so touch still being off
    // shows that the closing tile is on the longer time.
    EXPECT_FALSE(layer()->isTouchEnabled());
    // This call starts at frame 144 and has to return 6. A tile that does not land returns -1,
    // which makes the sum 143 and fails the test.
    EXPECT_EQ(framesToLand(*host, closing, cellCentre(4, 0), 200) + belowFrames, 150);
    EXPECT_TRUE(layer()->isTouchEnabled());
}

TEST_F(DropInTest, TilesShowTheirColourAndIconAtFourFifths) {
    startGame();
    GameLayer* game = layer();
    const rules::Board& board = game->board();
    int tiles = 0;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            Star* star = tile(r, c);
            ASSERT_NE(star, nullptr) << "a dealt board is full";
            EXPECT_GE(star->type, 1);
            EXPECT_LE(star->type, 5);
            EXPECT_EQ(board.grid()[r][c], star->type);
            engine::Node* icon = star->getChildByTag(Star::kIconTag);
            ASSERT_NE(icon, nullptr);
            EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
            EXPECT_EQ(icon->getPosition(), engine::Vec2(star->getContentSize().width / 2,
                                                        star->getContentSize().height / 2));
            EXPECT_EQ(star->getZOrder(), GameLayer::kZTile);
            ++tiles;
        }
    EXPECT_EQ(tiles, 100);
    // The loop looks tiles up by cell and would miss a surplus one; the total on the screen
    // catches it.
    EXPECT_EQ(tilesOnScreen(), 100);
    // The logo waits 2 s and then leaves upwards while the tiles fall.
    engine::Node* logo = game->getChildByTag(GameLayer::kTagLogo);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition(), engine::Vec2(320, 1136 - 240));
    // After the 2 s of waiting, at most 0.4 s is left for the way from 896 up to 1336, which is
    // 200 above the top edge.
    host->wait(2.4);
    EXPECT_EQ(logo->getPosition(), engine::Vec2(320, 1136 + 200));
}

TEST_F(DropInTest, LevelZeroStartsFromNothingAndLaterLevelsCarryTheScore) {
    // A carried score is planted before the start: if level 0 took it over, the score would be 777
    // instead of 0.
    CONTINUESCORE = 777;
    startGame();
    EXPECT_EQ(layer()->score(), 0);
    EXPECT_EQ(layer()->target(), 1000);
}

TEST_F(DropInTest, ARestoredBoardTakesTheSavedScoreAndIsContinuedOnce) {
    // Level index 3 with a saved score of 4321; the target comes from the index alone, 3 * 2200 +
    // 1000 = 7600.
    startWithBoard({"11........"}, 3, 4321);
    EXPECT_EQ(layer()->score(), 4321);
    EXPECT_EQ(layer()->target(), 3 * 2200 + 1000);
    // Two tiles instead of 100 show that the board was restored and not dealt.
    EXPECT_EQ(layer()->board().tileCount(), 2);
}

TEST_F(DropInTest, ASavedBoardThatCannotBeUsedIsDealtAnew) {
    // No board in the record at all, then a board without tiles, then bad icons.
    startGame();
    GameData* data = GameData::share();
    data->have_map = true;
    data->Save();
    // Static, so that it outlives the test body: the game layer keeps a pointer to its scene
    // manager, and the fixture's TearDown runs after the body's locals are gone.
    static SceneManager manager;
    manager.goToGameScene(2, false);
    // The frame lets the scene switch take place before layer() is asked for the new layer.
    host->frames(1);
    EXPECT_EQ(layer()->board().tileCount(), 100);
    EXPECT_FALSE(data->have_map);
    EXPECT_TRUE(rules::isValidIconAssignment(layer()->board().icons()));

    startWithBoard({});
    EXPECT_EQ(layer()->board().tileCount(), 100);
    EXPECT_FALSE(GameData::share()->have_map);

    int icons[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99};
    GameData::share()->SaveIcon(icons);
    int cells[100] = {};
    cells[0] = 3;
    cells[1] = 3;
    GameData::share()->SetMapData(cells);
    manager.goToGameScene(0, false);
    host->frames(1);
    // Cells and icons are judged apart: the two good tiles stay, and the bad icon set alone is
    // replaced by a valid one.
    EXPECT_EQ(layer()->board().tileCount(), 2);
    EXPECT_TRUE(rules::isValidIconAssignment(layer()->board().icons()));
}

TEST_F(DropInTest, RecolouringSwapsTheIconAndTheBackground) {
    startWithBoard({"12........"});  // the top row: a restored board is taken as saved
    Star* star = tile(9, 0);
    ASSERT_NE(star, nullptr);
    engine::Node* oldIcon = star->icon();
    ASSERT_NE(oldIcon, nullptr);
    const engine::SpriteFrame* c4 = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("c4.png");
    const engine::SpriteFrame* icon7 = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("icon7d.png");
    ASSERT_NE(c4, nullptr);
    ASSERT_NE(icon7, nullptr);
    star->setType(4, "icon7d.png");
    EXPECT_EQ(star->type, 4);
    EXPECT_TRUE(star->isFrameDisplayed(*c4));
    // The old icon has to go when the new one comes; a second child would leave both drawn on the
    // tile.
    ASSERT_EQ(star->getChildrenCount(), 1u);
    auto* icon = dynamic_cast<engine::Sprite*>(star->icon());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isFrameDisplayed(*icon7));
    // The scale belongs to the icon and not to the star, so the replacement needs its four fifths
    // too.
    EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
    EXPECT_EQ(star->getStar(), star);
}
