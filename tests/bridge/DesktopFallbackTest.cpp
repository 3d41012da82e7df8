// On the desktop there is no Java VM: every bridge call must take its fallback quietly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/BridgeClock.h"
#include "bridge/BridgeState.h"
#include "bridge/ObjCalls.h"
#include "engine/JniHelper.h"

namespace {

// A global, because the time source is set as a plain function pointer, which cannot carry state
// of its own.
std::int64_t g_now = 0;
std::int64_t TestNow() { return g_now; }

// Each test runs without a VM, on fresh state and a clock that stands still. Whatever it prints is
// captured, so a single line of output fails it, even if all its own checks pass.
class DesktopFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::JniHelper::setJavaVM(nullptr);
        bridge::ResetState();
        g_now = 1'000'000;
        bridge::SetTimeSource(&TestNow);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        // Fetching the text also ends the capture. Both streams are released before the first
        // check, so that a failure message reaches the console.
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "") << "the bridge printed something";
        EXPECT_EQ(err, "") << "the bridge printed something";
        bridge::SetTimeSource(nullptr);
        bridge::ResetState();
    }
};

// Passing means returning without a crash or any output, also for the null texts among the
// arguments.
TEST_F(DesktopFallbackTest, CallsWithoutAResultDoNothingVisible) {
    ObjCalls::onCreate();
    ObjCalls::ADS_Init();
    ObjCalls::GetProducts();
    ObjCalls::AuthenticateLocalUser();
    ObjCalls::SleepEnabled(true);
    ObjCalls::OpenURL("https://x.invalid");
    ObjCalls::OpenURL(nullptr);
    ObjCalls::SendMailTo("a", nullptr);
    ObjCalls::AdsBannerInit(8, 0, false);
    ObjCalls::AdsBannerShutdown();
    ObjCalls::MediumAdsInit(4);
    ObjCalls::MediumAdsShutdown();
    ObjCalls::MediumAdsVisibled(true);
    ObjCalls::ADS_ShowInterstitial(0);
    ObjCalls::ADS_ResetInterstitialWaittime();
    ObjCalls::ADS_CacheReward();
    ObjCalls::ADS_ShowReward();
    ObjCalls::Share_ShowReview();
    ObjCalls::CloseGameCenter();
    ObjCalls::ShowAchievement();
    ObjCalls::ShowLeaderboard();
    ObjCalls::ReportScore(100, "lb");
    ObjCalls::ReportScore(100, nullptr);
    ObjCalls::ReportAchievement(1, "a");
    ObjCalls::ShowMoreApps();
    ObjCalls::CheckAppUpdate(true);
    // The clock is fixed at 1,000,000, so an exact match is possible. After the reset in SetUp,
    // only the calls above can have written that value.
    EXPECT_EQ(bridge::InterstitialClock().load(), 1'000'000) << "ADS_Init and the reset start the clock";
    EXPECT_EQ(bridge::RewardVideoClock().load(), 1'000'000);
}

TEST_F(DesktopFallbackTest, QueriesReturnTheirFallbacks) {
    EXPECT_STREQ(ObjCalls::GetPackageName(), "");
    EXPECT_FALSE(ObjCalls::isTablet());
    EXPECT_TRUE(ObjCalls::IsConnectionAvailable());
    EXPECT_TRUE(ObjCalls::IsGameCenterAvailable());
    // The device ID falls back to an empty text, but the player's ID and name fall back to null.
    // Callers must test those two before using them as strings.
    ASSERT_NE(ObjCalls::GetDeviceID(), nullptr);
    EXPECT_STREQ(ObjCalls::GetDeviceID(), "");
    EXPECT_EQ(ObjCalls::GetPlayerID(), nullptr);
    EXPECT_EQ(ObjCalls::GetPlayerName(), nullptr);
    EXPECT_FALSE(ObjCalls::RequestReview());
    EXPECT_FALSE(ObjCalls::ADS_HasInterstitialCached());
    EXPECT_FALSE(ObjCalls::ADS_IsRewardReady(0));
    EXPECT_EQ(ObjCalls::ADS_GetRewardStatus(), -1);
}

