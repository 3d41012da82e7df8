#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "RawDatabase.h"
#include "StoreFixture.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

using storage_test::RawDatabase;
using storage_test::StoreFixture;

namespace {

const char* const kRecordKeys[] = {"sfx_switch", "is_first", "have_map",    "high_score", "last_score",
                                   "level_score", "curr_map", "coins", "item_01", "item_02"};

class ProgressRecord : public StoreFixture {
protected:
    GameData* fresh() {
        GameData::Destroy();
        GameData::Create();
        return GameData::share();
    }
};

}  // namespace

TEST_F(ProgressRecord, ShareIsNullUntilCreated) {
    EXPECT_EQ(GameData::share(), nullptr);
    EXPECT_TRUE(GameData::Create());
    GameData* first = GameData::share();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(GameData::Create());
    EXPECT_EQ(GameData::share(), first);
    GameData::Destroy();
    EXPECT_EQ(GameData::share(), nullptr);
}

// What start-up does on a fresh install: Create, Load (no keys yet), Save.
TEST_F(ProgressRecord, FirstStartWritesTheTenDefaults) {
    GameData* record = fresh();
    EXPECT_TRUE(record->Load());
    record->Save();
    RawDatabase raw(dbPath());
    const std::pair<const char*, const char*> expected[] = {
        {"sfx_switch", "1"}, {"is_first", "1"},    {"have_map", "0"}, {"high_score", "0"},
        {"last_score", "0"}, {"level_score", "0"}, {"curr_map", "0"}, {"coins", "10"},
        {"item_01", "3"},    {"item_02", "3"},
    };
    for (const auto& kv : expected) EXPECT_EQ(raw.value(kv.first), kv.second) << kv.first;
    EXPECT_EQ(raw.column("select count(*) from valDB"), std::vector<std::string>{"10"});
}

TEST_F(ProgressRecord, SavedFieldsLoadBackInANewProcess) {
    GameData* record = fresh();
    record->sfx_switch = false;
    record->is_first = false;
    record->have_map = true;
    record->high_score = 123456;
    record->curr_map = 7;
    record->last_score = 15400;
    record->level_score = 2300;
    record->coins = 250;
    record->item_01 = 0;
    record->item_02 = 1;
    record->Save();
    GameData::Destroy();
    closeStore();

    record = fresh();
    ASSERT_TRUE(record->Load());
    EXPECT_FALSE(record->sfx_switch);
    EXPECT_FALSE(record->is_first);
    EXPECT_TRUE(record->have_map);
    EXPECT_EQ(record->high_score, 123456);
    EXPECT_EQ(record->curr_map, 7);
    EXPECT_EQ(record->last_score, 15400);
    EXPECT_EQ(record->level_score, 2300);
    EXPECT_EQ(record->coins, 250);
    EXPECT_EQ(record->item_01, 0);
    EXPECT_EQ(record->item_02, 1);
}

// A stored level is at most the last one whose target, level x 2200 + 1000, fits an int.
static_assert(static_cast<long long>(GameData::kMaxLevel) * 2200 + 1000 <= INT_MAX &&
                  static_cast<long long>(GameData::kMaxLevel + 1) * 2200 + 1000 > INT_MAX,
              "kMaxLevel follows the level target");

// The file is outside input: whatever text a key holds, the store reads it as it always
// does (automatic base, cut to an int) and the record then keeps the field in its range.
TEST_F(ProgressRecord, LoadKeepsEveryFieldInItsRange) {
    constexpr int kTop = GameData::kMaxLevel;
    struct Case {
        const char* text;
        int flag;   // sfx_switch, is_first, have_map
        int score;  // high_score, last_score, level_score, coins, item_01, item_02
        int level;  // curr_map
    };
    const Case cases[] = {
        {"-5", 0, 0, 0},
        {"99999999999", 0, 1215752191, kTop},  // read cut to 32 bits, as the store does
        {"1e9", 0, 1, 1},                      // an integer read stops at the "e"
        {"0x10", 0, 16, 16},
        {"010", 0, 8, 8},
        {"abc", 0, 0, 0},
        {"2147483647", 0, INT_MAX, kTop},
        {"1000000", 0, 1000000, kTop},
        {"-2147483648", 0, 0, 0},
        {"1", 1, 1, 1},
    };
    const char* const flags[] = {"sfx_switch", "is_first", "have_map"};
    sqliteDB::Share();  // the file and its table
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        {
            RawDatabase raw(dbPath());
            for (const char* key : kRecordKeys) ASSERT_TRUE(raw.putValue(key, c.text)) << key;
        }
        GameData* record = fresh();
        ASSERT_TRUE(record->Load());
        EXPECT_EQ(record->sfx_switch, c.flag == 1);
        EXPECT_EQ(record->is_first, c.flag == 1);
        EXPECT_EQ(record->have_map, c.flag == 1);
        EXPECT_EQ(record->high_score, c.score);
        EXPECT_EQ(record->last_score, c.score);
        EXPECT_EQ(record->level_score, c.score);
        EXPECT_EQ(record->curr_map, c.level);
        EXPECT_EQ(record->coins, c.score);
        EXPECT_EQ(record->item_01, c.score);
        EXPECT_EQ(record->item_02, c.score);

        // What was loaded is what the next save writes: the file is mended, not kept.
        record->Save();
        RawDatabase raw(dbPath());
        EXPECT_EQ(raw.value("curr_map"), std::to_string(c.level));
        EXPECT_EQ(raw.value("coins"), std::to_string(c.score));
        for (const char* key : flags) EXPECT_EQ(raw.value(key), c.flag == 1 ? "1" : "0") << key;
    }
}

