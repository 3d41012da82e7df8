// The startup screen on the headless host: the logo's fit rule, the splash timing, the
// data loading behind it (first run, muted start, language folder), the fade to the main
// menu, and a start on a plain tree whose archive is missing, cut short or not ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "HeadlessHost.h"
#include "ZipTestArchive.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transitions.h"
#include "menus/MainLayer.h"
#include "play/GameLayer.h"
#include "progress/AchievementInfo.h"
#include "shell/AppDelegate.h"
#include "play/ContinueScore.h"
#include "shell/GameStart.h"
#include "shell/InitWorld.h"
#include "shell/SceneManager.h"
#include "shell/ZipResourceFileUtils.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "support/TempDir.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"

namespace {

// A logo keeps its size while at least 140 units are to spare: 500 + 140 just fits 640. One unit
// more switches to window / (logo + 200), so 501 gives 640 / 701 and 600 gives 640 / 800 = 0.8.
// The scale therefore jumps at the limit and does not ease down from 1. The pair 712 and 713 tests
// the same limit in a window of 852.
TEST(InitWorldLogo, FitRuleKeepsAFittingLogoAndShrinksAWideOne) {
    struct Case {
        float logo, window, scale;
    };
    for (const Case& c : {Case{500, 640, 1.0f}, Case{501, 640, 640.0f / 701.0f}, Case{600, 640, 0.8f},
                          Case{713, 852, 852.0f / 913.0f}, Case{712, 852, 1.0f}})
        EXPECT_FLOAT_EQ(InitWorld::LogoScale(c.logo, c.window), c.scale) << c.logo << " in " << c.window;
}

// Launches the whole application and afterwards clears the process-wide state it leaves, since the
// singletons would otherwise carry one launch's data into the next. Tests that launch more than
// once call TearDown() themselves between launches.
class InitWorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSoundState(); }
    // Runs again after a test that already called it by hand, so each step has to work with
    // nothing left to destroy. The host goes first, while the singletons behind its scenes still
    // exist.
    void TearDown() override {
        host.reset();
        AchievementInfo::Destroy();
        GameData::Destroy();
        sqliteDB::Destroy();
        LocalizedString::Destroy();
        ResetSoundState();
        CONTINUESCORE = 0;
    }
    void start(const std::string& language = "en_US", int width = 640, int height = 1136,
               const std::string& assets = "", const std::string& writableDir = "") {
        hosts::HeadlessOptions options;
        options.width = width;
        options.height = height;
        options.language = language;
        options.assetsDir = assets;
        options.writableDir = writableDir;
        host = std::make_unique<hosts::HeadlessHost>(options);
        ASSERT_TRUE(host->start(CreateGameApplication())) << host->error();
    }
    InitWorld* splash() const { return firstChildOfType<InitWorld>(host->runningScene()); }
    engine::Node* logo() const { return splash() ? splash()->getChildByTag(InitWorld::kTagLogo) : nullptr; }

    std::unique_ptr<hosts::HeadlessHost> host;
};

TEST_F(InitWorldTest, SplashShowsTheLogoOnTheGreenAndMountsTheArchiveFirst) {
    start();
    ASSERT_NE(splash(), nullptr);
    auto* files = dynamic_cast<ZipResourceFileUtils*>(engine::FileUtils::getInstance());
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->mountedArchives().size(), 1u);
    EXPECT_EQ(files->mountedArchives()[0].name, "Resources.zip");
    EXPECT_NE(files->mountedArchives()[0].buffer, nullptr);
    EXPECT_FALSE(files->isPopupNotify());
    const auto& paths = files->getSearchPaths();
    // pic/ comes first and the root last. The count is asserted before indexing, because a shorter
    // list would make paths[3] read past the end.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], files->getResourceRoot() + "pic/");
    EXPECT_EQ(paths[3], files->getResourceRoot());

    auto* background = dynamic_cast<engine::LayerColor*>(splash()->getChildByTag(InitWorld::kTagBackground));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getColor(), engine::Color3B(162, 189, 49));
    EXPECT_EQ(background->getContentSize(), engine::Size(640, 1136));
    ASSERT_NE(logo(), nullptr);
    EXPECT_EQ(logo()->getPosition(), engine::Vec2(320, 568));
    EXPECT_FLOAT_EQ(logo()->getScale(), InitWorld::LogoScale(logo()->getContentSize().width, 640));
    EXPECT_EQ(logo()->getOpacity(), 0);
}

