// The achievement catalogue and its counters: the table rules, the stored keys, which
// ids are loaded and saved, counting, and stored values that are damaged.
#include <climits>

#include "ModelFixture.h"
#include "storage/RawDatabase.h"

using progress_test::ModelFixture;
using storage_test::RawDatabase;

namespace {

// Ids 2 to 16: a catalogue with a gap at 1 (N = 15, so id 16 is outside 1..N).
std::string idsTwoToSixteen() {
    std::string rows;
    for (int id = 2; id <= 16; ++id)
        rows += std::to_string(id) + ",Name " + std::to_string(id) + ",,,achi_01,10,20,30,40,50\n";
    return rows;
}

}  // namespace

// The table side of the model: how rows and cells become records, and what the calls answer when
// there are no rows.
class CatalogueTest : public ModelFixture {};

TEST_F(CatalogueTest, ShippedTableHasIdsOneToFifteenWithEnglishNames) {
    AchievementInfo* info = loadShipped();
    ASSERT_EQ(info->GetCount(), 15);
    for (int id = 1; id <= 15; ++id) {
        const AchievementData* a = info->GetAchievement(id);
        // Stops the test here on a gap in the ids, before the pointer is used below.
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->id, id);
        EXPECT_FALSE(a->name.empty()) << id;
        EXPECT_EQ(a->current, 0);
        EXPECT_EQ(a->stage, 0);
    }
    EXPECT_EQ(info->GetAchievement(1)->name, "Climber");
    EXPECT_EQ(info->GetAchievement(4)->icon, "achi_04.png");
    const int climber[5] = {2, 5, 10, 20, 50};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(info->GetAchievement(1)->targets[k], climber[k]);
    EXPECT_EQ(info->GetAchievement(0), nullptr);
    EXPECT_EQ(info->GetAchievement(16), nullptr);
    EXPECT_EQ(info->GetAchievement(-1), nullptr);
}

TEST_F(CatalogueTest, NamesComeFromTheColumnOfTheLanguage) {
    // The text file is missing on purpose: only the language number matters here, and it is set
    // before the catalogue is loaded.
    LocalizedString::Create(2, "no-such-file.txt");  // "TC"
    AchievementInfo* info = loadShipped();
    ASSERT_NE(info->GetAchievement(1), nullptr);
    EXPECT_EQ(info->GetAchievement(1)->name, "步步高升");
    EXPECT_EQ(info->GetAchievement(15)->name, "小腳印");
}

// Ids are compared as numbers, so "0007" is 7 and "05" repeats 5. Targets are cut toward zero
// (12.9 gives 12, -3.7 gives -3), exponents are understood (1e3 gives 1000), and text, an empty
// cell or nan gives 0.
TEST_F(CatalogueTest, CellsAreReadAsTheTableRulesSay) {
    AchievementInfo* info = loadCatalogue(
        "0007,Seven,Seven TC,,pic7,12.9,-3.7,1e3,abc,\n"
        "5,First five,,,five_a,1,2,3,4,5\n"
        "05,Second five,,,five_b,9,9,9,9,9\n"
        "9,Huge,,,h,1e300,-1e300,nan,2147483647.9,0\n");
    const AchievementData* seven = info->GetAchievement(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->name, "Seven");
    EXPECT_EQ(seven->icon, "pic7.png");
    const int expect[5] = {12, -3, 1000, 0, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(seven->targets[k], expect[k]) << k;

    // Two rows with id 5: the first one is kept.
    const AchievementData* five = info->GetAchievement(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->name, "First five");
    EXPECT_EQ(five->icon, "five_a.png");
    EXPECT_EQ(five->targets[4], 5);

    // Numbers an int cannot hold are clamped rather than cast.
    const AchievementData* huge = info->GetAchievement(9);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->targets[0], INT_MAX);
    EXPECT_EQ(huge->targets[1], INT_MIN);
    EXPECT_EQ(huge->targets[2], 0);
    // 2147483647.9 lies just above INT_MAX and still ends at INT_MAX.
    EXPECT_EQ(huge->targets[3], INT_MAX);
}

TEST_F(CatalogueTest, MissingColumnsReadAsEmptyAndZero) {
    dir_.write("Achievement.csv", "int,int\nID,Other\n1,x\n");
    AchievementInfo* info = AchievementInfo::Create();
    const AchievementData* a = info->GetAchievement(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "");
    // The suffix is added even to an empty cell, so a missing icon column gives ".png" and not an
    // empty name.
    EXPECT_EQ(a->icon, ".png");
    for (int t : a->targets) EXPECT_EQ(t, 0);
}

