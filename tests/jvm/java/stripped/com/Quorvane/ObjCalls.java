package com.Quorvane;

/** A Java class with the exports only: every method the native side looks for is missing. */
public final class ObjCalls {
    private ObjCalls() {}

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
}