TEST_F(InitWorldTest, SplashFadesInHoldsThenLoadsAndFadesToTheMainMenu) {
    start();
    // Half of the 0.5 s fade-in, so the opacity should be near 255 / 2; the margin of 3 allows for
    // frame steps.
    host->wait(0.25);
    EXPECT_NEAR(logo()->getOpacity(), 127, 3);
    host->wait(0.25);
    EXPECT_EQ(logo()->getOpacity(), 255);
    host->frames(119);  // 2.5 s less one frame: still the splash, nothing loaded
    EXPECT_NE(splash(), nullptr);
    EXPECT_EQ(GameData::share(), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("c1.png"), nullptr);
    host->frames(1);  // 2.5 s: the data loads and the fade starts, in this one frame
    ASSERT_NE(GameData::share(), nullptr);
    ASSERT_NE(LocalizedString::Share(), nullptr);
    // GetString gives back the key itself for a text it lacks, so a different result shows that
    // the language file was read.
    EXPECT_STRNE(LocalizedString::Share()->GetString("level"), "level");  // read from the archive
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("c1.png"), nullptr);
    EXPECT_EQ(AchievementInfo::Share()->GetCount(), 15);  // the catalogue, from the archive
    SceneManager* manager = GameSceneManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->mainScene(), nullptr);
    // The scene change requested in the previous frame takes effect in the next one, so the
    // transition is the running scene only after this step.
    host->frames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(host->runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // Half way the screen is the fade colour, the same green as the splash.
    host->frames(14);
    host->capture();
    const engine::Color4B mid = host->pixelAtDesign(20, 20);
    EXPECT_NEAR(mid.r, 162, 2);
    EXPECT_NEAR(mid.g, 189, 2);
    EXPECT_NEAR(mid.b, 49, 2);
    // The frame that brought the fade in and the 14 up to the capture make 15, half of the 30 that
    // 0.5 s takes at 60 frames a second. The limit of 40 stops the loop if the fade does not end.
    int frames = 15;
    while (dynamic_cast<engine::TransitionFade*>(host->runningScene()) && frames < 40) {
        host->frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(host->runningScene(), manager->mainScene());
    // The startup screen is gone for good; the one manager stays.
    host->frames(3);
    EXPECT_NE(firstChildOfType<MainLayer>(host->runningScene()), nullptr);
    EXPECT_EQ(GameSceneManager(), manager);
}

// The pictures the frame at the end of the splash needs (the atlas, the main menu's
// first pictures and fonts) are decoded while the splash is shown, on another thread:
// that frame and the fade's first frames decode none themselves, in either language.
TEST_F(InitWorldTest, TheFrameThatLeavesTheSplashDecodesNoPicture) {
    for (const char* language : {"en_US", "zh_TW"}) {
        SCOPED_TRACE(language);
        start(language);
        host->frames(149);
        EXPECT_EQ(GameData::share(), nullptr);  // the order stays: nothing of the game's data yet
        // Read after the splash has done its own decoding, so a rise from here on belongs to the
        // leaving frame or the three after it.
        const int decoded = engine::Texture2D::filesDecodedOnLoad();
        host->frames(1);
        // Shows that the atlas did come into use in this frame; without it, an unchanged counter
        // could just mean that nothing was loaded.
        ASSERT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("c1.png"), nullptr);
        host->frames(3);
        ASSERT_NE(dynamic_cast<engine::TransitionFade*>(host->runningScene()), nullptr);
        EXPECT_EQ(engine::Texture2D::filesDecodedOnLoad(), decoded);
        for (const engine::Texture2D::Usage& u : engine::Texture2D::liveUsage())
            EXPECT_EQ(u.keptBytes, 0u) << u.fileName;
        // Without this the second language would find GameData already loaded, and the null check
        // above would fail.
        TearDown();
    }
}

