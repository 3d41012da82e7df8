// Lets the Java test program drive the native side of the bridge inside libhuedrop.so:
// the ObjCalls operations the screens call, the bridge clock and the VM seam.
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "bridge/BridgeClock.h"
#include "bridge/JavaCall.h"
#include "bridge/ObjCalls.h"
#include "engine/JniHelper.h"

namespace {

// Forwards static Java calls to ObjCalls, turning Java strings into native text on the way in and
// native text into Java strings on the way out. The clock probes replace the bridge's time source
// with a function that reads this value, and the VM probes take the helper's VM away and put it
// back, so dropVm has to come before restoreVm. The product and error probes fill their output
// buffers with a marker byte before the call, then tell Java from the surviving markers whether
// the call stayed within the promised size.
std::atomic<std::int64_t> g_fakeNow{0};
// A plain function, because the bridge takes a function pointer. Time stands still between
// setClock calls.
std::int64_t FakeNow() { return g_fakeNow.load(); }

// Null until dropVm runs. Pair each drop with a restore: a second drop in a row would save the
// null left by the first.
JavaVM* g_savedVm = nullptr;
// Borrowed from ObjCalls, neither copied nor freed here.
const char* g_heldPackageName = nullptr;

// Buffers the size the store operations promise to fill, with a marker past the end.
constexpr std::size_t kField = 256;
// The payment error text has a larger buffer than the product fields.
constexpr std::size_t kError = 1024;
// Any byte value would do as long as writing a text disturbs it; the terminating zero alone
// already differs from it.
constexpr char kUntouched = '\x5A';

std::string Utf(JNIEnv* env, jstring s) { return bridge::ReadJavaText(env, s); }
// Null stays null, so Java can tell a missing value from an empty text.
jstring Java(JNIEnv* env, const char* s) { return s ? bridge::NewJavaText(env, s) : nullptr; }

// True only if all size bytes still hold the marker. Callers pass the whole buffer, guard byte
// included, so even a single written terminator shows up as a change.
bool Untouched(const char* buffer, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (buffer[i] != kUntouched) return false;
    }
    return true;
}

// Builds a Java String array in the order given. The items are read only during the call, so a
// caller may pass pointers into temporaries.
jobjectArray Strings(JNIEnv* env, std::initializer_list<const char*> items) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    jsize i = 0;
    for (const char* item : items) {
        jstring s = bridge::NewJavaText(env, item);
        env->SetObjectArrayElement(out, i++, s);
        // The array keeps its own reference to the element, so the local one can go at once and
        // does not pile up with the number of items.
        env->DeleteLocalRef(s);
    }
    return out;
}

}  // namespace

// The runtime finds a native method by its exported name, made of the Java package, class and
// method. The name given here must therefore match the Java declaration exactly, and extern "C"
// keeps C++ from altering it.
#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_Quorvane_BridgeProbe_##name

// --- seams ---------------------------------------------------------------------------
PROBE(void, setClock)(JNIEnv*, jclass, jlong seconds) {
    // The value is stored before the source is installed, so the bridge cannot read an older time
    // through FakeNow.
    g_fakeNow.store(seconds);
    bridge::SetTimeSource(&FakeNow);
}
PROBE(void, useWallClock)(JNIEnv*, jclass) { bridge::SetTimeSource(nullptr); }
PROBE(jlong, bridgeNow)(JNIEnv*, jclass) { return static_cast<jlong>(bridge::Now()); }

PROBE(jboolean, vmHandedOver)(JNIEnv* env, jclass) {
    // The VM behind the current env is the reference: the helper must hold this same pointer.
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return engine::JniHelper::getJavaVM() == vm ? JNI_TRUE : JNI_FALSE;
}
PROBE(jint, callOnLoad)(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    // Runs the library's load hook by hand with the current VM and passes its return value on to
    // Java.
    return JNI_OnLoad(vm, nullptr);
}
// Without the VM every lookup fails, as on the desktop.
PROBE(void, dropVm)(JNIEnv*, jclass) {
    // Saved before it is cleared, because restoreVm has no other source for it.
    g_savedVm = engine::JniHelper::getJavaVM();
    engine::JniHelper::setJavaVM(nullptr);
}
PROBE(void, restoreVm)(JNIEnv*, jclass) {
    // Without an earlier dropVm there is nothing saved, and the helper keeps the VM it has.
    if (g_savedVm) engine::JniHelper::setJavaVM(g_savedVm);
}

