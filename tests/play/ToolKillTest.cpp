// The app killed at any moment of a tool use keeps it whole: the piece taken from the
// stock and the count of the tool's achievement are either both in the file or neither.
#include <gtest/gtest.h>

#include <string>

#include "play/ToolStock.h"
#include "progress/AchievementInfo.h"
#include "progress/ProgressFileFixture.h"
#include "rules/Tools.h"
#include "storage/GameData.h"
#include "storage/KilledChild.h"

namespace {

constexpr int kStock = 200;

// Use k (from 1): odd uses are hammers, even ones reshuffles.
int modeOfUse(int k) { return k % 2 == 1 ? rules::kHammerMode : rules::kReshuffleMode; }

class ToolKillTest : public ProgressFileFixture {
protected:
    void resetProgress() {
        removeStore();
        openAll(path_);
        GameData::share()->item_01 = kStock;
        GameData::share()->item_02 = kStock;
        GameData::share()->Save();
        ASSERT_NE(AchievementInfo::Share()->GetAchievement(2), nullptr) << "the shipped catalogue did not load";
        ASSERT_NE(AchievementInfo::Share()->GetAchievement(3), nullptr);
        closeAll();  // no connection may cross a fork
    }

    // A child that uses the tools one after the other.
    storage_test::ChildSteps user() {
        return {[this] {
                    openAll(path_);
                    return kStock;
                },
                [](int k) {
                    return tools::UsePiece(modeOfUse(k), *GameData::share(), *AchievementInfo::Share()) ==
                           tools::PieceUse::Used;
                }};
    }
};

TEST_F(ToolKillTest, KilledBeforeEachFileChangeKeepsWholeToolUses) {
    storage_test::killBeforeEachFileChange(40, user(), [this] { resetProgress(); }, [this](long n, int last) {
        openAll(path_);
        const int hammers = kStock - GameData::share()->item_01;
        const int reshuffles = kStock - GameData::share()->item_02;
        const int hammerCount = AchievementInfo::Share()->GetAchievement(2)->current;
        const int reshuffleCount = AchievementInfo::Share()->GetAchievement(3)->current;
        const std::string where = "killed before file change " + std::to_string(n) + " after use " + std::to_string(last);
        // Each piece taken is counted, and nothing is counted without its piece.
        EXPECT_EQ(hammerCount, hammers) << where;
        EXPECT_EQ(reshuffleCount, reshuffles) << where;
        // Every use reported done is kept; at most the one under way is added.
        const int uses = hammers + reshuffles;
        EXPECT_GE(uses, last) << where;
        EXPECT_LE(uses, last + 1) << where;
        // Uses alternate, so the two stocks are never more than one apart.
        EXPECT_EQ(hammers - reshuffles, uses % 2) << where;
        closeAll();
    });
}

}  // namespace
