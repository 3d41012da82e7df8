package com.Quorvane.lib;

/**
 * Stands in for the engine's Java renderer: it calls the native start hook every time
 * its drawing surface is created, on its own (GL) thread.
 */
public final class HueDropRenderer {
    private final int width;
    private final int height;

    public HueDropRenderer(int width, int height) {
        this.width = width;
        this.height = height;
    }

    /** What the platform calls when a new drawing surface exists. */
    public void onSurfaceCreated() { nativeInit(width, height); }

    native void nativeInit(int w, int h);
}
