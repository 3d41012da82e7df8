// Every native -> Java call, run against a JNI environment that keeps count: each one
// looks its method up again, releases every local reference it made, and never makes a
// JNI call while a Java exception is pending, whether the method is there, missing or
// throwing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FakeJava.h"
#include "bridge/BridgeClock.h"
#include "bridge/BridgeState.h"
#include "bridge/ObjCalls.h"

extern "C" {
// The exports are declared by hand so the tests can call them as the VM would. With C linkage the
// parameter types are not part of the symbol, so a list that differs from the definition would
// still link and then pass wrong arguments.
void Java_com_Quorvane_ObjCalls_onCreate(JNIEnv*, jclass, jstring, jboolean);
void Java_com_Quorvane_ObjCalls_SetPackageName(JNIEnv*, jclass, jstring);
void Java_com_Quorvane_ObjCalls_SetProduct(JNIEnv*, jclass, jint, jstring, jstring, jstring);
void Java_com_Quorvane_ObjCalls_onPaymentFailJNI(JNIEnv*, jclass, jstring);
void Java_com_Quorvane_ObjCalls_onShareSuccessJNI(JNIEnv*, jclass, jboolean);
}

namespace {

// Name and signature must both match what the bridge asks for, because FakeJava looks up the two
// joined together. A method missing here makes its lookup fail, and the comparison of calls with
// lookups on the complete side then reports it.
const std::pair<const char*, const char*> kJavaMethods[] = {
    {"onGetProducts", "()V"},
    {"onGameCenterInit", "()V"},
    {"onADS_Init", "()V"},
    {"onAdmobInit", "(IIZ)V"},
    {"onMediumAdsInit", "(I)V"},
    {"onSleepEnabled", "(Z)V"},
    {"onCallOpenUrl", "(Ljava/lang/String;)V"},
    {"onSendMail", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"getUniquePsuedoID", "()Ljava/lang/String;"},
    {"onRequestReview", "()I"},
    {"onAdmobShutdown", "()V"},
    {"onAdmobVisibled", "(Z)V"},
    {"onMediumAdsShutdown", "()V"},
    {"onMediumAdsVisibled", "(Z)V"},
    {"onCB_HasCache", "()I"},
    {"onCB_Show", "()V"},
    {"onCB_HasReward", "()I"},
    {"onCB_RewardStatus", "()I"},
    {"onCB_ShowReward", "()V"},
    {"onShowReview", "()V"},
    {"onSharePost", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"onGetPlayerID", "()Ljava/lang/String;"},
    {"onGetPlayerName", "()Ljava/lang/String;"},
    {"onCloseGameCenter", "()V"},
    {"onShowAchievement", "()V"},
    {"onShowLeaderboards", "()V"},
    {"onReportScore", "(ILjava/lang/String;I)V"},
    {"onReportAchievement", "(ILjava/lang/String;I)V"},
    {"onIAP_execPayment", "(ILjava/lang/String;)V"},
};

// Each entry pairs a trace label with a call that captures nothing, so the same list runs against
// whichever FakeJava is alive at the time. A new bridge call that goes to Java belongs here, with
// its method in kJavaMethods. The OpenURL rows cover a two-byte character and a null pointer,
// which must still arrive as a live Java string.
const std::vector<std::pair<const char*, std::function<void()>>>& Operations() {
    static const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"onCreate", [] { ObjCalls::onCreate(); }},
        {"ADS_Init", [] { ObjCalls::ADS_Init(); }},
        {"GetProducts", [] { ObjCalls::GetProducts(); }},
        {"AuthenticateLocalUser", [] { ObjCalls::AuthenticateLocalUser(); }},
        {"SleepEnabled", [] { ObjCalls::SleepEnabled(true); }},
        {"OpenURL", [] { ObjCalls::OpenURL("https://x.invalid/\xC3\xBC"); }},
        {"OpenURL(null)", [] { ObjCalls::OpenURL(nullptr); }},
        {"SendMailTo", [] { ObjCalls::SendMailTo("a", "b"); }},
        {"GetDeviceID", [] { ObjCalls::GetDeviceID(); }},
        {"RequestReview", [] { ObjCalls::RequestReview(); }},
        {"AdsBannerInit", [] { ObjCalls::AdsBannerInit(1, 2, true); }},
        {"AdsBannerShutdown", [] { ObjCalls::AdsBannerShutdown(); }},
        {"AdsBannerVisibled", [] { ObjCalls::AdsBannerVisibled(true); }},
        {"MediumAdsInit", [] { ObjCalls::MediumAdsInit(4); }},
        {"MediumAdsShutdown", [] { ObjCalls::MediumAdsShutdown(); }},
        {"MediumAdsVisibled", [] { ObjCalls::MediumAdsVisibled(true); }},
        {"ADS_ShowInterstitial", [] { ObjCalls::ADS_ShowInterstitial(0); }},
        {"ADS_HasInterstitialCached", [] { ObjCalls::ADS_HasInterstitialCached(); }},
        {"ADS_CacheReward", [] { ObjCalls::ADS_CacheReward(); }},
        {"ADS_IsRewardReady", [] { ObjCalls::ADS_IsRewardReady(0); }},
        {"ADS_GetRewardStatus", [] { ObjCalls::ADS_GetRewardStatus(); }},
        {"ADS_ShowReward", [] { ObjCalls::ADS_ShowReward(); }},
        {"Share_ShowReview", [] { ObjCalls::Share_ShowReview(); }},
        {"Share_Post", [] { ObjCalls::Share_Post("a", "b", "c"); }},
        {"GetPlayerID", [] { ObjCalls::GetPlayerID(); }},
        {"GetPlayerName", [] { ObjCalls::GetPlayerName(); }},
        {"CloseGameCenter", [] { ObjCalls::CloseGameCenter(); }},
        {"ShowAchievement", [] { ObjCalls::ShowAchievement(); }},
        {"ShowLeaderboard", [] { ObjCalls::ShowLeaderboard(); }},
        {"ReportScore", [] { ObjCalls::ReportScore(10, "lb"); }},
        {"ReportAchievement", [] { ObjCalls::ReportAchievement(1, "ach"); }},
        {"ShowMoreApps", [] { ObjCalls::ShowMoreApps(); }},
        {"ExecPayment", [] { ObjCalls::ExecPayment(0, "coins_20"); }},
        {"BuyProductIdentifier", [] { ObjCalls::BuyProductIdentifier("coins_20"); }},
    };
    return ops;
}