// --- ObjCalls, 1:1 ---------------------------------------------------------------------
PROBE(void, onCreate)(JNIEnv*, jclass) { ObjCalls::onCreate(); }
PROBE(void, adsInit)(JNIEnv*, jclass) { ObjCalls::ADS_Init(); }
PROBE(void, getProducts)(JNIEnv*, jclass) { ObjCalls::GetProducts(); }
PROBE(void, authenticateLocalUser)(JNIEnv*, jclass) { ObjCalls::AuthenticateLocalUser(); }
PROBE(void, sleepEnabled)(JNIEnv*, jclass, jboolean on) { ObjCalls::SleepEnabled(on); }
PROBE(jstring, getPackageName)(JNIEnv* env, jclass) { return Java(env, ObjCalls::GetPackageName()); }
// The temporary string lives until the end of the full expression, so the pointer stays valid for
// the whole call. The other probes that pass text this way rely on the same rule.
PROBE(void, openURL)(JNIEnv* env, jclass, jstring url) { ObjCalls::OpenURL(Utf(env, url).c_str()); }
PROBE(jboolean, isConnectionAvailable)(JNIEnv*, jclass) { return ObjCalls::IsConnectionAvailable(); }
PROBE(void, sendMailTo)(JNIEnv* env, jclass, jstring a, jstring b) {
    ObjCalls::SendMailTo(Utf(env, a).c_str(), Utf(env, b).c_str());
}
PROBE(jboolean, isTablet)(JNIEnv*, jclass) { return ObjCalls::isTablet(); }
PROBE(jstring, getDeviceID)(JNIEnv* env, jclass) { return Java(env, ObjCalls::GetDeviceID()); }
PROBE(jboolean, requestReview)(JNIEnv*, jclass) { return ObjCalls::RequestReview(); }
PROBE(void, adsBannerInit)(JNIEnv*, jclass, jint a, jint b, jboolean c) { ObjCalls::AdsBannerInit(a, b, c); }
PROBE(void, adsBannerShutdown)(JNIEnv*, jclass) { ObjCalls::AdsBannerShutdown(); }
PROBE(void, adsBannerVisibled)(JNIEnv*, jclass, jboolean on) { ObjCalls::AdsBannerVisibled(on); }
PROBE(jboolean, adsBannerIsVisibled)(JNIEnv*, jclass) { return ObjCalls::AdsBannerIsVisibled(); }
PROBE(void, mediumAdsInit)(JNIEnv*, jclass, jint a) { ObjCalls::MediumAdsInit(a); }
PROBE(void, mediumAdsShutdown)(JNIEnv*, jclass) { ObjCalls::MediumAdsShutdown(); }
PROBE(void, mediumAdsVisibled)(JNIEnv*, jclass, jboolean on) { ObjCalls::MediumAdsVisibled(on); }
PROBE(void, showInterstitial)(JNIEnv*, jclass, jint gap) { ObjCalls::ADS_ShowInterstitial(gap); }
PROBE(jboolean, hasInterstitialCached)(JNIEnv*, jclass) { return ObjCalls::ADS_HasInterstitialCached(); }
PROBE(void, resetInterstitialWaittime)(JNIEnv*, jclass) { ObjCalls::ADS_ResetInterstitialWaittime(); }
PROBE(void, cacheReward)(JNIEnv*, jclass) { ObjCalls::ADS_CacheReward(); }
PROBE(jboolean, isRewardReady)(JNIEnv*, jclass, jint gap) { return ObjCalls::ADS_IsRewardReady(gap); }
PROBE(jint, getRewardStatus)(JNIEnv*, jclass) { return ObjCalls::ADS_GetRewardStatus(); }
PROBE(void, showReward)(JNIEnv*, jclass) { ObjCalls::ADS_ShowReward(); }
PROBE(void, shareShowReview)(JNIEnv*, jclass) { ObjCalls::Share_ShowReview(); }
PROBE(void, sharePost)(JNIEnv* env, jclass, jstring a, jstring b, jstring c) {
    ObjCalls::Share_Post(Utf(env, a).c_str(), Utf(env, b).c_str(), Utf(env, c).c_str());
}
PROBE(jint, shareStatus)(JNIEnv*, jclass) { return ObjCalls::Share_Status(); }
PROBE(jstring, getPlayerID)(JNIEnv* env, jclass) { return Java(env, ObjCalls::GetPlayerID()); }
PROBE(jstring, getPlayerName)(JNIEnv* env, jclass) { return Java(env, ObjCalls::GetPlayerName()); }
PROBE(jboolean, isGameCenterAvailable)(JNIEnv*, jclass) { return ObjCalls::IsGameCenterAvailable(); }
PROBE(void, closeGameCenter)(JNIEnv*, jclass) { ObjCalls::CloseGameCenter(); }
PROBE(void, showAchievement)(JNIEnv*, jclass) { ObjCalls::ShowAchievement(); }
PROBE(void, showLeaderboard)(JNIEnv*, jclass) { ObjCalls::ShowLeaderboard(); }
PROBE(void, reportScore)(JNIEnv* env, jclass, jint score, jstring id) {
    ObjCalls::ReportScore(score, Utf(env, id).c_str());
}
PROBE(void, reportAchievement)(JNIEnv* env, jclass, jint value, jstring id) {
    ObjCalls::ReportAchievement(value, Utf(env, id).c_str());
}
PROBE(void, showMoreApps)(JNIEnv*, jclass) { ObjCalls::ShowMoreApps(); }
PROBE(void, checkAppUpdate)(JNIEnv*, jclass, jboolean on) { ObjCalls::CheckAppUpdate(on); }

