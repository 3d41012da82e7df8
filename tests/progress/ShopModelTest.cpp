// The shop's rules on the progress record, without drawing: rows, prices, the tool buy,
// the store purchase's single credit and the failure text.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bridge/BridgeState.h"
#include "progress/ShopMessages.h"
#include "progress/ShopModel.h"
#include "storage/StoreFixture.h"

using shop::StorePurchase;
using Result = shop::StorePurchase::Result;

namespace {

// Gives each test an open record in its own database file. StorePurchase keeps its state outside
// any object, so it is reset on both sides to stop a pending purchase from reaching the next test.
class ShopModelTest : public storage_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        sqliteDB::Create(dbPath().c_str());
        GameData::Create();
        StorePurchase::Reset();
    }
    void TearDown() override {
        StorePurchase::Reset();
        StoreFixture::TearDown();
    }
    GameData& data() { return *GameData::share(); }
    // What a restarted app reads back.
    GameData stored() {
        // A second GameData loaded from the database, so a change made only in the shared object's
        // memory does not show up here.
        GameData fresh;
        fresh.Load();
        return fresh;
    }
};

// Rows count from 0 and button tags from 1, so tag 4 is row 3, and tags 0 and 9 fall outside the
// eight rows. Three rows are visible without products and each product adds one, held between 3
// and 8: 2 products show 5 rows, 7 still show 8.
TEST(ShopRows, TableAndVisibleRows) {
    EXPECT_STREQ(shop::Row(0).icon, "hammer.png");
    EXPECT_EQ(shop::Row(1).price, 18);
    EXPECT_EQ(shop::Row(2).kind, shop::RowKind::FreeCoin);
    EXPECT_STREQ(shop::Row(5).productId, "coins_150");
    EXPECT_EQ(shop::Row(7).amount, 1200);
    EXPECT_EQ(shop::RowOfTag(0), nullptr);
    EXPECT_EQ(shop::RowOfTag(9), nullptr);
    EXPECT_EQ(shop::RowOfTag(4), &shop::Row(3));
    const int counts[][2] = {{-3, 3}, {0, 3}, {2, 5}, {5, 8}, {7, 8}};
    for (const auto& c : counts) EXPECT_EQ(shop::VisibleRows(c[0]), c[1]) << c[0] << " products";
}

