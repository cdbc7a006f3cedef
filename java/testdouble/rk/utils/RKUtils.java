package rk.utils;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Test double of the app's Java side. It records every call from native code and answers from a
 * script that the test sets through the static script methods below (called from the test over JNI).
 * Unscripted string queries answer null; unscripted requests get no answer.
 */
public final class RKUtils {
    private RKUtils() {}

    private static native void cppcallback(int result, String data, int action);

    private static native void cpplog(String text);

    private static final class ScriptedAnswer {
        final int result;
        final String data;
        final long delayMillis;

        ScriptedAnswer(int result, String data, long delayMillis) {
            this.result = result;
            this.data = data;
            this.delayMillis = delayMillis;
        }
    }

    private static final List<String> calls = new ArrayList<>();
    private static final Map<Integer, String> stringAnswers = new HashMap<>();
    private static final Map<Integer, ScriptedAnswer> requestAnswers = new HashMap<>();
    private static final Set<Integer> throwingActions = new HashSet<>();
    private static final AnswerQueue queue = new AnswerQueue();

    // ---- the bridge's calls

    public static synchronized void cpp_actionvoid(int action, String data) {
        record("cpp_actionvoid(" + action + ", " + quote(data) + ")");
        throwIfScripted(action);
    }

    public static synchronized String cpp_action_retstring(int action, String data) {
        record("cpp_action_retstring(" + action + ", " + quote(data) + ")");
        throwIfScripted(action);
        return stringAnswers.get(action);
    }

    public static synchronized void cpp_actionvoid_callback(int action, int param, String data) {
        record("cpp_actionvoid_callback(" + action + ", " + param + ", " + quote(data) + ")");
        throwIfScripted(action);
        ScriptedAnswer answer = requestAnswers.get(action);
        if (answer == null) {
            return;
        }
        if (answer.delayMillis < 0) {
            cppcallback(answer.result, answer.data, action); // inside the native call, on its thread
        } else {
            queue.add(answer.result, answer.data, action, answer.delayMillis);
        }
    }

    public static void drainAnswers(long nowMillis) {
        queue.drain(nowMillis, RKUtils::cppcallback);
    }

    // ---- the test's script

    public static synchronized void reset() {
        calls.clear();
        stringAnswers.clear();
        requestAnswers.clear();
        throwingActions.clear();
        queue.clear();
    }

    /** The calls so far, one a line: name(action[, param], "data") with null data as null. */
    public static synchronized String recordedCalls() {
        return String.join("\n", calls);
    }

    public static synchronized void scriptString(int action, String answer) {
        stringAnswers.put(action, answer);
    }

    /** A request with this action is answered after delayMillis; below 0: at once, inside the call. */
    public static synchronized void scriptRequest(int action, int result, String data, long delayMillis) {
        requestAnswers.put(action, new ScriptedAnswer(result, data, delayMillis));
    }

    /** Every call with this action throws. */
    public static synchronized void scriptThrow(int action) {
        throwingActions.add(action);
    }

    /** An answer Java sends by itself (an ad closing, a permission granted). */
    public static void queueAnswer(int result, String data, int action, long delayMillis) {
        queue.add(result, data, action, delayMillis);
    }

    public static void log(String text) {
        cpplog(text);
    }

    private static void record(String call) {
        calls.add(call);
    }

    private static void throwIfScripted(int action) {
        if (throwingActions.contains(action)) {
            throw new IllegalStateException("scripted failure of action " + action);
        }
    }

    private static String quote(String data) {
        return data == null ? "null" : "\"" + data + "\"";
    }
}
