// Functions the app's Java class calls, on a thread of its choosing. They only hand
// values into the bridge state (or read build settings); the screens poll from there.
#include <jni.h>

#include <string>

#include "bridge/BridgeState.h"
#include "bridge/BuildSettings.h"
#include "bridge/JavaCall.h"
#include "bridge/ObjCalls.h"
#include "bridge/Utf8.h"

namespace {

// The name is converted to UTF-8, cut to the limit and then stored. A null name is stored as empty
// text.
void StorePackageName(JNIEnv* env, jstring name) {
    bridge::StoreText(bridge::TextItem::PackageName, bridge::TruncateUtf8(bridge::ReadJavaText(env, name), bridge::kTextLimit));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_onCreate(JNIEnv* env, jclass, jstring packageName,
                                                           jboolean tablet) {
    // Both values are stored before ObjCalls::onCreate runs, so code called from there can already
    // read them.
    StorePackageName(env, packageName);
    bridge::TabletFlag().store(tablet != JNI_FALSE);
    ObjCalls::onCreate();
}

// May be called again later. Pointers that Text returned earlier go on showing the old name, so a
// screen has to ask again to see the new one.
JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_SetPackageName(JNIEnv* env, jclass, jstring packageName) {
    StorePackageName(env, packageName);
}

JNIEXPORT jstring JNICALL Java_com_Quorvane_ObjCalls_GetUnityAdsID(JNIEnv* env, jclass) {
    // The result is a JNI local reference, which the Java runtime takes over when the method
    // returns.
    return bridge::NewJavaText(env, BuildSettings::VideoAdGameID());
}

JNIEXPORT jstring JNICALL Java_com_Quorvane_ObjCalls_GetAdmobAppID(JNIEnv* env, jclass) {
    return bridge::NewJavaText(env, BuildSettings::AdAppID());
}

JNIEXPORT jstring JNICALL Java_com_Quorvane_ObjCalls_GetAdmobFS(JNIEnv* env, jclass) {
    return bridge::NewJavaText(env, BuildSettings::AdInterstitialUnitID());
}

JNIEXPORT jstring JNICALL Java_com_Quorvane_ObjCalls_GetAdmobReward(JNIEnv* env, jclass) {
    return bridge::NewJavaText(env, BuildSettings::AdRewardUnitID());
}

JNIEXPORT jstring JNICALL Java_com_Quorvane_ObjCalls_GetAdmobID(JNIEnv* env, jclass) {
    return bridge::NewJavaText(env, BuildSettings::AdBannerUnitID());
}

JNIEXPORT jboolean JNICALL Java_com_Quorvane_ObjCalls_GetRewardVideoEnabled(JNIEnv*, jclass) { return JNI_TRUE; }

JNIEXPORT jboolean JNICALL Java_com_Quorvane_ObjCalls_GetInterstitialEnabled(JNIEnv*, jclass) { return JNI_TRUE; }

JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_onShareSuccessJNI(JNIEnv*, jclass, jboolean success) {
    // Exactly 1 counts as success and other values as failure. The store replaces whatever status
    // was there, including a result not yet taken.
    bridge::ShareStatusWord().store(success == 1 ? bridge::kShareSucceeded : bridge::kShareFailed);
}

// Builds a new String array on each call. If a JNI call fails, it returns null at once, because
// most JNI functions must not be called while an exception is pending.
JNIEXPORT jobjectArray JNICALL Java_com_Quorvane_ObjCalls_GetProductID(JNIEnv* env, jclass) {
    static const char* const kProductIds[] = {"coins_20", "coins_50", "coins_150", "coins_500", "coins_1200"};
    // Worked out from the list, so adding an id needs no second edit here.
    constexpr jsize kCount = sizeof(kProductIds) / sizeof(kProductIds[0]);
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;  // the pending exception reaches the Java caller
    jobjectArray ids = env->NewObjectArray(kCount, stringClass, nullptr);
    // Released before the null check, so the class reference is dropped on both paths.
    env->DeleteLocalRef(stringClass);
    if (!ids) return nullptr;
    for (jsize i = 0; i < kCount; ++i) {
        jstring id = env->NewStringUTF(kProductIds[i]);
        if (!id) return nullptr;
        env->SetObjectArrayElement(ids, i, id);
        // The array now refers to the string, so the local reference is dropped to keep the local
        // reference table from filling up in the loop.
        env->DeleteLocalRef(id);
    }
    return ids;
}

JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_SetProduct(JNIEnv* env, jclass, jint, jstring id, jstring price,
                                                             jstring title) {
    // The number passed from Java is ignored, so a product's index follows the order of arrival. A
    // repeated id changes nothing, and null fields become empty text.
    bridge::AddProduct({bridge::ReadJavaText(env, id), bridge::ReadJavaText(env, price), bridge::ReadJavaText(env, title)});
}

JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_onPaymentSuccessJNI(JNIEnv*, jclass) {
    // Each call adds to the count, even when the state already says succeeded.
    bridge::PaymentSuccessCount().fetch_add(1);
    bridge::PaymentStateWord().store(bridge::kPaymentSucceeded);
}

JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_onPaymentFailJNI(JNIEnv* env, jclass, jstring error) {
    // A null error still moves the state to failed, with empty text.
    bridge::RecordPaymentFailure(bridge::ReadJavaText(env, error));
}

}  // extern "C"
