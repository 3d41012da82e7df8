package com.Quorvane;

/** Native-side operations of the bridge, reached through the probe library. */
final class BridgeProbe {
    private BridgeProbe() {}

    static native void setClock(long seconds);
    static native void useWallClock();
    static native long bridgeNow();
    static native boolean vmHandedOver();
    static native int callOnLoad();
    static native void dropVm();
    static native void restoreVm();

    static native void onCreate();
    static native void adsInit();
    static native void getProducts();
    static native void authenticateLocalUser();
    static native void sleepEnabled(boolean on);
    static native String getPackageName();
    static native void openURL(String url);
    static native boolean isConnectionAvailable();
    static native void sendMailTo(String a, String b);
    static native boolean isTablet();
    static native String getDeviceID();
    static native boolean requestReview();
    static native void adsBannerInit(int a, int b, boolean c);
    static native void adsBannerShutdown();
    static native void adsBannerVisibled(boolean on);
    static native boolean adsBannerIsVisibled();
    static native void mediumAdsInit(int a);
    static native void mediumAdsShutdown();
    static native void mediumAdsVisibled(boolean on);
    static native void showInterstitial(int gap);
    static native boolean hasInterstitialCached();
    static native void resetInterstitialWaittime();
    static native void cacheReward();
    static native boolean isRewardReady(int gap);
    static native int getRewardStatus();
    static native void showReward();
    static native void shareShowReview();
    static native void sharePost(String a, String b, String c);
    static native int shareStatus();
    static native String getPlayerID();
    static native String getPlayerName();
    static native boolean isGameCenterAvailable();
    static native void closeGameCenter();
    static native void showAchievement();
    static native void showLeaderboard();
    static native void reportScore(int score, String id);
    static native void reportAchievement(int value, String id);
    static native void showMoreApps();
    static native void checkAppUpdate(boolean on);

    static native void execPayment(int kind, String id);
    static native boolean buyProductIdentifier(String id);
    static native int getProductsCount();
    static native int getProductIndex(String id);
    static native String[] getProduct(int index);
    static native String[] getProductName(String id);
    static native String[] getProductPrice(String id);
    static native int getPaymentState();
    static native String getPaymentLastError();

    static native void holdPackageName();
    static native String readHeldPackageName();
    static native void repeatCalls(int times);
}
