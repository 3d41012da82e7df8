// Save points on the main thread: a removal tap's two achievement writes (as bare
// writes, and as the achievement model's Count with the play screen's check), the
// progress record's Save() and the pause dialog's save point (board, icons,
// record), each as one batch and on the per-statement autocommit path, under
// several journal settings, on a real file in the writable directory.
//
// Each benchmark reports per-call percentiles (p50_us, p99_us, p999_us, max_us).
// Arguments: settings index (see kSettings), then 0 = autocommit, 1 = batch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "progress/AchievementInfo.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace {

struct NamedSettings {
    const char* name;
    sqliteDB::Settings settings;
};

const NamedSettings kSettings[] = {
    {"DELETE+FULL (SQLite defaults)", {"DELETE", "FULL"}},
    {"WAL+NORMAL", {"WAL", "NORMAL"}},
    {"WAL+FULL", {"WAL", "FULL"}},
    {"DELETE+NORMAL", {"DELETE", "NORMAL"}},
    {"WAL+NORMAL, checkpoint every 100 pages", {"WAL", "NORMAL", 100}},
};

// A file of its own beside the game's, so running the benchmark never touches a
// player's progress.
std::string benchPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "UserData-bench.db";
}

void removeBenchFiles() {
    const std::string path = benchPath();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

// The record's ten writes one statement at a time, as each used to commit alone.
void saveRecordPerStatement(GameData& r, sqliteDB& db) {
    db.setBoolForKey("sfx_switch", r.sfx_switch);
    db.setBoolForKey("is_first", r.is_first);
    db.setBoolForKey("have_map", r.have_map);
    db.setIntegerForKey("high_score", r.high_score);
    db.setIntegerForKey("last_score", r.last_score);
    db.setIntegerForKey("level_score", r.level_score);
    db.setIntegerForKey("curr_map", r.curr_map);
    db.setIntegerForKey("coins", r.coins);
    db.setIntegerForKey("item_01", r.item_01);
    db.setIntegerForKey("item_02", r.item_02);
}

void saveIconsPerStatement(const int* icons, sqliteDB& db) {
    char key[16];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(key, sizeof key, "icon_%d", i);
        db.setIntegerForKey(key, icons[i]);
    }
}

class SaveFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        removeBenchFiles();
        sqliteDB::Destroy();
        GameData::Destroy();
        sqliteDB::Create(benchPath().c_str(), kSettings[state.range(0)].settings);
        GameData::Create();
        GameData::share()->Load();
        GameData::share()->Save();
        sqliteDB::Share()->setBlobEnable();
        for (int i = 0; i < 100; ++i) board_[i] = (i * 7 + i / 10) % 6;
        for (int i = 0; i < 12; ++i) icons_[i] = (i * 5) % 12;
        samples_.clear();
    }

    void TearDown(const benchmark::State&) override {
        GameData::Destroy();
        sqliteDB::Destroy();
        removeBenchFiles();
    }

protected:
    template <typename Work>
    void measure(benchmark::State& state, Work work) {
        state.SetLabel(std::string(kSettings[state.range(0)].name) +
                       (state.range(1) ? ", batch" : ", autocommit"));
        int step = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            work(++step);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            samples_.push_back(took.count() * 1e6);
        }
        std::sort(samples_.begin(), samples_.end());
        auto at = [&](double q) {
            return samples_[std::min(samples_.size() - 1, std::size_t(q * double(samples_.size())))];
        };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        state.counters["p999_us"] = at(0.999);
        state.counters["max_us"] = samples_.back();
    }

    std::array<int, 100> board_{};
    std::array<int, 12> icons_{};
    std::vector<double> samples_;
};

// A removal tap counts the tiles for one achievement: its value and stage index.
BENCHMARK_DEFINE_F(SaveFixture, AchievementTap)(benchmark::State& state) {
    sqliteDB& db = *sqliteDB::Share();
    const bool batch = state.range(1) != 0;
    measure(state, [&](int step) {
        if (batch) db.beginBatch();
        db.setIntegerForKey("ACHI_03_currect", step);
        db.setIntegerForKey("ACHI_03_currectIndex", step / 50);
        if (batch) db.commitBatch();
    });
}

// One removal tap through the achievement model: Count for the removed icon's
// achievement, then the model side of the play screen's CheckAchievement. The
// autocommit form is the same change with its two keys committed one by one.
BENCHMARK_DEFINE_F(SaveFixture, AchievementCountTap)(benchmark::State& state) {
    engine::FileUtils::getInstance()->setResourceRoot(HUEDROP_ASSETS_DIR);
    AchievementInfo::Destroy();
    AchievementInfo* info = AchievementInfo::Create();
    sqliteDB& db = *sqliteDB::Share();
    const bool batch = state.range(1) != 0;
    measure(state, [&](int step) {
        const int id = 4 + step % 12;
        const int tiles = 2 + step % 19;
        if (batch) {
            info->Count(id, tiles);
        } else if (AchievementData* record = info->GetAchievement(id)) {
            record->current += tiles;
            char key[32];
            std::snprintf(key, sizeof key, "ACHI_%02d_currect", id);
            db.setIntegerForKey(key, record->current);
            std::snprintf(key, sizeof key, "ACHI_%02d_currectIndex", id);
            db.setIntegerForKey(key, record->stage);
        }
        AchievementData* due = info->GetAchievement(id);
        if (!due) due = info->HasReward();
        benchmark::DoNotOptimize(due && due->HasReward());
    });
    AchievementInfo::Destroy();
}

BENCHMARK_DEFINE_F(SaveFixture, GameDataSave)(benchmark::State& state) {
    GameData& record = *GameData::share();
    sqliteDB& db = *sqliteDB::Share();
    const bool batch = state.range(1) != 0;
    measure(state, [&](int step) {
        record.coins = step;
        if (batch) record.Save();
        else saveRecordPerStatement(record, db);
    });
}

// The pause dialog opening: board blob, icon assignment and record.
BENCHMARK_DEFINE_F(SaveFixture, PauseSavePoint)(benchmark::State& state) {
    GameData& record = *GameData::share();
    sqliteDB& db = *sqliteDB::Share();
    const bool batch = state.range(1) != 0;
    measure(state, [&](int step) {
        board_[step % 100] = step % 6;
        record.have_map = true;
        record.last_score = step;
        if (batch) {
            sqliteDB::Batch savePoint(&db);
            record.SetMapData(board_.data());
            record.SaveIcon(icons_.data());
            record.Save();
            savePoint.commit();
        } else {
            record.SetMapData(board_.data());
            saveIconsPerStatement(icons_.data(), db);
            saveRecordPerStatement(record, db);
        }
    });
}

void configure(benchmark::internal::Benchmark* b) {
    // Long enough for a hundred calls on the slowest path and for the WAL's
    // periodic checkpoints to show in the fast ones.
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
    for (int s = 0; s < int(std::size(kSettings)); ++s) b->Args({s, 0})->Args({s, 1});
}

}  // namespace

BENCHMARK_REGISTER_F(SaveFixture, AchievementTap)->Apply(configure);
BENCHMARK_REGISTER_F(SaveFixture, AchievementCountTap)->Apply(configure);
BENCHMARK_REGISTER_F(SaveFixture, GameDataSave)->Apply(configure);
BENCHMARK_REGISTER_F(SaveFixture, PauseSavePoint)->Apply(configure);
