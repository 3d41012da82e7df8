// Every picture the screens name: atlas frames, the language pictures of each language
// folder, the backgrounds and the splash, loaded with the engine's own loaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLContextFixture.h"
#include "ResourceNames.h"
#include "ResourceTree.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace assets_test {
namespace {

// Adds the atlas loading to the GL fixture. The tests collect their findings in a Problems list
// and assert on it at the end, so one run names every bad picture instead of stopping at the
// first.
class PictureCheck : public GLContextFixture {
protected:
    // Loads the atlas as the start-up screen does; false (with the reasons) when it cannot.
    bool loadAtlas(Problems& problems) {
        // A failed lookup is noted but does not end the method; the result depends on the load
        // alone. The list then tells a name that cannot be found from a file that is found but
        // does not load.
        for (const char* name : {kAtlasPlist, kAtlasTexture})
            if (!findInTree(name)) problems.add(std::string("\"") + name + "\" is not found through the file lookup");
        if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlasPlist, kAtlasTexture)) {
            problems.add("the atlas \"pic.plist\" with \"pic.png\" does not load");
            return false;
        }
        return true;
    }
};

// The part of the texture a frame occupies, as stored (a rotated frame lies on its side).
std::string frameProblem(const engine::SpriteFrame& frame) {
    // rect keeps the upright size, so the sides swap for a rotated frame: an upright 30 x 50
    // picture takes up 50 x 30 in the texture. The caller must have checked frame.texture, which
    // is dereferenced below.
    const float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    const float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    const float x = frame.rect.origin.x, y = frame.rect.origin.y;
    if (w <= 0 || h <= 0) return "is empty";
    if (x < 0 || y < 0 || x + w > float(frame.texture->pixelsWide()) || y + h > float(frame.texture->pixelsHigh()))
        return "reaches outside the atlas texture";
    // Both sizes are upright, so they compare directly, without the swapped w and h. Trimming can
    // only remove border, so a 60 x 64 rect fits an original of 64 x 64 but not one of 58 x 64.
    if (frame.originalSize.width < frame.rect.size.width || frame.originalSize.height < frame.rect.size.height)
        return "is smaller untrimmed than trimmed";
    return "";
}

// kind opens the problem messages, and nineSlice selects which sprite class has to accept the
// names.
struct FrameGroup {
    std::string kind;
    std::vector<std::string> names;
    bool nineSlice;
};

// Looks up each name in the frame cache, checks its geometry, then builds the sprite from it. A
// missing frame or texture skips the remaining checks for that name, since they would dereference
// null.
TEST_F(PictureCheck, EveryFrameTheScreensNameIsInTheAtlas) {
    useShippedTree(deviceLanguages().front().code);
    Problems problems;
    // Stops the test here, because without the atlas each name below would be reported as missing
    // and bury the real cause.
    ASSERT_TRUE(loadAtlas(problems)) << problems.text();

    const std::vector<std::string> achievementIcons = iconPictures(kAchievementTable);
    const std::vector<std::string> giftPictures = iconPictures(kDailyBonusTable);
    // iconPictures returns an empty list when the table does not read. Its group would then loop
    // over nothing and pass unnoticed, so emptiness is a problem of its own.
    if (achievementIcons.empty()) problems.add("no achievement icons: \"Achievement.csv\" does not read");
    if (giftPictures.empty()) problems.add("no gift pictures: \"DailyBonus.csv\" does not read");
    const std::vector<FrameGroup> groups = {
        {"tile background", tileBackgroundFrames(), false},
        {"tile icon", tileIconFrames(), false},
        {"interface picture", interfaceFrames(), false},
        {"9-slice face", nineSliceFrames(), true},
        {"achievement icon (\"Icon\" of Achievement.csv)", achievementIcons, false},
        {"gift picture (\"Icon\" of DailyBonus.csv)", giftPictures, false},
    };

    std::shared_ptr<engine::Texture2D> atlasTexture;
    for (const auto& group : groups) {
        for (const auto& name : group.names) {
            const std::string what = group.kind + " \"" + name + "\"";
            const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            if (!frame) {
                problems.add(what + " is not a frame of the atlas");
                continue;
            }
            if (!frame->texture) {
                problems.add(what + " has no texture");
                continue;
            }
            // Remembers a texture of the atlas so that its upload is checked once after the loops,
            // not again for each frame.
            atlasTexture = frame->texture;
            const std::string where = frameProblem(*frame);
            if (!where.empty()) problems.add(what + " " + where);
            const bool made = group.nineSlice ? engine::Scale9Sprite::createWithSpriteFrameName(name) != nullptr
                                              : engine::Sprite::createWithSpriteFrameName(name) != nullptr;
            if (!made) problems.add(what + " does not make a " + (group.nineSlice ? "9-slice sprite" : "sprite"));
        }
    }
    // The board lays tiles out on a 64-unit grid.
    for (const auto& name : tileBackgroundFrames()) {
        const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        // Uses the untrimmed size, so a tile whose transparent border was cut off in the atlas
        // still counts as 64 x 64. A null frame is skipped because the loop above has already
        // reported it.
        if (frame && !(frame->originalSize == engine::Size(64, 64)))
            problems.add("tile background \"" + name + "\" is " + std::to_string(int(frame->originalSize.width)) +
                         " x " + std::to_string(int(frame->originalSize.height)) + ", not 64 x 64");
    }
    if (atlasTexture) {
        const std::string texture = textureProblem(atlasTexture);
        if (!texture.empty()) problems.add("the atlas texture \"pic.png\" " + texture);
    }
    EXPECT_NO_PROBLEMS(problems, "atlas problems");
}

