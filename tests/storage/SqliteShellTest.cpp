// Reads what the store wrote with the sqlite3 command-line shell, an independent
// client, to check the file layout other versions of the game rely on.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "VectorFiles.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

// POSIX leaves this declaration to the program; it is passed on so that the shell inherits the
// test's environment.
extern char** environ;

using storage_test::StoreFixture;

namespace {

// A full path, because posix_spawn does not search PATH.
const char* const kShell = "/usr/bin/sqlite3";

// Runs the shell read-only on `db` with one SQL text; returns its standard output.
bool runShell(const std::string& db, const std::string& sql, std::string& out) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end. Standard error is left alone, so
    // the shell's messages never mix into the returned text.
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    std::vector<std::string> args = {kShell, "-readonly", "-batch", "-noheader", "-list", db, sql};
    std::vector<char*> argv;
    // argv only points into the strings of args, so args must stay alive and unchanged until the
    // spawn call returns.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, kShell, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[1]);
    // The parent's write end is closed by now; otherwise read would never report the end of the
    // output. Reading comes before waitpid because a child with more output than the pipe holds
    // would block, and waiting for it first would hang.
    out.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0) out.append(buffer, std::size_t(n));
    ::close(pipeFd[0]);
    // Without a child there is nothing to wait for, and the loop above ended at once because no
    // writer was left.
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string hex(const std::vector<char>& bytes) {
    std::string s;
    char two[3];
    for (char b : bytes) {
        // The cast stops a negative char from widening to FFFFFF80, which would be cut to "FF"
        // instead of "80". Capitals match the output of SQLite's hex().
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(b));
        s += two;
    }
    return s;
}

}  // namespace

using ShellReadsTheStore = StoreFixture;

TEST_F(ShellReadsTheStore, TablesColumnsAndTextsAreThoseOtherVersionsRead) {
    if (::access(kShell, X_OK) != 0) GTEST_SKIP() << kShell << " is not installed";

    // A board with a known packet: the reference packet when the vectors are there.
    std::vector<char> boardBytes, boardPacket;
    // The size check comes last, so boardPacket may already be filled when this is false; the
    // fallback below then replaces it.
    const bool haveVector =
        storage_test::readFile(storage_test::vectorDir() + "/board_runs.bin", boardBytes) &&
        storage_test::readFile(storage_test::vectorDir() + "/board_runs.qlz", boardPacket) &&
        boardBytes.size() == 100;
    std::array<int, 100> board{};
    for (int i = 0; i < 100; ++i) board[i] = haveVector ? boardBytes[i] : 0;
    // In this packet the second byte, 0x12, is its whole length of 18 bytes and the third, 0x64,
    // the 100 bytes it decodes to.
    if (!haveVector) {
        // The 100 zero cells of the format note.
        boardPacket = {0x45, 0x12, 0x64, 0x10, 0, 0, char(0x80), 0, 0, 0, 0, 0, 0, 0x5c, 0, 0, 0, 0};
    }

    GameData::Create();
    GameData* record = GameData::share();
    record->Load();
    record->coins = 250;
    record->high_score = -7;
    record->sfx_switch = false;
    record->Save();
    record->SetMapData(board.data());
    // Twelve different values in an order unlike their indexes, so a swapped or shifted slot shows
    // up: icons[10] must come back as icon_10=7.
    int icons[12] = {5, 4, 3, 2, 1, 0, 11, 10, 9, 8, 7, 6};
    record->SaveIcon(icons);
    sqliteDB::Share()->setDoubleForKey("volume", 0.5);
    // The record goes before the store, the same order as in TearDown. The store is then closed
    // before the shell, a separate process, opens the file.
    GameData::Destroy();
    closeStore();

    std::string out;
    // The type filter leaves out the indexes SQLite creates by itself for the text primary keys.
    ASSERT_TRUE(runShell(dbPath(), "select name || '|' || sql from sqlite_master where type='table' "
                                   "order by name;",
                         out))
        << out;
    // SQLite keeps the statement as given, with its first two words in capitals.
    EXPECT_EQ(out,
              "blobDB|CREATE TABLE blobDB (key TEXT PRIMARY KEY, value BLOB)\n"
              "valDB|CREATE TABLE valDB (val_name text primary key not null, val text not null)\n");

    // The fields are position, name, type, not-null flag, default and primary-key place; the empty
    // one means no default.
    ASSERT_TRUE(runShell(dbPath(), "pragma table_info(valDB);", out));
    EXPECT_EQ(out, "0|val_name|TEXT|1||1\n1|val|TEXT|1||0\n");
    ASSERT_TRUE(runShell(dbPath(), "pragma table_info(blobDB);", out));
    EXPECT_EQ(out, "0|key|TEXT|0||1\n1|value|BLOB|0||0\n");

    // Keys sort as text, so icon_10 and icon_11 come before icon_2. typeof shows that numbers and
    // switches are kept as text too, with false as "0".
    ASSERT_TRUE(runShell(dbPath(), "select val_name || '=' || val || ':' || typeof(val) from valDB "
                                   "order by val_name;",
                         out));
    EXPECT_EQ(out,
              "coins=250:text\ncurr_map=0:text\nhave_map=0:text\nhigh_score=-7:text\n"
              "icon_0=5:text\nicon_1=4:text\nicon_10=7:text\nicon_11=6:text\nicon_2=3:text\n"
              "icon_3=2:text\nicon_4=1:text\nicon_5=0:text\nicon_6=11:text\nicon_7=10:text\n"
              "icon_8=9:text\nicon_9=8:text\nis_first=1:text\nitem_01=3:text\nitem_02=3:text\n"
              "last_score=0:text\nlevel_score=0:text\nsfx_switch=0:text\nvolume=0.5:text\n");

    // With no filter on the key, a second blob row would also fail the comparison.
    ASSERT_TRUE(runShell(dbPath(), "select key || '|' || typeof(value) || '|' || hex(value) from blobDB;",
                         out));
    EXPECT_EQ(out, "MapData|blob|" + hex(boardPacket) + "\n");

    ASSERT_TRUE(runShell(dbPath(), "pragma integrity_check;", out));
    EXPECT_EQ(out, "ok\n");
}
