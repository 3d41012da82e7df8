/*
 * Shows the splash and drives the start-up from it. Building the layer sets up the files, adds a
 * background and a logo, and gives the logo an action sequence. While that runs, update passes
 * each frame on to the preloading. The sequence's last step loads the game data and replaces the
 * scene with a fade to the main menu, and cleanup then releases what the splash used.
 */
#include "shell/InitWorld.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Transitions.h"
#include "shell/GameStart.h"
#include "shell/SceneManager.h"
#include "util/SpriteHelpers.h"

namespace {
const engine::Color3B kBackground(162, 189, 49);
}

engine::Scene* InitWorld::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (InitWorld* layer = create()) scene->addChild(layer);
    return scene;
}

InitWorld* InitWorld::create() { return engine::createAutoreleased<InitWorld>(); }

bool InitWorld::init() {
    if (!engine::Layer::init()) return false;
    engine::writeLog("%s", "Init World Start");
    LoadMenu();
    return true;
}

// In a window 480 wide, a logo 340 wide just fits (340 + 140 is not above 480) and keeps scale 1.
// One 400 wide does not, so it gets 480 / 600 = 0.8 and is drawn 320 wide.
float InitWorld::LogoScale(float logoWidth, float windowWidth) {
    return logoWidth + kFitTestMargin > windowWidth ? windowWidth / (logoWidth + kFitScaleMargin) : 1.0f;
}

void InitWorld::LoadMenu() {
    // Comes before the logo is created, because the search paths and the archive set up here are
    // where its picture is looked for.
    GameStartSetUpFiles();

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* background =
        engine::LayerColor::create(engine::Color4B(kBackground.r, kBackground.g, kBackground.b, 255));
    background->setContentSize(win);
    background->setAnchorPoint(engine::Vec2(0, 0));
    addChild(background, 0, kTagBackground);

    engine::Sprite* logo = CreateSpriteA(kLogoPicture);
    if (!logo) {
        // Without its picture the splash still has to move the game on: an empty node
        // runs the same sequence.
        logo = engine::Sprite::create();
    }
    logo->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    logo->setPosition(win.width * 0.5f, win.height * 0.5f);
    logo->setScale(LogoScale(logo->getBoundingBox().size.width, win.width));
    addChild(logo, 1, kTagLogo);
    logo->setOpacity(0);
    logo->runAction(engine::Sequence::create({engine::FadeIn::create(kFadeInSeconds),
                                              engine::DelayTime::create(kHoldSeconds),
                                              engine::CallFuncO::create(this, &InitWorld::menuCallbackNext, logo)}));
    // What the frame at the splash's end needs is read while the splash is shown.
    scheduleUpdate();
}

void InitWorld::update(float) { GameStartSplashFrame(engine::Director::getInstance()->getDrawnFrames() > 0); }

void InitWorld::menuCallbackNext(engine::Ref* sender) {
    // The layer stays on screen during the fade, so without this update would go on asking for
    // preloading steps after the data is loaded.
    unscheduleUpdate();
    GameStartLoadData();
    menuNextScene(sender);
}

void InitWorld::menuNextScene(engine::Ref*) {
    SceneManager* manager = CreateGameSceneManager();
    manager->createMainScene();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kSwitchSeconds, manager->mainScene(), kBackground));
}

void InitWorld::cleanup() {
    // The logo sprite has to let go of its texture before the release below drops it.
    removeAllChildrenWithCleanup(true);
    // A splash left early (the process ends) waits for the loading thread here.
    GameStartReleaseSplash(kLogoPicture);
    unscheduleUpdate();
    engine::Layer::cleanup();
}
