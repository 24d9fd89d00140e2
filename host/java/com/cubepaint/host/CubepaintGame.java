package com.cubepaint.host;

/**
 * Loads and drives the game from a Java host: the native library (libcubepaint_jni) registers
 * these methods when it is loaded. A game is a handle returned by start; host calls go to the
 * host class, whose callbacks come back through CubepaintPlayer.postMessage.
 */
public final class CubepaintGame {
    public static final int POINTER_DOWN = 0;
    public static final int POINTER_MOVE = 1;
    public static final int POINTER_UP = 2;

    private CubepaintGame() {}

    /** Starts a game with command-line options; throws IllegalArgumentException for bad ones. */
    public static native long start(String[] options);

    /** Runs one frame of dt real seconds; false once the game asked to exit. */
    public static native boolean frame(long game, float dt);

    /** Feeds the primary pointer: action POINTER_*, position in pixels, y up from the bottom. */
    public static native void pointer(long game, int action, float x, float y);

    /** Posts a message to the scene object named object, as the host's callbacks do. */
    public static native void message(long game, String object, String method, String arg);

    /** Ends the game and frees it; the handle is invalid afterwards. */
    public static native void stop(long game);
}
