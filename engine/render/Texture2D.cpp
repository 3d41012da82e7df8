#include "engine/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>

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

// Every alpha byte of w x h RGBA pixels is 255; stops at the first that is not.
bool allOpaque(const unsigned char* rgba, int width, int height) {
    if (!rgba) return false;
    const size_t texels = size_t(width) * size_t(height);
    for (size_t i = 0; i < texels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}
}  // namespace

Texture2D::Texture2D() : uid_(++stamps), version_(++stamps) { liveTextures().push_back(this); }

void Texture2D::contentChanged() {
    version_ = ++stamps;
    opaque_ = false;  // what was drawn in may be transparent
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
    opaque_ = allOpaque(rgba, width_, height_);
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
