package com.Quorvane;

/**
 * What the play screen shows, read inside the library (the test only reads through it;
 * everything it does to the game goes through the JNI surface), and the clock the
 * frames run on. Runs on the renderer's GL thread.
 */
final class SurfaceProbe {
    private SurfaceProbe() {}

    /** Frames take their time from the engine's clock; this makes it one the test moves. */
    static native void useVirtualClock(double startSeconds);
    static native void advanceClock(double seconds);

    /** The play screen when the first screen did not hand over to it by itself. */
    static native boolean startPlayScreen();

    static native boolean playTouchEnabled();
    static native int tileCount();
    static native int selectionSize();
    static native int totalScore();        // shown plus still counting up
    /** {row, column, group size} of the biggest group's first tile, skipping the given cell; null without one. */
    static native int[] groupCell(int skipRow, int skipColumn);
    /** The cell's centre in surface pixels, origin top-left (as Android reports touches). */
    static native float[] cellPixel(int row, int column);
    static native int groupSizeAt(int row, int column);
    /** A design point in surface pixels, origin top-left. */
    static native float[] designPixel(float x, float y);

    static native void watchNotifications();
    static native int notifications(String name);
    static native boolean directorPaused();
    static native boolean directorAnimating();
    static native int viewportX();

    static native void addBackKeyListener();
    static native int backKeys();
    static native boolean playKeypadEnabled();
    static native boolean pauseDialogShown();

    /** A renderer that draws nothing but counts, in place of the GL one the JVM has no context for. */
    static native void useCountingRenderer();
    static native int drawnFrames();
    static native int steppedFrames();
    /** A timer of the test's own on the game's scheduler; stopTimer says how often it fired. */
    static native void startTimer(float interval);
    static native int stopTimer();

    static native String writablePath();
    static native String languageCode();
    static native int storedInt(String key);
    static native boolean storedBlob(String key);
}
