// The start-up frame (everything menuCallbackNext does once the splash ends, after the
// splash has preloaded its pictures) with the shipped Resources.zip mounted in memory;
// every frame of the start-up as the game runs it (the longest one counts); and file
// look-ups through the archive layer beside the plain file system, cached and uncached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "HeadlessHost.h"
#include "engine/Application.h"
#include "engine/BMFont.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "shell/GameStart.h"
#include "progress/AchievementInfo.h"
#include "shell/AppDelegate.h"
#include "shell/InitWorld.h"
#include "shell/ZipResourceFileUtils.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"

namespace {

class BlankApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// What the frame loads, dropped again so the next run loads it anew.
void forgetLoadedData() {
    engine::AutoreleasePool::instance().drain();
    GameData::Destroy();
    sqliteDB::Destroy();
    LocalizedString::Destroy();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    // Back to the search paths and cache the splash leaves behind.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({"pic", "sound", "fonts"});
    files->fullPathForFilename("tindrel_logo.png");
}

void BM_StartupFrame(benchmark::State& state) {
    hosts::HeadlessHost host;
    if (!host.start(new BlankApp())) {
        state.SkipWithError(host.error().c_str());
        return;
    }
    engine::RefPtr<InitWorld> splash(InitWorld::create());  // mounts the archive, as at launch
    auto* files = dynamic_cast<ZipResourceFileUtils*>(engine::FileUtils::getInstance());
    if (!files || files->mountedArchives().empty()) {
        state.SkipWithError("Resources.zip did not mount");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        forgetLoadedData();
        GameStartPreloadPictures();  // what the splash does while it is shown
        GameStartFinishPreload();
        state.ResumeTiming();
        splash->menuCallbackNext(nullptr);
    }
    state.counters["archive_bytes"] = double(files->mountedArchives()[0].archiveSize);
    splash = nullptr;
    forgetLoadedData();
}
BENCHMARK(BM_StartupFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The game from launch through the splash, the fade and the main menu's entrance (5 s),
// frame by frame on the main thread: the longest frame's CPU time (launch counts as frame
// 0: it mounts the archive and builds the splash) and where it was, for the first run in
// the process (cold: the driver compiles its shaders, the store is created) and for the
// runs after it. Run it alone (--benchmark_filter=StartupFrames) for the cold figure; the
// GL context itself is made before, as a window host has it before the game starts.
void BM_StartupFrames(benchmark::State& state) {
    {
        hosts::HeadlessHost context;
        if (!context.start(new BlankApp())) {
            state.SkipWithError(context.error().c_str());
            return;
        }
    }
    double longest = 0, longestWall = 0, launch = 0, coldLongest = 0;
    int at = -1, coldAt = -1, run = 0;
    for (auto _ : state) {
        auto host = std::make_unique<hosts::HeadlessHost>();
        double cpu = threadSeconds();
        auto wall = std::chrono::steady_clock::now();
        if (!host->start(CreateGameApplication())) {
            state.SkipWithError(host->error().c_str());
            return;
        }
        auto frameDone = [&](int index) {
            const double c = threadSeconds(), spent = c - cpu;
            const auto w = std::chrono::steady_clock::now();
            const double wallSpent = std::chrono::duration<double>(w - wall).count();
            if (index == 0) launch = std::max(launch, spent);
            if (spent > longest) {
                longest = spent;
                at = index;
            }
            longestWall = std::max(longestWall, wallSpent);
            cpu = c;
            wall = w;
        };
        frameDone(0);
        for (int frame = 1; frame <= 300; ++frame) {
            host->frames(1);
            frameDone(frame);
        }
        host.reset();
        AchievementInfo::Destroy();
        forgetLoadedData();
        if (run++ == 0) {
            coldLongest = longest;
            coldAt = at;
            longest = 0;
            at = -1;
        }
    }
    state.counters["cold_longest_frame_ms"] = coldLongest * 1e3;
    state.counters["cold_longest_frame_at"] = coldAt;
    state.counters["longest_frame_ms"] = longest * 1e3;
    state.counters["longest_frame_wall_ms"] = longestWall * 1e3;
    state.counters["longest_frame_at"] = at;
    state.counters["launch_ms"] = launch * 1e3;
}
BENCHMARK(BM_StartupFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

// A look-up service over the shipped tree: the plain one or the archive layer with
// Resources.zip mounted, both with the start-up search paths.
struct Lookup {
    explicit Lookup(bool archive) {
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setResourceRoot(HUEDROP_ASSETS_DIR);
        if (archive) GameStartSetUpFiles();
        else engine::FileUtils::getInstance()->setSearchPaths({"pic", "sound", "fonts"});
    }
    ~Lookup() { engine::FileUtils::destroyInstance(); }
    engine::FileUtils* files() const { return engine::FileUtils::getInstance(); }
};

// range(0): 1 = through the archive layer ("pic.png", an entry), 0 = plain ("game_bg.png", a file).
void BM_LookupCached(benchmark::State& state) {
    Lookup lookup(state.range(0) == 1);
    const std::string name = state.range(0) == 1 ? "pic.png" : "game_bg.png";
    lookup.files()->fullPathForFilename(name);
    for (auto _ : state) benchmark::DoNotOptimize(lookup.files()->fullPathForFilename(name));
}
BENCHMARK(BM_LookupCached)->Arg(0)->Arg(1);

void BM_LookupUncached(benchmark::State& state) {
    Lookup lookup(state.range(0) == 1);
    const std::string name = state.range(0) == 1 ? "pic.png" : "game_bg.png";
    for (auto _ : state) {
        lookup.files()->purgeCachedEntries();
        benchmark::DoNotOptimize(lookup.files()->fullPathForFilename(name));
    }
}
BENCHMARK(BM_LookupUncached)->Arg(0)->Arg(1);

// A plain file looked up while the archive is mounted (every miss asks the archive first).
void BM_LookupUncachedPlainFileWithArchive(benchmark::State& state) {
    Lookup lookup(true);
    for (auto _ : state) {
        lookup.files()->purgeCachedEntries();
        benchmark::DoNotOptimize(lookup.files()->fullPathForFilename("game_bg.png"));
    }
}
BENCHMARK(BM_LookupUncachedPlainFileWithArchive);

// The English string file read whole: decrypted and inflated from the archive.
void BM_ReadStringFileFromArchive(benchmark::State& state) {
    Lookup lookup(true);
    for (auto _ : state) {
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> bytes(lookup.files()->getFileData("pic/StringEN.txt", "rb", &size));
        benchmark::DoNotOptimize(bytes.get());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(size));
    }
}
BENCHMARK(BM_ReadStringFileFromArchive);

}  // namespace
