package com.Quorvane;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Loads the game library in this JVM and plays the app's Java side against it.
 * "full": the stand-in class answers every call; "fallback": a class with the exports
 * only, so every native-to-Java lookup fails.
 */
public final class BridgeTest {
    private static final Checks c = new Checks();
    private static final long T0 = 1_700_000_000L;
    private static final String[] PRODUCT_IDS = {"coins_20", "coins_50", "coins_150", "coins_500", "coins_1200"};

    private BridgeTest() {}

    public static void main(String[] args) {
        String mode = args.length > 0 ? args[0] : "full";
        try {
            System.loadLibrary("huedrop");
            System.loadLibrary("huedrop_probe");
            if (mode.equals("fallback")) {
                runFallback();
            } else {
                runFull();
            }
        } catch (Throwable t) {
            c.crashed(t);
        }
        System.out.println(c.summary());
        System.exit(c.anyFailed() ? 1 : 0);
    }

    private static void section(String name, Runnable body) {
        c.section(name);
        JavaSide.reset();
        try {
            body.run();
        } catch (Throwable t) {
            c.crashed(t);
        } finally {
            BridgeProbe.restoreVm();
            JavaSide.reset();
        }
    }

    private static void runFull() {
        section("load", BridgeTest::libraryLoad);
        section("initial state", BridgeTest::initialState);
        section("start sequence", BridgeTest::startSequence);
        section("start survives failures", BridgeTest::startSurvivesFailures);
        section("interstitial pacing", BridgeTest::interstitialPacing);
        section("reward readiness", BridgeTest::rewardReadiness);
        section("share status", BridgeTest::shareStatus);
        section("cached texts", BridgeTest::cachedTexts);
        section("operations", BridgeTest::operations);
        section("build settings", BridgeTest::buildSettings);
        section("product list", BridgeTest::productList);
        section("payments", BridgeTest::payments);
        section("long texts", BridgeTest::longTexts);
        section("held texts", BridgeTest::heldTexts);
        section("threads", BridgeTest::threads);
        section("local references", () -> BridgeProbe.repeatCalls(3000));
        section("no VM", BridgeTest::noVm);
        section("wall clock", BridgeTest::wallClock);
    }

    private static void runFallback() {
        section("load", BridgeTest::libraryLoad);
        section("fallbacks", BridgeTest::fallbacks);
        section("local references", () -> BridgeProbe.repeatCalls(3000));
    }

    // --- sections ----------------------------------------------------------------------

    private static void libraryLoad() {
        if (Boolean.getBoolean("huedrop.sanitized")) {
            c.check("the sanitizer runtime is in this JVM", mappedLibraries().contains("libasan"));
        }
        c.check("loading the library handed this VM to the native side", BridgeProbe.vmHandedOver());
        c.equal("JNI_OnLoad asks for JNI 1.4", 0x00010004, BridgeProbe.callOnLoad());
        c.check("the VM is still the same after a second load hook", BridgeProbe.vmHandedOver());
    }

    private static void initialState() {
        c.calls("reading the initial values asks the Java side nothing", () -> {
            c.equal("package name", "", BridgeProbe.getPackageName());
            c.equal("tablet", false, BridgeProbe.isTablet());
            c.equal("share status", 3, BridgeProbe.shareStatus());
            c.equal("payment state", 0, BridgeProbe.getPaymentState());
            c.equal("last payment error", "", BridgeProbe.getPaymentLastError());
            c.equal("product count", 0, BridgeProbe.getProductsCount());
            c.equal("banner flag", false, BridgeProbe.adsBannerIsVisibled());
            c.equal("no price before the products arrive", null, BridgeProbe.getProductPrice("coins_20"));
        });
    }

    private static void startSequence() {
        BridgeProbe.setClock(T0);
        // The Java side answers the product request at once, from inside the call.
        JavaSide.onCall("onGetProducts", () -> {
            String[] ids = ObjCalls.GetProductID();
            for (int i = 0; i < ids.length; i++) ObjCalls.SetProduct(i, ids[i], "$" + (i + 1) + ".99", "Pack " + ids[i]);
        });
        c.calls("onCreate asks the Java side in this order", () -> ObjCalls.onCreate("com.example.huedrop", true),
                "onGetProducts()", "onGameCenterInit()", "onADS_Init()", "onAdmobInit(8,0,false)", "onMediumAdsInit(4)");
        c.equal("package name stored", "com.example.huedrop", BridgeProbe.getPackageName());
        c.equal("tablet flag stored", true, BridgeProbe.isTablet());
        c.equal("products reported during the start are listed", 5, BridgeProbe.getProductsCount());
        for (int i = 0; i < PRODUCT_IDS.length; i++) {
            c.equal("product " + i, new String[] {PRODUCT_IDS[i], "0"}, BridgeProbe.getProduct(i));
        }

        // The ad clocks started with onCreate.
        JavaSide.answer("onCB_HasCache", 0);
        JavaSide.answer("onCB_HasReward", 1);
        BridgeProbe.setClock(T0 + 119);
        c.calls("no interstitial within 120 s of start", () -> BridgeProbe.showInterstitial(120));
        BridgeProbe.setClock(T0 + 29);
        c.calls("no reward offer within 30 s of start", () -> c.equal("ready", false, BridgeProbe.isRewardReady(30)));
        BridgeProbe.setClock(T0 + 120);
        c.calls("at exactly 120 s the cache is asked", () -> BridgeProbe.showInterstitial(120), "onCB_HasCache()");
    }

