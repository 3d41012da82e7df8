#include "shell/GameStart.h"

#include <string>

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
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

void GameStartLoadData() {
    LocalizedString::Create();
    // Pictures with words on them live in the language's own folder, behind the root.
    engine::FileUtils::getInstance()->addSearchPath(std::string("pic/") +
                                                    LocalizedString::Share()->GetLanguageCode());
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
