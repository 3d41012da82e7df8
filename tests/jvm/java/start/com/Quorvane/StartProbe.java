package com.Quorvane;

/** What the launch left inside the library, and frames stepped as the engine would. */
final class StartProbe {
    private StartProbe() {}

    static native void setResourceRoot(String root);
    static native void setWritablePath(String dir);
    static native String[] searchPaths();

    static native long applicationId();
    static native boolean hasFrameSize();
    static native float[] frameSize();
    static native float[] designSize();
    static native double animationInterval();
    static native boolean hasRenderer();

    static native long runningSceneId();
    static native long nextSceneId();
    static native String runningLayer();
    static native void stepFrames(int frames);

    static native int continueScore();
    static native void setContinueScore(int score);

    static native void watchForegroundEvents();
    static native int foregroundEvents();

    static native boolean hasProgressRecord();
    static native boolean hasStringTable();
    static native boolean hasSpriteFrame(String name);
}
