// Launch, the trips to the background and back, and the scene manager's switches,
// on the headless host with the real application delegate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessHost.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Transitions.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "shell/AppDelegate.h"
#include "play/ContinueScore.h"
#include "shell/SceneManager.h"
#include "menus/MainLayer.h"
#include "shell/GameStart.h"
#include "shell/InitWorld.h"
#include "util/SoundHelpers.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "support/TempDir.h"

namespace {

// Notes what the director looked like while a notification was being delivered.
class Witness : public engine::Ref {
public:
    void onPost(engine::Ref*) {
        engine::Director* director = engine::Director::getInstance();
        pausedDuringPost.push_back(director->isPaused());
        animatingDuringPost.push_back(director->isAnimating());
    }
    std::vector<bool> pausedDuringPost;
    std::vector<bool> animatingDuringPost;
};

std::vector<std::string> audioOps(const engine::RecordingAudio* audio) {
    std::vector<std::string> ops;
    for (const engine::AudioCall& call : audio->calls()) ops.push_back(call.op);
    return ops;
}

}  // namespace

class AppDelegateTest : public ::testing::Test {
protected:
    void start(int width = 640, int height = 1136) {
        hosts::HeadlessOptions options;
        options.width = width;
        options.height = height;
        options.language = "en_US";
        host = std::make_unique<hosts::HeadlessHost>(options);
        ASSERT_TRUE(host->start(CreateGameApplication())) << host->error();
    }
    void TearDown() override {
        host.reset();
        ResetSoundState();  // the main menu's theme must not carry into the next test
        GameData::Destroy();
        sqliteDB::Destroy();
        CONTINUESCORE = 0;
    }
    std::unique_ptr<hosts::HeadlessHost> host;
};

TEST_F(AppDelegateTest, LaunchSetsTheDisplayResetsTheCarriedScoreAndReachesTheMainMenu) {
    CONTINUESCORE = 12345;
    start(768, 1024);
    EXPECT_EQ(CONTINUESCORE, 0);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getDesignResolutionSize(), engine::Size(852, 1136));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // The startup screen is the first scene; after the splash (2.5 s) and the fade to
    // the main menu (0.5 s) the main menu runs, with the process's one manager.
    ASSERT_NE(host->runningScene(), nullptr);
    EXPECT_NE(firstChildOfType<InitWorld>(host->runningScene()), nullptr);
    host->wait(3.0);
    host->frames(3);
    MainLayer* menu = firstChildOfType<MainLayer>(host->runningScene());
    ASSERT_NE(menu, nullptr) << host->dumpTree();
    ASSERT_NE(menu->getSceneManager(), nullptr);

    // From there a level's board is centred in the wider design area.
    menu->getSceneManager()->goToGameScene(0, true);
    host->frames(2);
    GameLayer* game = firstChildOfType<GameLayer>(host->runningScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->level(), 0);
    EXPECT_TRUE(game->isNewBoard());
    EXPECT_NE(game->getSceneManager(), nullptr);
    EXPECT_EQ(game->boardOrigin(), engine::Vec2(106, 200));
}

TEST_F(AppDelegateTest, BackgroundPostsFirstThenStopsDrawingPausesAndSilences) {
    start();
    // past the splash and the fade to the main menu, then on a board
    host->wait(3.0);
    ASSERT_NE(GameSceneManager(), nullptr);
    GameSceneManager()->goToGameScene(0, true);
    host->frames(2);
    ASSERT_NE(firstChildOfType<GameLayer>(host->runningScene()), nullptr);
    Witness witness;
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(&witness, &Witness::onPost, "APP_ENTER_BACKGROUND");
    centre->addObserver(&witness, &Witness::onPost, "APP_ENTER_FOREGROUND");
    host->audio()->clear();

    host->background();
    engine::Director* director = engine::Director::getInstance();
    ASSERT_EQ(witness.pausedDuringPost.size(), 1u);
    EXPECT_FALSE(witness.pausedDuringPost[0]);
    EXPECT_TRUE(witness.animatingDuringPost[0]);
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    // The play screen hears the notification first and opens its pause dialog (its sound),
    // then everything is paused.
    EXPECT_EQ(audioOps(host->audio()),
              (std::vector<std::string>{"playEffect", "pauseAllEffects", "pauseBackgroundMusic"}));

    host->audio()->clear();
    host->foreground();
    ASSERT_EQ(witness.pausedDuringPost.size(), 2u);
    EXPECT_TRUE(witness.pausedDuringPost[1]);
    EXPECT_FALSE(witness.animatingDuringPost[1]);
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    // ResumeMusic adds nothing: no looping track is remembered.
    EXPECT_EQ(audioOps(host->audio()), (std::vector<std::string>{"resumeBackgroundMusic", "resumeAllEffects"}));
    centre->removeAllObservers(&witness);
}

