package com.Quorvane;

import com.Quorvane.lib.HueDropHelper;
import com.Quorvane.lib.HueDropRenderer;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;

/**
 * Plays the game through the engine's JNI surface alone, the way the app's Java side
 * drives it: the start facts (resources, files directory, language), the first surface,
 * frames, taps that select and remove a group, several fingers, the back key, a trip
 * to the background, a second surface and a rotated one. All native calls run on the
 * stand-in renderer's GL thread; SurfaceProbe only reads what the game shows.
 */
public final class AndroidSurfaceTest {
    private static final Checks c = new Checks();
    private static final int W = 1080;
    private static final int H = 1920;
    private static final double FRAME = 1.0 / 60;
    private static final int KEYCODE_BACK = 4;
    private static final int KEYCODE_VOLUME_UP = 24;

    private static final double STILL_SECONDS = 10;
    private static final int STILL_VSYNCS = (int) (STILL_SECONDS * 60);
    // The play screen's own timers: the 0.4 s level-end tick and the 1.0 s achievement check.
    private static final double LEVEL_TICK = 0.4;
    private static final double ACHIEVEMENT_CHECK = 1.0;

    private static HueDropRenderer renderer;
    private static double now;  // the virtual time of the display refreshes
    private static Path files;
    private static long application;

    private AndroidSurfaceTest() {}

    public static void main(String[] args) {
        try {
            System.loadLibrary("huedrop");
            System.loadLibrary("huedrop_probe");
            files = Files.createTempDirectory("huedrop-files");
            renderer = new HueDropRenderer(W, H);
            step("start facts", AndroidSurfaceTest::startFacts);
            step("before the first surface", AndroidSurfaceTest::beforeFirstSurface);
            step("first surface", AndroidSurfaceTest::firstSurface);
            step("frames up to the play screen", AndroidSurfaceTest::framesToPlay);
            step("a group selected and removed", AndroidSurfaceTest::selectAndRemove);
            step("several fingers", AndroidSurfaceTest::severalFingers);
            step("back key", AndroidSurfaceTest::backKey);
            step("pause and resume", AndroidSurfaceTest::pauseAndResume);
            step("a second surface", AndroidSurfaceTest::secondSurface);
            step("a rotated surface", AndroidSurfaceTest::rotatedSurface);
            step("on request: a tap", AndroidSurfaceTest::tapOnRequest);
            step("on request: an unpreserved surface draws every frame", AndroidSurfaceTest::unpreservedSurface);
            step("on request: a still board", AndroidSurfaceTest::stillBoard);
            step("on request: the timers by the due time", AndroidSurfaceTest::timersByDueTime);
            step("on request: paused", AndroidSurfaceTest::pausedOnRequest);
            step("the store in the files directory", AndroidSurfaceTest::storeInFiles);
        } catch (Throwable t) {
            c.crashed(t);
        } finally {
            if (renderer != null) renderer.close();
            removeTree(files);
        }
        System.out.println(c.summary());
        System.exit(c.anyFailed() ? 1 : 0);
    }

    private static void step(String name, Runnable body) {
        c.section(name);
        try {
            body.run();
        } catch (Throwable t) {
            c.crashed(t);
        }
    }

    // --- steps -------------------------------------------------------------------------

    private static void startFacts() {
        HueDropHelper.setLanguage("zh_TW");
        renderer.onGlThread(() -> {
            // Nothing from the Java side may clear a fact: null and "" are ignored.
            HueDropHelper.nativeSetResourceRoot(null);
            HueDropHelper.nativeSetWritablePath("");
            HueDropHelper.nativeSetResourceRoot(System.getProperty("huedrop.assets", ""));
            HueDropHelper.nativeSetWritablePath(files.toString());
            SurfaceProbe.useVirtualClock(1767268800.0);
            SurfaceProbe.watchNotifications();
        });
        c.calls("the bridge's start export", () -> ObjCalls.onCreate("com.example.huedrop", false),
                "onGetProducts()", "onGameCenterInit()", "onADS_Init()", "onAdmobInit(8,0,false)", "onMediumAdsInit(4)");
        c.equal("the writable directory is the files directory", files + "/", SurfaceProbe.writablePath());
    }

