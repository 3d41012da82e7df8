// The main menu on the headless host: its build-up with and without a saved board, the
// best score, the counts of the wooden bar (a long coin count beside the coin), the sound
// toggle and where its buttons lead.
#include "MainMenuFixture.h"

#include "bridge/FakeJava.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "menus/MainLayer.h"
#include "play/GameLayer.h"
#include "engine/Scene.h"
#include "shell/AppDelegate.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "support/CoinCountCheck.h"
#include "support/NodeChildren.h"
#include "support/TempDir.h"
#include "util/SoundHelpers.h"

using namespace engine;

namespace {

void savedBoardAtLevel(GameData& data, int level) {
    data.have_map = true;
    data.curr_map = level;
}

// Items of the main menu that run a pulse: their scale leaves 1 between pulses.
float scaleAfter(hosts::HeadlessHost& host, Node* item, double seconds) {
    host.wait(seconds);
    return item->getScale();
}

}  // namespace

class MainMenuTest : public MainMenuFixture {
protected:
    // The play screen the level intro leads to, or null within 10 s.
    GameLayer* waitForPlayScreen() {
        for (int i = 0; i < 100; ++i) {
            host->wait(0.1);
            if (GameLayer* game = firstChildOfType<GameLayer>(host->runningScene())) return game;
        }
        return nullptr;
    }
};

TEST_F(MainMenuTest, WithoutASavedBoardOnlyPlayShowsAndPulses) {
    start();
    EXPECT_EQ(menu()->mainMenu(), nullptr) << "nothing but the logo before it lands";
    host->wait(2.45);
    EXPECT_EQ(menu()->mainMenu(), nullptr);
    host->wait(0.1);
    ASSERT_NE(menu()->mainMenu(), nullptr) << "the menu is built when the logo lands (2.5 s)";
    EXPECT_EQ(menu()->getChildByTag(MainLayer::kTagMainMenu), menu()->mainMenu());
    EXPECT_NE(menu()->getChildByTag(MainLayer::kTagDailyBonus), nullptr);
    waitForMenu();

    // Play, three buttons of the bottom row, two sound items: no Continue.
    Menu* items = menu()->mainMenu();
    ASSERT_EQ(items->getChildren().size(), 6u) << host->dumpTree();
    MenuItem* play = dynamic_cast<MenuItem*>(items->getChildren().front());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getPosition(), Vec2(320, 568 - 100));
    EXPECT_EQ(play->getOpacity(), 255);
    EXPECT_EQ(effects("sound/pop03.mp3"), 0);
    EXPECT_EQ(effects("sound/select.mp3"), 1);
    EXPECT_EQ(host->audio()->count("playBackgroundMusic", "sound/mainTheme.mp3"), 1);
    // It pulses: 0.9 at the bottom of each 0.6 s swing.
    float smallest = 1;
    for (int i = 0; i < 40; ++i) smallest = std::min(smallest, scaleAfter(*host, play, 1.0 / 60));
    EXPECT_NEAR(smallest, 0.9f, 0.01f);

    // The bottom row in place, the achievement button carrying its tag.
    MenuItem* achievements = item(MainLayer::kTagAchievementButton);
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->getPosition(), Vec2(320, 150));
    EXPECT_FLOAT_EQ(achievements->getScale(), 0.5f);
    EXPECT_TRUE(item(MainLayer::kTagSoundOn)->isVisible());
    EXPECT_FALSE(item(MainLayer::kTagSoundOff)->isVisible());
    EXPECT_EQ(item(MainLayer::kTagSoundOn)->getPosition(), Vec2(570, 1076));
}

