#pragma once
// Sprite frames by name, loaded from atlas plists (the "frames" dictionary in
// formats 0 to 3; format 3 aliases are registered as extra names).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Plist.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the atlas plist and its texture: the metadata's texture file name next to
    // the plist, else the plist name with ".png". False when either cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    bool addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile);
    // From a parsed plist and a texture (which may be null, e.g. in tests); the count added.
    int addSpriteFramesWithDictionary(const PlistValue& root, const std::shared_ptr<Texture2D>& texture);
    void addSpriteFrame(const SpriteFrame& frame, const std::string& name);

    // Null when there is no frame of that name.
    const SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The name a frame was registered under ("" when it is not in the cache).
    std::string nameOfFrame(const SpriteFrame& frame) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t count() const { return frames_.size(); }

private:
    std::unordered_map<std::string, SpriteFrame> frames_;
};

}  // namespace engine
