/*
 * Looks a picture name up in the sprite frame cache before trying it as an image file, and builds
 * stretchable boxes through the same lookup, so both kinds of name work for either result.
 */
#include "util/SpriteHelpers.h"

#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

engine::Sprite* CreateSpriteA(const char* name) {
    if (!name || !*name) return nullptr;
    if (const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return engine::Sprite::createWithSpriteFrame(frame);
    return engine::Sprite::create(name);
}

engine::Scale9Sprite* Create9Box(const char* name, int width, int height) {
    engine::Sprite* source = CreateSpriteA(name);
    // Only the sprite's frame is needed; the box is a separate object.
    if (!source) return nullptr;
    // The temporary sprite stays in the autorelease pool and goes with the next drain.
    engine::Scale9Sprite* box = engine::Scale9Sprite::createWithSpriteFrame(source->displayFrame());
    if (!box) return nullptr;
    box->setPreferredSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return box;
}
