/*
 * Reads plist atlases into sprite frames and hands them out by name. The file loaders parse the
 * plist, find its texture and pass both to addSpriteFramesWithDictionary, which lets readFrame
 * decode the entries by format and stores the results in frames_. Atlases and aliases share that
 * one map, so a frame added later replaces an earlier one of the same name.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>

#include "engine/FileUtils.h"

namespace engine {

namespace {

// A number of a format-0 entry as a float, bounded like the "{x,y}" strings.
float number(const PlistValue& v) {
    double d = v.asNumber(0);
    // NaN, infinity and anything beyond ten million count as 0.
    return (std::isfinite(d) && std::fabs(d) <= 1e7) ? float(d) : 0.f;
}

bool finiteSize(const Size& s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 0 && s.height >= 0;
}

// One entry of the "frames" dictionary in the given format; false when unusable.
bool readFrame(const PlistValue& d, int format, SpriteFrame& f, std::vector<std::string>& aliases) {
    if (!d.isDict()) return false;
    switch (format) {
        case 0: {
            f.rect = Rect(number(d["x"]), number(d["y"]), number(d["width"]), number(d["height"]));
            f.offset = Vec2(number(d["offsetX"]), number(d["offsetY"]));
            f.originalSize = Size(std::fabs(number(d["originalWidth"])), std::fabs(number(d["originalHeight"])));
            // If either original dimension is zero, the picture counts as untrimmed.
            if (f.originalSize.width == 0 || f.originalSize.height == 0) f.originalSize = f.rect.size;
            break;
        }
        case 1:
        case 2: {
            // Only the rectangle is required; a bad offset becomes zero and a bad source size
            // means untrimmed.
            if (!parsePlistRect(d["frame"].asString(), f.rect)) return false;
            if (!parsePlistPoint(d["offset"].asString(), f.offset)) f.offset = Vec2();
            if (!parsePlistSize(d["sourceSize"].asString(), f.originalSize)) f.originalSize = f.rect.size;
            // Format 1 ignores a "rotated" key.
            f.rotated = format == 2 && d["rotated"].asBool();
            break;
        }
        case 3: {
            Rect textureRect;
            Size spriteSize;
            if (!parsePlistRect(d["textureRect"].asString(), textureRect)) return false;
            if (!parsePlistSize(d["spriteSize"].asString(), spriteSize)) spriteSize = textureRect.size;
            // Position and size come from different keys, because texCoord needs the upright size
            // of the picture even when its region is turned.
            f.rect = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            if (!parsePlistPoint(d["spriteOffset"].asString(), f.offset)) f.offset = Vec2();
            if (!parsePlistSize(d["spriteSourceSize"].asString(), f.originalSize)) f.originalSize = spriteSize;
            f.rotated = d["textureRotated"].asBool();
            // Aliases are further names for the same frame; empty ones are dropped.
            for (const auto& a : d["aliases"].items())
                if (!a.asString().empty()) aliases.push_back(a.asString());
            break;
        }
        default: return false;
    }
    // By now f is already filled in, so a caller must discard it when this returns false.
    if (!finiteSize(f.rect.size) || !finiteSize(f.originalSize) || !std::isfinite(f.rect.origin.x) ||
        !std::isfinite(f.rect.origin.y))
        return false;
    return true;
}

std::string directoryOf(const std::string& path) {
    // The slash is kept so a file name can be appended directly: "ui/a.plist" gives "ui/", and a
    // bare name gives nothing.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& root,
                                                    const std::shared_ptr<Texture2D>& texture) {
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) return 0;
    int format = root["metadata"]["format"].asInt(0);
    int added = 0;
    std::vector<std::string> aliases;
    for (size_t i = 0; i < frames.keys().size(); ++i) {
        SpriteFrame f;
        // The list is reused between entries; uncleared, the names of the previous entry would
        // point to this frame.
        aliases.clear();
        // One unusable entry is skipped without giving up the rest.
        if (!readFrame(frames.items()[i], format, f, aliases)) continue;
        f.texture = texture;
        frames_[frames.keys()[i]] = f;
        for (const auto& alias : aliases) frames_[alias] = f;
        // Counts entries, not names: a frame with two aliases adds one.
        ++added;
    }
    return added;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile) {
    PlistValue root = loadPlist(plistFile);
    // Tested before the texture is touched, so a bad plist loads no image.
    if (!root["frames"].isDict()) return false;
    auto texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) return false;
    addSpriteFramesWithDictionary(root, texture);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    PlistValue root = loadPlist(plistFile);
    if (!root["frames"].isDict()) return false;
    const PlistValue& meta = root["metadata"];
    std::string textureName = meta["textureFileName"].asString();
    if (textureName.empty()) textureName = meta["realTextureFileName"].asString();
    if (textureName.empty()) {
        // With no name in the metadata, "ui/menu.plist" looks for "ui/menu.png".
        size_t dot = plistFile.rfind('.');
        textureName = (dot == std::string::npos ? plistFile : plistFile.substr(0, dot)) + ".png";
    } else {
        // The texture sits next to the plist.
        textureName = directoryOf(plistFile) + textureName;
    }
    auto texture = TextureCache::getInstance()->addImage(textureName);
    if (!texture) {
        // Named relative to where the plist was actually found.
        std::string found = FileUtils::getInstance()->fullPathForFilename(plistFile);
        // Swaps the directory for the one where the plist was found: with "/data/ui/a.plist",
        // "ui/a.png" becomes "/data/ui/a.png".
        std::string alt = directoryOf(found) + textureName.substr(directoryOf(textureName).size());
        texture = TextureCache::getInstance()->addImage(alt);
    }
    if (!texture) return false;
    addSpriteFramesWithDictionary(root, texture);
    return true;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFrame& frame, const std::string& name) { frames_[name] = frame; }

const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // Points at the cache's own entry, so it must not be used once that name is removed; copy the
    // frame to keep it.
    return it == frames_.end() ? nullptr : &it->second;
}

std::string SpriteFrameCache::nameOfFrame(const SpriteFrame& frame) const {
    // A linear search; when aliases share the frame, whichever name the map yields first is
    // returned.
    for (const auto& entry : frames_)
        if (entry.second == frame) return entry.first;
    return std::string();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }
void SpriteFrameCache::removeSpriteFrames() { frames_.clear(); }

}  // namespace engine
