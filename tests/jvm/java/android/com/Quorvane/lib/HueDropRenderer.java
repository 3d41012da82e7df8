package com.Quorvane.lib;

import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.BooleanSupplier;

/**
 * Stands in for the engine's Java renderer and its view: a GL thread of its own runs
 * every native call, as the platform's GL surface view does (the UI thread queues
 * touches, keys and the activity's pause and resume onto it). Each method waits until
 * its call has run, so a test reads the result right after.
 *
 * It can also run as a view in RENDERMODE_WHEN_DIRTY does: vsync() renders only when a
 * frame was requested — by the native side through requestRender(), by the time the
 * last frame said is due, or by the view itself after it queued input or a resume.
 */
public final class HueDropRenderer implements AutoCloseable {
    private static final String GL_THREAD = "GLThread";
    private static volatile HueDropRenderer current;

    private final ExecutorService glThread = Executors.newSingleThreadExecutor(r -> new Thread(r, GL_THREAD));
    private volatile int width;
    private volatile int height;

    // What asked for the next frame (RENDERMODE_WHEN_DIRTY).
    private final AtomicInteger nativeRequests = new AtomicInteger();
    private final AtomicInteger requestsOffGlThread = new AtomicInteger();
    private volatile boolean requested;
    private double dueAt = Double.POSITIVE_INFINITY;  // the test thread's virtual time
    private float lastDue;
    private boolean running = true;

    public HueDropRenderer(int width, int height) {
        this.width = width;
        this.height = height;
        current = this;
    }

    /**
     * Called by the native side when something changed (the change mark went from clear
     * to set). The app's renderer calls its view's requestRender(), which is safe from
     * any thread; this stand-in records the request.
     */
    public static void requestRender() {
        HueDropRenderer r = current;
        if (r == null) return;
        if (!Thread.currentThread().getName().equals(GL_THREAD)) r.requestsOffGlThread.incrementAndGet();
        r.nativeRequests.incrementAndGet();
        r.requested = true;
    }

    public int nativeRequests() { return nativeRequests.get(); }
    public int requestsOffGlThread() { return requestsOffGlThread.get(); }
    /** What the last frame rendered by vsync() said is due: 0, seconds, or negative for nothing. */
    public float lastDue() { return lastDue; }
    public boolean running() { return running; }

    /** What the native side says is due now (asked on the GL thread). */
    public float secondsUntilNextFrame() {
        float[] due = new float[1];
        queue(() -> due[0] = nativeSecondsUntilNextFrame());
        return due[0];
    }

    public void setBufferPreserved(boolean preserved) { queue(() -> nativeSetBufferPreserved(preserved)); }

    /**
     * One display refresh at virtual time `now` in RENDERMODE_WHEN_DIRTY: renders only
     * when a frame was requested or is due, then asks what is due next (0: request the
     * next refresh; t: post a request t seconds later; negative: request nothing).
     * Returns whether it rendered.
     */
    public boolean vsync(double now) {
        if (!requested && now + 1e-9 < dueAt) return false;
        requested = false;
        dueAt = Double.POSITIVE_INFINITY;
        float[] due = new float[1];
        running = ask(() -> {
            boolean alive = nativeRender();
            due[0] = nativeSecondsUntilNextFrame();
            return alive;
        });
        lastDue = due[0];
        if (lastDue == 0) requested = true;
        else if (lastDue > 0) dueAt = now + lastDue;
        return true;
    }

    /** What the view does after queueing input, a resume or a new size. */
    private void viewRequestsRender() { requested = true; }

    // --- what the platform's renderer callbacks do ----------------------------------

    /** A new drawing surface (the first, or one after the GL context was lost). */
    public void onSurfaceCreated() {
        queue(() -> nativeInit(width, height));
        viewRequestsRender();
    }

    public void onSurfaceChanged(int w, int h) {
        width = w;
        height = h;
        queue(() -> nativeOnSurfaceChanged(w, h));
        viewRequestsRender();
    }

    /** One frame; false once the game has ended (the activity would finish). */
    public boolean onDrawFrame() { return ask(this::nativeRender); }

    // --- what the view and the activity queue onto the GL thread ----------------------

    public void onPause() { queue(this::nativeOnPause); }
    public void onResume() {
        queue(this::nativeOnResume);
        viewRequestsRender();
    }

    public void touchDown(int id, float x, float y) {
        queue(() -> nativeTouchesBegin(id, x, y));
        viewRequestsRender();
    }
    public void touchUp(int id, float x, float y) {
        queue(() -> nativeTouchesEnd(id, x, y));
        viewRequestsRender();
    }
    public void touchesMove(int[] ids, float[] xs, float[] ys) {
        queue(() -> nativeTouchesMove(ids, xs, ys));
        viewRequestsRender();
    }
    public void touchesCancel(int[] ids, float[] xs, float[] ys) {
        queue(() -> nativeTouchesCancel(ids, xs, ys));
        viewRequestsRender();
    }

    /** A key press; true when the game took it. */
    public boolean keyDown(int keyCode) {
        boolean taken = ask(() -> nativeKeyDown(keyCode));
        viewRequestsRender();
        return taken;
    }

    /** Runs any other step on the GL thread (the test's probes of the native state). */
    public void onGlThread(Runnable step) { queue(step); }

    @Override
    public void close() { glThread.shutdownNow(); }

    private void queue(Runnable step) {
        ask(() -> {
            step.run();
            return true;
        });
    }

    private boolean ask(BooleanSupplier step) {
        try {
            return glThread.submit(step::getAsBoolean).get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException(e);
        } catch (ExecutionException e) {
            throw new IllegalStateException(e.getCause());
        }
    }

    native void nativeInit(int w, int h);
    native boolean nativeRender();
    native float nativeSecondsUntilNextFrame();
    native void nativeSetBufferPreserved(boolean preserved);
    native void nativeOnSurfaceChanged(int w, int h);
    native void nativeOnPause();
    native void nativeOnResume();
    native void nativeTouchesBegin(int id, float x, float y);
    native void nativeTouchesEnd(int id, float x, float y);
    native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    native boolean nativeKeyDown(int keyCode);
}
