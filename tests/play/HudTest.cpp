// The heads-up display: where its labels and the pause button sit, the count-up of won
// points frame by frame, and the target label that turns into "completed" once.
#include "PlayFixture.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/RecordingAudio.h"
#include "play/GameLayer.h"
#include "storage/GameData.h"

namespace {

// A row of ten 1s (500 points) under a pair of 2s, so a move is left afterwards.
const std::vector<std::string> kRowOfTen = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "22........", "1111111111"};

// Finds a label by its place among the children, for those looked up without a tag. An index past
// the end throws, and a child of another type gives null, so callers check the result before using
// it.
engine::LabelBMFont* hudChild(engine::Node* hud, std::size_t index) {
    return dynamic_cast<engine::LabelBMFont*>(hud->getChildren().at(index));
}

}  // namespace

class HudTest : public PlayFixture {};

TEST_F(HudTest, LabelsAndPauseButtonSitUnderTheTopEdge) {
    struct Screen {
        int width, height;
        float w, h;
    };
    // The second window is scaled to a width of 640, which makes its height 2340 * 640 / 1080 =
    // 1386.67 units.
    for (const Screen screen : {Screen{640, 1136, 640, 1136}, Screen{1080, 2340, 640, 1386.6667f}}) {
        SCOPED_TRACE(screen.height);
        startGame(1767268800.0, screen.width, screen.height);
        // This has to come before the landing, because the labels are built then and the best
        // score is written into its label.
        GameData::share()->high_score = 4321;
        finishDropIn();
        // The gap to the top edge is 50 plus a quarter of the height beyond 1136, cut to a whole
        // number: 1086 on the first screen, 1274 on the second.
        const float yTop = static_cast<float>(static_cast<int>((screen.h - 50) - (screen.h - 1136) / 4));
        engine::Node* menu = topMenu();
        ASSERT_NE(menu, nullptr);
        engine::Node* hud = menu->getChildByTag(GameLayer::kTagHudItem);
        ASSERT_NE(hud, nullptr);
        // Panel, level, score, best, target (the group label comes with the first tap).
        ASSERT_EQ(hud->getChildren().size(), 5u);
        engine::Node* panel = hud->getChildren()[0];
        // The panel is placed by its centre, so half its height is added to reach the upper edge.
        // It is stretched sideways to the screen's width, hence the scale in the next check.
        EXPECT_NEAR(panel->getPositionY() + panel->getContentSize().height / 2, screen.h, 0.5f);
        EXPECT_NEAR(panel->getContentSize().width * panel->getScaleX(), screen.w, 0.5f);

        engine::LabelBMFont* levelLabel = hudChild(hud, 1);
        engine::LabelBMFont* bestLabel = hudChild(hud, 3);
        auto* score = static_cast<engine::LabelBMFont*>(hud->getChildByTag(GameLayer::kTagScoreLabel));
        auto* target = static_cast<engine::LabelBMFont*>(hud->getChildByTag(GameLayer::kTagTargetLabel));
        ASSERT_TRUE(levelLabel && bestLabel && score && target);
        EXPECT_EQ(levelLabel->getString(), "Level:\n1");
        EXPECT_EQ(score->getString(), "Score:\n0");
        EXPECT_EQ(bestLabel->getString(), "Best: \n4321");
        EXPECT_EQ(target->getString(), "Target: 1000");
        EXPECT_EQ(levelLabel->getPosition(), engine::Vec2(50, yTop));
        EXPECT_EQ(score->getPosition(), engine::Vec2(screen.w / 2 - 120, yTop));
        EXPECT_EQ(bestLabel->getPosition(), engine::Vec2(screen.w - 200, yTop));
        EXPECT_EQ(target->getPosition(), engine::Vec2(screen.w / 2, yTop - 90));
        EXPECT_FLOAT_EQ(score->getScale(), 0.75f);
        // Empty user data goes with a target not yet reached; it is set when the label turns into
        // "completed".
        EXPECT_EQ(target->getUserData(), nullptr);

        engine::Node* pause = menu->getChildByTag(GameLayer::kTagPauseButton);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->getPosition(), engine::Vec2(screen.w - 50, yTop));
        EXPECT_FLOAT_EQ(pause->getScale(), 0.6f);
        // Ends this screen's host before the next size starts. The framework calls TearDown again
        // after the body, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(HudTest, CountUpMovesAQuarterAFrameThenFivesAndShowsEveryStep) {
    startWithBoard(kRowOfTen);
    finishDropIn();
    GameLayer* game = layer();
    auto* score = static_cast<engine::LabelBMFont*>(
        topMenu()->getChildByTag(GameLayer::kTagHudItem)->getChildByTag(GameLayer::kTagScoreLabel));
    // The first tap selects the group and the second removes it.
    tapCell(0, 0);
    tapCell(0, 0);
    ASSERT_EQ(game->pendingScore(), 500);
    // 500 pending: 375, 282, 212, 159, 120, 90, 68 left, then 5 a frame down to 3, then 3 at once.
    std::vector<int> pending;
    // The limit of 40 ends the loop if the count stalls; the size check below then fails instead
    // of the test hanging.
    while (game->pendingScore() > 0 && pending.size() < 40) {
        host->frames(1);
        pending.push_back(game->pendingScore());
        EXPECT_EQ(score->getString(), "Score:\n" + std::to_string(game->score()));
        // Points only move from pending to score, so the sum stays at 500 in each frame.
        EXPECT_EQ(game->score() + game->pendingScore(), 500);
    }
    // Seven quarter steps down to 68, thirteen fives down to 3, and one last step make 21 frames.
    ASSERT_EQ(pending.size(), 21u);
    // The quarter is a whole-number division: 375 / 4 is 93, which leaves 282.
    EXPECT_EQ(std::vector<int>(pending.begin(), pending.begin() + 8), (std::vector<int>{375, 282, 212, 159, 120, 90, 68, 63}));
    EXPECT_EQ(pending[19], 3);
    EXPECT_EQ(pending[20], 0);
    EXPECT_EQ(game->levelScore(), 500);
}