    private static void beforeFirstSurface() {
        // The activity may deliver events before its renderer has a surface.
        c.equal("a frame before the launch", true, renderer.onDrawFrame());
        renderer.touchDown(0, 100, 100);
        renderer.touchUp(0, 100, 100);
        c.equal("no key taken before the launch", false, renderer.keyDown(KEYCODE_BACK));
        renderer.onPause();
        renderer.onResume();
        renderer.onSurfaceChanged(W, H);
        c.equal("a size change is no launch", false, StartProbe.hasFrameSize());
        c.equal("no application yet", 0L, StartProbe.applicationId());
        c.equal("no trip heard before the launch", 0, SurfaceProbe.notifications("APP_ENTER_BACKGROUND"));
    }

    private static void firstSurface() {
        renderer.onSurfaceCreated();
        renderer.onSurfaceChanged(W, H);
        application = StartProbe.applicationId();
        c.check("the application runs", application != 0);
        c.equal("frame size", List.of(1080f, 1920f), floats(StartProbe.frameSize()));
        float[] design = StartProbe.designSize();
        c.check("design 640 x 1137.78, got " + design[0] + " x " + design[1],
                design[0] == 640f && Math.abs(design[1] - 1137.78f) < 0.01f);
        c.equal("the first surface is no comeback", 0, SurfaceProbe.notifications("event_come_to_foreground"));
    }

    private static void framesToPlay() {
        int frames = drawUntil(() -> StartProbe.runningLayer().equals("GameLayer"), 15 * 60);
        if (frames < 0) {
            // The first screens lead elsewhere (a menu): start the play screen directly.
            System.out.println("note: the first screens did not reach the play screen; starting it");
            renderer.onGlThread(() -> c.check("play screen started", SurfaceProbe.startPlayScreen()));
            drawFrames(1);
        }
        c.equal("the play screen runs", "GameLayer", StartProbe.runningLayer());
        // What the first screens loaded on the way.
        c.check("the native side asked the helper for the language", HueDropHelper.languageQuestions() > 0);
        c.equal("the device language picks the Chinese strings", "TC", SurfaceProbe.languageCode());
        c.equal("the string table", true, StartProbe.hasStringTable());
        c.equal("the sprite atlas from the resource root", true, StartProbe.hasSpriteFrame("c1.png"));
        c.check("the store opened in the files directory", Files.isRegularFile(files.resolve("UserData.db")));
        c.equal("a full board", 100, SurfaceProbe.tileCount());
        c.check("tiles land and touch turns on", drawUntil(SurfaceProbe::playTouchEnabled, 6 * 60) > 0);
    }

    private static void selectAndRemove() {
        int[] g = SurfaceProbe.groupCell(-1, -1);
        c.check("the dealt board has a group", g != null);
        if (g == null) return;
        final int n = g[2];
        final int tiles = SurfaceProbe.tileCount();
        final int score = SurfaceProbe.totalScore();
        c.equal("nothing selected yet", 0, SurfaceProbe.selectionSize());
        tap(0, g[0], g[1]);
        c.equal("the first tap selects the group", n, SurfaceProbe.selectionSize());
        c.equal("a selection removes nothing", tiles, SurfaceProbe.tileCount());
        drawFrames(20);
        tap(0, g[0], g[1]);
        c.equal("the second tap removes it", tiles - n, SurfaceProbe.tileCount());
        c.equal("for 5 x n x n points", score + 5 * n * n, SurfaceProbe.totalScore());
        c.equal("and drops the selection", 0, SurfaceProbe.selectionSize());
        drawFrames(90);  // collapse and count-up
        c.equal("the score has counted up", score + 5 * n * n, SurfaceProbe.totalScore());
    }