// Each field is read with its current value as the default: a missing key, or a
// store that cannot open, leaves the field as it is.
TEST_F(ProgressRecord, LoadLeavesFieldsOfMissingKeysUnchanged) {
    sqliteDB::Share()->setIntegerForKey("coins", 99);
    GameData* record = fresh();
    record->high_score = 500;
    record->sfx_switch = false;
    record->Load();
    EXPECT_EQ(record->coins, 99);
    EXPECT_EQ(record->high_score, 500);
    EXPECT_FALSE(record->sfx_switch);
    EXPECT_EQ(record->item_01, 3);

    closeStore();
    const std::string nowhere = dir_.file("missing/dir/UserData.db");
    sqliteDB::Create(nowhere.c_str());
    record->coins = 42;
    record->Load();
    EXPECT_EQ(record->coins, 42);
    record->Save();  // lost silently, no crash
}

TEST_F(ProgressRecord, SaveIsOneBatchInsideALargerOne) {
    GameData* record = fresh();
    record->Save();
    sqliteDB* db = sqliteDB::Share();
    {
        sqliteDB::Batch pause(db);
        record->coins = 5;
        record->item_01 = 8;
        record->Save();
        // Not committed yet: another reader sees the old record.
        EXPECT_EQ(RawDatabase(dbPath()).value("coins"), "10");
    }  // left without commit
    EXPECT_EQ(RawDatabase(dbPath()).value("coins"), "10");
    EXPECT_EQ(RawDatabase(dbPath()).value("item_01"), "3");
}

TEST_F(ProgressRecord, BoardBlobKeepsTheLowEightBitsSignExtended) {
    struct Case {
        int stored;
        int restored;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {5, 5}, {-1, -1}, {300, 44}, {127, 127},
                          {128, -128}, {255, -1}, {-129, 127}, {256, 0}};
    std::array<int, 100> board{};
    for (int i = 0; i < 100; ++i) board[i] = i % 6;
    for (std::size_t i = 0; i < std::size(cases); ++i) board[90 + i] = cases[i].stored;

    GameData* record = fresh();
    record->SetMapData(board.data());
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.column("select count(*) from blobDB where key='MapData'"),
              std::vector<std::string>{"1"});

    record->have_map = true;
    std::array<int, 100> restored;
    restored.fill(77);
    record->GetMapData(restored.data());
    EXPECT_TRUE(record->have_map);
    for (int i = 0; i < 90; ++i) EXPECT_EQ(restored[i], i % 6) << i;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(restored[90 + i], cases[i].restored) << cases[i].stored;
}

// Without a usable board blob the caller's board stays as it is and the
// record stops offering to continue; nothing is saved by that.
TEST_F(ProgressRecord, MissingOrWrongBoardOnlyClearsHaveMap) {
    GameData* record = fresh();
    record->have_map = true;
    record->Save();
    std::array<int, 100> board;

    auto expectUntouched = [&](const char* what) {
        board.fill(4);
        record->have_map = true;
        record->GetMapData(board.data());
        EXPECT_FALSE(record->have_map) << what;
        for (int cell : board) ASSERT_EQ(cell, 4) << what;
        EXPECT_EQ(RawDatabase(dbPath()).value("have_map"), "1") << what;
    };

    expectUntouched("no blob");
    char short99[99] = {1};
    ASSERT_TRUE(sqliteDB::Share()->setBlobForKey("MapData", short99, 99));
    expectUntouched("99 bytes");
    char long101[101] = {1};
    ASSERT_TRUE(sqliteDB::Share()->setBlobForKey("MapData", long101, 101));
    expectUntouched("101 bytes");
    char none = 0;
    ASSERT_TRUE(sqliteDB::Share()->setBlobForKey("MapData", &none, 0));
    expectUntouched("empty");
    {
        std::array<int, 100> good{};
        record->SetMapData(good.data());
        RawDatabase raw(dbPath());
        std::vector<char> packet = raw.blob("MapData");
        packet.back() ^= 0x40;  // the last literal's kind no longer matches
        packet[3] = 0;          // and the first control word loses its marker
        ASSERT_TRUE(raw.putBlob("MapData", packet));
    }
    expectUntouched("damaged packet");
}

TEST_F(ProgressRecord, IconsRoundTripUnderTheirKeys) {
    int icons[12] = {11, 3, 0, 7, 5, 9, 1, 2, 8, 10, 6, 4};
    GameData* record = fresh();
    record->SaveIcon(icons);
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("icon_0"), "11");
    EXPECT_EQ(raw.value("icon_11"), "4");

    int loaded[12];
    for (int& v : loaded) v = -5;
    record->LoadIcon(loaded);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(loaded[i], icons[i]) << i;
}

TEST_F(ProgressRecord, LoadIconWithoutKeysKeepsTheEntries) {
    int icons[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    sqliteDB::Share()->setIntegerForKey("icon_3", 9);
    fresh()->LoadIcon(icons);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(icons[i], i == 3 ? 9 : i) << i;
}
