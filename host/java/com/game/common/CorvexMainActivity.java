package com.game.common;

import com.cubepaint.host.HostRecorder;

/**
 * The default host class. Its public methods are the host contract, no more (the JVM test holds
 * them to the game's copy of it): the static host methods and the activity queries. Every call
 * goes to HostRecorder, which records it and answers as tests set up.
 */
public class CorvexMainActivity {
    // ---- activity queries

    public int getGGtype() {
        return HostRecorder.query("getGGtype");
    }

    public int getLanguageType() {
        return HostRecorder.query("getLanguageType");
    }

    // ---- host methods

    public static void showBanner() { HostRecorder.record("showBanner"); }
    public static void hideBanner() { HostRecorder.record("hideBanner"); }
    public static void showInsert() { HostRecorder.record("showInsert"); }
    public static void FullScreenVideo() { HostRecorder.record("FullScreenVideo"); }
    public static void showVideo() { HostRecorder.record("showVideo"); }
    public static void hideNative() { HostRecorder.record("hideNative"); }
    public static void showNativeImage_self() { HostRecorder.record("showNativeImage_self"); }
    public static void nativeImageBtnClicked_self() { HostRecorder.record("nativeImageBtnClicked_self"); }
    public static void enterVivoGameCenter() { HostRecorder.record("enterVivoGameCenter"); }
    public static void yszc() { HostRecorder.record("yszc"); }
    public static void more() { HostRecorder.record("more"); }
    public static void exitGame() { HostRecorder.record("exitGame"); }

    public static void showInsertIdIndex(int id) { HostRecorder.record("showInsertIdIndex", id); }
    public static void showInsertId(String id) { HostRecorder.record("showInsertId", id); }
    public static void showInsertSzie(int size) { HostRecorder.record("showInsertSzie", size); }
    public static void showNative(int x, int y, int size) { HostRecorder.record("showNative", x, y, size); }
    public static void showNativeImage_selfId(String id, String adstr, String btnstr, int index) {
        HostRecorder.record("showNativeImage_selfId", id, adstr, btnstr, index);
    }
    public static void onEvent(String name) { HostRecorder.record("onEvent", name); }
    public static void androidToast(String text) { HostRecorder.record("androidToast", text); }
    public static void slts(int age, String content) { HostRecorder.record("slts", age, content); }
}
