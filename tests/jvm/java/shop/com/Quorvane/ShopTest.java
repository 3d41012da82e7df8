package com.Quorvane;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * The real shop inside the game library, with the stand-in Java class answering the
 * rewarded-video and store calls: the calls an idle frame makes, the button enabling,
 * the free coin once per watched video, a purchase succeeding and failing, and the time
 * of the per-frame update in the JVM.
 */
public final class ShopTest {
    private static final Checks c = new Checks();
    private static final String[] PRODUCT_IDS = {"coins_20", "coins_50", "coins_150", "coins_500", "coins_1200"};
    private static final int WAITING = 9;
    private static final int FRAMES_TIMED = 20_000;

    private ShopTest() {}

    public static void main(String[] args) {
        try {
            System.loadLibrary("huedrop");
            System.loadLibrary("huedrop_shop_probe");
            run();
        } catch (Throwable t) {
            c.crashed(t);
        }
        System.out.println(c.summary());
        System.exit(c.anyFailed() ? 1 : 0);
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) ShopProbe.frame();
    }

    private static void run() throws Exception {
        for (int i = 0; i < PRODUCT_IDS.length; i++) ObjCalls.SetProduct(i, PRODUCT_IDS[i], "$" + (i + 1) + ".99", "pack");
        Path dir = Files.createTempDirectory("huedrop-jvm-shop");
        c.check("the shop opens", ShopProbe.open(System.getProperty("huedrop.assets"), dir + "/", 12));

        c.section("idle frame");
        JavaSide.takeCalls();
        ShopProbe.frame();
        c.equal("an idle frame asks the Java side twice", List.of("onCB_HasReward()", "onCB_RewardStatus()"),
                JavaSide.takeCalls());

        c.section("enabling");
        int[][] cases = {{12, 0, 0}, {15, 1, 0}, {18, 1, 1}};
        for (int[] k : cases) {
            ShopProbe.setCoins(k[0]);
            ShopProbe.frame();
            c.equal("hammer at " + k[0], k[1] == 1, ShopProbe.enabled(1));
            c.equal("reshuffle at " + k[0], k[2] == 1, ShopProbe.enabled(2));
        }
        c.check("packs the store reported are enabled", ShopProbe.enabled(8));

        c.section("free coin");
        ShopProbe.setCoins(10);
        JavaSide.answer("onCB_RewardStatus", 1);  // a video nobody in the shop asked for
        frames(3);
        c.equal("a watched status the shop did not ask for pays nothing", 10, ShopProbe.coins());
        JavaSide.answer("onCB_RewardStatus", 0);
        JavaSide.answer("onCB_HasReward", 1);
        ShopProbe.frame();
        c.check("the free-coin button follows the video's readiness", ShopProbe.enabled(3));
        JavaSide.takeCalls();
        c.check("the free coin can be pressed", ShopProbe.press(3));
        c.check("the video is shown", JavaSide.takeCalls().contains("onCB_ShowReward()"));
        frames(3);
        c.equal("nothing before the video ends", 10, ShopProbe.coins());
        JavaSide.answer("onCB_RewardStatus", 1);  // and the stand-in keeps saying so
        frames(10);
        c.equal("one coin for one watched video", 11, ShopProbe.coins());
        JavaSide.answer("onCB_RewardStatus", 0);
        JavaSide.answer("onCB_HasReward", 0);

        c.section("purchase");
        JavaSide.takeCalls();
        c.check("the coins_150 pack can be pressed", ShopProbe.press(6));
        c.check("the purchase is started", JavaSide.takeCalls().contains("onIAP_execPayment(0,coins_150)"));
        c.check("the waiting indicator is up", ShopProbe.hasChild(WAITING));
        frames(5);
        c.check("still waiting", ShopProbe.hasChild(WAITING));
        ObjCalls.onPaymentSuccessJNI();
        ShopProbe.frame();
        c.equal("150 coins credited", 161, ShopProbe.coins());
        c.check("the waiting indicator went", !ShopProbe.hasChild(WAITING));
        c.equal("success alert", "Thank you! Your coins are here.", ShopProbe.takeResult());
        ObjCalls.onPaymentSuccessJNI();
        frames(5);
        c.equal("a second success report credits nothing", 161, ShopProbe.coins());

        c.section("failure");
        c.check("the coins_20 pack can be pressed", ShopProbe.press(4));
        ObjCalls.onPaymentFailJNI("Card declined %n%s");
        ShopProbe.frame();
        c.equal("failure alert with the store's text", "Purchase failed: Card declined %n%s", ShopProbe.takeResult());
        c.equal("nothing credited", 161, ShopProbe.coins());

        c.section("timing");
        JavaSide.reset();
        ShopProbe.advanceClock(60);  // past the pause after the last video: both calls are made
        ShopProbe.timeFrames(2_000);  // warm up
        JavaSide.takeCalls();
        long best = Long.MAX_VALUE;
        for (int round = 0; round < 5; round++) {
            best = Math.min(best, ShopProbe.timeFrames(FRAMES_TIMED));
            List<String> calls = JavaSide.takeCalls();
            c.equal("two Java calls per idle frame", 2 * FRAMES_TIMED, calls.size());
        }
        System.out.printf("shop idle frame in the JVM: %.0f ns (best of 5 runs of %d frames)%n",
                (double) best / FRAMES_TIMED, FRAMES_TIMED);
        ShopProbe.close();
    }
}