    private static void severalFingers() {
        int[] a = SurfaceProbe.groupCell(-1, -1);
        int[] b = a == null ? null : SurfaceProbe.groupCell(a[0], a[1]);
        c.check("two groups left", a != null && b != null);
        if (a == null || b == null) return;
        float[] pa = SurfaceProbe.cellPixel(a[0], a[1]);
        float[] pb = SurfaceProbe.cellPixel(b[0], b[1]);
        final int tiles = SurfaceProbe.tileCount();
        renderer.touchDown(1, pa[0], pa[1]);
        c.equal("finger 1 selects the first group", a[2], SurfaceProbe.selectionSize());
        renderer.touchDown(2, pb[0], pb[1]);  // finger 1 still down
        c.equal("finger 2 moves the selection to the second group", b[2], SurfaceProbe.selectionSize());
        renderer.touchesMove(new int[] {1, 2}, new float[] {pa[0] + 5, pb[0] + 5}, new float[] {pa[1], pb[1]});
        renderer.touchUp(2, pb[0] + 5, pb[1]);
        renderer.touchUp(1, pa[0] + 5, pa[1]);
        c.equal("lifting both keeps it", b[2], SurfaceProbe.selectionSize());
        // A cancel of fingers that are down and one that is not; short and odd arrays.
        renderer.touchDown(3, 1, 1);
        renderer.touchesCancel(new int[] {3, 9}, new float[] {1, 2}, new float[] {1});
        renderer.touchesMove(new int[] {}, new float[] {}, new float[] {});
        renderer.touchesMove(null, null, null);
        c.equal("no tile removed by any of it", tiles, SurfaceProbe.tileCount());
        drawFrames(10);
    }

    private static void backKey() {
        renderer.onGlThread(SurfaceProbe::addBackKeyListener);
        c.equal("the play screen listens to the back key", true, SurfaceProbe.playKeypadEnabled());
        c.equal("the game takes the back key", true, renderer.keyDown(KEYCODE_BACK));
        c.equal("it reaches the running scene's layers", 1, SurfaceProbe.backKeys());
        c.equal("the play screen is still the running screen", "GameLayer", StartProbe.runningLayer());
        c.equal("the back key opens the pause dialog", true, SurfaceProbe.pauseDialogShown());
        c.equal("other keys stay with the system", false, renderer.keyDown(KEYCODE_VOLUME_UP));
        closePauseDialog();
    }

    /** Taps the dialog's continue button (the centre of the screen) once it has slid in. */
    private static void closePauseDialog() {
        drawFrames(30);
        final int tiles = SurfaceProbe.tileCount();
        float[] centre = SurfaceProbe.designPixel(StartProbe.designSize()[0] / 2, StartProbe.designSize()[1] / 2);
        renderer.touchDown(0, centre[0], centre[1]);
        renderer.touchUp(0, centre[0], centre[1]);
        drawFrames(30);
        c.equal("continue closes the pause dialog", false, SurfaceProbe.pauseDialogShown());
        c.equal("and the tap under it reached no tile", tiles, SurfaceProbe.tileCount());
    }

    private static void pauseAndResume() {
        final int tiles = SurfaceProbe.tileCount();
        final int background = SurfaceProbe.notifications("APP_ENTER_BACKGROUND");
        final int foreground = SurfaceProbe.notifications("APP_ENTER_FOREGROUND");
        renderer.onPause();
        renderer.onPause();  // once per trip
        c.equal("the game heard of the background once", background + 1, SurfaceProbe.notifications("APP_ENTER_BACKGROUND"));
        c.equal("the director is paused", true, SurfaceProbe.directorPaused());
        c.equal("and stopped", false, SurfaceProbe.directorAnimating());
        renderer.onGlThread(() -> SurfaceProbe.advanceClock(120));  // two minutes away
        drawFrames(30);
        c.equal("nothing moves while away", tiles, SurfaceProbe.tileCount());
        renderer.onResume();
        renderer.onResume();
        c.equal("and of the foreground once", foreground + 1, SurfaceProbe.notifications("APP_ENTER_FOREGROUND"));
        c.equal("the director runs again", false, SurfaceProbe.directorPaused());
        c.equal("and draws", true, SurfaceProbe.directorAnimating());
        c.equal("the same play screen", "GameLayer", StartProbe.runningLayer());
        c.equal("the trip opened the pause dialog (the save point)", true, SurfaceProbe.pauseDialogShown());
        closePauseDialog();
    }

