// Pictures decoded on a thread of their own while the splash is shown: the loader's file
// service is a copy that shares nothing with the main one (its archive reads from its own
// bytes), the main thread uploads what was decoded into the texture cache under the path
// the file lookup gives, and a later load of the same name decodes nothing. No GL context
// here: textures keep their size and draw nothing, which is all these tests look at.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ZipTestArchive.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/PictureLoader.h"
#include "engine/Texture2D.h"
#include "shell/ZipResourceFileUtils.h"
#include "support/TempDir.h"

namespace {

std::string pngBytes(int width, int height, const std::string& dir) {
    engine::Image picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(std::size_t(width) * height * 4, 200);
    const std::string path = dir + "/scratch.png";
    EXPECT_TRUE(engine::writePNG(path, picture));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StartupLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.path().empty());
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::destroyInstance();
        files()->setResourceRoot(tree.path());
        files()->setSearchPaths({"pic", "fonts"});
    }
    void TearDown() override {
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::destroyInstance();
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    TempDir tree;
    TempDir scratch;
};

TEST_F(StartupLoaderTest, DecodedPicturesAndFontPagesAreUploadedAndNotDecodedAgain) {
    tree.write("pic/a.png", pngBytes(4, 2, scratch.path()));
    tree.write("pic/EN/word.png", pngBytes(3, 5, scratch.path()));
    tree.write("fonts/f.png", pngBytes(8, 8, scratch.path()));
    tree.write("fonts/f.fnt",
               "info face=\"f\" size=8\ncommon lineHeight=8 base=6 scaleW=8 scaleH=8 pages=1\n"
               "page id=0 file=\"f.png\"\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=0\n");
    tree.write("pic/bad.png", "not a picture");
    // The loader's copy has a search path the main service gets only later.
    std::unique_ptr<engine::FileUtils> copy = files()->cloneForThread();
    ASSERT_NE(copy, nullptr);
    copy->addSearchPath("pic/EN");
    engine::PictureLoader loader(std::move(copy), {"a.png", "f.fnt", "word.png", "bad.png", "none.png"});
    loader.finish();
    EXPECT_TRUE(loader.finished());
    EXPECT_EQ(engine::TextureCache::getInstance()->count(), 3u);  // a, the font's page, the word

    files()->addSearchPath("pic/EN");
    const int decoded = engine::Texture2D::filesDecodedOnLoad();
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"a.png", 4, 2}, Case{"f.png", 8, 8}, Case{"word.png", 3, 5}}) {
        SCOPED_TRACE(c.name);
        auto texture = engine::TextureCache::getInstance()->addImage(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixelsWide(), c.width);
        EXPECT_EQ(texture->pixelsHigh(), c.height);
    }
    EXPECT_EQ(engine::Texture2D::filesDecodedOnLoad(), decoded);
    // What the loader could not read is left to the ordinary load, which fails as before.
    EXPECT_EQ(engine::TextureCache::getInstance()->addImage("bad.png"), nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance()->addImage("none.png"), nullptr);
    // And no decoded pixels stay behind the uploaded textures.
    for (const engine::Texture2D::Usage& u : engine::Texture2D::liveUsage()) EXPECT_EQ(u.keptBytes, 0u) << u.fileName;
}

TEST_F(StartupLoaderTest, UploadsGoAsFewAtATimeAsAskedAndADroppedLoaderLeavesNothing) {
    for (int i = 0; i < 5; ++i) tree.write("pic/p" + std::to_string(i) + ".png", pngBytes(2 + i, 2, scratch.path()));
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back("p" + std::to_string(i) + ".png");
    {
        engine::PictureLoader loader(files()->cloneForThread(), names);
        int uploaded = 0;
        for (int frame = 0; frame < 100000 && !loader.finished(); ++frame) {
            const int now = loader.uploadReady(1);
            EXPECT_LE(now, 1);
            uploaded += now;
            if (!now) std::this_thread::yield();
        }
        EXPECT_EQ(uploaded, 5);
        EXPECT_EQ(engine::TextureCache::getInstance()->count(), 5u);
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    {
        // Gone before anything was uploaded (the splash left early): its thread is waited
        // for and nothing reaches the cache.
        engine::PictureLoader loader(files()->cloneForThread(), names);
    }
    EXPECT_EQ(engine::TextureCache::getInstance()->count(), 0u);
    engine::PictureLoader none(nullptr, names);
    EXPECT_TRUE(none.finished());
    none.finish();
    EXPECT_EQ(engine::TextureCache::getInstance()->count(), 0u);
}

TEST_F(StartupLoaderTest, ArchiveCopyReadsOnAnotherThreadWhileTheMainServiceReadsAndOutlivesIt) {
    const std::string archive = WriteZipArchive({{"pic/StringEN.txt", std::string(20000, 'x'), true, "pw"},
                                                 {"pic/pic.plist", std::string(30000, 'y'), true, "pw"},
                                                 {"main.txt", "plain entry", false, ""}});
    tree.write("Resources.zip", archive);
    ZipResourceFileUtils* zip = ZipResourceFileUtils::install();
    zip->addZipResource("Resources.zip", "pw", true);
    ASSERT_EQ(zip->mountedArchives().size(), 1u);
    std::unique_ptr<engine::FileUtils> copy = zip->cloneForThread();
    ASSERT_NE(copy, nullptr);

    auto read = [](engine::FileUtils* service, const char* name) {
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> bytes(service->getFileData(name, "rb", &size));
        return bytes ? std::string(reinterpret_cast<char*>(bytes.get()), size) : std::string();
    };
    std::atomic<int> wrong{0};
    std::thread other([&] {
        for (int i = 0; i < 40; ++i)
            if (read(copy.get(), "StringEN.txt") != std::string(20000, 'x')) ++wrong;
    });
    for (int i = 0; i < 40; ++i)
        if (read(zip, "pic.plist") != std::string(30000, 'y')) ++wrong;
    other.join();
    EXPECT_EQ(wrong.load(), 0);

    // The copy owns its bytes: the main service and its archive may go first.
    engine::FileUtils::destroyInstance();
    EXPECT_EQ(read(copy.get(), "main.txt"), "plain entry");
    EXPECT_EQ(read(copy.get(), "pic.plist"), std::string(30000, 'y'));
}

TEST_F(StartupLoaderTest, AServiceWhoseReadsAreWatchedIsNotCopied) {
    tree.write("Resources.zip", WriteZipArchive({{"a.txt", "a", true, ""}}));
    ZipResourceFileUtils* zip = ZipResourceFileUtils::install();
    zip->addZipResource("Resources.zip", nullptr, true);
    EXPECT_NE(zip->cloneForThread(), nullptr);
    zip->setOnReadData([](const char*, void*, unsigned long) {});
    EXPECT_EQ(zip->cloneForThread(), nullptr);
    // With no copy the loader loads nothing and the hook sees the ordinary reads.
    engine::PictureLoader loader(zip->cloneForThread(), {"a.txt"});
    EXPECT_TRUE(loader.finished());
}

}  // namespace
