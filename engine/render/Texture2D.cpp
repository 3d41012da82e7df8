#include "engine/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/FileUtils.h"

namespace engine {

namespace {
// Every texture alive, so a lost context can bring all of them back.
// Never destroyed: textures held by other statics may go after it at exit.
std::vector<Texture2D*>& liveTextures() {
    static auto* live = new std::vector<Texture2D*>();
    return *live;
}
int decodedOnLoad = 0;
// Texture identities and content versions come from one count that never repeats.
std::atomic<std::uint64_t> stamps{0};

}  // namespace

Texture2D::Texture2D() : uid_(++stamps), version_(++stamps) { liveTextures().push_back(this); }

void Texture2D::contentChanged() {
    version_ = ++stamps;
    opaque_ = false;  // what was drawn in may be transparent
    opaqueBlocks_.clear();
}

void Texture2D::noteOpacity(const unsigned char* rgba) {
    opaqueBlocks_.clear();
    if (!rgba || width_ <= 0 || height_ <= 0) return;
    blocksWide_ = (width_ + kOpacityBlock - 1) / kOpacityBlock;
    blocksHigh_ = (height_ + kOpacityBlock - 1) / kOpacityBlock;
    opaqueBlocks_.assign(size_t(blocksWide_) * size_t(blocksHigh_), true);
    for (int y = 0; y < height_; ++y) {
        const unsigned char* row = rgba + size_t(y) * size_t(width_) * 4;
        const size_t blockRow = size_t(y / kOpacityBlock) * size_t(blocksWide_);
        for (int bx = 0; bx < blocksWide_; ++bx) {
            // The alphas of the block's texels on this row, ANDed: 255 only if all are.
            const int from = bx * kOpacityBlock, to = std::min(width_, from + kOpacityBlock);
            unsigned char all = 255;
            for (int x = from; x < to; ++x) all &= row[size_t(x) * 4 + 3];
            if (all != 255) opaqueBlocks_[blockRow + size_t(bx)] = false;
        }
    }
    opaque_ = std::find(opaqueBlocks_.begin(), opaqueBlocks_.end(), false) == opaqueBlocks_.end();
}

bool Texture2D::opaqueWithin(float u0, float v0, float u1, float v1) const {
    if (name_ == 0 || opaqueBlocks_.empty()) return false;
    if (!(u0 <= u1) || !(v0 <= v1) || u0 < 0.f || v0 < 0.f || u1 > 1.f || v1 > 1.f) return false;  // NaN too
    // One texel more on each side: linear filtering reaches the neighbours of the edge texels.
    const int x0 = std::max(0, int(std::floor(u0 * float(width_))) - 1);
    const int y0 = std::max(0, int(std::floor(v0 * float(height_))) - 1);
    const int x1 = std::min(width_, int(std::ceil(u1 * float(width_))) + 1);
    const int y1 = std::min(height_, int(std::ceil(v1 * float(height_))) + 1);
    if (x1 <= x0 || y1 <= y0) return false;
    for (int by = y0 / kOpacityBlock; by <= (y1 - 1) / kOpacityBlock; ++by)
        for (int bx = x0 / kOpacityBlock; bx <= (x1 - 1) / kOpacityBlock; ++bx)
            if (!opaqueBlocks_[size_t(by) * size_t(blocksWide_) + size_t(bx)]) return false;
    return true;
}

bool Texture2D::opaqueCore(float u0, float v0, float u1, float v1, float core[4]) const {
    if (name_ == 0 || opaqueBlocks_.empty()) return false;
    if (!(u0 <= u1) || !(v0 <= v1) || u0 < 0.f || v0 < 0.f || u1 > 1.f || v1 > 1.f) return false;  // NaN too
    const float tx0 = u0 * float(width_), tx1 = u1 * float(width_);
    const float ty0 = v0 * float(height_), ty1 = v1 * float(height_);
    const int bx0 = std::clamp(int(tx0) / kOpacityBlock, 0, blocksWide_ - 1);
    const int bx1 = std::clamp((int(std::ceil(tx1)) - 1) / kOpacityBlock, bx0, blocksWide_ - 1);
    const int by0 = std::clamp(int(ty0) / kOpacityBlock, 0, blocksHigh_ - 1);
    const int by1 = std::clamp((int(std::ceil(ty1)) - 1) / kOpacityBlock, by0, blocksHigh_ - 1);
    const int cols = bx1 - bx0 + 1;
    // The largest rectangle of opaque blocks: row by row, the opaque blocks standing above
    // each column make a histogram whose largest rectangle one pass with a stack finds.
    thread_local std::vector<int> run, stack;  // kept: a frame that asks allocates nothing
    run.assign(size_t(cols) + 1, 0);           // run[cols] stays 0: it empties the stack
    long long best = 0;
    int left = 0, right = -1, top = 0, bottom = -1;
    for (int by = by0; by <= by1; ++by) {
        for (int c = 0; c < cols; ++c)
            run[size_t(c)] = opaqueBlocks_[size_t(by) * size_t(blocksWide_) + size_t(bx0 + c)] ? run[size_t(c)] + 1 : 0;
        stack.clear();
        for (int c = 0; c <= cols; ++c) {
            while (!stack.empty() && run[size_t(stack.back())] >= run[size_t(c)]) {
                const int h = run[size_t(stack.back())];
                stack.pop_back();
                const int from = stack.empty() ? 0 : stack.back() + 1;
                const long long area = static_cast<long long>(h) * (c - from);
                if (h > 0 && area > best) {
                    best = area;
                    left = from;
                    right = c - 1;
                    top = by - h + 1;
                    bottom = by;
                }
            }
            stack.push_back(c);
        }
    }
    if (best == 0) return false;
    // Inside those blocks by a texel and a half: filtering reaches a texel past the edge,
    // and the half keeps rounding from reaching into a block that is not opaque.
    const float margin = 1.5f;
    const float cx0 = std::max(tx0, float((bx0 + left) * kOpacityBlock) + margin);
    const float cx1 = std::min(tx1, float((bx0 + right + 1) * kOpacityBlock) - margin);
    const float cy0 = std::max(ty0, float(top * kOpacityBlock) + margin);
    const float cy1 = std::min(ty1, float((bottom + 1) * kOpacityBlock) - margin);
    if (!(cx0 < cx1 && cy0 < cy1)) return false;
    core[0] = cx0 / float(width_);
    core[1] = cy0 / float(height_);
    core[2] = cx1 / float(width_);
    core[3] = cy1 / float(height_);
    return opaqueWithin(core[0], core[1], core[2], core[3]);
}

Texture2D::~Texture2D() {
    auto& live = liveTextures();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (name_) glDeleteTextures(1, &name_);
}

std::shared_ptr<Texture2D> Texture2D::createWithFile(const std::string& fileName) {
    Image image;
    ++decodedOnLoad;
    if (!loadPNG(fileName, image)) return nullptr;
    return createWithDecodedFile(fileName, std::move(image));
}

std::shared_ptr<Texture2D> Texture2D::createWithDecodedFile(const std::string& fileName, Image&& image) {
    const Image picture = std::move(image);  // released on return, whatever happens
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
        return nullptr;
    std::shared_ptr<Texture2D> tex(new Texture2D());
    tex->fileName_ = fileName;
    tex->width_ = picture.width;
    tex->height_ = picture.height;
    if (!tex->upload(picture.rgba.data())) return nullptr;
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::createWithImage(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return nullptr;
    std::shared_ptr<Texture2D> tex(new Texture2D());
    tex->width_ = image.width;
    tex->height_ = image.height;
    tex->keptPixels_ = image.rgba;
    if (!tex->upload(tex->keptPixels_.data())) return nullptr;
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Texture2D> tex(new Texture2D());
    tex->width_ = width;
    tex->height_ = height;
    tex->bottomUp_ = true;
    if (!tex->upload(nullptr)) return nullptr;
    return tex;
}

bool Texture2D::upload(const unsigned char* rgba) {
    contentChanged();
    // Render targets' rows are bottom-up and are drawn into: their opacity is never known.
    opaque_ = false;
    if (!bottomUp_) noteOpacity(rgba);
    glGenTextures(1, &name_);
    // No current context (a test without GL, or before the surface exists): the texture
    // keeps its size so layouts work, draws nothing, and gets its GL object on reload.
    if (!name_) return true;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool Texture2D::reload() {
    name_ = 0;  // the old name belonged to the lost context
    if (!fileName_.empty()) {
        Image image;
        if (!loadPNG(fileName_, image) || image.width != width_ || image.height != height_) {
            // Keep the size so layouts stay put; an empty texture draws transparent.
            upload(nullptr);
            return false;
        }
        return upload(image.rgba.data());
    }
    return upload(keptPixels_.empty() ? nullptr : keptPixels_.data());
}

int Texture2D::reloadAll() {
    int failed = 0;
    for (Texture2D* t : liveTextures())
        if (!t->reload()) ++failed;
    return failed;
}

int Texture2D::liveCount() { return int(liveTextures().size()); }

int Texture2D::filesDecodedOnLoad() { return decodedOnLoad; }

std::vector<Texture2D::Usage> Texture2D::liveUsage() {
    std::vector<Usage> out;
    for (const Texture2D* t : liveTextures()) {
        Usage u;
        u.fileName = t->fileName_;
        u.width = t->width_;
        u.height = t->height_;
        u.bytes = size_t(t->width_) * size_t(t->height_) * 4;
        u.keptBytes = t->keptPixels_.capacity();
        u.renderTarget = t->bottomUp_;
        out.push_back(u);
    }
    return out;
}

// ---- TextureCache ----

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

std::shared_ptr<Texture2D> TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    std::string key = FileUtils::getInstance()->fullPathForFilename(fileName);
    for (auto& entry : textures_)
        if (entry.first == key) return entry.second;
    auto tex = Texture2D::createWithFile(fileName);
    if (tex) textures_.emplace_back(key, tex);
    return tex;
}

std::shared_ptr<Texture2D> TextureCache::addDecodedImage(const std::string& key, const std::string& fileName,
                                                         Image&& image) {
    Image picture = std::move(image);
    if (key.empty()) return nullptr;
    for (auto& entry : textures_)
        if (entry.first == key) return entry.second;
    auto tex = Texture2D::createWithDecodedFile(fileName, std::move(picture));
    if (tex) textures_.emplace_back(key, tex);
    return tex;
}

std::shared_ptr<Texture2D> TextureCache::textureForKey(const std::string& fileName) const {
    std::string key = FileUtils::getInstance()->fullPathForFilename(fileName);
    for (auto& entry : textures_)
        if (entry.first == key) return entry.second;
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    std::string key = FileUtils::getInstance()->fullPathForFilename(fileName);
    textures_.erase(std::remove_if(textures_.begin(), textures_.end(),
                                   [&](const auto& e) { return e.first == key; }),
                    textures_.end());
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    textures_.erase(std::remove_if(textures_.begin(), textures_.end(),
                                   [](const auto& e) { return e.second.use_count() == 1; }),
                    textures_.end());
}

size_t TextureCache::count() const { return textures_.size(); }

}  // namespace engine