    private static void startSurvivesFailures() {
        BridgeProbe.setClock(T0 + 500);
        for (String m : new String[] {"onGetProducts", "onGameCenterInit", "onADS_Init", "onAdmobInit", "onMediumAdsInit"}) {
            JavaSide.failIn(m);
        }
        c.calls("every start call is made although each one throws",
                () -> ObjCalls.onCreate("com.example.other", false),
                "onGetProducts()", "onGameCenterInit()", "onADS_Init()", "onAdmobInit(8,0,false)", "onMediumAdsInit(4)");
        c.equal("package name replaced", "com.example.other", BridgeProbe.getPackageName());
        c.equal("tablet flag replaced", false, BridgeProbe.isTablet());
        c.calls("a later call works normally", () -> BridgeProbe.closeGameCenter(), "onCloseGameCenter()");
    }

    private static void interstitialPacing() {
        final long t = T0 + 10_000;
        BridgeProbe.setClock(t);
        BridgeProbe.adsInit();
        JavaSide.answer("onCB_HasCache", 0);
        BridgeProbe.setClock(t + 119);
        c.calls("119 s after ADS_Init: no Java call", () -> BridgeProbe.showInterstitial(120));
        BridgeProbe.setClock(t + 120);
        c.calls("120 s: asks the cache, nothing cached", () -> BridgeProbe.showInterstitial(120), "onCB_HasCache()");
        BridgeProbe.setClock(t + 121);
        c.calls("not ready did not move the clock: asks again a second later",
                () -> BridgeProbe.showInterstitial(120), "onCB_HasCache()");
        JavaSide.answer("onCB_HasCache", 2);
        c.calls("an answer other than 1 shows nothing", () -> BridgeProbe.showInterstitial(120), "onCB_HasCache()");

        // Showing takes five seconds; the clock is read again after the call.
        JavaSide.answer("onCB_HasCache", 1);
        JavaSide.onCall("onCB_Show", () -> BridgeProbe.setClock(t + 127));
        BridgeProbe.setClock(t + 122);
        c.calls("cached: shows", () -> BridgeProbe.showInterstitial(120), "onCB_HasCache()", "onCB_Show()");
        JavaSide.onCall("onCB_Show", () -> {});
        BridgeProbe.setClock(t + 127 + 119);
        c.calls("119 s after the show ended: no call", () -> BridgeProbe.showInterstitial(120));
        BridgeProbe.setClock(t + 127 + 120);
        c.calls("120 s after the show ended: shows again", () -> BridgeProbe.showInterstitial(120),
                "onCB_HasCache()", "onCB_Show()");

        final long s = t + 1000;
        BridgeProbe.setClock(s);
        c.calls("resetting the wait time asks nothing", BridgeProbe::resetInterstitialWaittime);
        BridgeProbe.setClock(s + 59);
        c.calls("reset: 59 s later with a 60 s gap, no call", () -> BridgeProbe.showInterstitial(60));
        BridgeProbe.setClock(s + 60);
        c.calls("reset: 60 s later, shows", () -> BridgeProbe.showInterstitial(60), "onCB_HasCache()", "onCB_Show()");
        c.calls("a zero gap asks in the same second", () -> BridgeProbe.showInterstitial(0), "onCB_HasCache()", "onCB_Show()");

        JavaSide.failIn("onCB_HasCache");
        BridgeProbe.setClock(s + 500);
        c.calls("a throwing cache query shows nothing", () -> BridgeProbe.showInterstitial(120), "onCB_HasCache()");
        JavaSide.reset();
        JavaSide.answer("onCB_HasCache", 1);
        BridgeProbe.setClock(s + 501);
        c.calls("...and did not move the clock", () -> BridgeProbe.showInterstitial(120), "onCB_HasCache()", "onCB_Show()");

        int[][] cachedAnswers = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
        for (int[] row : cachedAnswers) {
            JavaSide.answer("onCB_HasCache", row[0]);
            c.calls("HasInterstitialCached asks once (answer " + row[0] + ")",
                    () -> c.equal("cached for answer " + row[0], row[1] == 1, BridgeProbe.hasInterstitialCached()),
                    "onCB_HasCache()");
        }
    }

