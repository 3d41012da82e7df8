/*
 * Turns the game's plain C++ calls into static Java calls and the answers back into C++ values.
 * The helpers in the unnamed namespace each cover one JNI signature: they go through CallJava
 * first and pass the same method, signature and arguments to AskStandIn only on NotFound, so a
 * Java method that raised is not asked a second time. Whatever must outlive a call (texts, ad
 * clocks, banner flag, share status) is kept in the bridge state. ADS_Init sets both ad clocks,
 * and the later gap checks measure from them.
 */
#include "bridge/ObjCalls.h"

#include <string>

#include "bridge/BridgeClock.h"
#include "bridge/BridgeState.h"
#include "bridge/BuildSettings.h"
#include "bridge/JavaCall.h"
#include "bridge/StandIn.h"

using bridge::CallJava;
using bridge::CallResult;
using bridge::JavaArg;
using bridge::JavaString;

namespace {

// Without a Java side the installed stand-in (StandIn.h), if any, takes the call.
void CallVoid(const char* method) {
    if (CallJava(method, "()V", [](JNIEnv* env, jclass cls, jmethodID id) { env->CallStaticVoidMethod(cls, id); }) ==
        CallResult::NotFound)
        bridge::AskStandIn(method, "()V", {});
}

void CallVoidBool(const char* method, bool flag) {
    if (CallJava(method, "(Z)V", [flag](JNIEnv* env, jclass cls, jmethodID id) {
            // JNI takes these arguments as C varargs and does not check them, so the cast type has
            // to agree with the Z in the signature.
            env->CallStaticVoidMethod(cls, id, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
        }) == CallResult::NotFound)
        bridge::AskStandIn(method, "(Z)V", {JavaArg::Bool(flag)});
}

void CallVoidText(const char* method, const char* text) {
    if (CallJava(method, "(Ljava/lang/String;)V", [text](JNIEnv* env, jclass cls, jmethodID id) {
            JavaString arg(env, text);
            // A string that could not be made leaves a Java exception pending, and no Java method
            // may be called in that state. Skipping the call lets CallJava clear the exception and
            // report Threw.
            if (arg.get()) env->CallStaticVoidMethod(cls, id, arg.get());
        }) == CallResult::NotFound)
        bridge::AskStandIn(method, "(Ljava/lang/String;)V", {JavaArg::Text(text)});
}

// The Java int answer; fallback when the method is missing or raised.
int CallInt(const char* method, int fallback) {
    jint answer = 0;
    CallResult result = CallJava(method, "()I", [&answer](JNIEnv* env, jclass cls, jmethodID id) {
        answer = env->CallStaticIntMethod(cls, id);
    });
    // After an exception the returned int means nothing, so answer counts only for Done.
    if (result == CallResult::Done) return static_cast<int>(answer);
    bridge::JavaAnswer standIn;
    if (result == CallResult::NotFound && bridge::AskStandIn(method, "()I", {}, &standIn)) return standIn.number;
    return fallback;
}

// Asks for a text and, when the call went through, stores the answer (null as "").
const char* RefreshText(bridge::TextItem item, const char* method) {
    std::string answer;
    CallResult result = CallJava(method, "()Ljava/lang/String;", [&answer](JNIEnv* env, jclass cls, jmethodID id) {
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
        // With an exception pending the reference must not be read. The early return leaves the
        // exception for CallJava to find, which then reports Threw.
        if (env->ExceptionCheck()) return;
        answer = bridge::ReadJavaText(env, text);
        // A local reference otherwise lives until control returns to Java, so repeated calls from
        // native code would pile them up.
        if (text) env->DeleteLocalRef(text);
    });
    // Done stores even an empty answer over the previous text; only a failed call leaves the
    // earlier one in place.
    if (result == CallResult::Done) return bridge::StoreText(item, answer);
    bridge::JavaAnswer standIn;
    if (result == CallResult::NotFound && bridge::AskStandIn(method, "()Ljava/lang/String;", {}, &standIn))
        return bridge::StoreText(item, standIn.text);
    // Java raised, or nobody took the call: the text stored earlier is handed out unchanged.
    return bridge::Text(item);
}

// RefreshText yields "" for an unknown text, so the player getters use this to give their callers
// null instead.
const char* NullWhenEmpty(const char* text) { return (text && *text) ? text : nullptr; }

// The last int tells the two reports apart on the wire: ReportScore sends 0 and ReportAchievement
// sends 1.
void CallReport(const char* method, int value, const char* id, int trailing) {
    if (CallJava(method, "(ILjava/lang/String;I)V", [=](JNIEnv* env, jclass cls, jmethodID mid) {
            JavaString arg(env, id);
            if (arg.get())
                env->CallStaticVoidMethod(cls, mid, static_cast<jint>(value), arg.get(), static_cast<jint>(trailing));
        }) == CallResult::NotFound)
        bridge::AskStandIn(method, "(ILjava/lang/String;I)V",
                           {JavaArg::Int(value), JavaArg::Text(id), JavaArg::Int(trailing)});
}

}  // namespace

void ObjCalls::onCreate() {
    GetProducts();
    AuthenticateLocalUser();
    ADS_Init();
}

void ObjCalls::ADS_Init() {
    // One reading serves both clocks, so they start equal. Started at 1000, a gap of 60 holds both
    // kinds of ad back until 1060.
    const std::int64_t now = bridge::Now();
    bridge::RewardVideoClock().store(now);
    bridge::InterstitialClock().store(now);
    CallVoid("onADS_Init");
    // The banner starts hidden. This does not write the remembered flag; only AdsBannerVisibled
    // does.
    AdsBannerInit(8, 0, false);
    MediumAdsInit(4);
}

void ObjCalls::GetProducts() { CallVoid("onGetProducts"); }

void ObjCalls::AuthenticateLocalUser() { CallVoid("onGameCenterInit"); }

void ObjCalls::SleepEnabled(bool enabled) { CallVoidBool("onSleepEnabled", enabled); }

// Reads the stored text without calling Java, unlike GetDeviceID, which asks again each time.
const char* ObjCalls::GetPackageName() { return bridge::Text(bridge::TextItem::PackageName); }

void ObjCalls::OpenURL(const char* url) { CallVoidText("onCallOpenUrl", url); }

bool ObjCalls::IsConnectionAvailable() { return true; }

void ObjCalls::SendMailTo(const char* first, const char* second) {
    if (CallJava("onSendMail", "(Ljava/lang/String;Ljava/lang/String;)V", [=](JNIEnv* env, jclass cls, jmethodID id) {
            JavaString a(env, first);
            JavaString b(env, second);
            // One failed string is enough to skip the call, because its exception is still
            // pending.
            if (a.get() && b.get()) env->CallStaticVoidMethod(cls, id, a.get(), b.get());
        }) == CallResult::NotFound)
        bridge::AskStandIn("onSendMail", "(Ljava/lang/String;Ljava/lang/String;)V",
                           {JavaArg::Text(first), JavaArg::Text(second)});
}

bool ObjCalls::isTablet() { return bridge::TabletFlag().load(); }

const char* ObjCalls::GetDeviceID() { return RefreshText(bridge::TextItem::DeviceID, "getUniquePsuedoID"); }

// The fallback 0 differs from the accepted answer 1, so a missing method or an exception reads as
// false.
bool ObjCalls::RequestReview() { return CallInt("onRequestReview", 0) == 1; }

void ObjCalls::AdsBannerInit(int, int position, bool visible) {
    if (CallJava("onAdmobInit", "(IIZ)V", [=](JNIEnv* env, jclass cls, jmethodID id) {
            env->CallStaticVoidMethod(cls, id, static_cast<jint>(8), static_cast<jint>(position),
                                      static_cast<jboolean>(visible ? JNI_TRUE : JNI_FALSE));
        }) == CallResult::NotFound)
        bridge::AskStandIn("onAdmobInit", "(IIZ)V", {JavaArg::Int(8), JavaArg::Int(position), JavaArg::Bool(visible)});
}

void ObjCalls::AdsBannerShutdown() { CallVoid("onAdmobShutdown"); }

void ObjCalls::AdsBannerVisibled(bool visible) {
    // Stored before the call, so AdsBannerIsVisibled reports the requested state even if Java
    // raises.
    bridge::BannerVisible().store(visible);
    CallVoidBool("onAdmobVisibled", visible);
}

bool ObjCalls::AdsBannerIsVisibled() { return bridge::BannerVisible().load(); }

// The argument is ignored here too, and 4 is sent.
void ObjCalls::MediumAdsInit(int) {
    if (CallJava("onMediumAdsInit", "(I)V", [](JNIEnv* env, jclass cls, jmethodID id) {
            env->CallStaticVoidMethod(cls, id, static_cast<jint>(4));
        }) == CallResult::NotFound)
        bridge::AskStandIn("onMediumAdsInit", "(I)V", {JavaArg::Int(4)});
}

void ObjCalls::MediumAdsShutdown() { CallVoid("onMediumAdsShutdown"); }

void ObjCalls::MediumAdsVisibled(bool visible) { CallVoidBool("onMediumAdsVisibled", visible); }

void ObjCalls::ADS_ShowInterstitial(int minGapSeconds) {
    // With the clock at 500 and a gap of 30, calls up to 529 return here and 530 goes on.
    if (bridge::Now() < bridge::InterstitialClock().load() + minGapSeconds) return;
    // Not ready: leave the clock alone so the next attempt is not delayed.
    if (!ADS_HasInterstitialCached()) return;
    CallVoid("onCB_Show");
    // A fresh reading after the call, so time spent inside it does not use up part of the next
    // gap.
    bridge::InterstitialClock().store(bridge::Now());
}

bool ObjCalls::ADS_HasInterstitialCached() { return CallInt("onCB_HasCache", 0) == 1; }

void ObjCalls::ADS_ResetInterstitialWaittime() { bridge::InterstitialClock().store(bridge::Now()); }

void ObjCalls::ADS_CacheReward() {
    // No gap is added, so this waits only while the clock is ahead of now. The answer below is
    // dropped; ADS_IsRewardReady asks the same method when it needs one.
    if (bridge::Now() < bridge::RewardVideoClock().load()) return;
    CallInt("onCB_HasReward", 0);
}

bool ObjCalls::ADS_IsRewardReady(int minGapSeconds) {
    if (bridge::Now() < bridge::RewardVideoClock().load() + minGapSeconds) return false;
    return CallInt("onCB_HasReward", 0) == 1;
}

// The fallback -1 is neither 1 nor 2, so RewardVideo::Take does not mistake a failed call for the
// end of a video.
int ObjCalls::ADS_GetRewardStatus() { return CallInt("onCB_RewardStatus", -1); }

void ObjCalls::ADS_ShowReward() {
    // Restarted before the call, so a new gap begins even if the video does not start.
    bridge::RewardVideoClock().store(bridge::Now());
    CallVoid("onCB_ShowReward");
}

void ObjCalls::Share_ShowReview() { CallVoid("onShowReview"); }

void ObjCalls::Share_Post(const char* first, const char* second, const char* third) {
    // Set before the call because the result may be reported while it still runs; storing it
    // afterwards would wipe that result out.
    bridge::ShareStatusWord().store(bridge::kSharePosting);
    CallResult result = CallJava("onSharePost", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                 [=](JNIEnv* env, jclass cls, jmethodID id) {
                                     JavaString a(env, first);
                                     JavaString b(env, second);
                                     JavaString c(env, third);
                                     if (a.get() && b.get() && c.get()) {
                                         env->CallStaticVoidMethod(cls, id, a.get(), b.get(), c.get());
                                     }
                                 });
    if (result == CallResult::NotFound &&
        bridge::AskStandIn("onSharePost", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                           {JavaArg::Text(first), JavaArg::Text(second), JavaArg::Text(third)}))
        result = CallResult::Done;
    if (result != CallResult::Done) {
        // The post never started; a result the Java side already gave is kept.
        int posting = bridge::kSharePosting;
        // Test and write are one atomic step, since a result from another thread could land
        // between a separate load and store. The status turns to failed only if it is still
        // posting.
        bridge::ShareStatusWord().compare_exchange_strong(posting, bridge::kShareFailed);
    }
}

int ObjCalls::Share_Status() { return bridge::TakeShareStatus(); }

const char* ObjCalls::GetPlayerID() {
    return NullWhenEmpty(RefreshText(bridge::TextItem::PlayerID, "onGetPlayerID"));
}

const char* ObjCalls::GetPlayerName() {
    return NullWhenEmpty(RefreshText(bridge::TextItem::PlayerName, "onGetPlayerName"));
}

bool ObjCalls::IsGameCenterAvailable() { return true; }

void ObjCalls::CloseGameCenter() { CallVoid("onCloseGameCenter"); }

void ObjCalls::ShowAchievement() { CallVoid("onShowAchievement"); }

void ObjCalls::ShowLeaderboard() { CallVoid("onShowLeaderboards"); }

void ObjCalls::ReportScore(int score, const char* leaderboardId) { CallReport("onReportScore", score, leaderboardId, 0); }

void ObjCalls::ReportAchievement(int value, const char* achievementId) {
    CallReport("onReportAchievement", value, achievementId, 1);
}

void ObjCalls::ShowMoreApps() { OpenURL(BuildSettings::StorePageURL()); }

void ObjCalls::CheckAppUpdate(bool) {}