// Complete has every method and they all return. Empty still finds the class, but every method
// lookup fails. Throwing finds the methods, and each call leaves an exception pending.
enum class JavaSide { Complete, Empty, Throwing };

class JniDisciplineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bridge keeps its state outside the fixture, so without this a payment state or a
        // stored text would leak from one test into the next.
        bridge::ResetState();
        bridge::SetTimeSource(nullptr);
    }
    void TearDown() override { bridge::ResetState(); }

    static void Populate(FakeJava& java, JavaSide side) {
        if (side == JavaSide::Empty) return;
        for (const auto& m : kJavaMethods) {
            java.addMethod(m.first, m.second);
            // Throwing is set by name alone, whatever the signature.
            if (side == JavaSide::Throwing) java.throwFrom(m.first);
        }
    }
};

TEST_F(JniDisciplineTest, EveryCallReleasesItsReferencesAndClearsExceptions) {
    for (JavaSide side : {JavaSide::Complete, JavaSide::Empty, JavaSide::Throwing}) {
        for (const auto& op : Operations()) {
            SCOPED_TRACE(std::string(op.first) + (side == JavaSide::Complete ? " / complete"
                                                  : side == JavaSide::Empty  ? " / missing methods"
                                                                             : " / throwing"));
            // A new fake for each operation and side keeps the counts below to one operation. The
            // bridge state is not reset in between and carries over from one operation to the
            // next.
            FakeJava java;
            Populate(java, side);
            java.intAnswer = 1;  // cached, ready: the paced calls go all the way
            // The emoji lies outside the basic plane, so it takes two UTF-16 units, and operations
            // that return text have to convert a surrogate pair.
            java.textAnswer = u"answer \U0001F600";
            op.second();
            EXPECT_EQ(java.liveLocalRefs(), 0u);
            // The streamed message is evaluated only when the check fails, so front() is not
            // reached on an empty list.
            EXPECT_TRUE(java.faults.empty()) << java.faults.front();
            EXPECT_FALSE(java.lookups.empty()) << "every operation here asks the Java side";
            if (side == JavaSide::Complete) {
                // A method id kept from earlier would give more calls than lookups, and a method
                // missing from kJavaMethods more lookups than calls.
                EXPECT_EQ(java.calls.size(), java.lookups.size()) << "each call was preceded by its own lookup";
            }
            if (side == JavaSide::Empty) {
                // After a failed lookup there is no id to call with, so nothing may reach the Java
                // side.
                EXPECT_TRUE(java.calls.empty());
            }
        }
    }
}

TEST_F(JniDisciplineTest, NothingIsCachedBetweenCalls) {
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.first);
        FakeJava java;
        Populate(java, JavaSide::Complete);
        java.intAnswer = 1;
        op.second();
        // This has to be a copy, since the second run appends to the same list.
        const std::vector<std::string> once = java.lookups;
        op.second();
        // onCreate, for example, asks for five methods, so the list must hold ten after the second
        // run, with the last five equal to the first. An operation whose repeat took another path
        // because of state left by the first run would fail here as well.
        ASSERT_EQ(java.lookups.size(), 2 * once.size());
        EXPECT_EQ(std::vector<std::string>(java.lookups.begin() + static_cast<long>(once.size()), java.lookups.end()), once);
    }
}