// The balances sit on both sides of the prices 15 and 18, and having exactly the price is enough.
// The free coin and pack rows are not paid for in coins, so even 1000 coins do not make them
// affordable.
TEST(ShopRows, ToolButtonsNeedTheirPrice) {
    struct Case { int coins; bool hammer, reshuffle; };
    const Case cases[] = {{0, false, false}, {12, false, false}, {14, false, false}, {15, true, false},
                          {17, true, false}, {18, true, true}, {1000, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(shop::CanAfford(shop::kHammerRow, c.coins), c.hammer) << c.coins;
        EXPECT_EQ(shop::CanAfford(shop::kReshuffleRow, c.coins), c.reshuffle) << c.coins;
        EXPECT_FALSE(shop::CanAfford(shop::kFreeCoinRow, c.coins));
        EXPECT_FALSE(shop::CanAfford(shop::kFirstPackRow, c.coins));
    }
}

// A hammer buy takes 15 coins and adds three: 15 coins and 2 hammers become 0 and 5. The refused
// second buy must leave both numbers as they were. Results of a buy are read through stored(),
// without a Save() here, because BuyTool has to write the record itself.
TEST_F(ShopModelTest, BuyingAToolPaysAndStocksTogether) {
    data().coins = 15;
    data().item_01 = 2;
    EXPECT_EQ(shop::BuyTool(shop::kHammerRow, data()), shop::ToolBuy::Bought);
    EXPECT_EQ(stored().coins, 0);
    EXPECT_EQ(stored().item_01, 5);
    EXPECT_EQ(shop::BuyTool(shop::kHammerRow, data()), shop::ToolBuy::TooPoor);
    EXPECT_EQ(data().coins, 0);
    EXPECT_EQ(data().item_01, 5);

    // One coin short of the price of 18; with 40 the same buy leaves 22.
    data().coins = 17;
    EXPECT_EQ(shop::BuyTool(shop::kReshuffleRow, data()), shop::ToolBuy::TooPoor);
    data().coins = 40;
    // The starting stock is whatever a new record holds, so the check is on the difference of
    // three.
    const int reshuffles = data().item_02;
    EXPECT_EQ(shop::BuyTool(shop::kReshuffleRow, data()), shop::ToolBuy::Bought);
    EXPECT_EQ(stored().coins, 22);
    EXPECT_EQ(stored().item_02, reshuffles + 3);
    EXPECT_EQ(shop::BuyTool(shop::kFreeCoinRow, data()), shop::ToolBuy::NotATool);
    EXPECT_EQ(data().coins, 22);
}

// Every credit stops at the int's limit: a full balance or stock stays full, it never
// wraps round to a negative number (and the buy still pays).
TEST_F(ShopModelTest, CreditsStopAtTheIntsLimit) {
    struct Case {
        const char* what;
        int coins, hammer, handsaw;
        int wantCoins, wantHammer, wantHandsaw;
    };
    // Each start is close enough to the limit for the credit to pass it: INT_MAX - 1 hammers plus
    // 3, or INT_MAX - 10 coins plus 20, must both end at INT_MAX. The price is still taken in
    // full, so 20 coins with a full hammer stock become 5.
    const Case cases[] = {
        {"hammer", 15, INT_MAX - 1, 0, 0, INT_MAX, 0},
        {"hammer", 20, INT_MAX, 0, 5, INT_MAX, 0},
        {"handsaw", 18, 0, INT_MAX - 2, 0, 0, INT_MAX},
        {"free coin", INT_MAX, 0, 0, INT_MAX, 0, 0},
        {"free coin", INT_MAX - 1, 0, 0, INT_MAX, 0, 0},
        {"pack", INT_MAX - 10, 0, 0, INT_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.coins));
        StorePurchase::Reset();
        data().coins = c.coins;
        data().item_01 = c.hammer;
        data().item_02 = c.handsaw;
        // A std::string, so that the comparisons below look at the text and not at pointers.
        const std::string what = c.what;
        if (what == "hammer") {
            EXPECT_EQ(shop::BuyTool(shop::kHammerRow, data()), shop::ToolBuy::Bought);
        } else if (what == "handsaw") {
            EXPECT_EQ(shop::BuyTool(shop::kReshuffleRow, data()), shop::ToolBuy::Bought);
        } else if (what == "free coin") {
            shop::CreditFreeCoin(data());
        } else {
            ASSERT_STREQ(StorePurchase::Start(3, 0), "coins_20");
            // The state still says pending, but the success count has gone from 0 at Start to 1,
            // and that alone settles the purchase.
            EXPECT_EQ(StorePurchase::Poll(bridge::kPaymentPending, 1, data()), Result::Succeeded);
        }
        const GameData back = stored();
        EXPECT_EQ(back.coins, c.wantCoins);
        EXPECT_EQ(back.item_01, c.wantHammer);
        EXPECT_EQ(back.item_02, c.wantHandsaw);
    }
}

// Each case: the answers the bridge gives frame after frame (state, successes counted),
// and what the purchase of "coins_150" comes to.
struct Answers {
    // Also becomes the test's name suffix, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::pair<int, unsigned>> frames;
    Result result;
    int credited;
};
// GoogleTest finds this through the argument's namespace and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const Answers& a, std::ostream* os) { *os << a.name; }

class PurchaseAnswers : public ShopModelTest, public ::testing::WithParamInterface<Answers> {};

// The purchase starts with four successes already counted, so only a count above 4 belongs to it.
// Polling continues after the result to show that later answers are ignored: exactly one poll may
// return something other than Waiting or Idle. The balance is checked in memory and in the file,
// and LastRow() must still name the row after the purchase has ended.
TEST_P(PurchaseAnswers, CreditsOnceAtMost) {
    const Answers& a = GetParam();
    data().coins = 7;
    data().Save();
    ASSERT_STREQ(StorePurchase::Start(5, 4), "coins_150");
    Result last = Result::Idle;
    int results = 0;
    for (const auto& frame : a.frames) {
        const Result r = StorePurchase::Poll(frame.first, frame.second, data());
        if (r != Result::Waiting && r != Result::Idle) {
            last = r;
            ++results;
        }
    }
    EXPECT_EQ(results, 1) << "one purchase, one result";
    EXPECT_EQ(last, a.result);
    EXPECT_EQ(data().coins, 7 + a.credited);
    EXPECT_EQ(stored().coins, 7 + a.credited);
    EXPECT_FALSE(StorePurchase::Pending());
    EXPECT_EQ(StorePurchase::LastRow(), 5);
}