TEST_F(MainMenuTest, WithASavedBoardContinueShowsItsLevelAndPulses) {
    MenuStart how;
    how.prepare = [](GameData& data) { savedBoardAtLevel(data, 3); };
    start(how);
    host->wait(2.55);
    EXPECT_EQ(effects("sound/pop03.mp3"), 1);
    waitForMenu();
    Menu* items = menu()->mainMenu();
    ASSERT_EQ(items->getChildren().size(), 7u) << host->dumpTree();
    MenuItem* play = dynamic_cast<MenuItem*>(items->getChildren()[0]);
    MenuItem* resume = dynamic_cast<MenuItem*>(items->getChildren()[1]);
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(play->getPosition(), Vec2(320, 568));
    EXPECT_EQ(resume->getPosition(), Vec2(320, 568 - 200));
    LabelBMFont* level = labelWithText(resume, "Lv.4");
    ASSERT_NE(level, nullptr) << "the saved level is shown as curr_map + 1";
    EXPECT_FLOAT_EQ(level->getRotation(), -8);
    EXPECT_EQ(level->getAnchorPoint(), Vec2(1, 0.5f));
    // Continue pulses, Play stays still.
    float smallest = 1;
    for (int i = 0; i < 40; ++i) smallest = std::min(smallest, scaleAfter(*host, resume, 1.0 / 60));
    EXPECT_NEAR(smallest, 0.9f, 0.01f);
    EXPECT_FLOAT_EQ(play->getScale(), 1.0f);
}

