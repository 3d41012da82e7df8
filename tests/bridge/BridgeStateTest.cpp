/*
 * Checks the state shared between the Java side's calls and the screens: the product list, the
 * share and payment status words, the last payment error and the stored texts. The first tests pin
 * the rules for single values, such as duplicates, length limits and one-time reports. The last
 * one lets several threads write while another polls, then looks at what remains. All of this
 * state belongs to the process, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/BridgeState.h"

namespace {

class BridgeStateTest : public ::testing::Test {
protected:
    void SetUp() override { bridge::ResetState(); }
    void TearDown() override { bridge::ResetState(); }
};

TEST_F(BridgeStateTest, FirstRecordPerIdStaysAndTheListOnlyGrows) {
    EXPECT_TRUE(bridge::AddProduct({"coins_50", "$2.99", "Fifty"}));
    // The refused record must leave no trace: the price and title read back below are still those
    // of the first.
    EXPECT_FALSE(bridge::AddProduct({"coins_50", "$0.01", "Cheap"}));
    EXPECT_TRUE(bridge::AddProduct({"coins_20", "$0.99", "Twenty"}));
    EXPECT_EQ(bridge::ProductCount(), 2);
    EXPECT_EQ(bridge::ProductIndex("coins_50"), 0);
    EXPECT_EQ(bridge::ProductIndex("coins_20"), 1);
    EXPECT_EQ(bridge::ProductIndex("coins_5"), -1);
    EXPECT_EQ(bridge::ProductIndex(nullptr), -1);
    bridge::ProductRecord record;
    ASSERT_TRUE(bridge::ProductById("coins_50", record));
    EXPECT_EQ(record.price, "$2.99");
    EXPECT_EQ(record.title, "Fifty");
    // With two products the valid indices are 0 and 1, so both sides of the range are tried.
    EXPECT_FALSE(bridge::ProductAt(2, record));
    EXPECT_FALSE(bridge::ProductAt(-1, record));
}

TEST_F(BridgeStateTest, ProductFieldsAreCutToTheirLimit) {
    // Three bytes in UTF-8. The limit of 255 bytes holds exactly 85 of them, so the cut falls
    // between two characters.
    const std::string euro = "\xE2\x82\xAC";
    std::string price;
    for (int i = 0; i < 100; ++i) price += euro;  // 300 bytes
    bridge::AddProduct({std::string(300, 'i'), price, std::string(256, 't')});
    bridge::ProductRecord record;
    ASSERT_TRUE(bridge::ProductAt(0, record));
    EXPECT_EQ(record.id, std::string(255, 'i'));
    EXPECT_EQ(record.price.size(), 255u);  // 85 whole characters
    EXPECT_EQ(record.price, price.substr(0, 255));
    EXPECT_EQ(record.title, std::string(255, 't'));
    // A later record whose id only matches after cutting is a duplicate.
    EXPECT_FALSE(bridge::AddProduct({std::string(255, 'i') + "zzz", "p", "t"}));
}

TEST_F(BridgeStateTest, FinishedShareIsReportedOnce) {
    EXPECT_EQ(bridge::TakeShareStatus(), bridge::kShareIdle);
    // Sets the word directly, as no share is running. Posting is a state that lasts and may be
    // read repeatedly, while a result is handed out once and its reading puts the word back to
    // idle.
    bridge::ShareStatusWord().store(bridge::kSharePosting);
    EXPECT_EQ(bridge::TakeShareStatus(), bridge::kSharePosting);
    EXPECT_EQ(bridge::TakeShareStatus(), bridge::kSharePosting);
    for (int result : {bridge::kShareSucceeded, bridge::kShareFailed}) {
        bridge::ShareStatusWord().store(result);
        EXPECT_EQ(bridge::TakeShareStatus(), result);
        EXPECT_EQ(bridge::TakeShareStatus(), bridge::kShareIdle);
    }
}

TEST_F(BridgeStateTest, PaymentFailureKeepsItsTextWithinTheLimit) {
    EXPECT_EQ(bridge::PaymentStateWord().load(), bridge::kPaymentNone);
    EXPECT_EQ(bridge::LastPaymentError(), "");
    bridge::RecordPaymentFailure(std::string(2000, 'x'));
    EXPECT_EQ(bridge::PaymentStateWord().load(), bridge::kPaymentFailed);
    EXPECT_EQ(bridge::LastPaymentError(), std::string(1023, 'x'));
    std::string umlauts;
    // Two bytes each, 1200 in all. The limit of 1023 would split the 512th character, so the text
    // must end after 511 whole ones, at 1022 bytes.
    for (int i = 0; i < 600; ++i) umlauts += "\xC3\xBC";
    bridge::RecordPaymentFailure(umlauts);
    EXPECT_EQ(bridge::LastPaymentError(), umlauts.substr(0, 1022));
    bridge::RecordPaymentFailure("");
    EXPECT_EQ(bridge::LastPaymentError(), "");
}

TEST_F(BridgeStateTest, HandedOutTextsOutliveLaterWrites) {
    // Keeps the raw pointer over 100 later writes to the same item. A store that reused or freed
    // the old buffer would change the text behind it.
    const char* first = bridge::StoreText(bridge::TextItem::PackageName, "com.example.first");
    for (int i = 0; i < 100; ++i) bridge::StoreText(bridge::TextItem::PackageName, "com.example." + std::to_string(i));
    EXPECT_STREQ(first, "com.example.first");
    EXPECT_STREQ(bridge::Text(bridge::TextItem::PackageName), "com.example.99");
    EXPECT_STREQ(bridge::Text(bridge::TextItem::DeviceID), "");
}

// Writers on several threads, as the Java side may call the exports; a reader polls the
// way the screens do. Every value read must be one that was written whole.
TEST_F(BridgeStateTest, ConcurrentWritersNeverShowHalfAValue) {
    constexpr int kWriters = 6;
    constexpr int kRounds = 2000;
    constexpr int kIds = 30;
    std::atomic<bool> writing{true};
    std::atomic<int> bad{0};
    // Both values are set before the reader starts. Otherwise its first polls could meet the empty
    // texts left by the reset and count them as bad.
    bridge::StoreText(bridge::TextItem::PackageName, "pkg.0");
    bridge::RecordPaymentFailure("e0_0");

    std::thread reader([&] {
        int lastCount = 0;
        while (writing.load()) {
            const std::string name = bridge::Text(bridge::TextItem::PackageName);
            if (name.compare(0, 4, "pkg.") != 0) ++bad;
            const int count = bridge::ProductCount();
            // Products are never removed, so the count may not fall between two polls, nor pass
            // the number of distinct ids.
            if (count < lastCount || count > kIds) ++bad;
            lastCount = count;
            bridge::ProductRecord record;
            // Price and title carry the same tag after their first letter ("P3_17" and "T3_17").
            // Different tags would mean a record mixed from two writers.
            if (count > 0 && bridge::ProductAt(count - 1, record) && record.price.substr(1) != record.title.substr(1)) ++bad;
            const std::string error = bridge::LastPaymentError();
            if (error.empty() || error[0] != 'e') ++bad;
            const int share = bridge::TakeShareStatus();
            // Relies on the order of the constants, with succeeded the lowest and idle the
            // highest.
            if (share < bridge::kShareSucceeded || share > bridge::kShareIdle) ++bad;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w] {
            for (int i = 0; i < kRounds; ++i) {
                const std::string tag = std::to_string(w) + "_" + std::to_string(i);
                bridge::StoreText(bridge::TextItem::PackageName, "pkg." + tag);
                // The six writers offer the same 30 ids over and over, 12000 calls in all, so most
                // calls are duplicates and the writers race for the first record of an id.
                bridge::AddProduct({"id" + std::to_string(i % kIds), "P" + tag, "T" + tag});
                // The length grows to well over the limit of 1023 bytes, so cutting happens under
                // contention as well.
                bridge::RecordPaymentFailure("e" + tag + std::string(static_cast<std::size_t>(i % 1500), 'x'));
                bridge::ShareStatusWord().store(i % 2 ? bridge::kShareSucceeded : bridge::kShareFailed);
            }
        });
    }
    // The writers are joined before the flag is cleared, which keeps the reader polling for as
    // long as anything is written.
    for (auto& t : writers) t.join();
    writing.store(false);
    reader.join();

    EXPECT_EQ(bad.load(), 0);
    // No reader or writer is left, so the final list can be checked in full: 30 records, no id
    // twice, each from a single writer.
    ASSERT_EQ(bridge::ProductCount(), kIds);
    std::set<std::string> ids;
    for (int i = 0; i < kIds; ++i) {
        bridge::ProductRecord record;
        ASSERT_TRUE(bridge::ProductAt(i, record));
        ids.insert(record.id);
        EXPECT_EQ(record.price.substr(1), record.title.substr(1)) << record.id;
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kIds));
}

}  // namespace