// --- store -----------------------------------------------------------------------------
PROBE(void, execPayment)(JNIEnv* env, jclass, jint kind, jstring id) {
    std::string text = Utf(env, id);
    ObjCalls::ExecPayment(kind, text.c_str());
}
PROBE(jboolean, buyProductIdentifier)(JNIEnv* env, jclass, jstring id) {
    return ObjCalls::BuyProductIdentifier(Utf(env, id).c_str());
}
PROBE(jint, getProductsCount)(JNIEnv*, jclass) { return ObjCalls::GetProductsCount(); }
PROBE(jint, getProductIndex)(JNIEnv* env, jclass, jstring id) {
    return ObjCalls::GetProductIndex(Utf(env, id).c_str());
}
// {id, flag} when found; null when not found and nothing was written; {"touched"} otherwise.
PROBE(jobjectArray, getProduct)(JNIEnv* env, jclass, jint index) {
    // 256 bytes for the text plus one guard byte at index 256, which a correct call never reaches.
    char id[kField + 1];
    std::memset(id, kUntouched, sizeof id);
    // An arbitrary start value that plays the marker's part for the integer output.
    int flag = 77;
    if (!ObjCalls::GetProduct(index, id, flag)) {
        // A failed lookup must leave both outputs as they were. Changing either one turns the null
        // answer into "touched".
        return (Untouched(id, sizeof id) && flag == 77) ? nullptr : Strings(env, {"touched"});
    }
    // Checked before the text is used, since a changed guard byte means the call wrote beyond its
    // 256 bytes.
    if (id[kField] != kUntouched) return Strings(env, {"overrun"});
    // For example, an id of "coins_20" with flag 1 reaches Java as {"coins_20", "1"}.
    return Strings(env, {id, std::to_string(flag).c_str()});
}
// {title, price} when found; null / {"touched"} as above.
PROBE(jobjectArray, getProductName)(JNIEnv* env, jclass, jstring productId) {
    char title[kField + 1];
    char price[kField + 1];
    std::memset(title, kUntouched, sizeof title);
    std::memset(price, kUntouched, sizeof price);
    if (!ObjCalls::GetProductName(Utf(env, productId).c_str(), title, price)) {
        // Both buffers must be intact for null; a call that filled in the title and then failed on
        // the price would be reported as "touched".
        return (Untouched(title, sizeof title) && Untouched(price, sizeof price)) ? nullptr : Strings(env, {"touched"});
    }
    // Each buffer has its own guard byte, so an overrun of either one is caught.
    if (title[kField] != kUntouched || price[kField] != kUntouched) return Strings(env, {"overrun"});
    return Strings(env, {title, price});
}
PROBE(jobjectArray, getProductPrice)(JNIEnv* env, jclass, jstring productId) {
    char price[kField + 1];
    std::memset(price, kUntouched, sizeof price);
    if (!ObjCalls::GetProductPrice(Utf(env, productId).c_str(), price)) {
        return Untouched(price, sizeof price) ? nullptr : Strings(env, {"touched"});
    }
    if (price[kField] != kUntouched) return Strings(env, {"overrun"});
    return Strings(env, {price});
}
PROBE(jint, getPaymentState)(JNIEnv*, jclass) { return ObjCalls::GetPaymentState(); }
PROBE(jstring, getPaymentLastError)(JNIEnv* env, jclass) {
    char error[kError + 1];
    std::memset(error, kUntouched, sizeof error);
    // This call reports no success or failure, so there is no "touched" answer here, only the text
    // or "overrun".
    ObjCalls::GetPaymentLastError(error);
    if (error[kError] != kUntouched) return bridge::NewJavaText(env, "overrun");
    return bridge::NewJavaText(env, error);
}

// --- lifetimes and references ------------------------------------------------------------
// Keeps the package name pointer the way a screen might, to read it after later writes.
PROBE(void, holdPackageName)(JNIEnv*, jclass) { g_heldPackageName = ObjCalls::GetPackageName(); }
// Converts whatever the pointer shows now, not what it showed when it was taken, so a later write
// to the same storage would be visible to Java. Gives null if nothing was held yet.
PROBE(jstring, readHeldPackageName)(JNIEnv* env, jclass) { return Java(env, g_heldPackageName); }

// Many calls inside one native frame, found and missing methods alike: -Xcheck:jni
// checks each of them (pending exceptions, argument types).
PROBE(void, repeatCalls)(JNIEnv*, jclass, jint times) {
    // All rounds share one native frame, so a local reference left behind by a call would add up
    // until this method returns. A count of zero or less does nothing.
    for (jint i = 0; i < times; ++i) {
        ObjCalls::MediumAdsVisibled(true);
        ObjCalls::OpenURL("u");
        ObjCalls::SendMailTo("a", "b");
        ObjCalls::Share_Post("a", "b", "c");
        ObjCalls::ReportScore(i, "lb");
        // The results of the getters are dropped; making the calls is the point.
        ObjCalls::GetDeviceID();
        ObjCalls::GetPlayerName();
        ObjCalls::ADS_GetRewardStatus();
        ObjCalls::ExecPayment(0, "coins_20");
    }
}