TEST_F(DesktopFallbackTest, StoredValuesStillBehave) {
    EXPECT_FALSE(ObjCalls::AdsBannerIsVisibled());
    ObjCalls::AdsBannerVisibled(true);
    EXPECT_TRUE(ObjCalls::AdsBannerIsVisibled());

    // 3 is idle and 2 is failed. The failure is reported once, after which the status reads idle
    // again.
    EXPECT_EQ(ObjCalls::Share_Status(), 3);
    ObjCalls::Share_Post("a", "b", "c");
    EXPECT_EQ(ObjCalls::Share_Status(), 2) << "a post that cannot start has failed";
    EXPECT_EQ(ObjCalls::Share_Status(), 3);

    // The fallbacks apply only while nothing is stored: a stored text is returned even without a
    // VM.
    bridge::StoreText(bridge::TextItem::DeviceID, "kept-id");
    EXPECT_STREQ(ObjCalls::GetDeviceID(), "kept-id");
    bridge::StoreText(bridge::TextItem::PlayerName, "Ann");
    EXPECT_STREQ(ObjCalls::GetPlayerName(), "Ann");
}

TEST_F(DesktopFallbackTest, PurchasesFailAtOnceAndQueriesLeaveBuffersAlone) {
    EXPECT_EQ(ObjCalls::GetPaymentState(), 0);
    char error[1024];
    // The filler shows whether the call writes at all. With no error recorded it must still end
    // the text, or the caller would read stale bytes.
    std::memset(error, 'Z', sizeof error);
    ObjCalls::GetPaymentLastError(error);
    EXPECT_STREQ(error, "");

    EXPECT_FALSE(ObjCalls::BuyProductIdentifier("coins_20"));
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);
    ObjCalls::GetPaymentLastError(error);
    EXPECT_STREQ(error, "") << "a missing Java method leaves the error text as it was";
    // Moves the state away from 3, which the first purchase left behind. The 3 read below can then
    // only come from ExecPayment.
    bridge::PaymentStateWord().store(2);
    ObjCalls::ExecPayment(0, "coins_50");
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);

    EXPECT_EQ(ObjCalls::GetProductsCount(), 0);
    EXPECT_EQ(ObjCalls::GetProductIndex("coins_20"), -1);
    char id[256];
    char title[256];
    char price[256];
    // Filled with a marker, as is the flag with 9, to prove that a query for an unknown product
    // returns false without touching the caller's variables.
    std::memset(id, 'Z', sizeof id);
    std::memset(title, 'Z', sizeof title);
    std::memset(price, 'Z', sizeof price);
    int flag = 9;
    EXPECT_FALSE(ObjCalls::GetProduct(0, id, flag));
    EXPECT_FALSE(ObjCalls::GetProductName("coins_20", title, price));
    EXPECT_FALSE(ObjCalls::GetProductPrice("coins_20", price));
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(id[0], 'Z');
    EXPECT_EQ(title[0], 'Z');
    EXPECT_EQ(price[0], 'Z');
}

TEST_F(DesktopFallbackTest, StoreQueriesCopyWholeTextsIntoTheirBuffers) {
    // The price is over the limit: 255 bytes are kept, which with the terminator fill the 256-byte
    // buffer exactly. Callers must not pass a smaller one.
    bridge::AddProduct({"coins_20", std::string(300, 'p'), "Twenty"});
    char id[256];
    char title[256];
    char price[256];
    int flag = 9;
    ASSERT_TRUE(ObjCalls::GetProduct(0, id, flag));
    EXPECT_STREQ(id, "coins_20");
    // Starts at 9, so the 0 shows that a successful query does write the flag.
    EXPECT_EQ(flag, 0);
    ASSERT_TRUE(ObjCalls::GetProductName("coins_20", title, price));
    EXPECT_STREQ(title, "Twenty");
    EXPECT_EQ(std::string(price), std::string(255, 'p'));
    // One product is stored, so index 1 is the first one past the end.
    EXPECT_FALSE(ObjCalls::GetProduct(1, id, flag));
}

}  // namespace
