// The app killed at any moment of a shop action keeps it whole: a tool buy (coins paid
// and tools added) or a store purchase's credit is either fully in the file or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "progress/ShopModel.h"
#include "storage/KillSwitchVfs.h"
#include "storage/StoreFixture.h"

namespace {

constexpr int kSteps = 400;

struct Balance {
    int coins, hammers, reshuffles;
    bool operator==(const Balance& o) const {
        return coins == o.coins && hammers == o.hammers && reshuffles == o.reshuffles;
    }
};

// Step k (from 1): odd steps buy three hammers, even steps credit a "coins_150" purchase.
bool RunStep(int k, GameData& data) {
    if (k % 2 == 1) return shop::BuyTool(shop::kHammerRow, data) == shop::ToolBuy::Bought;
    shop::StorePurchase::Start(5, 0);
    return shop::StorePurchase::Poll(2, 1, data) == shop::StorePurchase::Result::Succeeded;
}

// The balance after each step, computed on a record that is never saved.
std::vector<Balance> Expected() {
    std::vector<Balance> out;
    int coins = 15, hammers = 0;
    out.push_back({coins, hammers, 0});
    for (int k = 1; k <= kSteps; ++k) {
        if (k % 2 == 1) {
            coins -= 15;
            hammers += 3;
        } else {
            coins += 150;
        }
        out.push_back({coins, hammers, 0});
    }
    return out;
}

class ShopKillTest : public storage_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        path_ = dbPath();
        sqliteDB::Create(path_.c_str());
        GameData::Create();
        GameData* data = GameData::share();
        data->coins = 15;
        data->item_01 = 0;
        data->item_02 = 0;
        data->Save();
        GameData::Destroy();
        closeStore();  // no connection may cross a fork
    }

    // A child runs the steps, reporting each one done; it dies at file change n.
    pid_t startShopper(long n, int& reports) {
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            storage_test::installKillSwitch(n);
            sqliteDB::Create(path_.c_str());
            GameData::Create();
            GameData* data = GameData::share();
            data->Load();
            for (int k = 1; k <= kSteps; ++k) {
                if (!RunStep(k, *data)) ::_exit(3);
                if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        reports = fds[0];
        return pid;
    }

    std::string path_;
};

TEST_F(ShopKillTest, KilledBeforeEachFileChangeKeepsWholeShopActions) {
    const std::vector<Balance> expected = Expected();
    for (long n = 1; n <= 40; ++n) {
        int reports = -1;
        const pid_t pid = startShopper(n, reports);
        ASSERT_GT(pid, 0);
        int k = 0, last = 0;
        while (::read(reports, &k, sizeof k) == sizeof k) last = k;
        ::close(reports);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "n " << n;

        sqliteDB::Create(path_.c_str());
        GameData::Create();
        GameData* data = GameData::share();
        data->Load();
        const Balance found{data->coins, data->item_01, data->item_02};
        // The file holds the balance after the last step reported done, or after the
        // one under way when the child died; never a step half applied.
        const bool whole = found == expected[last] || (last < kSteps && found == expected[last + 1]);
        EXPECT_TRUE(whole) << "killed before file change " << n << " after step " << last << ": coins "
                           << found.coins << ", hammers " << found.hammers;
        GameData::Destroy();
        closeStore();
        // The next child starts from a fresh record.
        SetUp();
    }
}

}  // namespace
