// Claiming a stage reward: the coins it pays, how the stage moves on, and that a claim
// is stored whole or not at all.
#include "ModelFixture.h"
#include "storage/RawDatabase.h"

using progress_test::ModelFixture;
using storage_test::RawDatabase;

// Each test starts from a record saved with 100 coins, so a later balance reads as 100 plus what
// the claims paid. The claim tests load a catalogue, raise a value past one or more targets,
// either directly in memory or through SetVal or Count, and call ClaimReward, which returns the
// coins paid or 0. The result is then checked in the achievement, in the shared GameData and,
// after a restart or through a raw connection, in the database file.
class ClaimTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        GameData::Create();
        GameData::share()->Load();
        GameData::share()->coins = 100;
        GameData::share()->Save();
    }
};

TEST_F(ClaimTest, StageRewardTable) {
    const int coins[] = {2, 5, 10, 20, 50};
    for (int stage = 0; stage < 5; ++stage) EXPECT_EQ(AchievementInfo::StageReward(stage), coins[stage]);
    EXPECT_EQ(AchievementInfo::StageReward(-1), 0);
    EXPECT_EQ(AchievementInfo::StageReward(5), 0);
}

TEST_F(ClaimTest, AValuePastSeveralTargetsMakesTheNextRewardPendingAtOnce) {
    AchievementInfo* info = loadCatalogue("1,One,,,achi_01,10,50,100,500,1000\n");
    AchievementData* a = info->GetAchievement(1);
    // 120 is past the targets 10, 50 and 100 but short of 500, so stages 1 and 2 pay 5 and 10,
    // stage 3 has to wait, and the balance ends at 100 + 5 + 10.
    a->current = 120;
    a->stage = 1;
    EXPECT_TRUE(a->HasReward());
    EXPECT_EQ(info->HasReward(), a);
    EXPECT_EQ(info->ClaimReward(1), 5);
    EXPECT_EQ(a->stage, 2);
    EXPECT_EQ(a->CurrentTarget(), 100);
    EXPECT_TRUE(a->HasReward());
    EXPECT_EQ(info->ClaimReward(1), 10);
    EXPECT_EQ(a->stage, 3);
    EXPECT_FALSE(a->HasReward());
    EXPECT_EQ(info->HasReward(), nullptr);
    EXPECT_EQ(a->current, 120);  // never reset by a claim
    EXPECT_EQ(GameData::share()->coins, 115);
}

TEST_F(ClaimTest, FiveClaimsPayEightySevenAndComplete) {
    AchievementInfo* info = loadShipped();
    AchievementData* a = info->GetAchievement(6);
    a->current = 1000000;
    int paid = 0;
    // One value past all five targets leaves the next stage pending after each claim: 2 + 5 + 10 +
    // 20 + 50 = 87.
    for (int k = 0; k < 5; ++k) paid += info->ClaimReward(6);
    EXPECT_EQ(paid, 87);
    EXPECT_TRUE(a->IsCompiled());
    EXPECT_EQ(info->ClaimReward(6), 0);
    EXPECT_EQ(GameData::share()->coins, 187);
}

TEST_F(ClaimTest, AClaimIsStoredWithItsCoins) {
    AchievementInfo* info = loadShipped();
    info->SetVal(3, 20);  // stage 0 (1), 1 (5), 2 (20) reached
    EXPECT_EQ(info->ClaimReward(3), 2);
    EXPECT_EQ(info->ClaimReward(3), 5);
    restart();
    EXPECT_EQ(GameData::share()->coins, 107);
    const AchievementData* a = AchievementInfo::Share()->GetAchievement(3);
    EXPECT_EQ(a->stage, 2);
    EXPECT_EQ(a->current, 20);
    // Stage 2 asks for 20 and the value is exactly 20: reaching a target is enough.
    EXPECT_TRUE(a->HasReward());
}

TEST_F(ClaimTest, NothingPendingPaysNothingAndWritesNothing) {
    AchievementInfo* info = loadShipped();
    info->GetAchievement(4)->current = 19;  // first target 20
    sqliteDB::Share()->setIntegerForKey("probe", 1);
    EXPECT_EQ(info->ClaimReward(4), 0);
    EXPECT_EQ(info->ClaimReward(0), 0);
    EXPECT_EQ(info->ClaimReward(77), 0);
    EXPECT_EQ(GameData::share()->coins, 100);
    sqliteDB::Destroy();
    RawDatabase raw(dbPath());
    // The value 19 was set in memory only, so a stored stage key could only come from a claim that
    // wrote without paying.
    EXPECT_EQ(raw.value("ACHI_04_currectIndex"), "<missing>");
}

// When the store cannot take the transaction (here another connection holds the write
// lock), the claim pays nothing and the reward stays pending, in memory and on file.
TEST_F(ClaimTest, AClaimTheStoreRefusesPaysNothing) {
    AchievementInfo* info = loadShipped();
    info->SetVal(8, 25);
    {
        RawDatabase other(dbPath());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so SetVal has to store its 25 before
        // this point.
        ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        EXPECT_EQ(info->ClaimReward(8), 0);
        EXPECT_EQ(info->GetAchievement(8)->stage, 0);
        EXPECT_TRUE(info->GetAchievement(8)->HasReward());
        EXPECT_EQ(GameData::share()->coins, 100);
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(info->ClaimReward(8), 2);
    restart();
    EXPECT_EQ(GameData::share()->coins, 102);
    EXPECT_EQ(AchievementInfo::Share()->GetAchievement(8)->stage, 1);
}

TEST_F(ClaimTest, WithoutAStoreTheSessionStillPays) {
    AchievementInfo* info = loadShipped();
    sqliteDB::Destroy();
    // A writable directory that cannot hold a database.
    dir_.write("blocker", "a file, not a folder");
    engine::FileUtils::getInstance()->setWritablePath(dir_.file("blocker/sub"));
    info->GetAchievement(9)->current = 20;
    // Count reports the change in memory, 20 to 21, even though nothing can be stored.
    EXPECT_TRUE(info->Count(9, 1));
    EXPECT_EQ(info->ClaimReward(9), 2);
    EXPECT_EQ(GameData::share()->coins, 102);
}
