package com.Quorvane;

import com.Quorvane.lib.HueDropRenderer;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * Loads the game library in this JVM and starts it the way the app does: the load hook,
 * the bridge's start export, then the engine renderer's start hook on its first drawing
 * surface and again on a later one, all from one thread and without a GL context.
 * "bare": the resource root is an empty folder; "assets": it is the folder named by the
 * property huedrop.assets. The writable folder is a fresh temporary one either way.
 */
public final class StartHookTest {
    private static final Checks c = new Checks();
    private static final int W = 720;
    private static final int H = 1280;

    private static boolean withAssets;
    private static Path writable;
    private static HueDropRenderer renderer;
    private static long firstApplication;
    private static long firstScene;

    private StartHookTest() {}

    public static void main(String[] args) {
        withAssets = args.length > 0 && args[0].equals("assets");
        Path empty = null;
        try {
            System.loadLibrary("huedrop");
            System.loadLibrary("huedrop_probe");
            writable = Files.createTempDirectory("huedrop-start-data");
            empty = Files.createTempDirectory("huedrop-start-root");
            // On the device the platform's file service sets both before the first surface.
            StartProbe.setResourceRoot(withAssets ? System.getProperty("huedrop.assets", "") : empty.toString());
            StartProbe.setWritablePath(writable.toString());
            step("load", StartHookTest::libraryLoad);
            step("before the first surface", StartHookTest::beforeFirstSurface);
            step("first surface", StartHookTest::firstSurface);
            step("frames after the launch", StartHookTest::framesAfterLaunch);
            step("later surface", StartHookTest::laterSurface);
        } catch (Throwable t) {
            c.crashed(t);
        } finally {
            removeTree(writable);
            removeTree(empty);
        }
        System.out.println(c.summary());
        System.exit(c.anyFailed() ? 1 : 0);
    }

    private static void step(String name, Runnable body) {
        c.section(name);
        JavaSide.reset();
        try {
            body.run();
        } catch (Throwable t) {
            c.crashed(t);
        }
    }

    // --- steps -------------------------------------------------------------------------

    private static void libraryLoad() {
        if (Boolean.getBoolean("huedrop.sanitized")) {
            c.check("the sanitizer runtime is in this JVM", mappedLibraries().contains("libasan"));
        }
        // Nobody but the JVM called JNI_OnLoad: a bridge call reaching our Java class
        // proves the VM was handed over at load.
        c.check("the load hook handed this VM to the native side", BridgeProbe.vmHandedOver());
        c.calls("the start export reaches the Java side", () -> ObjCalls.onCreate("com.example.huedrop", false),
                "onGetProducts()", "onGameCenterInit()", "onADS_Init()", "onAdmobInit(8,0,false)", "onMediumAdsInit(4)");
    }

    private static void beforeFirstSurface() {
        c.equal("no application before the first surface", 0L, StartProbe.applicationId());
        c.equal("no frame size yet", false, StartProbe.hasFrameSize());
        c.equal("no scene yet", 0L, StartProbe.runningSceneId());
        StartProbe.watchForegroundEvents();
        // Whatever an earlier run left, the launch starts the carried score at 0.
        StartProbe.setContinueScore(4321);
    }

    private static void firstSurface() {
        renderer = new HueDropRenderer(W, H);
        c.calls("the launch asks the Java side nothing", renderer::onSurfaceCreated);

        firstApplication = StartProbe.applicationId();
        firstScene = StartProbe.runningSceneId();
        c.check("the application delegate exists", firstApplication != 0);
        c.equal("frame size is the surface's pixels", List.of(720f, 1280f), floats(StartProbe.frameSize()));
        float[] design = StartProbe.designSize();
        c.equal("design width", 640f, design[0]);
        c.check("design height 1137.78, got " + design[1], Math.abs(design[1] - 1137.78f) < 0.01f);
        c.check("frame interval 1/60 s", Math.abs(StartProbe.animationInterval() - 1.0 / 60) < 1e-9);
        c.equal("carried score reset", 0, StartProbe.continueScore());
        c.check("the first scene runs", firstScene != 0);
        c.equal("the first scene holds the startup screen", "InitWorld", StartProbe.runningLayer());
        c.equal("no switch pending", 0L, StartProbe.nextSceneId());
        c.equal("the first surface is no comeback", 0, StartProbe.foregroundEvents());
        c.equal("no renderer without a GL context", false, StartProbe.hasRenderer());

        List<String> paths = Arrays.asList(StartProbe.searchPaths());
        for (String dir : new String[] {"pic/", "sound/", "fonts/"}) {
            c.check("search path " + dir + " in " + paths, paths.stream().anyMatch(p -> p.endsWith("/" + dir)));
        }
        c.equal("nothing loaded behind the splash yet", false, StartProbe.hasProgressRecord());
    }

    private static void framesAfterLaunch() {
        JavaSide.takeCalls();
        // The splash: 0.5 s fade-in and 2 s hold; the data loads in the frame that ends it.
        StartProbe.stepFrames(150);
        c.equal("progress record loaded", true, StartProbe.hasProgressRecord());
        c.check("progress record saved back into the writable folder",
                Files.isRegularFile(writable.resolve("UserData.db")));
        c.equal("string table", withAssets, StartProbe.hasStringTable());
        c.equal("sprite atlas", withAssets, StartProbe.hasSpriteFrame("c1.png"));
        // The 0.5 s fade to the main menu.
        StartProbe.stepFrames(33);
        c.check("the first screen handed over", StartProbe.runningSceneId() != firstScene);
        c.equal("the main menu runs", "MainLayer", StartProbe.runningLayer());
        c.equal("the main menu asked for a review", List.of("onRequestReview()"), JavaSide.takeCalls());
        firstScene = StartProbe.runningSceneId();
    }

    private static void laterSurface() {
        StartProbe.setContinueScore(777);
        c.calls("a later surface asks the Java side nothing", renderer::onSurfaceCreated);
        c.equal("the same application delegate", firstApplication, StartProbe.applicationId());
        c.equal("no second launch: the carried score stays", 777, StartProbe.continueScore());
        c.equal("one comeback event", 1, StartProbe.foregroundEvents());
        c.equal("the running scene continues", firstScene, StartProbe.runningSceneId());
        c.equal("no new first scene queued", 0L, StartProbe.nextSceneId());
        c.equal("frame size kept", List.of(720f, 1280f), floats(StartProbe.frameSize()));
        c.equal("design width kept", 640f, StartProbe.designSize()[0]);
        c.equal("still no renderer", false, StartProbe.hasRenderer());

        c.calls("frames after it ask the Java side nothing", () -> StartProbe.stepFrames(60));
        c.equal("and the same scene keeps running", firstScene, StartProbe.runningSceneId());

        renderer.onSurfaceCreated();
        c.equal("every later surface is one comeback", 2, StartProbe.foregroundEvents());
        c.equal("still the same application delegate", firstApplication, StartProbe.applicationId());
    }

    // --- helpers -----------------------------------------------------------------------

    private static List<Float> floats(float[] values) {
        Float[] boxed = new Float[values.length];
        for (int i = 0; i < values.length; i++) boxed[i] = values[i];
        return Arrays.asList(boxed);
    }

    private static String mappedLibraries() {
        try {
            return Files.readString(Path.of("/proc/self/maps"));
        } catch (IOException e) {
            return "";
        }
    }

    private static void removeTree(Path root) {
        if (root == null) return;
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
        } catch (IOException e) {
            System.out.println("could not remove " + root + ": " + e);
        }
    }
}