    private static void rewardReadiness() {
        final long r = T0 + 20_000;
        BridgeProbe.setClock(r);
        BridgeProbe.adsInit();
        JavaSide.answer("onCB_HasReward", 1);
        BridgeProbe.setClock(r + 29);
        c.calls("29 s after start: not ready, no call", () -> c.equal("ready", false, BridgeProbe.isRewardReady(30)));
        BridgeProbe.setClock(r + 30);
        c.calls("30 s: asks, loaded", () -> c.equal("ready", true, BridgeProbe.isRewardReady(30)), "onCB_HasReward()");
        JavaSide.answer("onCB_HasReward", 0);
        c.calls("nothing loaded", () -> c.equal("ready", false, BridgeProbe.isRewardReady(30)), "onCB_HasReward()");
        JavaSide.answer("onCB_HasReward", 2);
        c.calls("answer 2 is not ready", () -> c.equal("ready", false, BridgeProbe.isRewardReady(30)), "onCB_HasReward()");

        JavaSide.answer("onCB_HasReward", 1);
        BridgeProbe.setClock(r + 100);
        c.calls("showing a video", BridgeProbe::showReward, "onCB_ShowReward()");
        BridgeProbe.setClock(r + 129);
        c.calls("29 s after the video: not offered even though loaded",
                () -> c.equal("ready", false, BridgeProbe.isRewardReady(30)));
        BridgeProbe.setClock(r + 130);
        c.calls("30 s after the video: offered", () -> c.equal("ready", true, BridgeProbe.isRewardReady(30)), "onCB_HasReward()");
        BridgeProbe.setClock(r + 109);
        c.calls("the shop's 10 s gap: 9 s, no call", () -> c.equal("ready", false, BridgeProbe.isRewardReady(10)));
        BridgeProbe.setClock(r + 110);
        c.calls("the shop's 10 s gap: 10 s, offered", () -> c.equal("ready", true, BridgeProbe.isRewardReady(10)), "onCB_HasReward()");

        // The reward clock is set before the Java call, not after it returns.
        BridgeProbe.setClock(r + 200);
        JavaSide.onCall("onCB_ShowReward", () -> BridgeProbe.setClock(r + 205));
        BridgeProbe.showReward();
        BridgeProbe.setClock(r + 210);
        c.calls("the gap counts from the moment the video was asked for",
                () -> c.equal("ready", true, BridgeProbe.isRewardReady(10)), "onCB_HasReward()");

        BridgeProbe.setClock(r + 300);
        BridgeProbe.showReward();
        BridgeProbe.setClock(r + 299);
        c.calls("CacheReward before the reward clock: no call", BridgeProbe::cacheReward);
        BridgeProbe.setClock(r + 300);
        c.calls("CacheReward at the reward clock: asks", BridgeProbe::cacheReward, "onCB_HasReward()");

        for (int status : new int[] {1, 2, 0, -1, 5}) {
            JavaSide.answer("onCB_RewardStatus", status);
            c.calls("reward status " + status + " asks once",
                    () -> c.equal("status passed on unchanged", status, BridgeProbe.getRewardStatus()),
                    "onCB_RewardStatus()");
        }
        JavaSide.failIn("onCB_RewardStatus");
        c.equal("a throwing status query reads as no result", -1, BridgeProbe.getRewardStatus());
    }

