// A move on the play screen: first tap selects, second tap removes and scores, a tap
// elsewhere moves the selection, and a removal that leaves no pair ends the play.
#include <cstdio>

#include "PlayFixture.h"
#include "engine/Action.h"
#include "engine/LabelBMFont.h"
#include "engine/RecordingAudio.h"
#include "play/GameLayer.h"
#include "play/Star.h"
#include "support/NodeChildren.h"
#include "util/LocalizedString.h"

namespace {

// Labels that are direct children of the play screen, with their texts.
std::vector<std::string> screenLabels(GameLayer* game) {
    std::vector<std::string> texts;
    for (engine::LabelBMFont* label : childrenOfType<engine::LabelBMFont>(game)) texts.push_back(label->getString());
    return texts;
}

// The play screen's labels that show this text.
std::vector<engine::LabelBMFont*> labelsShowing(GameLayer* game, const std::string& text) {
    std::vector<engine::LabelBMFont*> found;
    for (engine::LabelBMFont* label : childrenOfType<engine::LabelBMFont>(game))
        if (label->getString() == text) found.push_back(label);
    return found;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

}  // namespace

class MoveTest : public PlayFixture {};

// A row of three 1s at the bottom left with a 2 stacked on the middle one; the rest
// alternates so nothing else groups.
const std::vector<std::string> kThreeGroup = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", ".2........", "1113434343"};

TEST_F(MoveTest, FirstTapSelectsRocksHopsAndLabelsTheGroup) {
    startWithBoard(kThreeGroup);
    finishDropIn();
    GameLayer* game = layer();
    host->audio()->clear();

    tapCell(0, 1);
    ASSERT_EQ(game->board().selection().size(), 3u);
    EXPECT_EQ(effects("sound/select.mp3"), 1);
    for (int c = 0; c < 3; ++c) {
        engine::Node* icon = tile(0, c)->icon();
        EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(icon->getRotation(), 10.0f);
        EXPECT_EQ(icon->getNumberOfRunningActions(), 1u);
    }
    // The selected tiles hop, and so does the tile standing on them.
    EXPECT_NE(tile(0, 0)->getActionByTag(GameLayer::kActionHop), nullptr);
    EXPECT_NE(tile(1, 1)->getActionByTag(GameLayer::kActionHop), nullptr);
    EXPECT_EQ(tile(0, 3)->getActionByTag(GameLayer::kActionHop), nullptr);
    engine::LabelBMFont* label = game->groupLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "3 blocks  +45");
    EXPECT_EQ(label->getColor(), engine::Color3B(255, 255, 0));
    EXPECT_EQ(label->getPosition(), engine::Vec2(320, 200 + 640 + 30));

    // The hop is 10 units up and back in 0.2 s; the icons keep rocking within ±10 degrees.
    host->frames(6);
    EXPECT_FLOAT_EQ(tile(1, 1)->getPositionY(), cellCentre(1, 1).y + 10);
    host->frames(6);
    EXPECT_EQ(tile(1, 1)->getPosition(), cellCentre(1, 1));
    host->frames(12);  // 0.4 s after the tap
    EXPECT_NEAR(tile(0, 0)->icon()->getRotation(), -10.0f, 0.01f);
}

// kThreeGroup with a pair of 5s on the right, so a move is left after the removal and
// the level end does not start.
const std::vector<std::string> kThreeGroupAndAPair = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", ".2......55", "1113434343"};

TEST_F(MoveTest, SecondTapRemovesScoresAndCollapses) {
    startWithBoard(kThreeGroupAndAPair);
    finishDropIn();
    GameLayer* game = layer();
    Star* standing = tile(1, 1);
    tapCell(0, 1);
    host->frames(15);
    host->audio()->clear();
    tapCell(0, 2);

    EXPECT_EQ(game->pendingScore(), 45);
    EXPECT_EQ(effects("sound/pop03.mp3"), 1);
    EXPECT_EQ(effects("sound/select.mp3"), 0);
    EXPECT_TRUE(game->board().selection().empty());
    EXPECT_FALSE(game->groupLabel()->isVisible());
    EXPECT_EQ(game->lastRemovalCell(), (rules::Cell{0, 2}));
    // The board is final at once: the 2 fell into (0, 0), the rest closed up to the left.
    const rules::Grid expected = gridFrom({"..........", "..........", "..........", "..........", "..........",
                                           "..........", "..........", "..........", "......55..", "23434343.."});
    EXPECT_EQ(game->board().grid(), expected);
    EXPECT_EQ(tile(0, 0), standing);
    EXPECT_EQ(standing->row, 0);
    EXPECT_EQ(standing->column, 0);
    // The points label starts on the lower-left corner of the tapped cell.
    const std::vector<engine::LabelBMFont*> pointsLabels = labelsShowing(game, "45");
    for (engine::LabelBMFont* label : pointsLabels) {
        EXPECT_EQ(label->getPosition(), engine::Vec2(128, 200));
        EXPECT_EQ(label->getZOrder(), GameLayer::kZPoints);
    }
    EXPECT_FALSE(pointsLabels.empty());
    // The removed tiles grow and fade for 0.3 s, then leave the screen.
    EXPECT_EQ(tilesOnScreen(), 13);
    host->wait(0.35);
    EXPECT_EQ(tilesOnScreen(), 10);
    // The collapse takes 0.6 s in all; the count-up drains the pending points meanwhile.
    host->wait(0.3);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(tile(0, c)->getPosition(), cellCentre(0, c)) << c;
    EXPECT_EQ(game->pendingScore(), 0);
    EXPECT_EQ(game->score(), 45);
    host->wait(0.5);
    EXPECT_FALSE(contains(screenLabels(game), "45"));
}