TEST_F(HudTest, SmallAmountsFollowTheStepRule) {
    // Pending 3 in one frame, 80 in 13, 79 in 16.
    struct Case {
        int pending, frames;
    };
    // 80 takes one step of 20 and then twelve fives, 13 frames; 79 takes fifteen fives and a last
    // 4, 16 frames. The larger amount is therefore done sooner.
    for (const Case c : {Case{3, 1}, Case{80, 13}, Case{79, 16}}) {
        int pending = c.pending, frames = 0;
        while (pending >= 1) {
            int step = pending < 80 ? 5 : pending / 4;
            // Without this cap the last step would overshoot: 3 pending minus 5 would go below
            // zero.
            if (step > pending) step = pending;
            pending -= step;
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.pending;
    }
    // The screen follows the same rule: two 1s score 20, counted in four frames.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "22........", "11........"});
    finishDropIn();
    tapCell(0, 0);
    tapCell(0, 0);
    int frames = 0;
    while (layer()->pendingScore() > 0 && frames < 10) {
        host->frames(1);
        ++frames;
    }
    // 20 is below 80, so it goes in fives: 20 / 5 = 4 frames.
    EXPECT_EQ(frames, 4);
}

TEST_F(HudTest, TargetLabelTurnsIntoCompletedOnceWhenTheCountPassesIt) {
    // Level index 0 (target 1000), continued with 990: the next 20 points pass the target.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "33........", "22........", "11........"},
                   0, 990);
    finishDropIn();
    GameLayer* game = layer();
    auto* target = static_cast<engine::LabelBMFont*>(
        topMenu()->getChildByTag(GameLayer::kTagHudItem)->getChildByTag(GameLayer::kTagTargetLabel));
    EXPECT_EQ(target->getString(), "Target: 1000");
    tapCell(0, 0);
    tapCell(0, 0);
    // Drops the sounds made so far, so that the click counts below start from zero.
    host->audio()->clear();
    int clicksBefore = 0;
    while (game->pendingScore() > 0) {
        host->frames(1);
        // The score goes 990, 995, 1000, so the label turns in the second frame; reaching the
        // target exactly is enough.
        if (game->score() < 1000) {
            EXPECT_EQ(target->getString(), "Target: 1000");
            EXPECT_EQ(effects("sound/click.mp3"), 0);
        } else if (clicksBefore == 0) {
            // The frame in which the count reaches the target.
            EXPECT_EQ(target->getString(), "Level 1 Clear!");
            EXPECT_EQ(target->getColor(), engine::Color3B(255, 255, 0));
            EXPECT_NE(target->getUserData(), nullptr);
            // A count above zero keeps this branch from running again in the remaining frames.
            clicksBefore = effects("sound/click.mp3");
            EXPECT_EQ(clicksBefore, 1);
        }
    }
    ASSERT_GE(game->score(), 1000);
    // More points later do not turn it again.
    tapCell(0, 0);
    // The 2s have fallen to row 0 and go now, while the 3s above them still leave a move.
    tapCell(0, 0);
    // Half a second is 30 frames, plenty for the four that 20 points need, so a second click would
    // have been heard by now.
    host->wait(0.5);
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    EXPECT_EQ(target->getString(), "Level 1 Clear!");
}