    private static void shareStatus() {
        c.calls("idle status reads 3 without a call", () -> c.equal("idle", 3, BridgeProbe.shareStatus()));
        c.calls("posting passes the three texts in order", () -> BridgeProbe.sharePost("Title", "Text", "https://x.invalid/p"),
                "onSharePost(Title,Text,https://x.invalid/p)");
        c.equal("under way", 0, BridgeProbe.shareStatus());
        c.equal("still under way: 0 is not a result", 0, BridgeProbe.shareStatus());
        ObjCalls.onShareSuccessJNI(true);
        c.equal("success reported", 1, BridgeProbe.shareStatus());
        c.equal("...once", 3, BridgeProbe.shareStatus());
        c.equal("...then idle", 3, BridgeProbe.shareStatus());

        BridgeProbe.sharePost("a", "b", "c");
        ObjCalls.onShareSuccessJNI(false);
        c.equal("failure reported", 2, BridgeProbe.shareStatus());
        c.equal("...once", 3, BridgeProbe.shareStatus());

        JavaSide.onCall("onSharePost", () -> ObjCalls.onShareSuccessJNI(true));
        BridgeProbe.sharePost("a", "b", "c");
        c.equal("a result given during the call is kept", 1, BridgeProbe.shareStatus());
        JavaSide.reset();

        JavaSide.failIn("onSharePost");
        BridgeProbe.sharePost("a", "b", "c");
        c.equal("a post that threw failed", 2, BridgeProbe.shareStatus());
        c.equal("...reported once", 3, BridgeProbe.shareStatus());
        JavaSide.reset();

        c.calls("review prompt", BridgeProbe::shareShowReview, "onShowReview()");
    }

    private static void cachedTexts() {
        JavaSide.answer("getUniquePsuedoID", "dev-1");
        c.calls("device id asks each time", () -> c.equal("id", "dev-1", BridgeProbe.getDeviceID()), "getUniquePsuedoID()");
        JavaSide.answer("getUniquePsuedoID", "dev-2");
        c.equal("a new answer replaces it", "dev-2", BridgeProbe.getDeviceID());
        JavaSide.answer("getUniquePsuedoID", null);
        c.equal("a null answer stores the empty text", "", BridgeProbe.getDeviceID());
        JavaSide.answer("getUniquePsuedoID", "dev-3");
        c.equal("answer", "dev-3", BridgeProbe.getDeviceID());
        BridgeProbe.dropVm();
        c.equal("a failing lookup returns the last stored id", "dev-3", BridgeProbe.getDeviceID());
        BridgeProbe.restoreVm();
        JavaSide.answer("getUniquePsuedoID", "dev-4");
        JavaSide.failIn("getUniquePsuedoID");
        c.equal("a throwing call keeps the last stored id", "dev-3", BridgeProbe.getDeviceID());
        JavaSide.reset();

        JavaSide.answer("onGetPlayerName", "");
        c.calls("empty player name reads as null", () -> c.equal("name", null, BridgeProbe.getPlayerName()), "onGetPlayerName()");
        String[] names = {"Ann Lee", "Zoë 春 \uD83D\uDE00"};
        for (String name : names) {
            JavaSide.answer("onGetPlayerName", name);
            c.equal("player name round trip", name, BridgeProbe.getPlayerName());
        }
        JavaSide.answer("onGetPlayerName", null);
        c.equal("null player name reads as null", null, BridgeProbe.getPlayerName());
        JavaSide.answer("onGetPlayerName", "Bo");
        c.equal("name", "Bo", BridgeProbe.getPlayerName());
        BridgeProbe.dropVm();
        c.equal("failing lookup returns the stored name", "Bo", BridgeProbe.getPlayerName());
        BridgeProbe.restoreVm();

        JavaSide.answer("onGetPlayerID", "p-77");
        c.calls("player id", () -> c.equal("id", "p-77", BridgeProbe.getPlayerID()), "onGetPlayerID()");
        JavaSide.answer("onGetPlayerID", "");
        c.equal("empty player id reads as null", null, BridgeProbe.getPlayerID());
    }

