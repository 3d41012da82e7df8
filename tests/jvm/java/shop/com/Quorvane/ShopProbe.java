package com.Quorvane;

/** The native side of the JVM shop test (libhuedrop_shop_probe.so). */
final class ShopProbe {
    private ShopProbe() {}

    static native boolean open(String assets, String writable, int coins);
    static native void close();
    static native void advanceClock(long seconds);
    static native void frame();
    static native long timeFrames(int count);
    static native boolean press(int tag);
    static native boolean enabled(int tag);
    static native boolean hasChild(int tag);
    static native String takeResult();
    static native int coins();
    static native void setCoins(int coins);
}