    private static void secondSurface() {
        final long scene = StartProbe.runningSceneId();
        final int tiles = SurfaceProbe.tileCount();
        renderer.onSurfaceCreated();  // the GL context was lost in the background
        renderer.onSurfaceChanged(W, H);
        c.equal("the same application", application, StartProbe.applicationId());
        c.equal("one comeback event", 1, SurfaceProbe.notifications("event_come_to_foreground"));
        c.equal("the same scene keeps running", scene, StartProbe.runningSceneId());
        c.equal("the board is kept", tiles, SurfaceProbe.tileCount());
        drawFrames(10);
        c.equal("frames go on", scene, StartProbe.runningSceneId());
    }

    private static void rotatedSurface() {
        float[] design = StartProbe.designSize();
        renderer.onSurfaceChanged(H, W);
        c.equal("the frame is the new size", List.of(1920f, 1080f), floats(StartProbe.frameSize()));
        c.equal("the design stays", floats(design), floats(StartProbe.designSize()));
        c.check("bars left and right", SurfaceProbe.viewportX() > 0);
        drawFrames(5);
        // Touches map through the new viewport.
        int[] g = SurfaceProbe.groupCell(-1, -1);
        c.check("a group to tap", g != null);
        if (g != null) {
            tap(0, g[0], g[1]);
            c.equal("a tap on the rotated surface selects the group under it", g[2], SurfaceProbe.selectionSize());
        }
        renderer.onSurfaceChanged(W, H);
        c.equal("back to portrait", List.of(1080f, 1920f), floats(StartProbe.frameSize()));
        drawFrames(5);
    }

    private static void storeInFiles() {
        c.check("UserData.db is in the files directory", Files.isRegularFile(files.resolve("UserData.db")));
        c.check("the progress record is stored there", SurfaceProbe.storedInt("is_first") != -12345);
        c.check("the pause saved the board", SurfaceProbe.storedBlob("MapData"));
        c.equal("and marked it for Continue", 1, SurfaceProbe.storedInt("have_map"));
        c.equal("nothing written outside it by the game", List.of(), strayFiles());
    }

    // --- rendering on request (RENDERMODE_WHEN_DIRTY) ------------------------------------

    /** Counts over a run of display refreshes. */
    private static final class Run {
        int vsyncs, rendered, drawn, stepped, nativeRequests;
        float maxDue;
        boolean anyDueZero, anyNothingDue;
    }

    /** Display refreshes at 60 Hz, rendering only what was requested or due. */
    private static Run vsyncs(int n) {
        Run run = new Run();
        final int drawn = SurfaceProbe.drawnFrames();
        final int stepped = SurfaceProbe.steppedFrames();
        final int requests = renderer.nativeRequests();
        for (int i = 0; i < n; i++) {
            now += FRAME;
            renderer.onGlThread(() -> SurfaceProbe.advanceClock(FRAME));
            run.vsyncs++;
            if (!renderer.vsync(now)) continue;
            run.rendered++;
            float due = renderer.lastDue();
            run.maxDue = Math.max(run.maxDue, due);
            run.anyDueZero |= due == 0;
            run.anyNothingDue |= due < 0;
        }
        run.drawn = SurfaceProbe.drawnFrames() - drawn;
        run.stepped = SurfaceProbe.steppedFrames() - stepped;
        run.nativeRequests = renderer.nativeRequests() - requests;
        return run;
    }

