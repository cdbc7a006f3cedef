package rk.utils;

import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;

/**
 * Answers for native code that are not given inside a native call. Native code drains the queue on its
 * main thread once a frame, passing the engine clock's time, so no Java thread ever calls native code
 * and a delay is measured on the engine's clock (the virtual one in tests and scripted runs).
 */
final class AnswerQueue {
    interface Sink {
        void deliver(int result, String data, int action);
    }

    private static final long NOT_SEEN = Long.MIN_VALUE;

    private static final class Answer {
        final int result;
        final String data;
        final int action;
        final long delayMillis;
        long dueMillis = NOT_SEEN;

        Answer(int result, String data, int action, long delayMillis) {
            this.result = result;
            this.data = data;
            this.action = action;
            this.delayMillis = Math.max(0, delayMillis);
        }
    }

    private final List<Answer> pending = new ArrayList<>();

    /** The delay counts from the first drain that sees the answer; 0 means that drain. */
    synchronized void add(int result, String data, int action, long delayMillis) {
        pending.add(new Answer(result, data, action, delayMillis));
    }

    synchronized void clear() {
        pending.clear();
    }

    /**
     * Delivers the answers due at nowMillis in the order they arrived. Answers queued while delivering
     * wait for the next drain, so a drain always ends.
     */
    void drain(long nowMillis, Sink sink) {
        List<Answer> due = new ArrayList<>();
        synchronized (this) {
            for (Iterator<Answer> it = pending.iterator(); it.hasNext();) {
                Answer answer = it.next();
                if (answer.dueMillis == NOT_SEEN) {
                    answer.dueMillis = nowMillis + answer.delayMillis;
                }
                if (answer.dueMillis <= nowMillis) {
                    due.add(answer);
                    it.remove();
                }
            }
        }
        for (Answer answer : due) {
            sink.deliver(answer.result, answer.data, answer.action);
        }
    }
}