TEST_F(CatalogueTest, MissingOrDamagedTableGivesAnEmptyCatalogue) {
    for (const char* bytes : {"", "\xff\xfe\x00garbage"}) {
        // A round with no bytes writes no file and so stands for the missing table.
        if (*bytes) dir_.write("Achievement.csv", bytes);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        // Create keeps an instance that already exists, so without this the second round would
        // test the catalogue of the first.
        AchievementInfo::Destroy();
        AchievementInfo* info = AchievementInfo::Create();
        EXPECT_EQ(info->GetAchievement(1), nullptr);
        EXPECT_FALSE(info->Count(1, 5));
        EXPECT_FALSE(info->SetVal(1, 5));
        EXPECT_EQ(info->HasReward(), nullptr);
        EXPECT_EQ(info->ClaimReward(1), 0);
    }
}

TEST_F(CatalogueTest, CreateAndShareKeepOneInstance) {
    AchievementInfo* first = loadShipped();
    // A mark that exists in memory only: if Create built or loaded the records again, the 42 would
    // be gone.
    first->GetAchievement(3)->current = 42;
    EXPECT_EQ(AchievementInfo::Create(), first);
    EXPECT_EQ(AchievementInfo::Share(), first);
    EXPECT_EQ(AchievementInfo::Share()->GetAchievement(3)->current, 42);
}

class StoredProgressTest : public ModelFixture {};

TEST_F(StoredProgressTest, LoadReadsTheTwoKeysOfIdsOneToN) {
    {
        sqliteDB* db = sqliteDB::Share();
        // The keys carry the id with two digits, and they are written before the catalogue loads
        // because that is when they are read. id % 6 runs through every valid stage, 0 to 5: id 5
        // gets value 50 and stage 5, id 6 gets 60 and stage 0.
        for (int id = 1; id <= 15; ++id) {
            char key[32];
            std::snprintf(key, sizeof key, "ACHI_%02d_currect", id);
            db->setIntegerForKey(key, id * 10);
            std::snprintf(key, sizeof key, "ACHI_%02d_currectIndex", id);
            db->setIntegerForKey(key, id % 6);
        }
    }
    AchievementInfo* info = loadShipped();
    for (int id = 1; id <= 15; ++id) {
        EXPECT_EQ(info->GetAchievement(id)->current, id * 10) << id;
        EXPECT_EQ(info->GetAchievement(id)->stage, id % 6) << id;
    }
}

TEST_F(StoredProgressTest, SaveWritesEveryRecordUnderItsKeys) {
    AchievementInfo* info = loadShipped();
    info->GetAchievement(3)->current = 17;
    info->GetAchievement(3)->stage = 2;
    info->GetAchievement(12)->current = 345;
    info->Save();
    // Closes the shared connection, so the raw one below reads what really reached the file.
    sqliteDB::Destroy();
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("ACHI_03_currect"), "17");
    EXPECT_EQ(raw.value("ACHI_03_currectIndex"), "2");
    EXPECT_EQ(raw.value("ACHI_12_currect"), "345");
    EXPECT_EQ(raw.value("ACHI_12_currectIndex"), "0");
    EXPECT_EQ(raw.value("ACHI_15_currectIndex"), "0");
    // 15 records with two keys each make 30 rows, so records that were never changed are written
    // as well.
    EXPECT_EQ(raw.column("select count(*) from valDB where val_name like 'ACHI_%'")[0], "30");
}

TEST_F(StoredProgressTest, IdOutsideOneToNIsNeverLoadedSavedOrOffered) {
    // Planted under the key id 16 would use, so that a load or a save going past N would show up.
    sqliteDB::Share()->setIntegerForKey("ACHI_16_currect", 500);
    AchievementInfo* info = loadCatalogue(idsTwoToSixteen());
    ASSERT_EQ(info->GetCount(), 15);
    AchievementData* sixteen = info->GetAchievement(16);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(sixteen->current, 0);  // not loaded
    sixteen->current = 1000;         // pending, but outside 1..N
    EXPECT_EQ(info->HasReward(), nullptr);
    // The first target in these rows is 10, so 10 is just enough to make a reward pending.
    info->GetAchievement(15)->current = 10;
    EXPECT_EQ(info->HasReward(), info->GetAchievement(15));
    info->GetAchievement(2)->current = 10;
    EXPECT_EQ(info->HasReward(), info->GetAchievement(2));  // the first in id order
    info->Save();
    sqliteDB::Destroy();
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("ACHI_16_currect"), "500");  // untouched
    EXPECT_EQ(raw.value("ACHI_16_currectIndex"), "<missing>");
    EXPECT_EQ(raw.value("ACHI_02_currect"), "10");
}

TEST_F(StoredProgressTest, CountAddsAndStoresBothKeysAtOnce) {
    AchievementInfo* info = loadShipped();
    EXPECT_TRUE(info->Count(7, 3));
    EXPECT_TRUE(info->Count(7, 4));
    EXPECT_EQ(info->GetAchievement(7)->current, 7);
    // No upper clamp at the target: the value keeps growing.
    EXPECT_TRUE(info->Count(7, 5000));
    EXPECT_EQ(info->GetAchievement(7)->current, 5007);
    EXPECT_FALSE(info->Count(99, 1));
    // Save is not called before the restart, so the 5007 read back was stored by Count itself.
    restart();
    EXPECT_EQ(AchievementInfo::Share()->GetAchievement(7)->current, 5007);
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("ACHI_07_currectIndex"), "0");
}

