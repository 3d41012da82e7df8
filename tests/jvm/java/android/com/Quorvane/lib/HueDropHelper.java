package com.Quorvane.lib;

/**
 * Stands in for the engine's Java helper: the start facts the activity hands to the
 * native side before the first surface, and the device language the native side asks for.
 */
public final class HueDropHelper {
    private static volatile String language = "en_US";
    private static volatile int languageQuestions;

    private HueDropHelper() {}

    /** What the native side calls to learn the device language (Locale.getDefault().toString()). */
    public static String getCurrentLanguage() {
        languageQuestions++;
        return language;
    }

    public static void setLanguage(String value) { language = value; }
    public static int languageQuestions() { return languageQuestions; }

    /** The folder the app's resources were extracted to. */
    public static native void nativeSetResourceRoot(String path);
    /** The app's files directory (Context.getFilesDir()). */
    public static native void nativeSetWritablePath(String path);
}
