package com.Quorvane;

/**
 * Stands in for the app's Java class: every method the native side may call, each one
 * recording its arguments and giving the answer the test scripted, plus the exports.
 */
public final class ObjCalls {
    private ObjCalls() {}

    // Exports of the native library.
    public static native void onCreate(String packageName, boolean tablet);
    public static native void SetPackageName(String packageName);
    public static native String GetUnityAdsID();
    public static native String GetAdmobAppID();
    public static native String GetAdmobFS();
    public static native String GetAdmobReward();
    public static native String GetAdmobID();
    public static native boolean GetRewardVideoEnabled();
    public static native boolean GetInterstitialEnabled();
    public static native void onShareSuccessJNI(boolean success);
    public static native String[] GetProductID();
    public static native void SetProduct(int index, String id, String price, String title);
    public static native void onPaymentSuccessJNI();
    public static native void onPaymentFailJNI(String error);

    // Called by the native side.
    public static void onGetProducts() { JavaSide.record("onGetProducts"); }
    public static void onGameCenterInit() { JavaSide.record("onGameCenterInit"); }
    public static void onADS_Init() { JavaSide.record("onADS_Init"); }
    public static void onAdmobInit(int a, int b, boolean c) { JavaSide.record("onAdmobInit", a, b, c); }
    public static void onMediumAdsInit(int a) { JavaSide.record("onMediumAdsInit", a); }
    public static void onSleepEnabled(boolean on) { JavaSide.record("onSleepEnabled", on); }
    public static void onCallOpenUrl(String url) { JavaSide.record("onCallOpenUrl", url); }
    public static void onSendMail(String a, String b) { JavaSide.record("onSendMail", a, b); }
    public static String getUniquePsuedoID() {
        JavaSide.record("getUniquePsuedoID");
        return JavaSide.textAnswer("getUniquePsuedoID");
    }
    public static int onRequestReview() {
        JavaSide.record("onRequestReview");
        return JavaSide.intAnswer("onRequestReview");
    }
    public static void onAdmobShutdown() { JavaSide.record("onAdmobShutdown"); }
    public static void onAdmobVisibled(boolean on) { JavaSide.record("onAdmobVisibled", on); }
    public static void onMediumAdsShutdown() { JavaSide.record("onMediumAdsShutdown"); }
    public static void onMediumAdsVisibled(boolean on) { JavaSide.record("onMediumAdsVisibled", on); }
    public static int onCB_HasCache() {
        JavaSide.record("onCB_HasCache");
        return JavaSide.intAnswer("onCB_HasCache");
    }
    public static void onCB_Show() { JavaSide.record("onCB_Show"); }
    public static int onCB_HasReward() {
        JavaSide.record("onCB_HasReward");
        return JavaSide.intAnswer("onCB_HasReward");
    }
    public static int onCB_RewardStatus() {
        JavaSide.record("onCB_RewardStatus");
        return JavaSide.intAnswer("onCB_RewardStatus");
    }
    public static void onCB_ShowReward() { JavaSide.record("onCB_ShowReward"); }
    public static void onShowReview() { JavaSide.record("onShowReview"); }
    public static void onSharePost(String a, String b, String c) { JavaSide.record("onSharePost", a, b, c); }
    public static String onGetPlayerID() {
        JavaSide.record("onGetPlayerID");
        return JavaSide.textAnswer("onGetPlayerID");
    }
    public static String onGetPlayerName() {
        JavaSide.record("onGetPlayerName");
        return JavaSide.textAnswer("onGetPlayerName");
    }
    public static void onCloseGameCenter() { JavaSide.record("onCloseGameCenter"); }
    public static void onShowAchievement() { JavaSide.record("onShowAchievement"); }
    public static void onShowLeaderboards() { JavaSide.record("onShowLeaderboards"); }
    public static void onReportScore(int score, String id, int extra) { JavaSide.record("onReportScore", score, id, extra); }
    public static void onReportAchievement(int value, String id, int extra) {
        JavaSide.record("onReportAchievement", value, id, extra);
    }
    public static void onIAP_execPayment(int kind, String id) { JavaSide.record("onIAP_execPayment", kind, id); }
}
