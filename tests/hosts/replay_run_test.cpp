// A run recorded through the real screens replays to the same board and score: the
// headless host's recorder takes the input of a session that starts at the splash,
// plays Play on the main menu, the level intro, moves on the board, a pause through the
// back key and Continue, a trip to the background and back, and the next level; a fresh
// host in this process and huedrop-headless in another one replay the text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

#include "AppFactory.h"
#include "HeadlessHost.h"
#include "Players.h"
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "widgets/CCAlert.h"
#include "menus/MainLayer.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "progress/AchievementInfo.h"
#include "play/ContinueScore.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"
#include "util/LocalizedString.h"

namespace {

// The first node of type T under `node` that passes `ok`, depth-first.
template <class T, class Pred>
T* findUnder(engine::Node* node, Pred ok) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (auto* typed = dynamic_cast<T*>(child))
            if (ok(typed)) return typed;
        if (T* found = findUnder<T>(child, ok)) return found;
    }
    return nullptr;
}

template <class Layer>
engine::MenuItem* buttonOf(engine::Node* scene, void (Layer::*handler)(engine::Ref*)) {
    const auto wanted = static_cast<engine::SEL_MenuHandler>(handler);
    return findUnder<engine::MenuItem>(scene, [&](engine::MenuItem* item) {
        return item->getHandler() == wanted && item->isVisibleWithAncestors();
    });
}

class ReplayRunTest : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    void start(const hosts::HeadlessOptions& options) {
        host = std::make_unique<hosts::HeadlessHost>(options);
        ASSERT_TRUE(host->start(createApplication())) << host->error();
    }
    // The game's singletons go with the host: the next one starts as a fresh install.
    void stop() {
        host.reset();
        AchievementInfo::Destroy();
        GameData::Destroy();
        sqliteDB::Destroy();
        LocalizedString::Destroy();
        CONTINUESCORE = 0;
    }

    engine::Scene* scene() const { return host->runningScene(); }
    GameLayer* playScreen() const {
        return findUnder<GameLayer>(scene(), [](GameLayer* l) { return l->isRunning(); });
    }
    void tapButton(engine::MenuItem* item) {
        ASSERT_NE(item, nullptr) << host->dumpTree();
        host->tap(host->worldPosition(item));
    }
    // Steps until `ready` holds; false after `seconds`.
    template <class Pred>
    bool waitFor(Pred ready, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (ready()) return true;
            host->frames(1);
        }
        return ready();
    }
    // The modal alerts the run meets (the daily gift) are answered with OK.
    void answerAlerts() {
        while (CCAlert* alert = findUnder<CCAlert>(scene(), [](CCAlert*) { return true; })) {
            host->wait(0.5);
            tapButton(dynamic_cast<engine::MenuItem*>(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk)));
            host->wait(1.0);
        }
    }
    bool playable() {
        GameLayer* game = playScreen();
        return game && game->isTouchEnabled() && game->isPlaying() && !game->getChildByTag(GameLayer::kTagPauseDialog);
    }
    // One move of the lookahead bot: two taps on the group it picks.
    void playMove() {
        GameLayer* game = playScreen();
        board.load(game->board().grid());
        const balance::Move move = bot->choose(board);
        const engine::Vec2 at = game->convertToWorldSpace(game->boardOrigin()) +
                                engine::Vec2((move.cell.column + 0.5f) * 64, (move.cell.row + 0.5f) * 64);
        host->tap(at);
        host->wait(0.2);
        host->tap(at);
        host->wait(0.7);  // the collapse
    }
    void continueFromPause() {
        ASSERT_TRUE(waitFor([&] { return playScreen() && playScreen()->getChildByTag(GameLayer::kTagPauseDialog); }, 2));
        host->wait(0.5);
        tapButton(buttonOf(scene(), &DialogLayer::menuCallbackContinueGame));
        ASSERT_TRUE(waitFor([&] { return playable(); }, 3)) << host->dumpTree();
    }

    std::unique_ptr<hosts::HeadlessHost> host;
    std::unique_ptr<balance::Player> bot = balance::makePlayer({balance::PlayerKind::Lookahead, 2, 4});
    balance::PlayedBoard board;
};

// The run the test records: from the splash through level 1 into level 3 (or as far as
// the dealt boards allow; the seed is one where the bot wins the first two levels).
constexpr unsigned kSeed = 11;

}  // namespace