    private static void operations() {
        Object[][] table = {
            {"GetProducts", (Runnable) BridgeProbe::getProducts, new String[] {"onGetProducts()"}},
            {"AuthenticateLocalUser", (Runnable) BridgeProbe::authenticateLocalUser, new String[] {"onGameCenterInit()"}},
            {"SleepEnabled", (Runnable) () -> BridgeProbe.sleepEnabled(true), new String[] {"onSleepEnabled(true)"}},
            {"OpenURL", (Runnable) () -> BridgeProbe.openURL("https://x.invalid/ü/春"), new String[] {"onCallOpenUrl(https://x.invalid/ü/春)"}},
            {"SendMailTo", (Runnable) () -> BridgeProbe.sendMailTo("to@x.invalid", "Body"), new String[] {"onSendMail(to@x.invalid,Body)"}},
            {"AdsBannerInit ignores its first integer", (Runnable) () -> BridgeProbe.adsBannerInit(3, 5, true), new String[] {"onAdmobInit(8,5,true)"}},
            {"AdsBannerShutdown", (Runnable) BridgeProbe::adsBannerShutdown, new String[] {"onAdmobShutdown()"}},
            {"MediumAdsInit always passes 4", (Runnable) () -> BridgeProbe.mediumAdsInit(9), new String[] {"onMediumAdsInit(4)"}},
            {"MediumAdsShutdown", (Runnable) BridgeProbe::mediumAdsShutdown, new String[] {"onMediumAdsShutdown()"}},
            {"MediumAdsVisibled", (Runnable) () -> BridgeProbe.mediumAdsVisibled(false), new String[] {"onMediumAdsVisibled(false)"}},
            {"CloseGameCenter", (Runnable) BridgeProbe::closeGameCenter, new String[] {"onCloseGameCenter()"}},
            {"ShowAchievement", (Runnable) BridgeProbe::showAchievement, new String[] {"onShowAchievement()"}},
            {"ShowLeaderboard", (Runnable) BridgeProbe::showLeaderboard, new String[] {"onShowLeaderboards()"}},
            {"ReportScore", (Runnable) () -> BridgeProbe.reportScore(1234, "lb-best"), new String[] {"onReportScore(1234,lb-best,0)"}},
            {"ReportAchievement", (Runnable) () -> BridgeProbe.reportAchievement(7, "ach-3"), new String[] {"onReportAchievement(7,ach-3,1)"}},
            {"ShowMoreApps", (Runnable) BridgeProbe::showMoreApps,
                new String[] {"onCallOpenUrl(" + System.getProperty("huedrop.storePage") + ")"}},
            {"CheckAppUpdate does nothing", (Runnable) () -> BridgeProbe.checkAppUpdate(true), new String[] {}},
        };
        for (Object[] row : table) c.calls((String) row[0], (Runnable) row[1], (String[]) row[2]);

        c.calls("constant answers ask nothing", () -> {
            c.equal("connection", true, BridgeProbe.isConnectionAvailable());
            c.equal("games service", true, BridgeProbe.isGameCenterAvailable());
        });
        int[][] reviews = {{1, 1}, {2, 0}, {0, 0}};
        for (int[] row : reviews) {
            JavaSide.answer("onRequestReview", row[0]);
            c.calls("RequestReview asks once", () -> c.equal("review for answer " + row[0], row[1] == 1, BridgeProbe.requestReview()),
                    "onRequestReview()");
        }
        c.calls("banner shown", () -> BridgeProbe.adsBannerVisibled(true), "onAdmobVisibled(true)");
        c.equal("banner flag", true, BridgeProbe.adsBannerIsVisibled());
        c.calls("banner hidden", () -> BridgeProbe.adsBannerVisibled(false), "onAdmobVisibled(false)");
        c.equal("banner flag", false, BridgeProbe.adsBannerIsVisibled());
    }

    private static void buildSettings() {
        c.equal("video-ad game id", System.getProperty("huedrop.videoAdGameId"), ObjCalls.GetUnityAdsID());
        c.equal("ad application id", System.getProperty("huedrop.adAppId"), ObjCalls.GetAdmobAppID());
        c.equal("interstitial unit", System.getProperty("huedrop.adInterstitialUnit"), ObjCalls.GetAdmobFS());
        c.equal("reward unit", System.getProperty("huedrop.adRewardUnit"), ObjCalls.GetAdmobReward());
        c.equal("banner unit", System.getProperty("huedrop.adBannerUnit"), ObjCalls.GetAdmobID());
        c.equal("reward videos enabled", true, ObjCalls.GetRewardVideoEnabled());
        c.equal("interstitials enabled", true, ObjCalls.GetInterstitialEnabled());
    }

    private static void productList() {
        c.equal("the five product ids in order", PRODUCT_IDS, ObjCalls.GetProductID());
        c.equal("listed at start", 5, BridgeProbe.getProductsCount());
        c.equal("index past the end", null, BridgeProbe.getProduct(5));
        c.equal("negative index", null, BridgeProbe.getProduct(-1));
        Object[][] indexes = {{"coins_20", 0}, {"coins_150", 2}, {"coins_1200", 4}, {"coins_999", -1}, {"coins_5", -1}, {"", -1}, {"COINS_20", -1}};
        for (Object[] row : indexes) c.equal("index of " + row[0], row[1], BridgeProbe.getProductIndex((String) row[0]));

        ObjCalls.SetProduct(9, "coins_50", "$0.01", "Other title");
        c.equal("a second record for an id is dropped", 5, BridgeProbe.getProductsCount());
        c.equal("the first price stays", new String[] {"$2.99"}, BridgeProbe.getProductPrice("coins_50"));
        c.equal("title then price", new String[] {"Pack coins_50", "$2.99"}, BridgeProbe.getProductName("coins_50"));
        c.equal("unknown id: no price, buffer untouched", null, BridgeProbe.getProductPrice("coins_999"));
        c.equal("unknown id: no name, buffers untouched", null, BridgeProbe.getProductName("coins_999"));

        ObjCalls.SetProduct(0, "bonus_pack", "1,00 €", "Bonus ✓");
        c.equal("a new id is appended", 6, BridgeProbe.getProductsCount());
        c.equal("at the end", 5, BridgeProbe.getProductIndex("bonus_pack"));
        c.equal("non-ASCII price and title", new String[] {"Bonus ✓", "1,00 €"}, BridgeProbe.getProductName("bonus_pack"));
    }

