// The stand-in hook: without a Java VM the bridge hands its calls to an installed
// stand-in (with the same names, signatures and arguments the Java side gets) and takes
// its answers; with a VM the stand-in is never asked.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeJava.h"
#include "bridge/BridgeClock.h"
#include "bridge/BridgeState.h"
#include "bridge/ObjCalls.h"
#include "bridge/StandIn.h"
#include "engine/JniHelper.h"

namespace {

// A fixed time, so that calls which depend on the clock give the same result on every run.
std::int64_t TestNow() { return 2'000'000; }

// Writes each call down as "method signature args" and answers from its tables.
class RecordingStandIn : public bridge::PlatformStandIn {
public:
    bool call(const std::string& method, const std::string& signature, const std::vector<bridge::JavaArg>& args,
              bridge::JavaAnswer& answer) override {
        // Booleans arrive as numbers, so AdsBannerVisibled(true) is written as "onAdmobVisibled
        // (Z)V 1".
        std::string line = method + " " + signature;
        for (const bridge::JavaArg& a : args)
            line += " " + (a.kind == bridge::JavaArg::Kind::Text ? "'" + a.text + "'" : std::to_string(a.number));
        calls.push_back(line);
        // The call is already written down at this point, so a test can tell a declined call from
        // one that never came.
        if (declines) return false;
        // Without an entry in the tables the answer stays as the bridge passed it in, and the call
        // still counts as taken.
        if (ints.count(method)) answer.number = ints[method];
        if (texts.count(method)) answer.text = texts[method];
        return true;
    }
    bool declines = false;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
    std::vector<std::string> calls;
};

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::JniHelper::setJavaVM(nullptr);
        bridge::ResetState();
        bridge::SetTimeSource(&TestNow);
        // The bridge is given a pointer to a member of this fixture, so TearDown has to take it
        // out again before the fixture is destroyed.
        bridge::InstallStandIn(&standIn);
    }
    void TearDown() override {
        bridge::InstallStandIn(nullptr);
        bridge::SetTimeSource(nullptr);
        bridge::ResetState();
    }
    RecordingStandIn standIn;
};

}  // namespace

TEST_F(StandInTest, EveryCallReachesItAsTheJavaSideWouldGetIt) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    // The expected lines also hold values that the caller did not pass: ReportScore(8520, "board")
    // arrives with a trailing 0, and a purchase with a leading 0.
    const std::vector<Case> cases = {
        {"start", [] { ObjCalls::onCreate(); },
         {"onGetProducts ()V", "onGameCenterInit ()V", "onADS_Init ()V", "onAdmobInit (IIZ)V 8 0 0",
          "onMediumAdsInit (I)V 4"}},
        {"banner", [] { ObjCalls::AdsBannerVisibled(true); }, {"onAdmobVisibled (Z)V 1"}},
        {"page", [] { ObjCalls::OpenURL("https://a.example/x"); }, {"onCallOpenUrl (Ljava/lang/String;)V 'https://a.example/x'"}},
        {"mail", [] { ObjCalls::SendMailTo("a", "b"); },
         {"onSendMail (Ljava/lang/String;Ljava/lang/String;)V 'a' 'b'"}},
        {"score", [] { ObjCalls::ReportScore(8520, "board"); },
         {"onReportScore (ILjava/lang/String;I)V 8520 'board' 0"}},
        {"video", [] { ObjCalls::ADS_ShowReward(); }, {"onCB_ShowReward ()V"}},
        {"purchase", [] { ObjCalls::BuyProductIdentifier("coins_50"); },
         {"onIAP_execPayment (ILjava/lang/String;)V 0 'coins_50'"}},
        {"share", [] { ObjCalls::Share_Post("t", "u", "v"); },
         {"onSharePost (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V 't' 'u' 'v'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the comparison also catches a call too many.
        standIn.calls.clear();
        c.call();
        EXPECT_EQ(standIn.calls, c.expected);
    }
}

TEST_F(StandInTest, ItsAnswersReplaceTheFallbacks) {
    // Each value differs from what the bridge returns when nobody answers, so a pass proves that
    // the answer got through.
    standIn.ints["onCB_RewardStatus"] = 1;
    standIn.ints["onCB_HasReward"] = 1;
    standIn.ints["onRequestReview"] = 1;
    standIn.texts["onGetPlayerName"] = "Sandbox";
    EXPECT_EQ(ObjCalls::ADS_GetRewardStatus(), 1);
    EXPECT_TRUE(ObjCalls::ADS_IsRewardReady(30));
    EXPECT_TRUE(ObjCalls::RequestReview());
    ASSERT_NE(ObjCalls::GetPlayerName(), nullptr);
    EXPECT_STREQ(ObjCalls::GetPlayerName(), "Sandbox");
    // A purchase it takes is under way until it answers through the payment exports.
    EXPECT_TRUE(ObjCalls::BuyProductIdentifier("coins_20"));
    // onIAP_execPayment has no entry in ints. Taking the call is enough to start the purchase, and
    // no number has to come back.
    EXPECT_EQ(ObjCalls::GetPaymentState(), 1);
    // A post it takes is under way too, not failed.
    ObjCalls::Share_Post("a", "b", "c");
    EXPECT_EQ(ObjCalls::Share_Status(), 0);
}

// The fallbacks here are the same as with a Java side that throws: -1 for the reward status, 3 for
// the payment and 2 for the share.
TEST_F(StandInTest, AMethodItDoesNotOfferKeepsTheBareFallback) {
    standIn.declines = true;
    EXPECT_EQ(ObjCalls::ADS_GetRewardStatus(), -1);
    EXPECT_FALSE(ObjCalls::ADS_IsRewardReady(0));
    EXPECT_EQ(ObjCalls::GetPlayerName(), nullptr);
    EXPECT_FALSE(ObjCalls::BuyProductIdentifier("coins_20"));
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);
    ObjCalls::Share_Post("a", "b", "c");
    EXPECT_EQ(ObjCalls::Share_Status(), 2);
    EXPECT_FALSE(standIn.calls.empty());
}

TEST_F(StandInTest, WithAJavaVmItIsNeverAsked) {
    // Its constructor sets the VM that SetUp had cleared. It is destroyed at the end of the test
    // body, so the VM is gone again before TearDown runs.
    FakeJava java;  // knows none of the methods: every lookup fails on the Java side
    standIn.ints["onCB_RewardStatus"] = 1;
    EXPECT_EQ(ObjCalls::ADS_GetRewardStatus(), -1);
    ObjCalls::onCreate();
    EXPECT_FALSE(ObjCalls::BuyProductIdentifier("coins_20"));
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);
    EXPECT_TRUE(standIn.calls.empty());
}
