// A save point cut short by the process being killed (phones do that at any time)
// leaves either the record before it or the record after it, never a mix.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "KilledChild.h"
#include "StoreFixture.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

using storage_test::StoreFixture;

namespace {

// Everything one pause save point writes, derived from a step number k, so that
// any field tells which save it came from.
struct SavePoint {
    std::array<int, 100> board;
    std::array<int, 12> icons;
    GameData record;

    explicit SavePoint(int k) {
        for (int i = 0; i < 100; ++i) board[i] = (i * k + k) % 128;
        for (int i = 0; i < 12; ++i) icons[i] = (i + k) % 12;
        record.sfx_switch = k % 2 == 0;
        record.is_first = k % 3 != 0;
        record.have_map = true;
        record.high_score = 7 * k + 1;
        record.curr_map = k;
        record.last_score = 11 * k;
        record.level_score = (13 * k) % 1000;
        record.coins = 100000 - k;
        record.item_01 = k % 97;
        record.item_02 = (31 * k) % 101;
    }
};

// The pause dialog's save point: board, icons and record in one batch.
bool writeSavePoint(int k) {
    SavePoint s(k);
    GameData* live = GameData::share();
    *live = s.record;
    sqliteDB::Batch batch(sqliteDB::Share());
    live->SetMapData(s.board.data());
    live->SaveIcon(s.icons.data());
    live->Save();
    return batch.commit();
}

// Reads the stored save point back; returns its step, or -1 when it is a mix.
int readSavePoint(std::string& why) {
    GameData::Create();
    GameData* live = GameData::share();
    live->Load();
    const int k = live->curr_map;
    SavePoint expect(k);
    std::array<int, 100> board;
    board.fill(-1);
    std::array<int, 12> icons;
    icons.fill(-1);
    live->GetMapData(board.data());
    live->LoadIcon(icons.data());
    const GameData& r = expect.record;
    if (live->sfx_switch != r.sfx_switch || live->is_first != r.is_first ||
        live->have_map != r.have_map || live->high_score != r.high_score ||
        live->last_score != r.last_score || live->level_score != r.level_score ||
        live->coins != r.coins || live->item_01 != r.item_01 || live->item_02 != r.item_02) {
        why = "record fields of different saves (curr_map " + std::to_string(k) + ")";
        return -1;
    }
    if (board != expect.board) {
        why = "board of another save than the record " + std::to_string(k);
        return -1;
    }
    if (icons != expect.icons) {
        why = "icons of another save than the record " + std::to_string(k);
        return -1;
    }
    return k;
}

class KilledSave : public StoreFixture,
                   public ::testing::WithParamInterface<sqliteDB::Settings> {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        path_ = dbPath();
        sqliteDB::Create(path_.c_str(), GetParam());
        GameData::Create();
        ASSERT_TRUE(writeSavePoint(0));
        // No connection may cross a fork.
        GameData::Destroy();
        closeStore();
    }

    // A child that saves step after step.
    storage_test::ChildSteps saver() const {
        const std::string path = path_;
        const sqliteDB::Settings settings = GetParam();
        return {[path, settings] {
                    sqliteDB::Create(path.c_str(), settings);
                    GameData::Create();
                    return 2000;
                },
                writeSavePoint};
    }

    // After the child is gone: the file holds exactly the last committed save or
    // the one being written, and it is not taken for a damaged file.
    void checkAfterKill(int committed, const std::string& where) {
        sqliteDB::Create(path_.c_str(), GetParam());
        EXPECT_TRUE(sqliteDB::Share()->movedAsidePath().empty()) << where;
        std::string why;
        const int k = readSavePoint(why);
        EXPECT_GE(k, 0) << where << ": " << why;
        if (k >= 0) {
            EXPECT_GE(k, committed) << where << ": a committed save was lost";
            EXPECT_LE(k, committed + 1) << where;
        }
        GameData::Destroy();
        closeStore();
    }

    std::string path_;
};

// The child is killed from outside after a varying time.
TEST_P(KilledSave, KilledAtRandomMomentsKeepsAWholeSave) {
    storage_test::killAtRandomMoments(20, 1234, 4000, saver(), [] {}, [this](int round, int last, bool killed) {
        ASSERT_TRUE(killed) << "the saver ended by itself before the kill";
        checkAfterKill(last, "round " + std::to_string(round));
    });
}

// The child dies just before its n-th file change, for every n across several
// saves: every write, sync and journal removal of a save is a cut point once.
TEST_P(KilledSave, KilledBeforeEachFileChangeKeepsAWholeSave) {
    storage_test::killBeforeEachFileChange(60, saver(), [] {}, [this](long n, int last) {
        checkAfterKill(last, "killed before file change " + std::to_string(n));
    });
}

sqliteDB::Settings settings(const char* journal, const char* sync) {
    sqliteDB::Settings s;
    s.journalMode = journal;
    s.synchronous = sync;
    return s;
}

INSTANTIATE_TEST_SUITE_P(JournalSettings, KilledSave,
                         ::testing::Values(settings("WAL", "NORMAL"), settings("DELETE", "FULL")),
                         [](const ::testing::TestParamInfo<sqliteDB::Settings>& info) {
                             return std::string(info.param.journalMode) + "_" + info.param.synchronous;
                         });

}  // namespace
