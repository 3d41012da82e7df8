// The balances' one change signal: every model change of the coins or a tool's stock
// raises "ON_UPDATE_TOOLS" exactly once when the change is kept, and a change that did
// not happen (too poor, nothing pending, refused by the store, a store still waiting)
// raises nothing, so a screen never shows a balance the record does not hold.
#include "ModelFixture.h"

#include <functional>

#include "bridge/BridgeState.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "progress/Balances.h"
#include "progress/ShopModel.h"
#include "storage/RawDatabase.h"

using progress_test::ModelFixture;
using storage_test::RawDatabase;

namespace {

class Listener : public engine::Ref {
public:
    Listener() { engine::NotificationCenter::getInstance()->addObserver(this, &Listener::heard, "ON_UPDATE_TOOLS"); }
    ~Listener() override { engine::NotificationCenter::getInstance()->removeObserver(this, "ON_UPDATE_TOOLS"); }
    void heard(engine::Ref*) {
        ++posts;
        coinsSeen = GameData::share() ? GameData::share()->coins : -1;
    }
    int posts = 0;
    int coinsSeen = -1;  // the balance the record held when the signal came
};

class BalancesTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        GameData::Create();
        GameData::share()->Load();
        GameData::share()->coins = 30;
        GameData::share()->Save();
        shop::StorePurchase::Reset();
    }
    void TearDown() override {
        shop::StorePurchase::Reset();
        ModelFixture::TearDown();
    }
};

}  // namespace

TEST(BalancesSignal, IsTheNotificationTheScreensObserve) { EXPECT_STREQ(balances::kChanged, "ON_UPDATE_TOOLS"); }

TEST_F(BalancesTest, EveryKeptChangeSignalsOnceAndNoOtherDoes) {
    struct Case {
        const char* name;
        std::function<void(GameData&, AchievementInfo&)> change;
        int posts;
        int coinsAfter;
    };
    const Case cases[] = {
        {"a hammer bought", [](GameData& d, AchievementInfo&) { shop::BuyTool(shop::kHammerRow, d); }, 1, 30 - 15},
        {"a tool too dear",
         [](GameData& d, AchievementInfo&) {
             d.coins = 3;
             shop::BuyTool(shop::kReshuffleRow, d);
         },
         0, 3},
        {"a row that is no tool", [](GameData& d, AchievementInfo&) { shop::BuyTool(shop::kFreeCoinRow, d); }, 0, 30},
        {"the free coin", [](GameData& d, AchievementInfo&) { shop::CreditFreeCoin(d); }, 1, 31},
        {"a store pack paid",
         [](GameData& d, AchievementInfo&) {
             shop::StorePurchase::Start(shop::kFirstPackRow, 0);
             shop::StorePurchase::Poll(bridge::kPaymentPending, 1, d);
         },
         1, 30 + 20},
        {"a store pack still waiting",
         [](GameData& d, AchievementInfo&) {
             shop::StorePurchase::Start(shop::kFirstPackRow, 0);
             shop::StorePurchase::Poll(bridge::kPaymentPending, 0, d);
         },
         0, 30},
        {"a store pack failed",
         [](GameData& d, AchievementInfo&) {
             shop::StorePurchase::Start(shop::kFirstPackRow, 0);
             shop::StorePurchase::Poll(bridge::kPaymentFailed, 0, d);
         },
         0, 30},
        {"an achievement reward",
         [](GameData&, AchievementInfo& a) {
             a.SetVal(8, 25);
             a.ClaimReward(8);
         },
         1, 32},
        {"no reward pending", [](GameData&, AchievementInfo& a) { a.ClaimReward(8); }, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AchievementInfo* achievements = loadShipped();
        GameData::share()->coins = 30;
        Listener listener;
        c.change(*GameData::share(), *achievements);
        EXPECT_EQ(listener.posts, c.posts);
        EXPECT_EQ(GameData::share()->coins, c.coinsAfter);
        if (c.posts > 0) {
            EXPECT_EQ(listener.coinsSeen, c.coinsAfter) << "the signal comes after the change";
        }
        shop::StorePurchase::Reset();
    }
}

// A claim the store refuses is rolled back: no signal, or a screen would show coins the
// record does not have.
TEST_F(BalancesTest, ARefusedClaimSignalsNothing) {
    AchievementInfo* info = loadShipped();
    info->SetVal(8, 25);
    Listener listener;
    {
        RawDatabase other(dbPath());
        ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        EXPECT_EQ(info->ClaimReward(8), 0);
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(listener.posts, 0);
    EXPECT_EQ(info->ClaimReward(8), 2);
    EXPECT_EQ(listener.posts, 1);
}
