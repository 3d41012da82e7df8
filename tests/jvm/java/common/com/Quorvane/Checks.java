package com.Quorvane;

import java.util.Arrays;
import java.util.List;
import java.util.Objects;

/** Counts passed and failed checks; a failure prints what was expected and what came. */
final class Checks {
    private int passed;
    private int failed;
    private String section = "";

    void section(String name) { section = name; }

    void check(String what, boolean ok) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAIL [" + section + "] " + what);
        }
    }

    void equal(String what, Object expected, Object actual) {
        boolean ok = (expected instanceof Object[] && actual instanceof Object[])
                ? Arrays.equals((Object[]) expected, (Object[]) actual)
                : Objects.equals(expected, actual);
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAIL [" + section + "] " + what + ": expected " + show(expected) + ", got " + show(actual));
        }
    }

    /** Runs the action and compares the Java calls it made, in order. */
    void calls(String what, Runnable action, String... expected) {
        JavaSide.takeCalls();
        action.run();
        equal(what, List.of(expected), JavaSide.takeCalls());
    }

    void crashed(Throwable t) {
        failed++;
        System.out.println("FAIL [" + section + "] threw " + t);
        t.printStackTrace(System.out);
    }

    boolean anyFailed() { return failed > 0; }

    String summary() { return passed + " passed, " + failed + " failed"; }

    private static String show(Object o) {
        if (o instanceof Object[]) return Arrays.toString((Object[]) o);
        if (o instanceof String) return "\"" + o + "\"";
        return String.valueOf(o);
    }
}
