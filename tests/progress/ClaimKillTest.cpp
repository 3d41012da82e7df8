// A claim cut short by the process being killed (phones do that at any time) leaves
// the coins and the stages of one moment: every stage claimed has been paid exactly
// once, and no claim reported as done is lost.
#include <gtest/gtest.h>

#include <string>

#include "progress/AchievementInfo.h"
#include "progress/ProgressFileFixture.h"
#include "storage/GameData.h"
#include "storage/KilledChild.h"

namespace {

constexpr int kStartCoins = 1000;

// Coins a stage index has earned in all: the rewards of stages 0 .. stage - 1.
int paidUpTo(int stage) {
    int sum = 0;
    for (int s = 0; s < stage; ++s) sum += AchievementInfo::StageReward(s);
    return sum;
}

class KilledClaim : public ProgressFileFixture {
protected:
    // A fresh file: every achievement far past its last target, every reward pending.
    void resetProgress() {
        removeStore();
        openAll(path_);
        GameData::share()->coins = kStartCoins;
        GameData::share()->Save();
        AchievementInfo* info = AchievementInfo::Share();
        EXPECT_GT(info->GetCount(), 0) << "the shipped catalogue did not load";
        for (int id = 1; id <= info->GetCount(); ++id) info->SetVal(id, 1000000);
        // No connection may cross a fork.
        closeAll();
    }

    // A child that claims every reward, one after the other: step k is the claim of
    // achievement (k - 1) % size + 1 in round (k - 1) / size.
    storage_test::ChildSteps claimer() {
        return {[this] {
                    openAll(path_);
                    catalogueSize_ = AchievementInfo::Share()->GetCount();
                    return AchievementData::kStages * catalogueSize_;
                },
                [this](int k) { return AchievementInfo::Share()->ClaimReward((k - 1) % catalogueSize_ + 1) != 0; }};
    }

    // The coins are exactly what the stored stages have earned, and the stages hold
    // every claim reported (plus at most the one being written).
    void checkAfterKill(int reported, const std::string& where) {
        openAll(path_);
        EXPECT_TRUE(sqliteDB::Share()->movedAsidePath().empty()) << where;
        AchievementInfo* info = AchievementInfo::Share();
        int claimed = 0, earned = 0;
        for (int id = 1; id <= info->GetCount(); ++id) {
            const int stage = info->GetAchievement(id)->stage;
            claimed += stage;
            earned += paidUpTo(stage);
        }
        EXPECT_EQ(GameData::share()->coins, kStartCoins + earned)
            << where << ": coins and stages come from different moments (" << claimed << " stages claimed)";
        EXPECT_GE(claimed, reported) << where << ": a claim reported as done was lost";
        EXPECT_LE(claimed, reported + 1) << where;
        closeAll();
    }

    int catalogueSize_ = 0;  // set in the child, once it has the catalogue
};

// Killed from outside after a varying time.
TEST_F(KilledClaim, KilledAtRandomMomentsPaysEachStageOnce) {
    int killedMidway = 0;
    storage_test::killAtRandomMoments(
        12, 4321, 3000, claimer(), [this] { resetProgress(); }, [&](int round, int reported, bool killed) {
            if (killed) ++killedMidway;
            checkAfterKill(reported, "round " + std::to_string(round));
        });
    EXPECT_GT(killedMidway, 0) << "every claimer finished before its kill";
}

// Dies just before its n-th file change, for every n across the first claims: each
// write, sync and log change of a claim is a cut point once.
TEST_F(KilledClaim, KilledBeforeEachFileChangePaysEachStageOnce) {
    storage_test::killBeforeEachFileChange(40, claimer(), [this] { resetProgress(); }, [this](long n, int reported) {
        checkAfterKill(reported, "killed before file change " + std::to_string(n));
    });
}

}  // namespace
