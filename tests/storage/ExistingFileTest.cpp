// Files written by the game's earlier builds, on 64-bit and on 32-bit phones: a
// rollback-journal database with the same tables, texts and blob packets.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "RawDatabase.h"
#include "StoreFixture.h"
#include "VectorFiles.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

using storage_test::RawDatabase;
using storage_test::StoreFixture;

using ExistingFile = StoreFixture;

// Each pass builds a database with raw SQL, loads it through GameData, saves over it and deletes
// it. The stored coins, have_map, curr_map and sfx_switch differ from the record's defaults, so a
// match shows that they came from the file.
TEST_F(ExistingFile, EarlierBuildsFilesLoadWithTheirBoards) {
    SKIP_WITHOUT_VECTORS();
    for (const char* suffix : {".qlz", ".qlz32"}) {
        SCOPED_TRACE(suffix);
        std::vector<char> cells, packet;
        ASSERT_TRUE(storage_test::readFile(storage_test::vectorDir() + "/board_runs.bin", cells));
        ASSERT_TRUE(storage_test::readFile(storage_test::vectorDir() + "/board_runs" + suffix, packet));
        ASSERT_EQ(cells.size(), 100u);
        {
            RawDatabase raw(dbPath());
            ASSERT_TRUE(raw.exec("PRAGMA journal_mode=DELETE"));
            // A plain create table fails when the table exists, so the second pass depends on the
            // first having removed its file.
            ASSERT_TRUE(raw.exec("create table valDB (val_name text primary key not null, val text not null)"));
            ASSERT_TRUE(raw.exec("create table blobDB (key TEXT PRIMARY KEY, value BLOB)"));
            ASSERT_TRUE(raw.exec("insert or replace into valDB values('coins', '1234')"));
            ASSERT_TRUE(raw.exec("insert or replace into valDB values('have_map', '1')"));
            ASSERT_TRUE(raw.exec("insert or replace into valDB values('curr_map', '12')"));
            ASSERT_TRUE(raw.exec("insert or replace into valDB values('sfx_switch', '0')"));
            ASSERT_TRUE(raw.exec("insert or replace into valDB values('icon_5', '11')"));
            ASSERT_TRUE(raw.putBlob("MapData", packet));
        }
        GameData::Create();
        GameData* record = GameData::share();
        record->Load();
        EXPECT_EQ(record->coins, 1234);
        EXPECT_TRUE(record->have_map);
        EXPECT_EQ(record->curr_map, 12);
        EXPECT_FALSE(record->sfx_switch);
        EXPECT_EQ(record->item_01, 3);  // not in the file: default

        std::array<int, 100> board;
        // GetMapData leaves the array alone and clears have_map when the packet is unusable; the
        // filler and the second have_map check make that show.
        board.fill(-9);
        record->GetMapData(board.data());
        EXPECT_TRUE(record->have_map);
        for (int i = 0; i < 100; ++i) EXPECT_EQ(board[i], cells[i]) << i;
        int icons[12] = {0};
        // Only icon_5 is stored; a missing key leaves its entry as passed in, here 0.
        record->LoadIcon(icons);
        EXPECT_EQ(icons[5], 11);

        // Saving goes on in the same file, nothing moved aside.
        record->coins = 99;
        record->Save();
        EXPECT_TRUE(sqliteDB::Share()->movedAsidePath().empty());
        // Record and store are closed before a separate connection reads the file and it is
        // deleted, so the next suffix starts without a handle to the old one.
        GameData::Destroy();
        closeStore();
        EXPECT_EQ(RawDatabase(dbPath()).value("coins"), "99");
        std::remove(dbPath().c_str());
    }
}