TEST_F(InitWorldTest, FirstRunSavesTheProgressRecordWithItsDefaults) {
    start();
    host->wait(2.5);
    ASSERT_NE(GameData::share(), nullptr);
    sqliteDB* db = sqliteDB::Share();
    // The fallbacks differ from the expected values, -1 for the counts and the opposite for each
    // flag, so a key that was never written fails instead of passing by its fallback.
    EXPECT_EQ(db->getIntegerForKey("coins", -1), 10);
    EXPECT_EQ(db->getIntegerForKey("item_01", -1), 3);
    EXPECT_EQ(db->getIntegerForKey("item_02", -1), 3);
    EXPECT_TRUE(db->getBoolForKey("is_first", false));
    EXPECT_TRUE(db->getBoolForKey("sfx_switch", false));
    EXPECT_FALSE(db->getBoolForKey("have_map", true));
    EXPECT_FLOAT_EQ(GetMusVol(), 0.5f);
}

TEST_F(InitWorldTest, SoundSwitchedOffInStorageStartsSilent) {
    TempDir data;
    ASSERT_FALSE(data.path().empty());
    {
        // The switch is stored before launch, so the writable path must be set before
        // sqliteDB::Share() opens its file. Both singletons are then dropped: the database so that
        // the launch reads the file afresh, the file utilities so that the application sets up its
        // own.
        engine::FileUtils::getInstance()->setWritablePath(data.path());
        sqliteDB::Share()->setBoolForKey("sfx_switch", false);
        sqliteDB::Destroy();
        engine::FileUtils::destroyInstance();
    }
    start("en_US", 640, 1136, "", data.path());
    host->wait(2.5);
    ASSERT_NE(GameData::share(), nullptr);
    EXPECT_FALSE(GameData::share()->sfx_switch);
    EXPECT_EQ(GetSfxVol(), 0.0f);
    EXPECT_EQ(GetMusVol(), 0.0f);
    EXPECT_EQ(host->audio()->getBackgroundMusicVolume(), 0.0f);
}

TEST_F(InitWorldTest, LanguageFolderGoesBehindTheRoot) {
    start("zh_TW");
    host->wait(2.5);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const auto& paths = files->getSearchPaths();
    // The language folder is appended as a fifth entry, so the first four keep their places.
    // logo.png still resolves to it although it comes last.
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[3], files->getResourceRoot());
    EXPECT_EQ(paths[4], files->getResourceRoot() + "pic/TC/");
    EXPECT_EQ(files->fullPathForFilename("logo.png"), files->getResourceRoot() + "pic/TC/logo.png");
    EXPECT_STREQ(LocalizedString::Share()->GetLanguageCode(), "TC");
}

// A copy of the shipped tree (links) whose archive is replaced by the given bytes, or absent.
class PlainTree {
public:
    // Links each top-level entry of the shipped assets except the archive; a null pointer gives a
    // tree without one. HUEDROP_ASSETS_DIR has to be an absolute path, since a relative link
    // target would be looked up from the temporary folder. Writing through a link would change the
    // shipped files, so a test that alters a folder must replace its link first.
    explicit PlainTree(const std::string* archive) {
        for (const auto& item : std::filesystem::directory_iterator(HUEDROP_ASSETS_DIR)) {
            if (item.path().filename() == "Resources.zip") continue;
            std::filesystem::create_symlink(item.path(), std::filesystem::path(dir.path()) / item.path().filename());
        }
        if (archive) dir.write("Resources.zip", *archive);
    }
    std::string path() const { return dir.path(); }

private:
    // Holds the links, so a PlainTree has to outlive the host that reads from it; the loops below
    // call TearDown() before it goes out of scope.
    TempDir dir;
};

