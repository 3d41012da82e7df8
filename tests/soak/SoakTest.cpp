// Soaks of the real game on the headless host: many levels with pauses, trips to the
// background and restarts, first inside one process (memory must stay flat), then as
// separate processes over one writable directory. Afterwards the database must pass
// SQLite's integrity check and hold the last save; leaks show under AddressSanitizer
// when each process ends.
//
// Short by default (CI). The long form:
//   HUEDROP_SOAK_LEVELS=300 HUEDROP_SOAK_SESSIONS=20 build-test/tests/soak/soak_test
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SoakBot.h"
#include "play/GameLayer.h"
#include "rules/Board.h"
#include "engine/FileUtils.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"

#include <sqlite3.h>

extern char** environ;

// A small quarantine: freed memory is held back for use-after-free checks, and the
// default (256 MiB) would show as growth long after the game's memory has settled.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The first column of the first row of a query on the database file, or "<error>".
std::string queryText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out = "<error>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

std::string gridText(const rules::Grid& grid) {
    std::string s;
    for (const auto& row : grid)
        for (int cell : row) s += char('0' + cell);
    return s;
}

// The saved board as the database holds it, read back through the store.
std::string storedGrid(const std::string& dir) {
    engine::FileUtils::getInstance()->setWritablePath(dir);
    int cells[100] = {};
    GameData::Create();
    GameData::share()->GetMapData(cells);
    rules::Grid grid{};
    for (int i = 0; i < 100; ++i) grid[i / 10][i % 10] = cells[i];
    GameData::Destroy();
    sqliteDB::Destroy();
    return gridText(grid);
}

void expectDatabaseHolds(const std::string& dir, const soak::SavePoint& save) {
    const std::string db = dir + "/UserData.db";
    EXPECT_EQ(queryText(db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(queryText(db, "select val from valDB where val_name='curr_map'"), std::to_string(save.level));
    EXPECT_EQ(queryText(db, "select val from valDB where val_name='last_score'"), std::to_string(save.score));
    EXPECT_EQ(queryText(db, "select val from valDB where val_name='have_map'"), "1");
    EXPECT_EQ(storedGrid(dir), gridText(save.grid));
}

}  // namespace

TEST(Soak, LevelsWithPausesBackgroundsAndRestartsKeepMemoryFlat) {
    const int levels = envInt("HUEDROP_SOAK_LEVELS", 6);
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    soak::SoakBot bot(dir.path());
    ASSERT_TRUE(bot.launch(false)) << bot.error();
    long rssStart = -1;
    int moves = 0, restarts = 0, backgrounds = 0;
    for (int i = 0; i < levels; ++i) {
        const int made = bot.playLevel(3);
        ASSERT_GE(made, 0) << "level " << i << ": " << bot.error();
        moves += made;
        if (i % 2 == 1) {
            bot.backgroundAndReturn();
            ++backgrounds;
        }
        if (i % 3 == 2 && bot.lastSave().level >= 0) {
            // The process ends after the level and starts again on the saved board.
            const soak::SavePoint save = bot.lastSave();
            ASSERT_TRUE(bot.launch(true)) << bot.error();
            ++restarts;
            ASSERT_EQ(bot.layer()->level(), save.level);
            rules::Grid shown{};
            for (int r = 0; r < rules::kRows; ++r)
                for (int c = 0; c < rules::kColumns; ++c) shown[r][c] = bot.layer()->board().colourAt(r, c);
            ASSERT_EQ(gridText(shown), gridText(save.grid)) << "the continued board is the saved one";
            const int rest = bot.playLevel(-1);
            ASSERT_GE(rest, 0) << bot.error();
            moves += rest;
        }
        ASSERT_TRUE(bot.finishLevel()) << "after level " << i << ": " << bot.error();
        // Measured once the first levels and the first restart have loaded every
        // picture, font, sound and shader.
        if (i == 2) rssStart = soak::residentKiB();
        if (std::getenv("HUEDROP_SOAK_TRACE")) std::cout << "level " << i << " RSS " << soak::residentKiB() / 1024 << " MiB" << std::endl;
    }
    bot.playLevel(2);  // the last act is a save in the middle of a level
    const long rssEnd = soak::residentKiB();
    const soak::SavePoint last = bot.lastSave();
    bot.shutDown();
    expectDatabaseHolds(dir.path(), last);

    std::cout << "[ soak ] " << levels << " levels, " << moves << " moves, " << backgrounds << " backgrounds, "
              << restarts << " restarts; RSS " << rssStart / 1024 << " MiB after level 3, " << rssEnd / 1024
              << " MiB at the end" << std::endl;
    ::testing::Test::RecordProperty("rss_start_kib", std::to_string(rssStart));
    ::testing::Test::RecordProperty("rss_end_kib", std::to_string(rssEnd));
    if (levels >= 4) {
        // Flat: what is left of growth after the warm-up is within allocator slack.
        EXPECT_LE(rssEnd - rssStart, std::max(16L * 1024, rssStart / 10))
            << "RSS grew from " << rssStart << " KiB to " << rssEnd << " KiB";
    }
}

// One process of the restart soak below; runs only when that test starts it.
TEST(Soak, OneSession) {
    const char* dir = std::getenv("HUEDROP_SOAK_SESSION_DIR");
    if (!dir) GTEST_SKIP() << "started by Soak.SeparateProcessesContinueTheSavedBoard";
    const bool resume = std::ifstream(std::string(dir) + "/UserData.db").good();
    soak::SoakBot bot(dir);
    ASSERT_TRUE(bot.launch(resume)) << bot.error();
    ASSERT_GE(bot.playLevel(2), 0) << bot.error();
    bot.backgroundAndReturn();
    ASSERT_TRUE(bot.finishLevel()) << bot.error();
    ASSERT_GE(bot.playLevel(2), 0) << bot.error();
    const soak::SavePoint save = bot.lastSave();
    bot.shutDown();
    std::ofstream(std::string(dir) + "/last_save.txt") << save.level << ' ' << save.score << ' ' << gridText(save.grid);
}

TEST(Soak, SeparateProcessesContinueTheSavedBoard) {
    const int sessions = envInt("HUEDROP_SOAK_SESSIONS", 2);
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("HUEDROP_SOAK_SESSION_DIR=" + dir.path());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=Soak.OneSession", brief = "--gtest_brief=1";
    char* argv[] = {self.data(), filter.data(), brief.data(), nullptr};
    for (int s = 0; s < sessions; ++s) {
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A leak found when the process ends makes its exit status non-zero.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "session " << s << " status " << status;
        std::ifstream saved(dir.file("last_save.txt"));
        soak::SavePoint save;
        std::string grid;
        ASSERT_TRUE(saved >> save.level >> save.score >> grid) << "session " << s;
        const std::string db = dir.file("UserData.db");
        EXPECT_EQ(queryText(db, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(queryText(db, "select val from valDB where val_name='curr_map'"), std::to_string(save.level));
        EXPECT_EQ(queryText(db, "select val from valDB where val_name='last_score'"), std::to_string(save.score));
        EXPECT_EQ(storedGrid(dir.path()), grid) << "session " << s;
    }
}
