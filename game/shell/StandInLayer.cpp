#include "shell/StandInLayer.h"

#include "engine/FileUtils.h"
#include <string>

#include "engine/BMFont.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"

StandInLayer* StandInLayer::create() { return engine::createAutoreleased<StandInLayer>(); }

engine::Scene* StandInLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (StandInLayer* layer = create()) {
        // The one manager of the process; it lives until the process ends.
        static SceneManager* manager = new SceneManager();
        layer->setSceneManager(manager);
        scene->addChild(layer);
    }
    return scene;
}

bool StandInLayer::init() { return engine::Layer::init(); }

void StandInLayer::LoadBoardResources() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({"pic", "sound", "fonts"});

    if (!LocalizedString::Share()) LocalizedString::Create();
    // Pictures with words on them live in the language's own folder.
    files->addSearchPath(std::string("pic/") + LocalizedString::Share()->GetLanguageCode());

    if (!GameData::share()) {
        GameData::Create();
        GameData* data = GameData::share();
        data->Load();
        data->Save();
        if (!data->sfx_switch) {
            SetSfxVol(0.0f);
            SetMusVol(0.0f);
        }
    }

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->getSpriteFrameByName("c1.png")) frames->addSpriteFramesWithFile("pic.plist");
    // Parses both fonts of the language now rather than in the middle of the drop-in.
    engine::BMFont::load(LocalizedString::Share()->GetFont(false));
    engine::BMFont::load(LocalizedString::Share()->GetFont(true));
}

void StandInLayer::onEnter() {
    engine::Layer::onEnter();
    LoadBoardResources();
}

void StandInLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Only once the switch that brought us here is over (leaving earlier would cut the
    // cross-fade short), and from the scheduler, not from inside that switch.
    scheduleOnce(&StandInLayer::callFuncGoToGame, 0.0f);
}

void StandInLayer::callFuncGoToGame(float) {
    if (sceneManager_) sceneManager_->goToGameScene(0, true);
}