// The saved level sits in the upper right of the Continue button, right of its word
// (which ends by x 287 of the 400-wide picture): longer levels shrink instead of
// running into the word.
TEST_F(MainMenuTest, TheSavedLevelStaysRightOfTheContinueWord) {
    struct Case {
        const char* language;
        int level;
        const char* text;
    };
    const Case cases[] = {{"en_US", 3, "Lv.4"},       {"en_US", 11, "Lv.12"},     {"en_US", 998, "Lv.999"},
                          {"zh_TW", 11, "第12關"}, {"zh_TW", 998, "第999關"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuStart how;
        how.language = c.language;
        how.prepare = [&c](GameData& data) { savedBoardAtLevel(data, c.level); };
        start(how);
        waitForMenu();
        MenuItem* resume = dynamic_cast<MenuItem*>(menu()->mainMenu()->getChildren()[1]);
        ASSERT_NE(resume, nullptr);
        LabelBMFont* level = labelWithText(resume, c.text);
        ASSERT_NE(level, nullptr) << host->dumpTree();
        const float shownWidth = level->getContentSize().width * level->getScaleX();
        EXPECT_GE(level->getPositionX() - shownWidth, 287.0f);
        EXPECT_FLOAT_EQ(level->getPositionX(), resume->getContentSize().width - 20);
        stop();
    }
}

TEST_F(MainMenuTest, BestScoreShowsOnlyAboveZero) {
    for (int best : {0, 1, 48215}) {
        MenuStart how;
        how.prepare = [best](GameData& data) { data.high_score = best; };
        start(how);
        waitForMenu();
        std::vector<LabelBMFont*> scores;
        for (LabelBMFont* label : childrenOfType<LabelBMFont>(menu()))
            if (label->getString().rfind("Best: ", 0) == 0) scores.push_back(label);
        if (best == 0) {
            EXPECT_TRUE(scores.empty()) << "no best score before the first run";
        } else {
            ASSERT_EQ(scores.size(), 1u) << best;
            EXPECT_EQ(scores[0]->getString(), "Best: " + std::to_string(best));
            EXPECT_EQ(scores[0]->getPosition(), Vec2(320, 220));
            EXPECT_FLOAT_EQ(scores[0]->getScale(), 0.9f);
        }
        stop();
    }
}

TEST_F(MainMenuTest, WoodenBarShowsTheCountsAndFollowsUpdates) {
    MenuStart how;
    how.prepare = [](GameData& data) {
        data.item_01 = 4;
        data.item_02 = 7;
        data.coins = 1250;
    };
    start(how);
    EXPECT_EQ(menu()->hammerCountLabel(), nullptr);
    waitForMenu();
    ASSERT_NE(menu()->hammerCountLabel(), nullptr);
    EXPECT_EQ(menu()->hammerCountLabel()->getString(), "4");
    EXPECT_EQ(menu()->handsawCountLabel()->getString(), "7");
    EXPECT_EQ(menu()->coinCountLabel()->getString(), "1250");

    // What a purchase in the shop does: change the record, save, post.
    GameData* data = GameData::share();
    data->item_01 = 9;
    data->item_02 = 0;
    data->coins = 30;
    data->Save();
    NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
    EXPECT_EQ(menu()->hammerCountLabel()->getString(), "9") << "at once, not a frame later";
    EXPECT_EQ(menu()->handsawCountLabel()->getString(), "0");
    EXPECT_EQ(menu()->coinCountLabel()->getString(), "30");

    // The bar's upper half shows along the bottom edge.
    Node* bar = menu()->hammerCountLabel()->getParent()->getParent();
    EXPECT_EQ(bar->getPosition(), Vec2(0, -100));
}

// A long coin count sits beside the coin, not on it, and shrinks only as far as the room
// there asks; a short count after a long one is drawn full size again.
TEST_F(MainMenuTest, TheCoinCountStaysClearOfTheCoin) {
    for (const Vec2 window : {Vec2(640, 1136), Vec2(1080, 2340)}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        MenuStart how;
        how.width = static_cast<int>(window.x);
        how.height = static_cast<int>(window.y);
        how.prepare = [](GameData& data) { data.coins = 0; };
        start(how);
        waitForMenu();
        LabelBMFont* count = menu()->coinCountLabel();
        ASSERT_NE(count, nullptr);
        const float fullHeight = coincount::worldBox(count).size.height;
        for (const int coins : coincount::counts()) {
            GameData::share()->coins = coins;
            NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
            coincount::expectClearOfTheCoin(count, menu()->handsawCountLabel()->getParent(), coins, window.x,
                                            fullHeight);
        }
        host->frames(1);
        EXPECT_TRUE(host->screenshot("main_menu_coins_max_" + std::to_string(static_cast<int>(window.y)) + ".png"));
        GameData::share()->coins = 30;
        NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
        EXPECT_FLOAT_EQ(coincount::worldBox(count).size.height, fullHeight);
        stop();
    }
}

TEST_F(MainMenuTest, OffTheStageTheMenuStopsListening) {
    start();
    waitForMenu();
    MainLayer* layer = menu();
    EXPECT_TRUE(NotificationCenter::getInstance()->hasObserver(layer, "ON_UPDATE_TOOLS"));
    RefPtr<MainLayer> keep(layer);
    layer->removeFromParentAndCleanup(true);
    EXPECT_FALSE(NotificationCenter::getInstance()->hasObserver(layer, "ON_UPDATE_TOOLS"));
}

TEST_F(MainMenuTest, PlayStartsANewRunFromTheFirstLevel) {
    MenuStart how;
    how.prepare = [](GameData& data) { savedBoardAtLevel(data, 5); };
    start(how);
    waitForMenu();
    tapNode(menu()->mainMenu()->getChildren()[0]);
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    GameLayer* game = waitForPlayScreen();
    ASSERT_NE(game, nullptr) << host->dumpTree();
    EXPECT_EQ(game->level(), 0);
    EXPECT_TRUE(game->isNewBoard());
}

TEST_F(MainMenuTest, ContinueRestoresTheSavedLevel) {
    MenuStart how;
    how.prepare = [](GameData& data) { savedBoardAtLevel(data, 5); };
    start(how);
    waitForMenu();
    tapNode(menu()->mainMenu()->getChildren()[1]);
    GameLayer* game = waitForPlayScreen();
    ASSERT_NE(game, nullptr) << host->dumpTree();
    EXPECT_EQ(game->level(), 5);
    EXPECT_FALSE(game->isNewBoard());
}

TEST_F(MainMenuTest, ContinueDoesNothingOnceTheSavedBoardIsGone) {
    MenuStart how;
    how.prepare = [](GameData& data) { savedBoardAtLevel(data, 5); };
    start(how);
    waitForMenu();
    GameData::share()->have_map = false;
    // Weak: a scene built in place of a freed one may take its address.
    const WeakPtr<Scene> before(host->runningScene());
    tapNode(menu()->mainMenu()->getChildren()[1]);
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    host->wait(1.3);
    ASSERT_NE(before.get(), nullptr);
    EXPECT_EQ(host->runningScene(), before.get());
    EXPECT_NE(menu(), nullptr);
}

// Sound toggle: off and on again, each stored; 0.45 counts as on.
TEST_F(MainMenuTest, SoundToggleSwitchesBothLevelsAndStoresTheSwitch) {
    start();
    waitForMenu();
    MenuItem* on = item(MainLayer::kTagSoundOn);
    MenuItem* off = item(MainLayer::kTagSoundOff);
    tapNode(on);
    EXPECT_FLOAT_EQ(GetMusVol(), 0.0f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.0f);
    EXPECT_FALSE(on->isVisible());
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(GameData::share()->sfx_switch);
    tapNode(off);
    EXPECT_FLOAT_EQ(GetMusVol(), 0.5f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 1.0f);
    EXPECT_TRUE(on->isVisible());
    EXPECT_TRUE(GameData::share()->sfx_switch);

    SetMusVol(0.45f);
    menu()->menuCallbackSetsnd(on);
    EXPECT_FLOAT_EQ(GetMusVol(), 0.0f) << "0.45 is at least 0.4: sound was on";
    EXPECT_TRUE(off->isVisible());
}

TEST_F(MainMenuTest, SoundSwitchedOffStaysOffAfterARestart) {
    TempDir data;
    ASSERT_FALSE(data.path().empty());
    MenuStart how;
    how.writableDir = data.path();
    start(how);
    waitForMenu();
    tapNode(item(MainLayer::kTagSoundOn));
    stop();

    // The game's own launch reads the stored switch: both levels silent...
    hosts::HeadlessOptions options;
    options.writableDir = data.path();
    options.language = "en_US";
    host = std::make_unique<hosts::HeadlessHost>(options);
    ASSERT_TRUE(host->start(CreateGameApplication())) << host->error();
    for (int i = 0; i < 600 && !GameData::share(); ++i) host->frames(1);
    ASSERT_NE(GameData::share(), nullptr) << "the startup loads the record";
    EXPECT_FALSE(GameData::share()->sfx_switch);
    EXPECT_LT(GetMusVol(), 0.1f);
    EXPECT_LT(GetSfxVol(), 0.1f);
    // ...and the menu shows the off picture (the startup's own, or one built now).
    for (int i = 0; i < 600 && !menu() && !firstChildOfType<GameLayer>(host->runningScene()); ++i) host->frames(1);
    if (!menu()) {
        menuManager().goToMainScene();
        host->wait(1.3);
    }
    ASSERT_NE(menu(), nullptr) << host->dumpTree();
    waitForMenu();
    EXPECT_FALSE(item(MainLayer::kTagSoundOn)->isVisible());
    EXPECT_TRUE(item(MainLayer::kTagSoundOff)->isVisible());
}

// What the menu asks of the Java side: a review at once, the banner hidden when the
// menu is built, the leaderboard and the publisher's page from the bottom row.
TEST_F(MainMenuTest, BridgeCallsOfTheMenu) {
    FakeJava java;
    java.addMethod("onRequestReview", "()I");
    java.addMethod("onAdmobVisibled", "(Z)V");
    java.addMethod("onShowLeaderboards", "()V");
    java.addMethod("onCallOpenUrl", "(Ljava/lang/String;)V");
    start();
    EXPECT_EQ(java.calls, std::vector<std::string>{"onRequestReview()"});
    waitForMenu();
    EXPECT_EQ(java.calls, (std::vector<std::string>{"onRequestReview()", "onAdmobVisibled(false)"}));
    java.calls.clear();

    Menu* items = menu()->mainMenu();
    // Bottom row, left to right: more games, achievements, leaderboard.
    MenuItem* leaderboard = nullptr;
    MenuItem* moreGames = nullptr;
    for (Node* node : items->getChildren()) {
        if (node->getPosition() == Vec2(0.75f * 640 + 20, 150)) leaderboard = dynamic_cast<MenuItem*>(node);
        if (node->getPosition() == Vec2(0.25f * 640 - 20, 150)) moreGames = dynamic_cast<MenuItem*>(node);
    }
    ASSERT_NE(leaderboard, nullptr) << host->dumpTree();
    ASSERT_NE(moreGames, nullptr);
    tapNode(leaderboard);
    EXPECT_EQ(java.calls, std::vector<std::string>{"onShowLeaderboards()"});
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    java.calls.clear();
    tapNode(moreGames);
    ASSERT_EQ(java.calls.size(), 1u);
    EXPECT_EQ(java.calls[0].rfind("onCallOpenUrl(", 0), 0u) << java.calls[0];
    EXPECT_EQ(effects("sound/click.mp3"), 2);
    EXPECT_TRUE(java.faults.empty());
}
