package com.cubepaint.host;

/**
 * Loads and drives the game from a Java host: the native library (libcubepaint_jni) registers
 * these methods when it is loaded. A game is a handle returned by start; host calls go to the
 * host class, whose callbacks come back through CubepaintPlayer.postMessage. One game runs in a
 * process at a time. A handle that was stopped makes every method throw IllegalStateException;
 * one that was never returned by start, IllegalArgumentException. No other error escapes but as
 * an IllegalStateException.
 */
public final class CubepaintGame {
    public static final int POINTER_DOWN = 0;
    public static final int POINTER_MOVE = 1;
    public static final int POINTER_UP = 2;

    private CubepaintGame() {}

    /**
     * Starts a game with command-line options; throws IllegalArgumentException for bad ones and
     * IllegalStateException while another game runs. The options are the desktop program's, less
     * those a game inside a Java host can't honour, which are refused by name: --frames,
     * --max-fps, --simulate, --dt, --script, --autoplay, --level, --dev, --screenshot,
     * --frame-log, --ggtype, --language, --no-fill, --export-texts and --help. --dump FILE writes
     * the scene when the game is stopped.
     */
    public static native long start(String[] options);

    /**
     * Runs one frame of dt real seconds, on the thread that runs the game; false once the game
     * asked to exit or was stopped during the frame. Not while a frame of the game runs.
     */
    public static native boolean frame(long game, float dt);

    /**
     * Feeds the primary pointer: action POINTER_*, position in pixels, y up from the bottom. Any
     * thread may call it; the game sees the input from its next frame on.
     */
    public static native void pointer(long game, int action, float x, float y);

    /**
     * The phone's back key: the game goes back one step, as Escape does on the desktop (a level
     * pauses, the pause dialog resumes, the level panel asks whether to quit, a dialog closes).
     * Any thread may call it; each press is one step, taken one a frame from the next frame on.
     */
    public static native void back(long game);

    /**
     * Posts a message to the scene object named object, as the host's callbacks do; any thread.
     * While 4096 messages wait for the game's frames, a new one is refused with an
     * IllegalStateException (none queued is lost); a frame takes 256 of them.
     */
    public static native void message(long game, String object, String method, String arg);

    /**
     * Ends the game and frees it; the handle is invalid afterwards. Called during a frame (from a
     * host call, say), the game goes when that frame ends.
     */
    public static native void stop(long game);
}
