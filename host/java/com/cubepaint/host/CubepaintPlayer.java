package com.cubepaint.host;

/** The game's player class: the current activity, and the way back into the game. */
public final class CubepaintPlayer {
    /** The host's activity, asked for getGGtype and getLanguageType. */
    public static Object currentActivity;

    /** A token the native side sets while a game listens; 0 when none does. */
    private static long messageTarget;

    private CubepaintPlayer() {}

    /**
     * Sends a message to the scene object named {@code object}; it is handed to {@code method} on
     * the game's main thread at the start of the next frame. Any thread may call it. Synchronized
     * so the native side can stop listening without racing a call in flight. While 4096 messages
     * wait for the game's frames, a new one is refused with an IllegalStateException.
     */
    public static synchronized native void postMessage(String object, String method, String arg);
}