// FakeJava returns intAnswer even from a method that throws. With 1 set, RequestReview and the
// cache query would come out true if the bridge used the value without looking at the exception
// first.
TEST_F(JniDisciplineTest, AThrowingJavaSideGivesTheFallbacks) {
    FakeJava java;
    Populate(java, JavaSide::Throwing);
    java.intAnswer = 1;
    // Stored beforehand to show that a failed query falls back to the last known id.
    bridge::StoreText(bridge::TextItem::DeviceID, "old-id");
    EXPECT_STREQ(ObjCalls::GetDeviceID(), "old-id");
    EXPECT_FALSE(ObjCalls::RequestReview());
    EXPECT_FALSE(ObjCalls::ADS_HasInterstitialCached());
    EXPECT_EQ(ObjCalls::ADS_GetRewardStatus(), -1);
    // Drops the earlier calls, among them another onCB_HasCache, so only those of the interstitial
    // are compared.
    java.calls.clear();
    ObjCalls::ADS_ShowInterstitial(0);
    EXPECT_EQ(java.calls, std::vector<std::string>{"onCB_HasCache()"}) << "a failed cache query shows nothing";
    ObjCalls::Share_Post("a", "b", "c");
    // The post fails at once and does not stay under way, which would be status 0.
    EXPECT_EQ(ObjCalls::Share_Status(), 2);
    EXPECT_FALSE(ObjCalls::BuyProductIdentifier("coins_20"));
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);
}

TEST_F(JniDisciplineTest, ExportsReadTheirArgumentsAndReleaseNothingOfTheCaller) {
    FakeJava java;
    Populate(java, JavaSide::Complete);
    JNIEnv* env = java.env();
    jstring name = java.makeString(u"com.example.g\u00E4me");
    // The export stores its two arguments and also runs the start sequence, which is why five Java
    // calls show up below.
    Java_com_Quorvane_ObjCalls_onCreate(env, nullptr, name, JNI_TRUE);
    EXPECT_STREQ(ObjCalls::GetPackageName(), "com.example.g\xC3\xA4me");
    EXPECT_TRUE(ObjCalls::isTablet());
    EXPECT_EQ(java.calls, (std::vector<std::string>{"onGetProducts()", "onGameCenterInit()", "onADS_Init()",
                                                    "onAdmobInit(8,0,false)", "onMediumAdsInit(4)"}));

    // 300 one-byte characters go in and 255 come out, so the package name is cut at 255 bytes.
    Java_com_Quorvane_ObjCalls_SetPackageName(env, nullptr, java.makeString(std::u16string(300, u'a')));
    EXPECT_EQ(std::string(ObjCalls::GetPackageName()), std::string(255, 'a'));
    // A null Java string clears the stored name; the earlier one does not survive.
    Java_com_Quorvane_ObjCalls_SetPackageName(env, nullptr, nullptr);
    EXPECT_STREQ(ObjCalls::GetPackageName(), "");

    // The export takes the price before the title, while GetProductName fills the title before the
    // price. The missing title must read as empty text.
    Java_com_Quorvane_ObjCalls_SetProduct(env, nullptr, 0, java.makeString(u"coins_20"), java.makeString(u"0,99 \u20AC"),
                                          nullptr);
    char title[256];
    char price[256];
    // Stops the test on failure, because the two buffers would then be read without having been
    // filled.
    ASSERT_TRUE(ObjCalls::GetProductName("coins_20", title, price));
    EXPECT_STREQ(price, "0,99 \xE2\x82\xAC");
    EXPECT_STREQ(title, "");

    Java_com_Quorvane_ObjCalls_onPaymentFailJNI(env, nullptr, java.makeString(u"declined \U0001F600"));
    char error[1024];
    ObjCalls::GetPaymentLastError(error);
    EXPECT_STREQ(error, "declined \xF0\x9F\x98\x80");
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);

    // A jboolean is an unsigned byte and can hold 2. Only exactly 1 counts as shared; 0 and 2 both
    // give status 2.
    for (jboolean value : {jboolean(1), jboolean(0), jboolean(2)}) {
        Java_com_Quorvane_ObjCalls_onShareSuccessJNI(env, nullptr, value);
        EXPECT_EQ(ObjCalls::Share_Status(), value == 1 ? 1 : 2) << "value " << int(value);
    }

    // The five are the package name, the long name, the product id, the price and the error text;
    // the two null arguments made none. Fewer would mean an export deleted a reference it was only
    // lent, more that the bridge left one of its own behind.
    EXPECT_EQ(java.liveLocalRefs(), 5u) << "the caller's strings are the caller's to release";
    EXPECT_TRUE(java.faults.empty());
}

}  // namespace
