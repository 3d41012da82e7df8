// The app killed at any moment of a shop action keeps it whole: a tool buy (coins paid
// and tools added) or a store purchase's credit is either fully in the file or not at all.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "progress/ShopModel.h"
#include "storage/KilledChild.h"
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

    // A child that runs the steps.
    storage_test::ChildSteps shopper() {
        return {[this] {
                    sqliteDB::Create(path_.c_str());
                    GameData::Create();
                    GameData::share()->Load();
                    return kSteps;
                },
                [](int k) { return RunStep(k, *GameData::share()); }};
    }

    std::string path_;
};

TEST_F(ShopKillTest, KilledBeforeEachFileChangeKeepsWholeShopActions) {
    const std::vector<Balance> expected = Expected();
    bool first = true;
    // The first child starts from SetUp's record, each next one from a fresh one.
    const auto reset = [&] {
        if (!first) SetUp();
        first = false;
    };
    storage_test::killBeforeEachFileChange(40, shopper(), reset, [&](long n, int last) {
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
    });
}

}  // namespace