// Repeats the set-up for each language, as the search path decides which copy of a picture a plain
// name finds. The resolved path is compared with the expected folder, because a same-named file
// elsewhere on the search path would otherwise pass.
TEST_F(PictureCheck, EveryLanguageFolderHasItsOwnPictures) {
    Problems problems;
    for (const auto& language : deviceLanguages()) {
        useShippedTree(language.code);
        // Atlas problems go into a separate list that is not asserted on here. When the load
        // fails, just the check for a hiding atlas frame is left out, and the files are still
        // examined.
        Problems atlas;
        // Atlas frames win over files, so a language picture must not be a frame.
        const bool atlasLoaded = loadAtlas(atlas);
        const std::string folder = std::string(HUEDROP_ASSETS_DIR) + "/pic/" + language.code + "/";
        for (const auto& name : languagePictures()) {
            const std::string what = "\"" + name + "\" of " + language.code;
            std::string resolved;
            if (!findInTree(name, &resolved)) {
                problems.add(what + " is not found through the file lookup");
                continue;
            }
            // For code EN, "play.png" must resolve to "pic/EN/play.png" below the assets folder. A
            // mismatch does not skip the rest, so the picture that was found is still loaded and
            // checked.
            if (resolved != folder + name)
                problems.add(what + " resolves to " + resolved + " instead of the language folder");
            if (atlasLoaded && engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                problems.add(what + " is hidden by an atlas frame of the same name");
            const std::string texture = textureProblem(engine::TextureCache::getInstance()->addImage(name));
            if (!texture.empty()) problems.add(what + " " + texture);
        }
        // The same names come round again for the next language, so no cached picture or lookup
        // may carry over. This also destroys the FileUtils instance, so it has to run before the
        // next useShippedTree, whose search paths would otherwise be lost.
        releaseEngineCaches();
    }
    EXPECT_NO_PROBLEMS(problems, "language picture problems");
}

// Works in two passes: the first loads the backgrounds and the splash, the second measures the
// backgrounds from the texture cache.
TEST_F(PictureCheck, BackgroundsCoverTheDesignScreenAndTheSplashLoads) {
    useShippedTree(deviceLanguages().front().code);
    Problems problems;
    std::vector<std::string> pictures = backgroundPictures();
    // The splash joins this copy of the list only, so it must load but is not held to the minimum
    // size below.
    pictures.push_back(kSplashPicture);
    for (const auto& name : pictures) {
        if (!findInTree(name)) {
            problems.add("\"" + name + "\" is not found through the file lookup");
            continue;
        }
        const auto texture = engine::TextureCache::getInstance()->addImage(name);
        const std::string problem = textureProblem(texture);
        if (!problem.empty()) {
            problems.add("\"" + name + "\" " + problem);
            continue;
        }
        if (!engine::Sprite::create(name)) problems.add("\"" + name + "\" does not make a sprite");
    }
    // Stretched over the whole window: smaller than the design screen would blur.
    for (const auto& name : backgroundPictures()) {
        // Fetches what the first pass put into the cache under the same name, without loading
        // again. Null means the picture failed there and is already reported. Either side being
        // short is enough to fail: 640 x 1000 is refused although its width fits.
        const auto texture = engine::TextureCache::getInstance()->textureForKey(name);
        if (texture && (texture->pixelsWide() < 640 || texture->pixelsHigh() < 1136))
            problems.add("background \"" + name + "\" is " + std::to_string(texture->pixelsWide()) + " x " +
                         std::to_string(texture->pixelsHigh()) + ", smaller than the 640 x 1136 design screen");
    }
    EXPECT_NO_PROBLEMS(problems, "background and splash problems");
}

}  // namespace
}  // namespace assets_test
