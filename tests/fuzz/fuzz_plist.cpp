// The sprite-atlas plist reader: the XML text, then the atlas reading the game does on
// the tree (the frames dictionary in formats 2 and 3, the geometry strings).
#include <cstdint>
#include <memory>

#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Reads every text in the tree as the atlas geometry forms and every value as each
// scalar kind; the depth is bounded by the parser itself.
void walk(const engine::PlistValue& v) {
    engine::Rect rect;
    engine::Size size;
    engine::Vec2 point;
    engine::parsePlistRect(v.asString(), rect);
    engine::parsePlistSize(v.asString(), size);
    engine::parsePlistPoint(v.asString(), point);
    (void)v.asInt();
    (void)v.asBool();
    (void)v.asNumber();
    for (const auto& key : v.keys()) (void)v.has(key);
    for (const auto& item : v.items()) walk(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::PlistValue root = engine::parsePlist(reinterpret_cast<const char*>(data), size);
    walk(root);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(root, std::shared_ptr<engine::Texture2D>());
    cache->removeSpriteFrames();
    return 0;
}