TEST_F(MoveTest, GroupPointsAndPraiseFollowTheGroupSize) {
    struct Case {
        int size;
        int points;
        const char* praise;  // nullptr: none
    };
    const Case cases[] = {{2, 20, nullptr},     {3, 45, nullptr},      {5, 125, nullptr},   {6, 180, "Good Job!"},
                          {7, 245, "Good Job!"}, {8, 320, "Great!"},    {9, 405, "Great!"},  {10, 500, "Cool!"},
                          {11, 605, "Cool!"},    {12, 720, "Awesome!"}, {20, 2000, "Awesome!"}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.size);
        // The group fills the bottom rows from the left; the other cells alternate.
        std::vector<std::string> rows(10, std::string(10, '.'));
        for (int i = 0; i < 30; ++i) {
            const int row = i / 10;
            const int column = i % 10;
            rows[9 - row][column] = i < tc.size ? '1' : ((row + column) % 2 ? '2' : '3');
        }
        startWithBoard(rows);
        finishDropIn();
        GameLayer* game = layer();
        tapCell(0, 0);
        ASSERT_EQ(game->board().selection().size(), static_cast<std::size_t>(tc.size));
        EXPECT_EQ(game->groupLabel()->getString(),
                  std::to_string(tc.size) + " blocks  +" + std::to_string(tc.points));
        tapCell(0, 0);
        EXPECT_EQ(game->pendingScore(), tc.points);
        const std::vector<std::string> labels = screenLabels(game);
        EXPECT_TRUE(contains(labels, std::to_string(tc.points)));
        for (const char* praise : {"Good Job!", "Great!", "Cool!", "Awesome!"})
            EXPECT_EQ(contains(labels, praise), tc.praise && std::string(tc.praise) == praise) << praise;
        TearDown();
    }
}

TEST_F(MoveTest, PraiseGrowsHoldsAndGoes) {
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "2323232323", "1111113232"});
    finishDropIn();
    GameLayer* game = layer();
    tapCell(0, 0);
    tapCell(0, 0);
    const std::vector<engine::LabelBMFont*> praises = labelsShowing(game, "Good Job!");
    ASSERT_FALSE(praises.empty());
    engine::LabelBMFont* praise = praises.back();
    EXPECT_EQ(praise->getZOrder(), GameLayer::kZPraise);
    // Halfway between the board's top edge and 120 units below the window's top.
    EXPECT_EQ(praise->getPosition(), engine::Vec2(320, static_cast<int>(840 + (1136 - 840 - 120) / 2)));
    host->wait(0.3);
    EXPECT_FLOAT_EQ(praise->getScale(), 2.4f);
    host->wait(0.2);
    EXPECT_FLOAT_EQ(praise->getScale(), 1.8f);
    host->wait(0.55);
    EXPECT_TRUE(labelsShowing(game, "Good Job!").empty());
}