    private static void payments() {
        c.calls("buying passes 0 and the id", () -> c.equal("made", true, BridgeProbe.buyProductIdentifier("coins_50")),
                "onIAP_execPayment(0,coins_50)");
        c.equal("under way", 1, BridgeProbe.getPaymentState());
        c.equal("reading does not change it", 1, BridgeProbe.getPaymentState());
        ObjCalls.onPaymentSuccessJNI();
        c.equal("succeeded", 2, BridgeProbe.getPaymentState());
        c.equal("a result is not cleared by reading", 2, BridgeProbe.getPaymentState());
        BridgeProbe.buyProductIdentifier("coins_20");
        c.equal("a second purchase is under way again", 1, BridgeProbe.getPaymentState());
        ObjCalls.onPaymentFailJNI("Card declined");
        c.equal("failed", 3, BridgeProbe.getPaymentState());
        c.equal("error text", "Card declined", BridgeProbe.getPaymentLastError());
        ObjCalls.onPaymentFailJNI("");
        c.equal("failed again", 3, BridgeProbe.getPaymentState());
        c.equal("an empty error replaces the last one", "", BridgeProbe.getPaymentLastError());
        c.calls("ExecPayment passes its integer", () -> BridgeProbe.execPayment(7, "coins_150"), "onIAP_execPayment(7,coins_150)");
        c.equal("under way", 1, BridgeProbe.getPaymentState());

        JavaSide.onCall("onIAP_execPayment", () -> ObjCalls.onPaymentFailJNI("Store unavailable"));
        c.equal("a Java side that fails at once: the call was made", true, BridgeProbe.buyProductIdentifier("coins_500"));
        c.equal("...and its failure is kept", 3, BridgeProbe.getPaymentState());
        c.equal("...with its text", "Store unavailable", BridgeProbe.getPaymentLastError());
        JavaSide.onCall("onIAP_execPayment", ObjCalls::onPaymentSuccessJNI);
        BridgeProbe.buyProductIdentifier("coins_500");
        c.equal("a Java side that succeeds at once", 2, BridgeProbe.getPaymentState());
        JavaSide.reset();

        ObjCalls.onPaymentFailJNI("earlier");
        JavaSide.failIn("onIAP_execPayment");
        c.equal("a throwing purchase call reports not made", false, BridgeProbe.buyProductIdentifier("coins_20"));
        c.equal("...and failed", 3, BridgeProbe.getPaymentState());
        c.equal("...leaving the last error as it was", "earlier", BridgeProbe.getPaymentLastError());
    }

    private static void longTexts() {
        String[][] names = {
            {"a".repeat(300), "a".repeat(255)},
            {"a".repeat(255), "a".repeat(255)},
            {"a".repeat(254) + "é", "a".repeat(254)},
            {"a".repeat(253) + "é", "a".repeat(253) + "é"},
            {"a".repeat(253) + "€", "a".repeat(253)},
            {"a".repeat(252) + "€", "a".repeat(252) + "€"},
            {"a".repeat(252) + "\uD83D\uDE00", "a".repeat(252)},
            {"a".repeat(251) + "\uD83D\uDE00", "a".repeat(251) + "\uD83D\uDE00"},
        };
        for (String[] row : names) {
            ObjCalls.SetPackageName(row[0]);
            String got = BridgeProbe.getPackageName();
            c.equal("package name of " + utf8Length(row[0]) + " bytes", row[1], got);
        }

        String longId = "coins_long_" + "i".repeat(300);
        String price = "€".repeat(100);
        String title = "ü".repeat(200);
        ObjCalls.SetProduct(0, longId, price, title);
        String cutId = longId.substring(0, 255);
        c.check("a long id is kept cut to 255 bytes", BridgeProbe.getProductIndex(cutId) >= 0);
        c.equal("fields cut on character boundaries", new String[] {"ü".repeat(127), "€".repeat(85)}, BridgeProbe.getProductName(cutId));

        Object[][] errors = {
            {"x".repeat(2000), "x".repeat(1023)},
            {"x".repeat(1023), "x".repeat(1023)},
            {"ü".repeat(600), "ü".repeat(511)},
            {"x" + "€".repeat(400), "x" + "€".repeat(340)},
        };
        for (Object[] row : errors) {
            ObjCalls.onPaymentFailJNI((String) row[0]);
            c.equal("error of " + utf8Length((String) row[0]) + " bytes", row[1], BridgeProbe.getPaymentLastError());
        }
    }

