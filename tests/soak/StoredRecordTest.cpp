// The store is outside input: whatever numbers its file holds (edited by hand, damaged,
// written by another version), the real game starts on them, the main menu offers the
// saved board with the level the record keeps, Continue brings the board back with the
// kept score, and a clear counts on from there. The sanitizer build stops at the first
// signed overflow anywhere on the way (UBSAN_OPTIONS=halt_on_error=1).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "SoakBot.h"
#include "play/GameLayer.h"
#include "rules/LevelEnd.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"
#include "rules/Saturating.h"

namespace {

const char* const kNumberKeys[] = {"high_score", "last_score", "level_score", "curr_map",
                                   "coins",      "item_01",    "item_02"};

// Two columns of one colour side by side: every column pair is a group of 20.
rules::Grid stripedBoard() {
    rules::Grid grid{};
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) grid[r][c] = (c / 2) % 5 + 1;
    return grid;
}

// A saved board with every number of the record stored as `text`, written the way a
// file edited by hand would hold it.
void storeRecord(const std::string& dir, const char* text, const soak::SavePoint& board) {
    const std::string path = dir + "/UserData.db";
    sqliteDB::Create(path.c_str());
    GameData::Create();
    int cells[GameData::kMapCells];
    for (int i = 0; i < GameData::kMapCells; ++i) cells[i] = board.grid[i / rules::kColumns][i % rules::kColumns];
    GameData::share()->SetMapData(cells);
    int icons[GameData::kIconCount];
    for (int i = 0; i < GameData::kIconCount; ++i) icons[i] = board.icons[i];
    GameData::share()->SaveIcon(icons);
    sqliteDB* db = sqliteDB::Share();
    db->setStringForKey("have_map", "1");
    db->setStringForKey("is_first", "0");
    db->setStringForKey("sfx_switch", "1");
    for (const char* key : kNumberKeys) db->setStringForKey(key, text);
    GameData::Destroy();
    sqliteDB::Destroy();
}

}  // namespace

TEST(StoredRecord, HostileNumbersContinueAndClearWithoutOverflow) {
    constexpr int kTop = GameData::kMaxLevel;
    struct Case {
        const char* text;
        int level;  // curr_map as the record keeps it
        int score;  // last_score and level_score as kept
    };
    const Case cases[] = {
        {"2147483647", kTop, INT_MAX}, {"99999999999", kTop, 1215752191}, {"1000000", kTop, 1000000},
        {"1e9", 1, 1},                 {"0x10", 16, 16},                  {"010", 8, 8},
        {"-5", 0, 0},                  {"abc", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        ASSERT_FALSE(dir.path().empty());
        soak::SavePoint saved;
        saved.level = c.level;
        saved.score = c.score;
        saved.levelScore = c.score;
        saved.grid = stripedBoard();
        for (int i = 0; i < rules::kIconCount; ++i) saved.icons[i] = (i + 5) % rules::kIconCount;
        storeRecord(dir.path(), c.text, saved);

        soak::SoakBot bot(dir.path());
        ASSERT_TRUE(bot.launch()) << bot.error();
        ASSERT_TRUE(bot.menuOffersContinue());
        // The Continue badge names the kept level, counted from 1.
        EXPECT_NE(bot.host()->dumpTree().find(std::to_string(c.level + 1)), std::string::npos);
        bot.setLastSave(saved);
        ASSERT_TRUE(bot.continueSaved()) << bot.error();
        GameLayer* game = bot.game();
        EXPECT_EQ(game->target(), rules::levelTarget(c.level));
        EXPECT_GT(game->target(), 0);

        const int tilesBefore = game->board().tileCount();
        ASSERT_EQ(bot.playMoves(1), 1) << bot.error();
        const int cleared = tilesBefore - game->board().tileCount();
        ASSERT_GE(cleared, 2);
        bot.host()->wait(3.0);  // the count-up settles
        ASSERT_EQ(game->pendingScore(), 0);
        EXPECT_EQ(game->score(), rules::saturatingAdd(c.score, 5 * cleared * cleared));
        EXPECT_EQ(game->levelScore(), rules::saturatingAdd(c.score, 5 * cleared * cleared));
        // The next save point holds what the screen shows.
        ASSERT_TRUE(bot.pause(/*thenContinue=*/true)) << bot.error();
    }
}