TEST_F(StoredProgressTest, CompletedAchievementStopsCountingAndWritesNothing) {
    AchievementInfo* info = loadShipped();
    // Stage 5 is one past the last target index and means that all five rewards have been claimed.
    info->GetAchievement(2)->stage = 5;
    EXPECT_TRUE(info->GetAchievement(2)->IsCompiled());
    EXPECT_FALSE(info->GetAchievement(2)->HasReward());
    EXPECT_FALSE(info->Count(2, 1));
    EXPECT_FALSE(info->SetVal(2, 100));
    EXPECT_EQ(info->GetAchievement(2)->current, 0);
    sqliteDB::Destroy();
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("ACHI_02_currect"), "<missing>");
}

TEST_F(StoredProgressTest, SetValNeverLowersTheValue) {
    AchievementInfo* info = loadShipped();
    info->GetAchievement(1)->current = 7;
    // An equal value is not a raise, so SetVal answers false. From 3 the same call succeeds, and
    // the later 2 is refused again.
    EXPECT_FALSE(info->SetVal(1, 7));
    info->GetAchievement(1)->current = 3;
    EXPECT_TRUE(info->SetVal(1, 7));
    EXPECT_EQ(info->GetAchievement(1)->current, 7);
    EXPECT_FALSE(info->SetVal(1, 2));
    EXPECT_EQ(info->GetAchievement(1)->current, 7);
    restart();
    EXPECT_EQ(AchievementInfo::Share()->GetAchievement(1)->current, 7);
}

// Stored progress is outside input: whatever the file holds, the stage stays within
// 0..5 (below 0 reads as 0, above 5 as completed) and the value within 0..INT_MAX.
TEST_F(StoredProgressTest, DamagedStoredValuesReadSafely) {
    // One pair of raw texts as the file might hold them, and the value and stage the record should
    // show after loading.
    struct Case {
        const char* current;
        const char* stage;
        int wantCurrent;
        int wantStage;
    };
    const Case cases[] = {
        {"-5", "-3", 0, 0},
        {"abc", "99", 0, 5},
        {"12", "5", 12, 5},
        {"", "4", 0, 4},
        {"2147483647", "-2147483648", INT_MAX, 0},
        {"0x10", "2147483647", 16, 5},
        {"99999999999999999999", "3", 0, 3},  // strtol saturates; its int is -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / " + c.stage);
        // Stored as strings, because text such as "abc" or "0x10" could not be planted through the
        // integer setter. The "0x10" case expects 16, so the hexadecimal prefix is honoured.
        sqliteDB::Share()->setStringForKey("ACHI_04_currect", c.current);
        sqliteDB::Share()->setStringForKey("ACHI_04_currectIndex", c.stage);
        AchievementInfo* info = loadShipped();
        AchievementData* a = info->GetAchievement(4);
        EXPECT_GE(a->current, 0);
        EXPECT_EQ(a->stage, c.wantStage);
        EXPECT_EQ(a->current, c.wantCurrent);
        EXPECT_EQ(a->IsCompiled(), c.wantStage == 5);
        // Counting never overflows; a reward is offered only for a real stage.
        info->Count(4, INT_MAX);
        // For the row "12", a plain int sum of 12 + INT_MAX would overflow. At stage 5 the count
        // is refused and the value stays as loaded.
        EXPECT_GE(a->current, 0);
        // After the large count every open stage is past its target, so only a completed
        // achievement has nothing to offer.
        EXPECT_EQ(a->HasReward(), c.wantStage < 5);
        EXPECT_EQ(AchievementInfo::StageReward(a->stage), c.wantStage < 5 ? AchievementInfo::StageReward(c.wantStage) : 0);
    }
}

TEST_F(StoredProgressTest, StagesOutOfRangeInMemoryNeverIndexTheTargets) {
    AchievementInfo* info = loadShipped();
    AchievementData* a = info->GetAchievement(5);
    // The largest value satisfies any target, so a false HasReward below can come only from the
    // check on the stage.
    a->current = INT_MAX;
    // Both edges of the valid range, -1 and 5, and the int limits, where arithmetic on the stage
    // before its check could overflow.
    for (int stage : {-1, -1000, INT_MIN, 5, 6, INT_MAX}) {
        a->stage = stage;
        EXPECT_FALSE(a->HasReward()) << stage;
        EXPECT_EQ(a->CurrentTarget(), 0) << stage;
        EXPECT_EQ(AchievementInfo::StageReward(stage), 0) << stage;
        EXPECT_EQ(info->ClaimReward(5), 0) << stage;
    }
}
