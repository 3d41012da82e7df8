package com.Quorvane;

import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/** What the stand-in Java class was asked, and the answers it is scripted to give. */
public final class JavaSide {
    private static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private static final Map<String, Integer> intAnswers = new ConcurrentHashMap<>();
    private static final Map<String, String> textAnswers = Collections.synchronizedMap(new HashMap<>());
    private static final Set<String> throwing = ConcurrentHashMap.newKeySet();
    private static final Map<String, Runnable> hooks = new ConcurrentHashMap<>();

    private JavaSide() {}

    /** Records one call; runs its hook (a Java side answering at once) and scripted failure. */
    static void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(',');
            line.append(args[i]);
        }
        calls.add(line.append(')').toString());
        Runnable hook = hooks.get(method);
        if (hook != null) hook.run();
        if (throwing.contains(method)) throw new IllegalStateException("scripted failure in " + method);
    }

    static int intAnswer(String method) { return intAnswers.getOrDefault(method, 0); }

    static String textAnswer(String method) { return textAnswers.get(method); }

    public static void answer(String method, int value) { intAnswers.put(method, value); }

    public static void answer(String method, String value) { textAnswers.put(method, value); }

    public static void failIn(String method) { throwing.add(method); }

    public static void onCall(String method, Runnable hook) { hooks.put(method, hook); }

    /** The calls since the last take, in order. */
    public static List<String> takeCalls() {
        synchronized (calls) {
            List<String> out = new ArrayList<>(calls);
            calls.clear();
            return out;
        }
    }

    public static void reset() {
        calls.clear();
        intAnswers.clear();
        textAnswers.clear();
        throwing.clear();
        hooks.clear();
    }
}
