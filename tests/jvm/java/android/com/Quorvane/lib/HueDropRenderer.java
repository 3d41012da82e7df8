package com.Quorvane.lib;

import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.function.BooleanSupplier;

/**
 * Stands in for the engine's Java renderer and its view: a GL thread of its own runs
 * every native call, as the platform's GL surface view does (the UI thread queues
 * touches, keys and the activity's pause and resume onto it). Each method waits until
 * its call has run, so a test reads the result right after.
 */
public final class HueDropRenderer implements AutoCloseable {
    private final ExecutorService glThread = Executors.newSingleThreadExecutor(r -> new Thread(r, "GLThread"));
    private volatile int width;
    private volatile int height;

    public HueDropRenderer(int width, int height) {
        this.width = width;
        this.height = height;
    }

    // --- what the platform's renderer callbacks do ----------------------------------

    /** A new drawing surface (the first, or one after the GL context was lost). */
    public void onSurfaceCreated() { queue(() -> nativeInit(width, height)); }

    public void onSurfaceChanged(int w, int h) {
        width = w;
        height = h;
        queue(() -> nativeOnSurfaceChanged(w, h));
    }

    /** One frame; false once the game has ended (the activity would finish). */
    public boolean onDrawFrame() { return ask(this::nativeRender); }

    // --- what the view and the activity queue onto the GL thread ----------------------

    public void onPause() { queue(this::nativeOnPause); }
    public void onResume() { queue(this::nativeOnResume); }

    public void touchDown(int id, float x, float y) { queue(() -> nativeTouchesBegin(id, x, y)); }
    public void touchUp(int id, float x, float y) { queue(() -> nativeTouchesEnd(id, x, y)); }
    public void touchesMove(int[] ids, float[] xs, float[] ys) { queue(() -> nativeTouchesMove(ids, xs, ys)); }
    public void touchesCancel(int[] ids, float[] xs, float[] ys) { queue(() -> nativeTouchesCancel(ids, xs, ys)); }

    /** A key press; true when the game took it. */
    public boolean keyDown(int keyCode) { return ask(() -> nativeKeyDown(keyCode)); }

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
    native void nativeOnSurfaceChanged(int w, int h);
    native void nativeOnPause();
    native void nativeOnResume();
    native void nativeTouchesBegin(int id, float x, float y);
    native void nativeTouchesEnd(int id, float x, float y);
    native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    native boolean nativeKeyDown(int keyCode);
}
