// Soaks of the real game on the headless host, through its real screens: many levels
// with pauses, trips to the background, wins and losses and restarts, first inside one
// process (memory must stay flat), then as separate processes over one writable
// directory. Every save point is checked against the database as it is made; afterwards
// the database must pass SQLite's integrity check and hold the last save; leaks show
// under AddressSanitizer when each process ends.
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
#include "engine/FileUtils.h"
#include "play/GameLayer.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"

extern char** environ;

// A small quarantine: freed memory is held back for use-after-free checks, and the
// default (256 MiB) would show as growth long after the game's memory has settled.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The saved board as the database holds it, read back through the store (the game is
// not running).
std::string storedGrid(const std::string& dir) {
    engine::FileUtils::getInstance()->setWritablePath(dir);
    int cells[100] = {};
    GameData::Create();
    GameData::share()->GetMapData(cells);
    rules::Grid grid{};
    for (int i = 0; i < 100; ++i) grid[i / 10][i % 10] = cells[i];
    GameData::Destroy();
    sqliteDB::Destroy();
    return soak::gridText(grid);
}

void expectDatabaseHolds(const std::string& dir, const soak::SavePoint& save) {
    const std::string db = dir + "/UserData.db";
    EXPECT_EQ(soak::queryText(db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(soak::queryText(db, "select val from valDB where val_name='have_map'"), "1");
    EXPECT_EQ(soak::queryText(db, "select val from valDB where val_name='curr_map'"), std::to_string(save.level));
    EXPECT_EQ(soak::queryText(db, "select val from valDB where val_name='last_score'"), std::to_string(save.score));
    EXPECT_EQ(soak::queryText(db, "select val from valDB where val_name='level_score'"),
              std::to_string(save.levelScore));
    EXPECT_EQ(storedGrid(dir), soak::gridText(save.grid));
}

// After a loss the main menu is showing: a new run starts with Play.
bool onToNextLevel(soak::SoakBot& bot) {
    const soak::SoakBot::End end = bot.finishLevel();
    if (end == soak::SoakBot::End::Lost) return bot.startNewRun();
    return end == soak::SoakBot::End::Won;
}

// A few moves into a level, then the back key: the process is left at the pause
// dialog with that save point (a level that ends first is finished and the next tried).
bool pauseMidLevel(soak::SoakBot& bot, int moves) {
    for (int tries = 0; tries < 20; ++tries) {
        if (bot.playMoves(moves) < 0) return false;
        if (bot.game()->isPlaying()) return bot.pause(/*thenContinue=*/false);
        if (!onToNextLevel(bot)) return false;
    }
    return false;
}

std::string saveText(const soak::SavePoint& save) {
    std::ostringstream out;
    out << save.level << ' ' << save.score << ' ' << save.levelScore << ' ' << soak::gridText(save.grid);
    for (int icon : save.icons) out << ' ' << icon;
    return out.str();
}

bool readSave(const std::string& path, soak::SavePoint& save) {
    std::ifstream in(path);
    std::string grid;
    if (!(in >> save.level >> save.score >> save.levelScore >> grid) || grid.size() != 100) return false;
    for (int i = 0; i < 100; ++i) save.grid[i / 10][i % 10] = grid[i] - '0';
    for (int& icon : save.icons)
        if (!(in >> icon)) return false;
    return true;
}

void report(const char* what, const soak::Tally& t) {
    std::cout << "[ soak ] " << what << ": " << t.levels << " levels played (" << t.wins << " won, " << t.losses
              << " lost, highest level " << t.bestLevel + 1 << "), " << t.moves << " moves, " << t.pauses
              << " pauses, " << t.backgrounds << " backgrounds, " << t.continues << " continued, " << t.launches
              << " launches, " << t.gifts << " daily gifts" << std::endl;
}

}  // namespace

TEST(Soak, LevelsWithPausesBackgroundsAndRestartsKeepMemoryFlat) {
    const int levels = envInt("HUEDROP_SOAK_LEVELS", 6);
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    soak::SoakBot bot(dir.path());
    ASSERT_TRUE(bot.launch()) << bot.error();
    ASSERT_FALSE(bot.menuOffersContinue()) << "a first start has nothing to continue";
    ASSERT_TRUE(bot.startNewRun()) << bot.error();
    long rssStart = -1;
    for (int i = 0; i < levels; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        if (i % 3 == 1) {
            // The process dies at the pause dialog and starts again: the main menu's
            // Continue brings back the saved board, which is then played to its end.
            ASSERT_TRUE(pauseMidLevel(bot, 2)) << bot.error();
            ASSERT_TRUE(bot.launch()) << bot.error();
            ASSERT_TRUE(bot.menuOffersContinue());
            ASSERT_TRUE(bot.continueSaved()) << bot.error();
            ASSERT_GE(bot.playLevel(), 0) << bot.error();
        } else {
            ASSERT_GE(bot.playLevel(/*pauseAfter=*/3, /*backgroundAfter=*/i % 2 == 0 ? 5 : -1), 0) << bot.error();
        }
        ASSERT_TRUE(onToNextLevel(bot)) << bot.error();
        // Measured once the first levels and the first restart have loaded every
        // picture, font, sound and shader.
        if (i == 2) rssStart = soak::residentKiB();
        if (std::getenv("HUEDROP_SOAK_TRACE"))
            std::cout << "level " << i << " RSS " << soak::residentKiB() / 1024 << " MiB" << std::endl;
    }
    ASSERT_TRUE(pauseMidLevel(bot, 2)) << bot.error();  // the last act is a save in the middle of a level
    const long rssEnd = soak::residentKiB();
    const soak::SavePoint last = bot.lastSave();
    const soak::Tally tally = bot.tally();
    bot.shutDown();
    expectDatabaseHolds(dir.path(), last);

    report("one process", tally);
    std::cout << "[ soak ] RSS " << rssStart / 1024 << " MiB after level 3, " << rssEnd / 1024 << " MiB at the end"
              << std::endl;
    EXPECT_GT(tally.levels, 0);
    ::testing::Test::RecordProperty("rss_start_kib", std::to_string(rssStart));
    ::testing::Test::RecordProperty("rss_end_kib", std::to_string(rssEnd));
    if (levels >= 4) {
        // Flat: what is left of growth after the warm-up is within allocator slack.
        EXPECT_LE(rssEnd - rssStart, std::max(16L * 1024, rssStart / 10))
            << "RSS grew from " << rssStart << " KiB to " << rssEnd << " KiB";
    }
}

// One process of the restart soak below; runs only when that test starts it. It
// continues the board the session before left (its save point in last_save.txt), plays
// that level to its end with a trip to the background, then leaves the next level at
// the pause dialog.
TEST(Soak, OneSession) {
    const char* dir = std::getenv("HUEDROP_SOAK_SESSION_DIR");
    if (!dir) GTEST_SKIP() << "started by Soak.SeparateProcessesContinueTheSavedBoard";
    const std::string state = std::string(dir) + "/last_save.txt";
    soak::SoakBot bot(dir);
    soak::SavePoint previous;
    const bool resume = readSave(state, previous);
    ASSERT_TRUE(bot.launch()) << bot.error();
    ASSERT_EQ(bot.menuOffersContinue(), resume);
    if (resume) {
        bot.setLastSave(previous);
        ASSERT_TRUE(bot.continueSaved()) << bot.error();
    } else {
        ASSERT_TRUE(bot.startNewRun()) << bot.error();
    }
    ASSERT_GE(bot.playLevel(/*pauseAfter=*/-1, /*backgroundAfter=*/2), 0) << bot.error();
    ASSERT_TRUE(onToNextLevel(bot)) << bot.error();
    ASSERT_TRUE(pauseMidLevel(bot, 2)) << bot.error();
    const soak::SavePoint save = bot.lastSave();
    bot.shutDown();
    std::ofstream(state) << saveText(save);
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
        // A failed check, or a leak found when the process ends, makes its exit status non-zero.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "session " << s << " status " << status;
        soak::SavePoint save;
        ASSERT_TRUE(readSave(dir.file("last_save.txt"), save)) << "session " << s;
        SCOPED_TRACE("session " + std::to_string(s));
        expectDatabaseHolds(dir.path(), save);
    }
}