    private static void heldTexts() {
        ObjCalls.SetPackageName("held.name");
        BridgeProbe.holdPackageName();
        for (int i = 0; i < 200; i++) ObjCalls.SetPackageName("later.name." + i);
        c.equal("a pointer taken earlier still reads its text", "held.name", BridgeProbe.readHeldPackageName());
        c.equal("the current name", "later.name.199", BridgeProbe.getPackageName());
    }

    private static void threads() throws RuntimeException {
        final int writers = 6;
        final int rounds = 1500;
        final int ids = 40;
        final Set<String> names = new HashSet<>();
        for (int w = 0; w < writers; w++) names.add("thread.pkg." + w);
        final String longName = "long.".repeat(80);
        names.add(longName.substring(0, 255));
        ObjCalls.SetPackageName("thread.pkg.0");

        final CountDownLatch start = new CountDownLatch(1);
        final AtomicBoolean writing = new AtomicBoolean(true);
        final AtomicReference<String> problem = new AtomicReference<>();
        final int before = BridgeProbe.getProductsCount();
        List<Thread> threads = new ArrayList<>();
        for (int w = 0; w < writers; w++) {
            final int me = w;
            threads.add(new Thread(() -> {
                await(start);
                for (int i = 0; i < rounds; i++) {
                    ObjCalls.SetPackageName(i % 7 == 0 ? longName : "thread.pkg." + me);
                    ObjCalls.SetProduct(me, "thr_" + (i % ids), "P" + me + "_" + i, "T" + me + "_" + i);
                    ObjCalls.onShareSuccessJNI(i % 2 == 0);
                    if (i % 3 == 0) {
                        ObjCalls.onPaymentSuccessJNI();
                    } else {
                        ObjCalls.onPaymentFailJNI("err" + me + "_" + i + "_" + "é".repeat(i % 600));
                    }
                }
            }));
        }
        Thread reader = new Thread(() -> {
            await(start);
            int lastCount = 0;
            while (writing.get()) {
                String name = BridgeProbe.getPackageName();
                if (!names.contains(name)) problem.compareAndSet(null, "package name read as \"" + name + "\"");
                int count = BridgeProbe.getProductsCount();
                if (count < lastCount) problem.compareAndSet(null, "product list shrank");
                lastCount = count;
                int share = BridgeProbe.shareStatus();
                if (share != 1 && share != 2 && share != 3) problem.compareAndSet(null, "share status " + share);
                int payment = BridgeProbe.getPaymentState();
                if (payment != 2 && payment != 3) problem.compareAndSet(null, "payment state " + payment);
                String error = BridgeProbe.getPaymentLastError();
                if (!error.matches("(err\\d+_\\d+_é*)?") && !error.equals("x" + "€".repeat(340))) {
                    problem.compareAndSet(null, "error text read as \"" + error + "\"");
                }
            }
        });
        ObjCalls.onPaymentSuccessJNI();
        for (Thread t : threads) t.start();
        reader.start();
        start.countDown();
        for (Thread t : threads) join(t);
        writing.set(false);
        join(reader);

        c.equal("nothing inconsistent was read while the exports ran", null, problem.get());
        c.equal("one record per id", before + ids, BridgeProbe.getProductsCount());
        for (int k = 0; k < ids; k++) {
            String[] rec = BridgeProbe.getProductName("thr_" + k);
            boolean whole = rec != null && rec.length == 2 && rec[0].startsWith("T") && rec[1].startsWith("P")
                    && rec[0].substring(1).equals(rec[1].substring(1));
            c.check("record thr_" + k + " holds the title and price of one call", whole);
        }
    }

    private static void noVm() {
        BridgeProbe.dropVm();
        c.calls("without a VM nothing reaches the Java side", () -> {
            BridgeProbe.onCreate();
            BridgeProbe.showInterstitial(0);
            BridgeProbe.cacheReward();
            BridgeProbe.showReward();
            BridgeProbe.showMoreApps();
            BridgeProbe.reportScore(1, "x");
            c.equal("review", false, BridgeProbe.requestReview());
            c.equal("cached", false, BridgeProbe.hasInterstitialCached());
            c.equal("reward ready", false, BridgeProbe.isRewardReady(0));
            c.equal("reward status", -1, BridgeProbe.getRewardStatus());
            BridgeProbe.sharePost("a", "b", "c");
            c.equal("a post that could not start failed", 2, BridgeProbe.shareStatus());
            c.equal("buy", false, BridgeProbe.buyProductIdentifier("coins_20"));
            c.equal("payment failed at once", 3, BridgeProbe.getPaymentState());
            BridgeProbe.adsBannerVisibled(true);
            c.equal("banner flag kept", true, BridgeProbe.adsBannerIsVisibled());
        });
        BridgeProbe.restoreVm();
    }

