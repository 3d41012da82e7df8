#include "shell/GameStart.h"

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/PictureLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "progress/AchievementInfo.h"
#include "shell/ArchivePassword.h"
#include "shell/SceneManager.h"
#include "shell/ZipResourceFileUtils.h"
#include "storage/GameData.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"

namespace {
const char* const kArchive = "Resources.zip";

SceneManager*& managerSlot() {
    static SceneManager* manager = nullptr;
    return manager;
}

std::unique_ptr<engine::PictureLoader>& preloadSlot() {
    static std::unique_ptr<engine::PictureLoader> loader;
    return loader;
}
bool preloadStarted = false;  // this splash has started its loading (it does so once)

// Pictures with words on them live in the language's own folder, behind the root.
std::string languageFolder(const char* code) { return std::string("pic/") + code; }

// What the frame that leaves the splash loads: the atlas, and what the main menu shows
// first (its background, title and buttons, the language's outlined font its labels use).
std::vector<std::string> startupPictures(int languageIndex) {
    return {"pic.png", "main_bg.png", "logo.png", "play.png", "continue.png", fontsName[2 * languageIndex + 1]};
}
}  // namespace

void GameStartSetUpFiles() {
    ZipResourceFileUtils* files = ZipResourceFileUtils::install();
    files->setSearchPaths({"pic", "sound", "fonts"});
    bool mounted = false;
    for (const ZipResourcesData& zip : files->mountedArchives()) mounted = mounted || zip.name == kArchive;
    // Found through the normal search of the package, read whole and kept for the process.
    if (!mounted) files->addZipResource(kArchive, ArchivePassword(), true);
    files->setPopupNotify(false);
}

void GameStartPreloadPictures() {
    GameStartDropPreload();
    preloadStarted = true;
    const int language = LocalizedString::DetectLanguageIndex();
    std::unique_ptr<engine::FileUtils> files = engine::FileUtils::getInstance()->cloneForThread();
    if (files) files->addSearchPath(languageFolder(resourceLocalized[language]));
    preloadSlot() = std::make_unique<engine::PictureLoader>(std::move(files), startupPictures(language));
}

void GameStartSplashFrame(bool aFrameWasDrawn) {
    if (!preloadStarted) {
        if (aFrameWasDrawn) GameStartPreloadPictures();
        return;
    }
    if (preloadSlot()) preloadSlot()->uploadReady(1);
}

void GameStartFinishPreload() {
    preloadStarted = false;  // the splash's frames are over (menuCallbackNext stops them first)
    if (!preloadSlot()) return;
    preloadSlot()->finish();
    preloadSlot().reset();
}

void GameStartDropPreload() { preloadSlot().reset(); }

void GameStartReleaseSplash(const char* logo) {
    GameStartDropPreload();
    preloadStarted = false;
    // Shown once per process: nothing needs the logo's texture again.
    engine::TextureCache::getInstance()->removeTextureForKey(logo);
#ifdef __GLIBC__
    // The start-up's pictures were decoded (on two threads, so in two of the allocator's
    // arenas) and are gone; hand the pages they leave free back to the system.
    malloc_trim(0);
#endif
}

void GameStartLoadData() {
    GameStartFinishPreload();
    LocalizedString::Create();
    engine::FileUtils::getInstance()->addSearchPath(languageFolder(LocalizedString::Share()->GetLanguageCode()));
    AchievementInfo::Create();  // after the string table: its names follow the language
    GameData::Create();
    GameData* data = GameData::share();
    if (data->Load()) data->Save();
    if (!data->sfx_switch) {
        SetSfxVol(0.0f);
        SetMusVol(0.0f);
    }
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist", "pic.png");
}

SceneManager* CreateGameSceneManager() {
    SceneManager*& manager = managerSlot();
    if (!manager) manager = new SceneManager();
    return manager;
}

SceneManager* GameSceneManager() { return managerSlot(); }

SceneManager* GameStartLoadAll() {
    GameStartSetUpFiles();
    GameStartLoadData();
    return CreateGameSceneManager();
}
