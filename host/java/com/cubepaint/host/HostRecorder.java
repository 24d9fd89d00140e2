package com.cubepaint.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * What the test host class (com.game.common.CorvexMainActivity) does with each call: records it
 * as "method(arg,...)" (null shown as null). Tests can make a method throw, make a method answer
 * with a message posted from another Java thread, make a method drive the game that called it
 * (stop it, feed it a click, run a frame of it) before it returns, and set what the activity
 * queries return. Kept apart from the host class, whose public methods are the host contract.
 */
public final class HostRecorder {
    private static final List<String> calls = new ArrayList<>();
    private static final Set<String> throwing = new HashSet<>();
    private static final Map<String, String[]> replies = new HashMap<>();
    private static final Map<String, Integer> answers = new HashMap<>();
    private static final List<Thread> replyThreads = new ArrayList<>();
    private static final Map<String, Runnable> reentries = new HashMap<>();

    // ---- test controls

    /** Forgets calls, failures, replies and answers (getGGtype 1, getLanguageType 2). */
    public static synchronized void reset() {
        calls.clear();
        throwing.clear();
        replies.clear();
        answers.clear();
        reentries.clear();
        answers.put("getGGtype", 1);
        answers.put("getLanguageType", 2);
    }

    /** The calls so far, one per line, oldest first. */
    public static synchronized String callLog() {
        return String.join("\n", calls);
    }

    /** Makes the host method or query {@code method} throw from now on. */
    public static synchronized void throwFor(String method) {
        throwing.add(method);
    }

    /** After each call of {@code method}, a new Java thread posts (object, reply, arg) to the game. */
    public static synchronized void replyTo(String method, String object, String reply, String arg) {
        replies.put(method, new String[] {object, reply, arg});
    }

    /** After each call of {@code method}, stops {@code game} from inside that call. */
    public static synchronized void stopGameOn(String method, long game) {
        reentries.put(method, () -> CubepaintGame.stop(game));
    }

    /** After each call of {@code method}, clicks {@code game} at (x, y) from inside that call. */
    public static synchronized void clickGameOn(String method, long game, float x, float y) {
        reentries.put(method, () -> {
            CubepaintGame.pointer(game, CubepaintGame.POINTER_DOWN, x, y);
            CubepaintGame.pointer(game, CubepaintGame.POINTER_UP, x, y);
        });
    }

    /**
     * After each call of {@code method}, runs a frame of {@code game} from inside that call and
     * records what that did.
     */
    public static synchronized void frameGameOn(String method, long game) {
        reentries.put(method, () -> {
            try {
                note("frame() returned " + CubepaintGame.frame(game, 0.02f));
            } catch (RuntimeException e) {
                note("frame() threw " + e);
            }
        });
    }

    /** Sets what the int query {@code method} returns. */
    public static synchronized void answer(String method, int value) {
        answers.put(method, value);
    }

    /** Waits until every reply thread started so far has posted its message. */
    public static void joinReplies() throws InterruptedException {
        List<Thread> started;
        synchronized (HostRecorder.class) {
            started = new ArrayList<>(replyThreads);
            replyThreads.clear();
        }
        for (Thread t : started) {
            t.join();
        }
    }

    static {
        reset();
    }

    private HostRecorder() {}

    /** Records a call of the host method {@code method}, then does what tests set up for it. */
    public static void record(String method, Object... args) {
        Runnable reentry;
        synchronized (HostRecorder.class) {
            remember(method, args);
            reentry = reentries.get(method);
        }
        // Outside the lock: the game may call back into this class while it runs.
        if (reentry != null) {
            reentry.run();
        }
    }

    private static synchronized void note(String line) {
        calls.add(line);
    }

    private static synchronized void remember(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) {
                line.append(',');
            }
            line.append(args[i]);
        }
        calls.add(line.append(')').toString());
        if (throwing.contains(method)) {
            throw new IllegalStateException("host method " + method + " failed on request");
        }
        String[] reply = replies.get(method);
        if (reply != null) {
            Thread t = new Thread(() -> CubepaintPlayer.postMessage(reply[0], reply[1], reply[2]),
                    "host-reply-" + method);
            replyThreads.add(t);
            t.start();
        }
    }

    /** Records an activity query and answers it, or throws as tests set up. */
    public static synchronized int query(String method) {
        calls.add(method + "()");
        if (throwing.contains(method)) {
            throw new IllegalStateException("host query " + method + " failed on request");
        }
        Integer value = answers.get(method);
        if (value == null) {
            throw new IllegalStateException("no answer set for " + method);
        }
        return value;
    }

}