// The splash on a 640-wide window with logos of the widths the fit rule turns on.
TEST_F(InitWorldTest, SplashScalesLogosOf500501And600Units) {
    struct Case {
        int width;
        float scale;
    };
    for (const Case& c : {Case{500, 1.0f}, Case{501, 640.0f / 701.0f}, Case{600, 0.8f}}) {
        SCOPED_TRACE(c.width);
        PlainTree tree(nullptr);
        // pic/ of its own: every picture linked except the logo, which is drawn here.
        std::filesystem::remove(tree.path() + "/pic");
        // The call above removes just the link, not the folder it points to. A real directory
        // takes its place, so the logo written below lands in the temporary tree and not among the
        // shipped pictures.
        std::filesystem::create_directory(tree.path() + "/pic");
        for (const auto& item : std::filesystem::directory_iterator(std::string(HUEDROP_ASSETS_DIR) + "/pic"))
            if (item.path().filename() != "tindrel_logo.png")
                std::filesystem::create_symlink(item.path(), std::filesystem::path(tree.path()) / "pic" / item.path().filename());
        engine::Image logoPicture;
        logoPicture.width = c.width;
        logoPicture.height = 120;
        logoPicture.rgba.assign(std::size_t(c.width) * 120 * 4, 255);
        ASSERT_TRUE(engine::writePNG(tree.path() + "/pic/tindrel_logo.png", logoPicture));
        start("en_US", 640, 1136, tree.path());
        ASSERT_NE(logo(), nullptr);
        EXPECT_EQ(logo()->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(logo()->getScale(), c.scale);
        TearDown();
    }
}

std::string shippedArchive() {
    // Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that
    // cannot be opened yields an empty string, which the size check in the test below catches.
    std::ifstream in(std::string(HUEDROP_ASSETS_DIR) + "/Resources.zip", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(InitWorldTest, BrokenOrMissingArchiveStillStartsOnThePlainTree) {
    const std::string whole = shippedArchive();
    ASSERT_GT(whole.size(), 1000u);
    // A zip keeps its central directory at the end, so the first half is an archive without its
    // index.
    const std::string truncated = whole.substr(0, whole.size() / 2);
    // A complete archive whose entries are encrypted with another password. Its text is Level with
    // a capital, so the check below for the bare key level would fail if this entry were read.
    const std::string otherPassword = WriteZipArchive({{"pic/StringEN.txt", "level=Level\n", true, "not ours"},
                                                       {"pic/pic.plist", "<plist/>", true, "not ours"}});
    struct Case {
        const char* what;
        const std::string* archive;
    };
    for (const Case& c : {Case{"missing", nullptr}, Case{"truncated", &truncated}, Case{"other password", &otherPassword}}) {
        SCOPED_TRACE(c.what);
        PlainTree tree(c.archive);
        start("en_US", 640, 1136, tree.path());
        host->wait(2.5);
        ASSERT_NE(LocalizedString::Share(), nullptr);
        EXPECT_STREQ(LocalizedString::Share()->GetString("level"), "level");  // texts fall back to their keys
        host->wait(0.6);
        host->frames(3);
        EXPECT_NE(firstChildOfType<MainLayer>(host->runningScene()), nullptr) << host->dumpTree();
        // and from the menu a board can still be played
        ASSERT_NE(GameSceneManager(), nullptr);
        GameSceneManager()->goToGameScene(0, true);
        host->frames(2);
        EXPECT_NE(firstChildOfType<GameLayer>(host->runningScene()), nullptr) << host->dumpTree();
        host->wait(1.0);
        TearDown();
    }
}

TEST_F(InitWorldTest, SplashScreenshots) {
    for (const char* language : {"en_US", "zh_TW"})
        for (auto size : {std::pair<int, int>{640, 1136}, std::pair<int, int>{1080, 2340}}) {
            start(language, size.first, size.second);
            // Past the 0.5 s fade-in and before the load at 2.5 s, so the logo is drawn at full
            // opacity.
            host->wait(1.0);
            const std::string name = std::string("splash_") + language + "_" + std::to_string(size.first) + "x" +
                                     std::to_string(size.second) + ".png";
            EXPECT_TRUE(host->screenshot(name));
            TearDown();
        }
}

}  // namespace