    /** Refreshes until one second passes without a drawn frame; false after the limit. */
    private static boolean settle(int limit) {
        for (int i = 0; i < limit; i += 60)
            if (vsyncs(60).drawn == 0) return true;
        return false;
    }

    private static void unpreservedSurface() {
        renderer.setBufferPreserved(false);
        Run run = vsyncs(120);
        // Two seconds of a still board: its timers' frames only (2.5 + 1 a second at most).
        c.check("the still board's timers bring frames (" + run.rendered + ")", run.rendered > 0 && run.rendered <= 9);
        c.equal("while the buffer is not kept, each of them draws", run.rendered, run.drawn);
        c.equal("and drawing them asks for no further frame", 0, run.nativeRequests);
        renderer.setBufferPreserved(true);
        c.check("the picture settles again", settle(5 * 60));
    }

    private static void stillBoard() {
        c.equal("the play screen", "GameLayer", StartProbe.runningLayer());
        Run run = vsyncs(STILL_VSYNCS);
        c.equal("a still board asks the view for nothing", 0, run.nativeRequests);
        c.equal("and draws nothing", 0, run.drawn);
        c.check("no frame is due at once", !run.anyDueZero);
        c.check("its timers are due (longest wait " + run.maxDue + " s)", run.maxDue > 0 && run.maxDue <= LEVEL_TICK + 1e-3);
        // Woken for its timers only: not at the display's rate.
        final int timers = (int) Math.ceil(STILL_SECONDS / LEVEL_TICK + STILL_SECONDS / ACHIEVEMENT_CHECK) + 2;
        c.check(run.rendered + " frames in " + STILL_SECONDS + " s, at most " + timers,
                run.rendered > 0 && run.rendered <= timers);
        c.equal("every rendered frame stepped the game", run.rendered, run.stepped);
        System.out.println("note: a still board, " + STILL_SECONDS + " s: " + run.rendered + " frames rendered, "
                + run.drawn + " drawn, " + run.nativeRequests + " requests, longest wait " + run.maxDue + " s");
    }

    private static void tapOnRequest() {
        // No GL context here: a counting renderer lets frames really draw and clear the mark.
        renderer.onGlThread(SurfaceProbe::useCountingRenderer);
        renderer.setBufferPreserved(true);
        // The rotated surface's tap left a group selected (it wobbles): removing it is
        // the first animation to follow.
        if (SurfaceProbe.selectionSize() > 0) removeOnRequest();
        c.check("the board settles", settle(20 * 60));
        removeOnRequest();
        c.equal("every request came on the GL thread", 0, renderer.requestsOffGlThread());
        Run after = vsyncs(120);
        c.equal("then it is still again", 0, after.drawn + after.nativeRequests);
    }

    /** Selects the biggest group (unless it is selected) and removes it, on requested frames only. */
    private static void removeOnRequest() {
        int[] g = SurfaceProbe.groupCell(-1, -1);
        c.check("a group to remove", g != null);
        if (g == null) return;
        final int tiles = SurfaceProbe.tileCount();
        final int score = SurfaceProbe.totalScore();
        if (SurfaceProbe.selectionSize() != g[2]) {
            final int requests = renderer.nativeRequests();
            tap(0, g[0], g[1]);
            c.check("the selection asks the view for a frame", renderer.nativeRequests() > requests);
            c.check("and it is drawn", vsyncs(30).drawn > 0);
        }
        tap(0, g[0], g[1]);
        c.equal("the second tap removes the group", tiles - g[2], SurfaceProbe.tileCount());
        // The removal animates and counts up: a frame at every refresh until it ends.
        final int drawnAtStart = SurfaceProbe.drawnFrames();
        int streak = 0;
        while (streak < 10 * 60 && vsyncs(1).rendered == 1) streak++;
        final int drawn = SurfaceProbe.drawnFrames() - drawnAtStart;
        System.out.println("note: removing " + g[2] + " tiles: " + streak + " frames in a row, " + drawn + " drawn");
        c.check("frames at every refresh while it animates (" + streak + ")", streak >= 20 && streak < 10 * 60);
        c.check("and they draw (" + drawn + " of " + streak + ")", drawn >= streak / 2);
        c.equal("the count-up has ended when the frames stop", score + 5 * g[2] * g[2], SurfaceProbe.totalScore());
        c.check("then only timers are due (" + renderer.lastDue() + " s)", renderer.lastDue() > 0);
    }

