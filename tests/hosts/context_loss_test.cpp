// A lost graphics context (Android drops it while the app is away; the next surface
// brings a new one) must come back to the same picture: for each screen and moment, the
// frame drawn in a fresh EGL context equals the frame drawn just before in the old one.
// The director is paused for the comparison, so nothing moves between the two frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AppFactory.h"
#include "HeadlessHost.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "play/GameLayer.h"
#include "rules/Board.h"
#include "shell/AppDelegate.h"
#include "play/ContinueScore.h"
#include "shell/GameStart.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"

namespace {

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
long differingPixels(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size())
        return long(a.width) * a.height + 1;
    long count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++count;
    return count;
}

// A tile that has a same-coloured neighbour: tapping it selects a group.
bool findGroupCell(const rules::Grid& grid, int& row, int& column) {
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) {
            const int t = grid[r][c];
            if (!t) continue;
            if ((c + 1 < rules::kColumns && grid[r][c + 1] == t) || (r + 1 < rules::kRows && grid[r + 1][c] == t)) {
                row = r;
                column = c;
                return true;
            }
        }
    return false;
}

class ContextLossTest : public ::testing::Test {
public:
    void TearDown() override {
        engine::Director::getInstance()->resume();
        host.reset();
        GameData::Destroy();
        sqliteDB::Destroy();
        LocalizedString::Destroy();
        CONTINUESCORE = 0;
    }
    // The game from its first scene (splash, then the main menu), or straight onto level 0.
    void start(bool onBoard, int width, int height) {
        hosts::HeadlessOptions options;
        options.language = "en_US";
        options.width = width;
        options.height = height;
        options.seed = 5;
        options.fixGameSeed = true;
        host = std::make_unique<hosts::HeadlessHost>(options);
        engine::Application* app = onBoard ? CreateGameApplicationAt([](SceneManager* manager) {
            manager->createGameScene(0, true);
            return manager->gameScene();
        })
                                           : CreateGameApplication();
        ASSERT_TRUE(host->start(app)) << host->error();
    }
    // Until the tiles have landed and take taps.
    void land() {
        for (int i = 0; i < 600 && !(hosts::findRunningBoard(geometry) && playScreen()->isTouchEnabled()); ++i)
            host->frames(1);
        ASSERT_TRUE(hosts::findRunningBoard(geometry) && playScreen()->isTouchEnabled());
        host->frames(30);
    }
    // Through the splash and the main menu's entrance; the first start's daily gift taken.
    void collectTheGift() {
        host->wait(7.0);
        host->tap(engine::Director::getInstance()->getWinSize().width - 80, 280);
        host->wait(1.5);
    }
    const GameLayer* playScreen() const { return static_cast<const GameLayer*>(geometry.screen); }
    void selectAGroup() {
        int row = 0, column = 0;
        ASSERT_TRUE(findGroupCell(playScreen()->board().grid(), row, column));
        host->tap(geometry.origin.x + (column + 0.5f) * geometry.cellSize,
                  geometry.origin.y + (row + 0.5f) * geometry.cellSize);
        host->frames(9);  // the icons are rocking
        ASSERT_FALSE(playScreen()->board().selection().empty());
    }

    std::unique_ptr<hosts::HeadlessHost> host;
    hosts::BoardGeometry geometry;
};

TEST_F(ContextLossTest, EveryScreenComesBackToTheSamePicture) {
    struct Case {
        const char* what;
        bool onBoard;
        bool tallToo;  // also on a 1080 x 2340 frame
        std::function<void(ContextLossTest&)> reach;
    };
    const Case cases[] = {
        {"splash, logo fading in", false, false, [](ContextLossTest& t) { t.host->wait(0.3); }},
        {"main menu with the daily gift", false, true, [](ContextLossTest& t) { t.host->wait(7.0); }},
        {"main menu, gift collected", false, false, [](ContextLossTest& t) { t.collectTheGift(); }},
        {"fade from the splash to the main menu", false, false, [](ContextLossTest& t) { t.host->wait(2.75); }},
        {"turn-off-tiles transition to the level intro", false, true,
         [](ContextLossTest& t) {
             t.collectTheGift();
             ASSERT_NE(GameSceneManager(), nullptr);
             GameSceneManager()->goToBetweenScene(0, true);
             t.host->wait(0.6);
             ASSERT_TRUE(t.host->runningScene()->isTransition());
         }},
        {"play screen with a group selected", true, false,
         [](ContextLossTest& t) {
             t.land();
             t.selectAGroup();
         }},
        {"pause dialog over the board", true, true,
         [](ContextLossTest& t) {
             t.land();
             t.host->back();
             t.host->wait(1.0);
             ASSERT_NE(t.host->findTag(GameLayer::kTagPauseDialog), nullptr);
         }},
    };
    for (auto size : {std::pair<int, int>{640, 1136}, std::pair<int, int>{1080, 2340}})
        for (const Case& c : cases) {
            if (size.first != 640 && !c.tallToo) continue;
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.first) + "x" + std::to_string(size.second));
            start(c.onBoard, size.first, size.second);
            c.reach(*this);
            if (HasFatalFailure()) return;
            engine::Director* director = engine::Director::getInstance();
            director->pause();  // time stands still: the next frame shows the same moment
            host->frames(1);
            const engine::Image before = host->capture();
            ASSERT_FALSE(before.rgba.empty());
            const int textures = engine::Texture2D::liveCount();
            EXPECT_EQ(host->replaceContext(), 0) << "textures that did not come back";
            EXPECT_EQ(engine::Texture2D::liveCount(), textures);
            const engine::Image after = host->capture();
            EXPECT_EQ(differingPixels(before, after), 0);
            if (differingPixels(before, after) != 0) {
                engine::writePNG(std::string("context_loss_before_") + std::to_string(&c - cases) + ".png", before);
                engine::writePNG(std::string("context_loss_after_") + std::to_string(&c - cases) + ".png", after);
            }
            // And it plays on from there: the next moments draw in the new context too.
            director->resume();
            host->wait(0.5);
            EXPECT_FALSE(host->capture().rgba.empty());
            TearDown();
        }
}

}  // namespace