namespace {

// Stands for the play screen's save point, which saves when the background post
// arrives: a few keys in one batch and the board blob.
class SavesOnBackground : public engine::Ref {
public:
    void onPost(engine::Ref*) {
        GameData* data = GameData::share();
        data->coins = 4321;
        data->curr_map = 7;
        data->have_map = true;
        data->Save();
        int cells[100];
        for (int i = 0; i < 100; ++i) cells[i] = 1 + i % 5;
        data->SetMapData(cells);
    }
};

}  // namespace

TEST_F(AppDelegateTest, AfterGoingToTheBackgroundTheDatabaseFileAloneHoldsTheLastSave) {
    start();
    host->wait(3.0);  // the splash has loaded the progress record
    ASSERT_NE(GameData::share(), nullptr);
    SavesOnBackground saver;
    engine::NotificationCenter::getInstance()->addObserver(&saver, &SavesOnBackground::onPost, "APP_ENTER_BACKGROUND");
    host->background();
    engine::NotificationCenter::getInstance()->removeAllObservers(&saver);

    // The copy is taken while the store is still open, as a backup would be.
    const std::string file = engine::FileUtils::getInstance()->getWritablePath() + "UserData.db";
    TempDir copyDir;
    ASSERT_FALSE(copyDir.path().empty());
    const std::string copy = copyDir.file("UserData.db");
    std::filesystem::copy_file(file, copy);
    ASSERT_FALSE(std::filesystem::exists(copy + "-wal"));

    sqliteDB fromCopy(copy.c_str());
    EXPECT_EQ(fromCopy.getIntegerForKey("coins", -1), 4321);
    EXPECT_EQ(fromCopy.getIntegerForKey("curr_map", -1), 7);
    EXPECT_TRUE(fromCopy.getBoolForKey("have_map", false));
    int count = 0;
    void* board = fromCopy.getBlobForKey("MapData", count);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(static_cast<const char*>(board)[99], char(1 + 99 % 5));
    std::free(board);
    host->foreground();
}

TEST_F(AppDelegateTest, SceneManagerBuildsFreshScenesAndRemembersTheLastOfEachKind) {
    start();
    host->frames(2);
    SceneManager manager;
    EXPECT_EQ(manager.gameScene(), nullptr);
    manager.goToGameScene(2, true);
    engine::Scene* first = manager.gameScene();
    ASSERT_NE(first, nullptr);
    manager.goToGameScene(3, true);
    engine::Scene* second = manager.gameScene();
    EXPECT_NE(second, first);
    host->frames(1);
    // Immediate replacement, no transition.
    EXPECT_EQ(host->runningScene(), second);
    GameLayer* game = firstChildOfType<GameLayer>(second);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->level(), 3);
    EXPECT_EQ(game->target(), 3 * 2200 + 1000);
    EXPECT_EQ(game->getSceneManager(), &manager);

    // The level intro comes in through the turn-off-tiles transition and hands over to
    // the play screen of its level.
    engine::Director::getInstance()->setDepthTest(true);
    manager.goToBetweenScene(4, true);
    EXPECT_FALSE(engine::Director::getInstance()->isDepthTest());
    host->frames(1);
    auto* tiles = dynamic_cast<engine::TransitionTurnOffTiles*>(host->runningScene());
    ASSERT_NE(tiles, nullptr);
    EXPECT_FLOAT_EQ(tiles->getDuration(), 1.2f);
    host->frames(71);  // 1.2 s at 60 frames a second: still switching one frame before the end
    EXPECT_EQ(host->runningScene(), tiles);
    host->frames(1);
    EXPECT_EQ(manager.betweenScene(), host->runningScene());
    auto* intro = firstChildOfType<LayerBetweenMainAndGame>(host->runningScene());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), 4);
    EXPECT_EQ(intro->getSceneManager(), &manager);
    host->wait(3.5);
    host->frames(1);
    ASSERT_NE(firstChildOfType<GameLayer>(host->runningScene()), nullptr);
    EXPECT_EQ(firstChildOfType<GameLayer>(host->runningScene())->level(), 4);
    EXPECT_EQ(manager.gameScene(), host->runningScene());

    // The main menu comes in through a cross-fade and knows its manager.
    manager.goToMainScene();
    host->frames(1);
    auto* fade = dynamic_cast<engine::TransitionCrossFade*>(host->runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.2f);
    host->frames(71);
    EXPECT_EQ(host->runningScene(), fade);
    host->frames(1);
    EXPECT_EQ(host->runningScene(), manager.mainScene());
    MainLayer* menu = firstChildOfType<MainLayer>(host->runningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getSceneManager(), &manager);
}