TEST_F(MoveTest, ALoneTileIsSelectedButNeverRemovedByATap) {
    // The lone 5 at (0, 4); a pair of 1s elsewhere keeps a move on the board.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "..........", "2323511..."});
    finishDropIn();
    GameLayer* game = layer();
    host->audio()->clear();
    tapCell(0, 4);
    ASSERT_EQ(game->board().selection().size(), 1u);
    EXPECT_FLOAT_EQ(tile(0, 4)->icon()->getRotation(), 10.0f);
    EXPECT_NE(tile(0, 4)->getActionByTag(GameLayer::kActionHop), nullptr);
    // No group label for a single tile.
    EXPECT_TRUE(game->groupLabel() == nullptr || !game->groupLabel()->isVisible());

    tapCell(0, 4);
    EXPECT_EQ(effects("sound/select.mp3"), 2);
    EXPECT_EQ(effects("sound/pop03.mp3"), 0);
    EXPECT_EQ(game->pendingScore(), 0);
    EXPECT_TRUE(game->board().selection().empty());
    ASSERT_NE(tile(0, 4), nullptr);
    EXPECT_FLOAT_EQ(tile(0, 4)->icon()->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(tile(0, 4)->icon()->getScale(), 0.8f);
    EXPECT_EQ(game->board().tileCount(), 7);
    EXPECT_TRUE(game->isPlaying());
    EXPECT_TRUE(game->isTouchEnabled());
}

TEST_F(MoveTest, ATapOnAnotherGroupMovesTheSelectionInOneTap) {
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "2223......", "1113......"});
    finishDropIn();
    GameLayer* game = layer();
    tapCell(0, 0);
    ASSERT_EQ(game->board().selection().size(), 3u);
    tapCell(1, 2);
    ASSERT_EQ(game->board().selection().size(), 3u);
    for (rules::TileState* t : game->board().selection()) EXPECT_EQ(t->row, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(tile(0, c)->icon()->getRotation(), 0.0f);
        EXPECT_FLOAT_EQ(tile(0, c)->icon()->getScale(), 0.8f);
        EXPECT_EQ(tile(0, c)->icon()->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(tile(1, c)->icon()->getRotation(), 10.0f);
    }
    EXPECT_EQ(game->pendingScore(), 0);
    EXPECT_EQ(game->groupLabel()->getString(), "3 blocks  +45");
}

TEST_F(MoveTest, TapsOffTheBoardOrOnEmptyCellsDoNothing) {
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "..........", "11........"});
    finishDropIn();
    GameLayer* game = layer();
    host->audio()->clear();
    host->tap(320, 100);        // below the board
    host->tap(320, 1100);       // above it
    tapCell(5, 5);              // empty
    EXPECT_TRUE(game->board().selection().empty());
    EXPECT_EQ(effects("sound/select.mp3"), 0);
    // 10 units left of the left edge is still column 0 (truncation toward zero).
    host->tap(-10, 232);
    EXPECT_EQ(game->board().selection().size(), 2u);
}

TEST_F(MoveTest, RemovingTheLastPairEndsThePlay) {
    // Only diagonal neighbours share a colour apart from the 4s at the bottom right.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "1212......", "2121......", "121244...."});
    finishDropIn();
    GameLayer* game = layer();
    EXPECT_TRUE(game->panDuanStarCanTouchForPlay());
    tapCell(0, 4);
    tapCell(0, 4);
    EXPECT_EQ(game->pendingScore(), 20);
    EXPECT_FALSE(game->panDuanStarCanTouchForPlay());
    EXPECT_FALSE(game->isPlaying());
    EXPECT_FALSE(game->isTouchEnabled());
    // Taps after that reach nobody.
    host->wait(1.0);
    tapCell(0, 0);
    EXPECT_TRUE(game->board().selection().empty());
}

TEST_F(MoveTest, ABoardWithoutPairsEndsAfterTheFirstDoubleTap) {
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "2121......", "1212......"});
    finishDropIn();
    GameLayer* game = layer();
    EXPECT_TRUE(game->isPlaying());
    tapCell(0, 0);
    tapCell(0, 0);
    EXPECT_EQ(game->pendingScore(), 0);
    EXPECT_FALSE(game->isPlaying());
    EXPECT_FALSE(game->isTouchEnabled());
}

// The string file is data: a "linkMsg" whose conversions do not take the two ints is
// shown as it stands, and an overlong text is cut below 128 bytes.
TEST_F(MoveTest, GroupLabelFormatsFromTheStringFileAreCheckedBeforeUse) {
    struct Case {
        std::string format;
        std::string shown;
    };
    const std::string longText(300, 'x');
    const Case cases[] = {
        {"%d blocks  +%d", "3 blocks  +45"},
        {"%s blocks %s", "%s blocks %s"},
        {"%d %d %d", "%d %d %d"},
        {"%n%d", "%n%d"},
        {"only %d", "only %d"},
        {longText + "%d%d", std::string(127, 'x')},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.format);
        startWithBoard(kThreeGroup);
        const std::string file = host->writableDir() + "/StringTest.txt";
        FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "linkMsg=%s\n", tc.format.c_str());
        std::fclose(out);
        ASSERT_TRUE(LocalizedString::Create(0, file.c_str()));
        finishDropIn();
        tapCell(0, 0);
        ASSERT_NE(layer()->groupLabel(), nullptr);
        EXPECT_EQ(layer()->groupLabel()->getString(), tc.shown);
        TearDown();
        // The next game loads the shipped string table again.
        LocalizedString::Destroy();
    }
}