TEST_F(ReplayRunTest, ARecordedRunOfSeveralLevelsReplaysToTheSameBoardAndScore) {
    hosts::HeadlessOptions options;
    options.seed = kSeed;
    options.fixGameSeed = true;
    options.language = "en_US";
    options.width = 320;  // a small frame draws fast; the design area stays 640 x 1136
    options.height = 568;
    hosts::ReplayRecorder recorder;
    recorder.openInMemory(hosts::recordingHeader(options));
    start(options);
    host->setRecorder(&recorder);

    // Splash, main menu (and its daily gift), Play.
    ASSERT_TRUE(waitFor([&] { return buttonOf(scene(), &MainLayer::menuCallbackStartGame) != nullptr; }, 10))
        << host->dumpTree();
    host->wait(2.0);
    answerAlerts();
    tapButton(buttonOf(scene(), &MainLayer::menuCallbackStartGame));

    int levelsEntered = 0, moves = 0;
    bool paused = false, wentAway = false;
    while (levelsEntered < 3) {
        // The level intro, the drop-in.
        ASSERT_TRUE(waitFor([&] { return playable(); }, 12)) << host->dumpTree();
        ++levelsEntered;
        GameLayer* game = playScreen();
        while (game->isPlaying() && (levelsEntered < 3 || moves % 100 < 3)) {
            playMove();
            ++moves;
            if (!paused && moves == 3) {  // the back key pauses, Continue plays on
                paused = true;
                host->back();
                continueFromPause();
            }
            if (!wentAway && moves == 6) {  // the app leaves the screen and comes back
                wentAway = true;
                host->background();
                host->wait(1.0);
                host->foreground();
                continueFromPause();
            }
            answerAlerts();
            game = playScreen();
            ASSERT_NE(game, nullptr);
        }
        if (levelsEntered == 3) break;
        // Level end: the leftovers go, then the win panel's next level.
        ASSERT_TRUE(waitFor([&] { return buttonOf(scene(), &GameLayer::callFuncToNextGameScene) != nullptr; }, 30))
            << "level " << levelsEntered << " was lost; pick another seed\n" << host->dumpTree();
        host->wait(0.5);
        tapButton(buttonOf(scene(), &GameLayer::callFuncToNextGameScene));
        moves = 100 * levelsEntered;
    }
    host->wait(1.0);
    recorder.setFrame(host->frameCount());
    ASSERT_TRUE(recorder.finish());
    const hosts::ReplayOutcome recorded = hosts::currentOutcome(*host);
    ASSERT_TRUE(recorded.playScreen);
    EXPECT_EQ(recorded.game.level, 3);
    EXPECT_GT(recorded.game.score, 3200) << "two levels won";
    EXPECT_TRUE(paused && wentAway);
    std::printf("recorded: %s, %zu bytes\n", hosts::replaySummary(recorded).c_str(), recorder.text().size());
    stop();

    hosts::Replay replay;
    std::string error;
    ASSERT_TRUE(hosts::parseReplay(recorder.text(), replay, error)) << error;
    EXPECT_EQ(replay.endFrame, recorded.frames);

    // In a fresh host of this process: the same frames, board and score.
    {
        start(hosts::replayOptions(replay.header));
        const hosts::ReplayOutcome replayed = hosts::playReplay(*host, replay);
        EXPECT_EQ(hosts::replaySummary(replayed), hosts::replaySummary(recorded));
        EXPECT_EQ(replayed.frames, recorded.frames);
        EXPECT_EQ(replayed.game.level, recorded.game.level);
        EXPECT_EQ(replayed.game.score, recorded.game.score);
        EXPECT_EQ(replayed.game.gridHash, recorded.game.gridHash);
        stop();
    }

    // And again in huedrop-headless, another process (local time in UTC there).
    TempDir dir;
    const std::string path = dir.write("run.replay", recorder.text());
    const std::string shot = dir.file("end.png");
    const std::string cmd = std::string(HEADLESS_CLI) + " --replay " + path + " --screenshot " + shot + " 2>&1";
    std::FILE* out = ::popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string printed;
    char line[512];
    while (std::fgets(line, sizeof line, out)) printed += line;
    EXPECT_EQ(::pclose(out), 0) << printed;
    EXPECT_NE(printed.find(hosts::replaySummary(recorded) + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("screenshot: " + shot), std::string::npos) << printed;
}

// huedrop-headless with these options: its exit code (-1 when it did not exit), and what
// it printed on both outputs.
int runCli(const std::string& args, std::string& printed) {
    const std::string cmd = std::string(HEADLESS_CLI) + " " + args + " 2>&1";
    std::FILE* out = ::popen(cmd.c_str(), "r");
    printed.clear();
    if (!out) return -1;
    char line[512];
    while (std::fgets(line, sizeof line, out)) printed += line;
    const int status = ::pclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplayCli, ADamagedFileIsRefusedWithItsLineAndANonZeroExit) {
    TempDir dir;
    const std::string path =
        dir.write("bad.replay", "huedrop-replay 1\nseed 1\nclock 0\nsize 640 1136\nlang en_US\n5 tap 1 2\nend 9\n");
    std::string printed;
    EXPECT_EQ(runCli("--replay " + path, printed), 2) << printed;
    EXPECT_NE(printed.find(path + ": line 6: unknown event \"tap\""), std::string::npos) << printed;
}

// A replay may ask for up to 10,000,000 frames (hours of CPU): --max-frames refuses a run
// that asks for more than it allows, before anything runs; frames of --wait and --frames
// count too. A run within the limit plays as always.
TEST(ReplayCli, MaxFramesRefusesALongerRunBeforeItStarts) {
    TempDir dir;
    const std::string header = "huedrop-replay 1\nseed 1\nclock 0\nsize 320 568\nlang en_US\n";
    const std::string hours = dir.write("hours.replay", header + "end 10000000\n");
    const std::string short_ = dir.write("short.replay", header + "3 back\nend 40\n");
    struct Case {
        std::string args;
        int code;
        const char* printed;
    };
    const Case cases[] = {
        {"--max-frames 100000 --replay " + hours, 2,
         "the run asks for 10000000 frames (2777 minutes of game time), more than --max-frames 100000"},
        {"--replay " + short_ + " --max-frames 40", 0, "replay: frames 40"},
        {"--replay " + short_ + " --max-frames 39", 2, "asks for 40 frames"},
        {"--replay " + short_ + " --frames 10 --wait 0.5 --max-frames 80", 0, "replay: frames 40"},
        {"--replay " + short_ + " --frames 10 --wait 0.5 --max-frames 79", 2, "asks for 80 frames"},
        {"--size 320x568 --wait 1 --max-frames 59", 2, "asks for 60 frames"},
        {"--max-frames -1 --wait 1", 2, "bad frame count: -1"},
        {"--max-frames lots --wait 1", 2, "bad frame count: lots"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(runCli(c.args, printed), c.code) << c.args << "\n" << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.args << "\n" << printed;
        if (c.code == 2) {
            EXPECT_EQ(printed.find("Init World Start"), std::string::npos) << "the game started: " << c.args;
        }
    }
}
