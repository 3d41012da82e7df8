#pragma once
// A GL texture with its size and where it came from, so it can be rebuilt after the
// graphics context is lost. RGBA8, straight alpha, linear filtering, clamped edges.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Types.h"

namespace engine {

class Texture2D {
public:
    // From a PNG found through the file-lookup service; null when it cannot be read.
    static std::shared_ptr<Texture2D> createWithFile(const std::string& fileName);
    // From a picture of that file decoded elsewhere (PictureLoader): uploaded, then the
    // pixels go; a lost context reads the file again, as for createWithFile.
    static std::shared_ptr<Texture2D> createWithDecodedFile(const std::string& fileName, Image&& image);
    // From pixels in memory; the pixels are kept so the texture survives a lost context.
    static std::shared_ptr<Texture2D> createWithImage(const Image& image);
    // Uninitialised storage for a render target; its rows are bottom-up (GL order).
    static std::shared_ptr<Texture2D> createRenderTarget(int width, int height);

    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    unsigned glName() const { return name_; }
    // Never the same for two textures of one process, even one made where another was freed.
    std::uint64_t uid() const { return uid_; }
    // Changes with every upload or render into the texture (see contentChanged).
    std::uint64_t version() const { return version_; }
    // Something was drawn into the texture (a render target); it is no longer known opaque.
    void contentChanged();
    // Every texel of the last upload has alpha 255, so drawing it at full opacity needs
    // no blending. False for storage without pixels and once something is drawn into it.
    bool isOpaque() const { return opaque_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& fileName() const { return fileName_; }
    // True for render targets: texture row 0 is the bottom of the picture.
    bool isBottomUp() const { return bottomUp_; }
    // Whether every texel that sampling inside these texture coordinates can reach (a
    // texel of margin for filtering) is opaque in what was uploaded last. False for
    // render targets, empty storage, a texture without a GL object and coordinates
    // outside the texture.
    bool opaqueWithin(float u0, float v0, float u1, float v1) const;
    // The largest rectangle inside these texture coordinates that opaqueWithin holds for,
    // to the texture's blocks of opacity (16 texels), as {u0, v0, u1, v1}; false when
    // there is none. What a quad paints opaquely over whatever is under it.
    bool opaqueCore(float u0, float v0, float u1, float v1, float core[4]) const;

    // Texture coordinate of a pixel position given from the picture's top-left corner.
    float u(float px) const { return width_ ? px / float(width_) : 0.f; }
    float v(float pyFromTop) const {
        if (!height_) return 0.f;
        return bottomUp_ ? (float(height_) - pyFromTop) / float(height_) : pyFromTop / float(height_);
    }

    // Re-creates the GL object in the current context (old names are not deleted: after
    // a context loss they mean nothing). Files are read again; false if that fails.
    bool reload();
    // Reloads every live texture; the count that failed.
    static int reloadAll();
    static int liveCount();
    // Pictures decoded by createWithFile since the process began (on the thread that asked).
    static int filesDecodedOnLoad();

    // What the GL side holds for one live texture, and what the engine keeps of it.
    struct Usage {
        std::string fileName;  // empty for pictures made in memory and render targets
        int width = 0;
        int height = 0;
        size_t bytes = 0;       // width * height * 4 as uploaded
        size_t keptBytes = 0;   // pixels kept on the CPU side to survive a lost context
        bool renderTarget = false;
    };
    static std::vector<Usage> liveUsage();

private:
    Texture2D();
    bool upload(const unsigned char* rgba);
    // Which blocks of texels are wholly opaque in the pixels being uploaded.
    void noteOpacity(const unsigned char* rgba);
    static constexpr int kOpacityBlock = 16;

    unsigned name_ = 0;
    std::uint64_t uid_ = 0;
    std::uint64_t version_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool bottomUp_ = false;
    bool opaque_ = false;
    std::string fileName_;
    std::vector<uint8_t> keptPixels_;  // only for textures made from memory
    std::vector<bool> opaqueBlocks_;   // kOpacityBlock-square blocks, rows as uploaded; empty: none known
    int blocksWide_ = 0, blocksHigh_ = 0;
};

// Textures by file name, shared by every sprite that shows them.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Cached by the resolved full path; null when the file cannot be loaded.
    std::shared_ptr<Texture2D> addImage(const std::string& fileName);
    // A picture of fileName decoded elsewhere, cached under key (the full path that
    // fileName resolves to); an entry already there wins and the picture is dropped.
    std::shared_ptr<Texture2D> addDecodedImage(const std::string& key, const std::string& fileName, Image&& image);
    std::shared_ptr<Texture2D> textureForKey(const std::string& fileName) const;
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    size_t count() const;

private:
    std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>> textures_;
};

}  // namespace engine
