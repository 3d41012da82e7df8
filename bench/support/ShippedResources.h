#pragma once
// What a benchmark's own Application loads before it builds a screen: the 640 x 1136
// design, the packed archive's texts, tables and atlas, the English pictures and texts.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "shell/GameStart.h"
#include "util/LocalizedString.h"

namespace bench {

inline void loadShippedResources() {
    engine::Director::getInstance()->setDesignResolutionSize(640, 1136);
    GameStartSetUpFiles();  // the texts, tables and atlas ship inside the packed archive
    engine::FileUtils::getInstance()->addSearchPath("pic/EN");
    LocalizedString::Create(0, "pic/StringEN.txt");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist");
}

}  // namespace bench