// The count outranks the state: {3, 5} after {1, 4} credits 150 although the state says failed,
// giving 7 + 150 = 157. A count that jumps by two, from 4 to 6, still pays once. In the other
// direction, {2, 4} is a success state without a new success, so it ends as Reset and pays
// nothing. A failure closes the purchase, so the {2, 5} after it comes too late.
INSTANTIATE_TEST_SUITE_P(
    Store, PurchaseAnswers,
    ::testing::Values(
        Answers{"success", {{1, 4}, {1, 4}, {2, 5}, {2, 5}, {2, 5}}, Result::Succeeded, 150},
        Answers{"success_then_failure_before_the_next_frame", {{1, 4}, {3, 5}, {3, 5}}, Result::Succeeded, 150},
        Answers{"success_reported_twice", {{2, 6}, {2, 6}}, Result::Succeeded, 150},
        Answers{"failure", {{1, 4}, {3, 4}, {3, 4}}, Result::Failed, 0},
        Answers{"failure_then_a_late_success", {{3, 4}, {2, 5}}, Result::Failed, 0},
        Answers{"reset_to_none", {{1, 4}, {0, 4}}, Result::Reset, 0},
        Answers{"a_success_state_left_from_before", {{2, 4}}, Result::Reset, 0}),
    [](const ::testing::TestParamInfo<Answers>& info) { return std::string(info.param.name); });

// Tool rows, the free coin row and row 8, one past the last, return null and leave nothing
// pending, so even a success answer polled afterwards stays Idle. A started purchase is held by
// StorePurchase alone, with no shop layer involved, and stays pending until it is polled or reset.
TEST_F(ShopModelTest, OnlyPackRowsStartAPurchaseAndItOutlivesTheShop) {
    EXPECT_EQ(StorePurchase::Start(shop::kHammerRow, 0), nullptr);
    EXPECT_EQ(StorePurchase::Start(shop::kFreeCoinRow, 0), nullptr);
    EXPECT_EQ(StorePurchase::Start(8, 0), nullptr);
    EXPECT_FALSE(StorePurchase::Pending());
    EXPECT_EQ(StorePurchase::Poll(2, 1, data()), Result::Idle);

    EXPECT_STREQ(StorePurchase::Start(7, 0), "coins_1200");
    EXPECT_TRUE(StorePurchase::Pending());
    EXPECT_EQ(StorePurchase::PendingRow(), 7);
}

// The format comes from the string file and the error from the store, so neither may be able to
// break the formatting: the error is inserted as plain text, and a null error counts as an empty
// one.
TEST(ShopMessages, TheStoreTextIsAnArgumentCutOnACharacterBoundary) {
    EXPECT_EQ(shop::FailureMessage("Purchase failed: %s", "card declined"), "Purchase failed: card declined");
    // Conversions in the store's text are shown as they stand.
    EXPECT_EQ(shop::FailureMessage("Failed: %s", "%s%n%d%x"), "Failed: %s%n%d%x");
    // A string-file format that does not take one text is shown unformatted.
    EXPECT_EQ(shop::FailureMessage("Failed: %d", "x"), "Failed: %d");
    EXPECT_EQ(shop::FailureMessage("Failed: %s", nullptr), "Failed: ");

    std::string longError;
    for (int i = 0; i < 200; ++i) longError += "\xE5\xA4\xB1";  // three bytes each
    const std::string cut = shop::FailureMessage("\xE8\xB3\xBC\xE8\xB2\xB7: %s", longError.c_str());
    EXPECT_LE(cut.size(), shop::kMessageLimit);
    // Dropping a partial three-byte character can leave at most two bytes of the limit unused.
    EXPECT_GE(cut.size(), shop::kMessageLimit - 2);
    // Whole characters only: the format's five bytes plus whole three-byte characters.
    EXPECT_EQ((cut.size() - 5) % 3, 0u);
    EXPECT_EQ(cut.compare(0, 5, "\xE8\xB3\xBC\xE8\xB2"), 0);
}

}  // namespace
