// A whole run played by a simple bot through the real screens: level intro, play screen,
// level end, the win panel's next level, ..., until at least five levels are played. The
// bot looks one move ahead; the test predicts every level's score from the
// rules (5 n² a removal, the leftover bonus) and checks the screens against it. A lost
// level is replayed through the rewarded video (the Java side played by FakeJava).
#include <algorithm>

#include "FakeJava.h"
#include "PlayFixture.h"
#include "bridge/BridgeClock.h"
#include "bridge/BridgeState.h"
#include "engine/Menu.h"
#include "widgets/CCAlert.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "rules/LevelEnd.h"
#include "rules/Scoring.h"
#include "play/ContinueScore.h"
#include "shell/SceneManager.h"
#include "support/NodeChildren.h"

namespace {

// The bridge's wall clock for the ad pacing; the test moves it past the 30 s gap
// between two videos.
std::int64_t g_bridgeNow = 1767268800;
std::int64_t bridgeNow() { return g_bridgeNow; }

// The groups of the grid (cells of each, two or more tiles), by flood fill.
std::vector<std::vector<rules::Cell>> groupsOf(const rules::Grid& grid) {
    std::vector<std::vector<rules::Cell>> groups;
    bool seen[10][10] = {};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const int type = grid[r][c];
            if (type == 0 || seen[r][c]) continue;
            std::vector<rules::Cell> group;
            std::vector<rules::Cell> stack{{r, c}};
            seen[r][c] = true;
            while (!stack.empty()) {
                const rules::Cell cell = stack.back();
                stack.pop_back();
                group.push_back(cell);
                const int dr[] = {0, 1, 0, -1}, dc[] = {-1, 0, 1, 0};
                for (int k = 0; k < 4; ++k) {
                    const int nr = cell.row + dr[k], nc = cell.column + dc[k];
                    if (nr < 0 || nr > 9 || nc < 0 || nc > 9 || seen[nr][nc] || grid[nr][nc] != type) continue;
                    seen[nr][nc] = true;
                    stack.push_back({nr, nc});
                }
            }
            if (group.size() >= 2) groups.push_back(group);
        }
    return groups;
}

// The grid after removing a group: tiles fall, empty columns close to the left.
rules::Grid afterRemoval(rules::Grid grid, const std::vector<rules::Cell>& group) {
    for (const rules::Cell& cell : group) grid[cell.row][cell.column] = 0;
    rules::Grid out{};
    int column = 0;
    for (int c = 0; c < 10; ++c) {
        int row = 0;
        for (int r = 0; r < 10; ++r)
            if (grid[r][c]) out[row++][column] = grid[r][c];
        if (row > 0) ++column;
    }
    return out;
}

// The bot's choice: the group whose points plus the best points of the move after it
// are highest (ties: the first found from the bottom left).
rules::Cell chooseMove(const rules::Grid& grid, int& size) {
    rules::Cell best{0, 0};
    int bestValue = -1;
    size = 0;
    for (const auto& group : groupsOf(grid)) {
        int next = 0;
        for (const auto& after : groupsOf(afterRemoval(grid, group)))
            next = std::max(next, rules::groupPoints(static_cast<int>(after.size())));
        const int value = rules::groupPoints(static_cast<int>(group.size())) + next;
        if (value > bestValue) {
            bestValue = value;
            best = group.front();
            size = static_cast<int>(group.size());
        }
    }
    return best;
}

engine::MenuItem* resultButton(GameLayer* game, void (GameLayer::*handler)(engine::Ref*)) {
    engine::Node* menu = game->getChildByTag(GameLayer::kTagTopMenu);
    if (!menu) return nullptr;
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item && item->getHandler() == static_cast<engine::SEL_MenuHandler>(handler)) return item;
    }
    return nullptr;
}

}  // namespace

class RunTest : public PlayFixture {};

TEST_F(RunTest, ABotPlaysFiveLevelsThroughTheRealScreensWithTheScoresTheRulesPredict) {
    FakeJava java;
    java.addMethod("onCB_HasReward", "()I");
    java.addMethod("onCB_ShowReward", "()V");
    java.addMethod("onCB_RewardStatus", "()I");
    java.addMethod("onReportScore", "(ILjava/lang/String;I)V");
    java.intAnswer = 1;  // videos are ready and always watched
    bridge::ResetState();
    bridge::SetTimeSource(&bridgeNow);
    startGame(1767268800.0 + 4242.0);
    SceneManager manager;
    manager.goToBetweenScene(0, true);

    int predicted = 0;  // the run's score as the rules say it must be
    int levelsPlayed = 0, wins = 0, replays = 0;
    int expectedLevel = 0;
    while (levelsPlayed < 5) {
        SCOPED_TRACE("level " + std::to_string(expectedLevel) + ", played " + std::to_string(levelsPlayed));
        // Through the intro to the play screen of the expected level.
        ASSERT_NE(firstChildOfType<LayerBetweenMainAndGame>(manager.betweenScene()), nullptr);
        for (int i = 0; i < 60 * 6 && (!layer() || manager.gameScene() != host->runningScene()); ++i) host->frames(1);
        ASSERT_NE(layer(), nullptr);
        GameLayer* game = layer();
        ASSERT_EQ(game->level(), expectedLevel);
        finishDropIn();
        ASSERT_EQ(game->score(), predicted);
        const int levelStart = predicted;

        while (game->isPlaying()) {
            int n = 0;
            const rules::Cell cell = chooseMove(game->board().grid(), n);
            ASSERT_GE(n, 2);
            tapCell(cell.row, cell.column);
            tapCell(cell.row, cell.column);
            predicted += rules::groupPoints(n);
            host->frames(1);
        }
        predicted += rules::leftoverBonus(game->board().tileCount());
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(game->score(), predicted);
        EXPECT_EQ(game->levelScore(), predicted - levelStart);
        ++levelsPlayed;
        const bool won = rules::isLevelWon(predicted, rules::levelTarget(expectedLevel));
        if (won) {
            ++wins;
            engine::MenuItem* next = resultButton(game, &GameLayer::callFuncToNextGameScene);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(resultButton(game, &GameLayer::menuCallbackReplay), nullptr);
            EXPECT_EQ(CONTINUESCORE, predicted);
            if (levelsPlayed == 5) break;
            host->tap(host->worldPosition(next));
            ++expectedLevel;
        } else {
            engine::MenuItem* replay = resultButton(game, &GameLayer::menuCallbackReplay);
            ASSERT_NE(replay, nullptr);
            EXPECT_EQ(CONTINUESCORE, 0);
            if (levelsPlayed == 5) break;
            // The replay for a watched video: the same level, from the score it began with.
            ++replays;
            g_bridgeNow += 60;
            host->tap(host->worldPosition(replay));
            auto* alert = dynamic_cast<CCAlert*>(game->getChildByTag(GameLayer::kTagReplayAlert));
            ASSERT_NE(alert, nullptr);
            host->wait(0.5);
            host->tap(host->worldPosition(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk)));
            predicted = levelStart;
        }
        host->frames(2);
    }
    bridge::SetTimeSource(nullptr);
    EXPECT_EQ(levelsPlayed, 5);
    EXPECT_GE(wins, 1);
    std::printf("bot run: %d levels, %d won, %d replayed, final score %d\n", levelsPlayed, wins, replays, predicted);
}
