// A claim cut short by the process being killed (phones do that at any time) leaves
// the coins and the stages of one moment: every stage claimed has been paid exactly
// once, and no claim reported as done is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/FileUtils.h"
#include "progress/AchievementInfo.h"
#include "shell/GameStart.h"
#include "storage/GameData.h"
#include "storage/KillSwitchVfs.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"

namespace {

constexpr int kStartCoins = 1000;

// Coins a stage index has earned in all: the rewards of stages 0 .. stage - 1.
int paidUpTo(int stage) {
    int sum = 0;
    for (int s = 0; s < stage; ++s) sum += AchievementInfo::StageReward(s);
    return sum;
}

void openAll(const std::string& path) {
    sqliteDB::Create(path.c_str());
    GameData::Create();
    GameData::share()->Load();
    AchievementInfo::Create();
}

void closeAll() {
    AchievementInfo::Destroy();
    GameData::Destroy();
    sqliteDB::Destroy();
}

class KilledClaim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::FileUtils::getInstance()->setResourceRoot(HUEDROP_ASSETS_DIR);
        GameStartSetUpFiles();  // the catalogue ships inside the packed archive
        closeAll();
        path_ = dir_.file("UserData.db");
    }
    void TearDown() override { closeAll(); }

    // A fresh file: every achievement far past its last target, every reward pending.
    void resetProgress() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
        openAll(path_);
        GameData::share()->coins = kStartCoins;
        GameData::share()->Save();
        AchievementInfo* info = AchievementInfo::Share();
        EXPECT_GT(info->GetCount(), 0) << "the shipped catalogue did not load";
        for (int id = 1; id <= info->GetCount(); ++id) info->SetVal(id, 1000000);
        // No connection may cross a fork.
        closeAll();
    }

    // A child that claims every reward, one after the other, reporting each claim
    // that returned on a pipe; `killSwitch` > 0 makes it die at that file change.
    pid_t startClaimer(long killSwitch, int& reports) {
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            if (killSwitch > 0) storage_test::installKillSwitch(killSwitch);
            openAll(path_);
            AchievementInfo* info = AchievementInfo::Share();
            for (int round = 0; round < AchievementData::kStages; ++round)
                for (int id = 1; id <= info->GetCount(); ++id) {
                    if (info->ClaimReward(id) == 0) ::_exit(3);
                    const int one = 1;
                    if (::write(fds[1], &one, sizeof one) != sizeof one) ::_exit(4);
                }
            ::_exit(0);
        }
        ::close(fds[1]);
        reports = fds[0];
        return pid;
    }

    static int claimsReported(int reports) {
        int one = 0, count = 0;
        while (::read(reports, &one, sizeof one) == sizeof one) ++count;
        ::close(reports);
        return count;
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

    TempDir dir_;
    std::string path_;
};

// Killed from outside after a varying time.
TEST_F(KilledClaim, KilledAtRandomMomentsPaysEachStageOnce) {
    std::mt19937 rng(4321);
    int killedMidway = 0;
    for (int round = 0; round < 12; ++round) {
        resetProgress();
        int reports = -1;
        const pid_t pid = startClaimer(0, reports);
        ASSERT_GT(pid, 0);
        int first = 0;
        ASSERT_EQ(::read(reports, &first, sizeof first), ssize_t(sizeof first));
        ::usleep(useconds_t(rng() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const int reported = 1 + claimsReported(reports);
        if (WIFSIGNALED(status)) ++killedMidway;
        checkAfterKill(reported, "round " + std::to_string(round));
    }
    EXPECT_GT(killedMidway, 0) << "every claimer finished before its kill";
}

// Dies just before its n-th file change, for every n across the first claims: each
// write, sync and log change of a claim is a cut point once.
TEST_F(KilledClaim, KilledBeforeEachFileChangePaysEachStageOnce) {
    for (long n = 1; n <= 40; ++n) {
        resetProgress();
        int reports = -1;
        const pid_t pid = startClaimer(n, reports);
        ASSERT_GT(pid, 0);
        const int reported = claimsReported(reports);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "n " << n;
        checkAfterKill(reported, "killed before file change " + std::to_string(n));
    }
}

}  // namespace