    private static void timersByDueTime() {
        // A timer of the test's own beside the level's: woken only at due times, a wait
        // longer than the quarter-second stall limit must still count in full.
        final float interval = 1.5f;
        renderer.onGlThread(() -> SurfaceProbe.startTimer(interval));
        Run run = vsyncs((int) (9.0 * 60) + 2);
        int[] fires = new int[1];
        renderer.onGlThread(() -> fires[0] = SurfaceProbe.stopTimer());
        c.equal("a 1.5 s timer fires six times in 9 s", 6, fires[0]);
        System.out.println("note: 9 s of timers: " + run.rendered + " frames rendered, " + run.drawn + " drawn");
        c.check("woken for the timers only (" + run.rendered + " frames)", run.rendered < 60);
        c.equal("nothing drawn for them", 0, run.drawn);
    }

    private static void pausedOnRequest() {
        renderer.onPause();
        c.equal("paused, nothing is due", true, renderer.secondsUntilNextFrame() < 0);
        Run run = vsyncs(STILL_VSYNCS);
        // A request made before the pause may still render once (a real view stops its
        // GL thread in onPause); the frame then says nothing is due.
        c.check("paused, at most the one pending frame (" + run.rendered + ")", run.rendered <= 1);
        c.equal("and nothing asks for another", 0, run.nativeRequests);
        c.equal("nothing stepped", 0, run.stepped);
        renderer.onResume();
        Run back = vsyncs(60);
        c.check("the resume brings frames back", back.rendered > 0 && back.drawn > 0);
        c.equal("with the pause dialog (the save point)", true, SurfaceProbe.pauseDialogShown());
        closePauseDialog();
    }

    // --- helpers -----------------------------------------------------------------------

    private static void drawFrames(int n) {
        for (int i = 0; i < n; i++) drawFrame();
    }

    private static boolean drawFrame() {
        renderer.onGlThread(() -> SurfaceProbe.advanceClock(FRAME));
        return renderer.onDrawFrame();
    }

    /** Frames until the condition holds: how many it took, or -1 after the limit. */
    private static int drawUntil(java.util.function.BooleanSupplier done, int limit) {
        for (int i = 0; i <= limit; i++) {
            if (done.getAsBoolean()) return i + 1;
            drawFrame();
        }
        return -1;
    }

    /** A finger down and up on a cell, as a quick tap on the phone. */
    private static void tap(int finger, int row, int column) {
        float[] p = SurfaceProbe.cellPixel(row, column);
        renderer.touchDown(finger, p[0], p[1]);
        renderer.touchUp(finger, p[0], p[1]);
    }

    /** Files in the files directory other than the store's own. */
    private static List<String> strayFiles() {
        try (Stream<Path> walk = Files.walk(files)) {
            return walk.filter(Files::isRegularFile)
                    .map(p -> files.relativize(p).toString())
                    .filter(name -> !name.startsWith("UserData.db"))
                    .collect(Collectors.toList());
        } catch (IOException e) {
            return List.of("cannot list: " + e);
        }
    }

    private static List<Float> floats(float[] values) {
        Float[] boxed = new Float[values.length];
        for (int i = 0; i < values.length; i++) boxed[i] = values[i];
        return List.of(boxed);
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