    private static void wallClock() {
        BridgeProbe.useWallClock();
        long before = System.currentTimeMillis() / 1000;
        long now = BridgeProbe.bridgeNow();
        long after = System.currentTimeMillis() / 1000;
        c.check("the default clock is the wall clock in seconds", now >= before && now <= after + 1);
    }

    private static void fallbacks() {
        ObjCalls.onCreate("com.example.fallback", true);
        c.equal("package name stored", "com.example.fallback", BridgeProbe.getPackageName());
        c.equal("tablet flag stored", true, BridgeProbe.isTablet());
        BridgeProbe.setClock(T0);
        BridgeProbe.adsInit();
        BridgeProbe.getProducts();
        BridgeProbe.authenticateLocalUser();
        BridgeProbe.sleepEnabled(true);
        BridgeProbe.openURL("https://x.invalid");
        BridgeProbe.sendMailTo("a", "b");
        BridgeProbe.adsBannerInit(8, 0, false);
        BridgeProbe.adsBannerShutdown();
        BridgeProbe.mediumAdsInit(4);
        BridgeProbe.mediumAdsShutdown();
        BridgeProbe.mediumAdsVisibled(true);
        BridgeProbe.setClock(T0 + 1000);
        BridgeProbe.showInterstitial(120);
        BridgeProbe.resetInterstitialWaittime();
        BridgeProbe.cacheReward();
        BridgeProbe.showReward();
        BridgeProbe.shareShowReview();
        BridgeProbe.closeGameCenter();
        BridgeProbe.showAchievement();
        BridgeProbe.showLeaderboard();
        BridgeProbe.reportScore(10, "lb");
        BridgeProbe.reportAchievement(1, "a");
        BridgeProbe.showMoreApps();
        BridgeProbe.checkAppUpdate(true);

        c.equal("device id", "", BridgeProbe.getDeviceID());
        c.equal("player id", null, BridgeProbe.getPlayerID());
        c.equal("player name", null, BridgeProbe.getPlayerName());
        c.equal("review", false, BridgeProbe.requestReview());
        c.equal("interstitial cached", false, BridgeProbe.hasInterstitialCached());
        c.equal("reward ready with no gap", false, BridgeProbe.isRewardReady(0));
        c.equal("reward status", -1, BridgeProbe.getRewardStatus());
        c.equal("connection", true, BridgeProbe.isConnectionAvailable());
        c.equal("games service", true, BridgeProbe.isGameCenterAvailable());
        BridgeProbe.adsBannerVisibled(true);
        c.equal("banner flag stored without the Java method", true, BridgeProbe.adsBannerIsVisibled());

        BridgeProbe.sharePost("a", "b", "c");
        c.equal("share without the Java method failed", 2, BridgeProbe.shareStatus());
        c.equal("...reported once", 3, BridgeProbe.shareStatus());

        c.equal("buy without the Java method", false, BridgeProbe.buyProductIdentifier("coins_20"));
        c.equal("payment failed at once", 3, BridgeProbe.getPaymentState());
        c.equal("last error left empty", "", BridgeProbe.getPaymentLastError());
        ObjCalls.onPaymentSuccessJNI();
        BridgeProbe.execPayment(0, "coins_50");
        c.equal("ExecPayment without the Java method", 3, BridgeProbe.getPaymentState());

        c.equal("exports still answer", PRODUCT_IDS, ObjCalls.GetProductID());
        ObjCalls.SetProduct(0, "coins_20", "$1", "Twenty");
        c.equal("and keep products", new String[] {"$1"}, BridgeProbe.getProductPrice("coins_20"));
    }

    // --- helpers -------------------------------------------------------------------------

    private static String mappedLibraries() {
        try {
            return new String(java.nio.file.Files.readAllBytes(java.nio.file.Paths.get("/proc/self/maps")), StandardCharsets.UTF_8);
        } catch (java.io.IOException e) {
            return "";
        }
    }

    private static int utf8Length(String s) { return s.getBytes(StandardCharsets.UTF_8).length; }

    private static void await(CountDownLatch latch) {
        try {
            latch.await();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static void join(Thread t) {
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
