/*
 * Finds the resource directory, passes the start-up paths to the engine, tells the application
 * about background changes, empties graphics caches and parses option values. The functions share
 * no state of their own and act on the engine's singletons. The parsers build on parseNumber,
 * which accepts a text only when the whole of it is a finite number.
 */
#include "HostSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Application.h"
#include "engine/BMFont.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace hosts {

namespace {
// Where the install rule puts the resources, from the installation prefix.
constexpr const char* kInstalledAssets = HUEDROP_INSTALL_ASSETS_DIR;
}  // namespace

std::string resolveAssetsDir(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    const char* env = std::getenv("HUEDROP_ASSETS");
    // A variable that is set but empty counts as not set.
    if (env && *env) return env;
    // An installed program: bin/huedrop finds share/huedrop/assets beside it.
    std::error_code error;
    // The error_code form does not throw, so a system without this link falls through to the
    // build-time directory.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / kInstalledAssets;
        // The directory counts as installed resources only if it holds pic, so an unrelated or
        // empty one is passed over.
        if (std::filesystem::is_directory(installed / "pic", error)) return installed.string();
    }
    return HUEDROP_ASSETS_DIR;
}

void configureFiles(const std::string& assetsDir, const std::string& writableDir, const std::string& language) {
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(assetsDir);
    if (!writableDir.empty()) files->setWritablePath(writableDir);
    if (!language.empty()) engine::setLanguageOverride(language);
}

void enterBackground(engine::Application* app) {
    engine::Director::getInstance()->getTouchDispatcher()->cancelAllTouches();
    if (app) app->applicationDidEnterBackground();
}

void enterForeground(engine::Application* app) {
    if (app) app->applicationWillEnterForeground();
}

void releaseGraphicsCaches() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::BMFont::purgeCache();
    engine::TextureCache::getInstance()->removeAllTextures();
}

namespace {
bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // "12px" is refused because parsing stops at the p, while "inf" and "nan" parse in full and
    // are refused by the finite test.
    return end && *end == '\0' && std::isfinite(value);
}

// Splits at the first separator only, so "640x1136x2" leaves "1136x2", which parseNumber then
// refuses.
bool splitAt(const std::string& text, char sep, std::string& a, std::string& b) {
    auto pos = text.find(sep);
    if (pos == std::string::npos) return false;
    a = text.substr(0, pos);
    b = text.substr(pos + 1);
    return true;
}
}  // namespace

bool parseSize(const std::string& text, int& width, int& height) {
    std::string a, b;
    double w = 0, h = 0;
    if (!splitAt(text, 'x', a, b) || !parseNumber(a, w) || !parseNumber(b, h)) return false;
    // Whole numbers within this range convert to int exactly; the outputs are written only after
    // every check.
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || w != std::floor(w) || h != std::floor(h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parsePoint(const std::string& text, engine::Vec2& point) {
    std::string a, b;
    double x = 0, y = 0;
    if (!splitAt(text, ',', a, b) || !parseNumber(a, x) || !parseNumber(b, y)) return false;
    point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Unlike the two parsers above, this one may have changed seconds even when it returns false.
bool parseSeconds(const std::string& text, double& seconds) {
    return parseNumber(text, seconds) && seconds >= 0 && seconds < 1e7;
}

}  // namespace hosts
