// The level intro: its texts, the labels sliding in one after another, and the one
// hand-over to the play screen 3.5 s after it starts running, with the board flag.
#include "PlayFixture.h"
#include "engine/LabelBMFont.h"
#include "engine/Sprite.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "shell/SceneManager.h"
#include "support/NodeChildren.h"

class IntroTest : public PlayFixture {
protected:
    LayerBetweenMainAndGame* intro() const { return firstChildOfType<LayerBetweenMainAndGame>(host->runningScene()); }
};

TEST_F(IntroTest, LabelsSlideInOneAfterAnotherAndThePlayScreenFollowsAt3Point5Seconds) {
    struct Case {
        int level;
        bool newBoard;
        const char* levelText;
        const char* targetText;
    };
    for (const Case c : {Case{0, true, "Level 1", "1000"}, Case{4, false, "Level 5", "9800"}}) {
        SCOPED_TRACE(c.level);
        startGame();
        SceneManager manager;
        manager.goToBetweenScene(c.level, c.newBoard);
        engine::Scene* introScene = manager.betweenScene();
        ASSERT_NE(introScene, nullptr);
        auto* layer = firstChildOfType<LayerBetweenMainAndGame>(introScene);
        ASSERT_NE(layer, nullptr);
        std::vector<engine::LabelBMFont*> labels = childrenOfType<engine::LabelBMFont>(layer);
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0]->getString(), c.levelText);
        EXPECT_EQ(labels[1]->getString(), "Target:");
        EXPECT_EQ(labels[2]->getString(), c.targetText);
        EXPECT_FLOAT_EQ(labels[0]->getScale(), 1.5f);
        for (engine::LabelBMFont* label : labels) {
            EXPECT_EQ(label->getColor(), engine::Color3B(255, 255, 0));
            EXPECT_FLOAT_EQ(label->getPositionX(), 640 * 1.5f);
            EXPECT_EQ(label->getZOrder(), LayerBetweenMainAndGame::kZLabels);
        }
        // The logo 328 above the middle; the background covers the window.
        std::vector<engine::Sprite*> sprites = childrenOfType<engine::Sprite>(layer);
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_EQ(sprites[1]->getPosition(), engine::Vec2(320, 568 + 328));
        EXPECT_NEAR(sprites[0]->getBoundingBox().size.width, 640, 0.01f);
        EXPECT_NEAR(sprites[0]->getBoundingBox().size.height, 1136, 0.01f);

        // Frame by frame from the switch: the intro runs from the first frame (it enters
        // with the transition) until it hands over.
        int frame = 0, levelIn = -1, captionIn = -1, targetIn = -1, handedOver = -1;
        engine::Scene* gameBefore = manager.gameScene();
        while (handedOver < 0 && frame < 400) {
            host->frames(1);
            ++frame;
            auto arrived = [](engine::LabelBMFont* l) { return l->getPositionX() == 320.0f; };
            if (levelIn < 0 && arrived(labels[0])) levelIn = frame;
            if (captionIn < 0 && arrived(labels[1])) captionIn = frame;
            if (targetIn < 0 && arrived(labels[2])) targetIn = frame;
            if (manager.gameScene() != gameBefore) handedOver = frame;
        }
        // One after another, 0.5 s each, then 2 s of rest.
        EXPECT_EQ(captionIn - levelIn, 30);
        EXPECT_EQ(targetIn - captionIn, 30);
        EXPECT_EQ(handedOver - targetIn, 120);
        EXPECT_EQ(handedOver - levelIn, 180);
        // The intro starts with the switch: the level label arrives 0.5 s in.
        EXPECT_NEAR(levelIn, 30, 1);
        host->frames(1);
        GameLayer* game = firstChildOfType<GameLayer>(host->runningScene());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->level(), c.level);
        EXPECT_EQ(game->isNewBoard(), c.newBoard);
        EXPECT_EQ(game->getSceneManager(), &manager);
        // Exactly one hand-over.
        engine::Scene* gameScene = manager.gameScene();
        host->wait(1.0);
        EXPECT_EQ(manager.gameScene(), gameScene);
        TearDown();
    }
}
