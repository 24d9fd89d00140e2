// libcubepaint_jni loaded by the Java VM: a Java host starts the game and drives its frames,
// and the game's host queries and calls reach the Java host class.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/testing/test_services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/scene_options.h"
#include "scenes/scenes.h"
#include "tests/platform/jni_vm.h"
#include "tests/platform/temp_folder.h"

namespace jnitest {
namespace {

#ifdef CUBEPAINT_JNI_LIBRARY

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Centre, in window pixels, of the ad test panel's button `name` in a window of 1280 x 720: the
// panel built here on doubles lays out exactly as the one inside the library.
engine::Vec2 demo_button(const std::string& name) {
  engine::World w(engine::test_services());
  w.screen().width = 1280;
  w.screen().height = 720;
  scenes::build_demo_scene(w, scenes::SceneOptions{});
  w.step(0.02f);
  w.step(0.02f);
  engine::SceneObject* button = w.find("Canvas/menu/" + name);
  if (!button || !button->rect()) {
    ADD_FAILURE() << "no button " << name;
    return {};
  }
  auto corners = button->rect()->world_corners();
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// The pending exception's toString(), cleared; empty when none.
std::string take_exception(JNIEnv* e) {
  // The local reference keeps the exception object usable after it is cleared. Clearing has to
  // come first, because JNI does not allow calls such as GetMethodID while an exception is
  // pending.
  jthrowable thrown = e->ExceptionOccurred();
  if (!thrown) return {};
  e->ExceptionClear();
  jmethodID to_string = e->GetMethodID(e->GetObjectClass(thrown), "toString", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(e->CallObjectMethod(thrown, to_string));
  // toString() is Java code and can throw too; a leftover exception would otherwise be blamed on
  // the next call.
  if (e->ExceptionCheck()) {
    e->ExceptionClear();
    return "an exception without a description";
  }
  return platform::from_jstring(e, text);
}

class JniGame : public ::testing::Test {
 protected:
  void SetUp() override {
    e = env();
    e->PushLocalFrame(64);
    jclass system = e->FindClass("java/lang/System");
    e->CallStaticVoidMethod(system, e->GetStaticMethodID(system, "load", "(Ljava/lang/String;)V"),
                            platform::to_jstring(e, CUBEPAINT_JNI_LIBRARY));
    ASSERT_EQ(take_exception(e), "");
    game = e->FindClass("com/cubepaint/host/CubepaintGame");
    ASSERT_NE(game, nullptr);
    start_id = e->GetStaticMethodID(game, "start", "([Ljava/lang/String;)J");
    frame_id = e->GetStaticMethodID(game, "frame", "(JF)Z");
    stop_id = e->GetStaticMethodID(game, "stop", "(J)V");
    pointer_id = e->GetStaticMethodID(game, "pointer", "(JIFF)V");
    message_id = e->GetStaticMethodID(game, "message", "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    back_id = e->GetStaticMethodID(game, "back", "(J)V");
    ASSERT_EQ(take_exception(e), "");
  }
  void TearDown() override {
    // A game a failed test left running would refuse the next test's start.
    for (jlong h : started) {
      stop(h);
      e->ExceptionClear();
    }
    e->PopLocalFrame(nullptr);
  }

  jlong start(std::vector<std::string> words) {
    jobjectArray args = e->NewObjectArray(jsize(words.size()), e->FindClass("java/lang/String"), nullptr);
    for (size_t i = 0; i < words.size(); ++i)
      e->SetObjectArrayElement(args, jsize(i), platform::to_jstring(e, words[i]));
    jlong handle = e->CallStaticLongMethod(game, start_id, args);
    e->ExceptionCheck();
    if (handle) started.push_back(handle);
    return handle;
  }
  // A headless game of the ad test panel in 1280 x 720, with its settings in `data`.
  jlong start_demo(std::vector<std::string> more = {}) {
    std::vector<std::string> words{"--headless", "--scene", "demo", "--size", "1280x720", "--data-dir", data.path()};
    words.insert(words.end(), more.begin(), more.end());
    return start(words);
  }
  // Each call leaves a Java exception pending for take_exception.
  bool frame(jlong handle, float dt) {
    bool more = e->CallStaticBooleanMethod(game, frame_id, handle, dt);
    e->ExceptionCheck();
    return more;
  }
  void stop(jlong handle) {
    e->CallStaticVoidMethod(game, stop_id, handle);
    e->ExceptionCheck();
  }
  void pointer(jlong handle, int action, engine::Vec2 at) {
    e->CallStaticVoidMethod(game, pointer_id, handle, jint(action), at.x, at.y);
    e->ExceptionCheck();
  }
  void click(jlong handle, engine::Vec2 at) {
    pointer(handle, 0, at);
    pointer(handle, 2, at);
  }
  void back(jlong handle) {
    e->CallStaticVoidMethod(game, back_id, handle);
    e->ExceptionCheck();
  }
  void message(jlong handle, const std::string& object, const std::string& method) {
    e->CallStaticVoidMethod(game, message_id, handle, platform::to_jstring(e, object), platform::to_jstring(e, method),
                            nullptr);
    e->ExceptionCheck();
  }
  // Frames until one returns false (or a Java exception), at most `limit`; the frames run.
  int frames_until_false(jlong handle, int limit = 60) {
    for (int i = 1; i <= limit; ++i)
      if (!frame(handle, 1.0f / 60) || e->ExceptionCheck()) return i;
    return limit + 1;
  }

  JNIEnv* e = nullptr;
  jclass game = nullptr;
  jmethodID start_id = nullptr, frame_id = nullptr, stop_id = nullptr, pointer_id = nullptr, message_id = nullptr,
            back_id = nullptr;
  std::vector<jlong> started;
  HostControl control;
  testing_support::TempFolder data;
};

TEST_F(JniGame, AJavaHostStartsAndDrivesTheGameWhoseHostCallsReachJava) {
  control.set_activity(true);
  // Set before the game starts, so that the query finds its answer whenever the game makes it.
  control.answer("getGGtype", 2);
  jlong handle = start({"--headless", "--data-dir", data.path()});
  ASSERT_EQ(take_exception(e), "");
  ASSERT_NE(handle, 0);
  // Half a second of play at 60 frames a second, long enough for the game to ask for its type and
  // show the banner.
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(frame(handle, 1.0f / 60));
    ASSERT_EQ(take_exception(e), "");
  }
  stop(handle);
  EXPECT_EQ(take_exception(e), "");
  // The game was stopped above; leaving the handle in the list would make TearDown stop it a
  // second time.
  started.clear();
  auto calls = control.calls();
  EXPECT_THAT(calls, Contains("getGGtype()"));
  EXPECT_THAT(calls, Contains("showBanner()"));
}

// The stop arrives from Java while the game's own code is still on the stack. The frame must
// therefore finish first and then report false, without an exception.
TEST_F(JniGame, AStopFromAHostCallDuringAFrameTakesEffectWhenTheFrameEnds) {
  control.set_activity(true);
  jlong handle = start({"--headless", "--data-dir", data.path()});
  ASSERT_NE(handle, 0);
  // Arranged after start() because the handle is needed for it; the call it waits for comes only
  // with the first frame.
  control.stop_game_on("showBanner", handle);  // asked for in the first frame
  EXPECT_EQ(frames_until_false(handle), 1);
  EXPECT_EQ(take_exception(e), "");
  started.clear();
  EXPECT_THAT(control.calls(), Contains("showBanner()"));

  // The handle is gone for good; the VM goes on.
  frame(handle, 0.02f);
  EXPECT_THAT(take_exception(e), HasSubstr("IllegalStateException: game " + std::to_string(handle) + " was stopped"));
  stop(handle);
  EXPECT_THAT(take_exception(e), HasSubstr("was stopped"));

  // And a new game can start.
  control.reset();
  // reset() comes first, so the activity is set again for the second game.
  control.set_activity(true);
  jlong next = start({"--headless", "--data-dir", data.path()});
  ASSERT_EQ(take_exception(e), "");
  // Handles are not reused right away, so an old one cannot drive the new game by accident.
  EXPECT_NE(next, handle);
  EXPECT_TRUE(frame(next, 0.02f));
}

TEST_F(JniGame, EveryEntryPointTurnsAStaleOrUnknownGameIntoAJavaException) {
  control.set_activity(true);
  jlong handle = start_demo();
  ASSERT_NE(handle, 0);
  stop(handle);
  ASSERT_EQ(take_exception(e), "");
  started.clear();
  std::string stopped = "IllegalStateException: game " + std::to_string(handle) + " was stopped";
  for (jlong h : {handle, jlong(0), jlong(-7), jlong(0x7fff0000)}) {
    std::string expected = h == handle ? stopped : "IllegalArgumentException: no game " + std::to_string(h);
    frame(h, 0.02f);
    EXPECT_THAT(take_exception(e), HasSubstr(expected)) << "frame " << h;
    pointer(h, 0, {1, 1});
    EXPECT_THAT(take_exception(e), HasSubstr(expected)) << "pointer " << h;
    message(h, "ADManager", "onVideoComplete");
    EXPECT_THAT(take_exception(e), HasSubstr(expected)) << "message " << h;
    back(h);
    EXPECT_THAT(take_exception(e), HasSubstr(expected)) << "back " << h;
    stop(h);
    EXPECT_THAT(take_exception(e), HasSubstr(expected)) << "stop " << h;
  }
}

// Bad input is refused at the entry point and leaves the game running. The nested frame is refused
// inside the Java host's own call, so its exception is recorded there.
TEST_F(JniGame, BadPointerInputAndAFrameInsideAFrameAreJavaExceptions) {
  control.set_activity(true);
  jlong handle = start_demo();
  ASSERT_NE(handle, 0);
  pointer(handle, 3, {1, 1});
  EXPECT_THAT(take_exception(e), HasSubstr("IllegalArgumentException: pointer action 3"));
  // A position that is not a number would fail every comparison in hit testing, so it is turned
  // away with its own message.
  pointer(handle, 0, {std::nanf(""), 1});
  EXPECT_THAT(take_exception(e), HasSubstr("IllegalArgumentException: pointer position"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));  // laid out
  // When "more" reaches the Java host, the host calls frame() for the same game, which is then
  // still inside a frame.
  control.frame_game_on("more", handle);
  click(handle, demo_button("more"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame(handle, 1.0f / 60));
  // The inner exception was caught on the Java side; nothing may leak out of the outer frames,
  // which keep returning true.
  EXPECT_EQ(take_exception(e), "");
  EXPECT_THAT(control.calls(),
              Contains(HasSubstr("frame() threw java.lang.IllegalStateException: frame() called while a frame")));
}

TEST_F(JniGame, FrameReturnsFalseOnceTheGameAsksToExit) {
  control.set_activity(true);
  jlong handle = start_demo();
  ASSERT_NE(handle, 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));  // laid out
  click(handle, demo_button("exitgame"));
  // This one frame handles the press and the release, passes exitGame to the host and already
  // reports the end.
  EXPECT_FALSE(frame(handle, 1.0f / 60));
  EXPECT_EQ(take_exception(e), "");
  EXPECT_THAT(control.calls(), Contains("exitGame()"));
}

// Only one game can run in a process at a time. The refusal must not harm the running game, and
// stopping that game makes room again.
TEST_F(JniGame, ASecondStartWhileAGameRunsIsRefused) {
  control.set_activity(true);
  jlong first = start_demo();
  ASSERT_NE(first, 0);
  ASSERT_EQ(take_exception(e), "");
  jlong second = start_demo();
  EXPECT_EQ(second, 0);
  EXPECT_THAT(take_exception(e), HasSubstr("IllegalStateException: a game is running in this process"));
  EXPECT_TRUE(frame(first, 0.02f));  // the first is untouched
  stop(first);
  // Takes out the stopped first game before the third start adds its own handle.
  started.clear();
  jlong third = start_demo();
  EXPECT_EQ(take_exception(e), "");
  EXPECT_NE(third, 0);
}

TEST_F(JniGame, PointerInputDuringAFrameIsSeenFromTheNextFrame) {
  control.set_activity(true);
  jlong handle = start_demo();
  ASSERT_NE(handle, 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));  // laid out
  // The "More games" click reaches the host while the frame handles its input; the host then
  // clicks "Hide banner", which the game must not lose.
  control.click_game_on("more", handle, demo_button("hideBanner").x, demo_button("hideBanner").y);
  click(handle, demo_button("more"));
  // Three frames leave room for the first click, the one queued by the host during it, and the
  // call that follows.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame(handle, 1.0f / 60));
  EXPECT_EQ(take_exception(e), "");
  auto calls = control.calls();
  auto more = std::find(calls.begin(), calls.end(), "more()");
  ASSERT_NE(more, calls.end());
  // Only the calls from "more()" onwards are searched, so a hideBanner made earlier would not
  // count.
  EXPECT_THAT(std::vector<std::string>(more, calls.end()), Contains("hideBanner()"));

  // From another thread too: queued, and handed to the game by its own frames.
  engine::Vec2 exit_at = demo_button("exitgame");
  // A JNIEnv belongs to one thread, so this one attaches itself and looks the class up again: the
  // fixture's `game` is a local reference of another thread. Method ids may be shared between
  // threads.
  std::thread other([&] {
    JNIEnv* mine = nullptr;
    vm->AttachCurrentThread(reinterpret_cast<void**>(&mine), nullptr);
    jclass cls = mine->FindClass("com/cubepaint/host/CubepaintGame");
    mine->CallStaticVoidMethod(cls, pointer_id, handle, jint(0), exit_at.x, exit_at.y);
    expect_no_exception(mine);
    mine->CallStaticVoidMethod(cls, pointer_id, handle, jint(2), exit_at.x, exit_at.y);
    expect_no_exception(mine);
    // An attached thread must detach before it ends.
    vm->DetachCurrentThread();
  });
  // Joining first makes sure that both pointer events are queued before the next frame takes them.
  other.join();
  EXPECT_FALSE(frame(handle, 1.0f / 60));
  EXPECT_THAT(control.calls(), Contains("exitGame()"));
}

// Java threads post messages and pointer input while the game's thread runs frames: every
// message reaches the game once, and a click posted during the frames lands (the race
// detector's build, scripts/tsan.sh, runs this too).
TEST_F(JniGame, MessagesAndPointerInputPostedWhileFramesRunAllArrive) {
  control.set_activity(true);
  std::string log = data / "game.log";
  jlong handle = start_demo({"--log", log});
  ASSERT_NE(handle, 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));  // laid out
  const engine::Vec2 exit_at = demo_button("exitgame");
  constexpr int kSenders = 3, kEach = 200;
  std::atomic<int> busy{kSenders + 1};
  // Runs `post` on a thread attached to the VM; a call the game refuses for now (a full queue)
  // is tried again.
  auto java_thread = [&](std::function<void(JNIEnv*, jclass)> post) {
    return std::thread([&, post] {
      JNIEnv* mine = nullptr;
      vm->AttachCurrentThread(reinterpret_cast<void**>(&mine), nullptr);
      post(mine, mine->FindClass("com/cubepaint/host/CubepaintGame"));
      --busy;
      vm->DetachCurrentThread();
    });
  };
  auto until_taken = [](JNIEnv* mine, const std::function<void()>& call) {
    for (int tries = 0; tries < 10000; ++tries) {
      call();
      if (!mine->ExceptionCheck()) return;
      mine->ExceptionClear();
      std::this_thread::yield();
    }
    ADD_FAILURE() << "a call from a Java thread was refused 10000 times";
  };
  std::vector<std::thread> threads;
  for (int s = 0; s < kSenders; ++s)
    threads.push_back(java_thread([&, s](JNIEnv* mine, jclass cls) {
      for (int i = 0; i < kEach; ++i) {
        jstring object = platform::to_jstring(mine, "ADManager");
        jstring method = platform::to_jstring(mine, "probe" + std::to_string(s) + "_" + std::to_string(i));
        until_taken(mine, [&] { mine->CallStaticVoidMethod(cls, message_id, handle, object, method, nullptr); });
        mine->DeleteLocalRef(object);
        mine->DeleteLocalRef(method);
      }
    }));
  threads.push_back(java_thread([&](JNIEnv* mine, jclass cls) {
    // Presses, moves and releases on the panel's empty bottom edge, where nothing takes them.
    for (int i = 0; i < 10 * kEach; ++i) {
      const jint action = jint(i % 4 == 3 ? 2 : std::min(i % 4, 1));
      until_taken(mine, [&] { mine->CallStaticVoidMethod(cls, pointer_id, handle, action, float(i % 300), 715.0f); });
    }
  }));
  for (int frames = 0; busy > 0; ++frames) {
    ASSERT_LT(frames, 20000) << "the Java threads did not finish";
    ASSERT_TRUE(frame(handle, 1.0f / 60));
  }
  for (auto& t : threads) t.join();
  threads.clear();
  EXPECT_EQ(take_exception(e), "");
  // A frame may hand out only so many messages: the rest come in the next ones.
  auto delivered = [&] {
    std::string logged = testing_support::read_file(log);
    size_t n = 0;
    for (size_t at = logged.find("\tmessage 'probe"); at != std::string::npos; at = logged.find("\tmessage 'probe", at + 1)) ++n;
    return n;
  };
  for (int frames = 0; delivered() < size_t(kSenders * kEach); ++frames) {
    ASSERT_LT(frames, 2000) << delivered() << " of " << kSenders * kEach << " messages arrived";
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));
  }
  // The panel hides its buttons from 2 s to 4 s of game time; how many frames the senders took
  // depends on the machine's load, so go past that before the click.
  for (int i = 0; i < 260; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));
  // The exit button's click from another thread, while frames run.
  busy = 1;
  threads.push_back(java_thread([&](JNIEnv* mine, jclass cls) {
    for (jint action : {0, 2}) until_taken(mine, [&] { mine->CallStaticVoidMethod(cls, pointer_id, handle, action, exit_at.x, exit_at.y); });
  }));
  EXPECT_LE(frames_until_false(handle, 20000), 20000);
  threads.back().join();
  EXPECT_THAT(control.calls(), Contains("exitGame()"));
  stop(handle);
  started.clear();
  std::string logged = testing_support::read_file(log);
  for (int s = 0; s < kSenders; ++s)
    for (int i = 0; i < kEach; ++i) {
      std::string line = "message 'probe" + std::to_string(s) + "_" + std::to_string(i) + "' to 'ADManager' dropped";
      ASSERT_EQ(logged.find(line), logged.rfind(line)) << line;
      ASSERT_NE(logged.find(line), std::string::npos) << line;
    }
}

// The phone's back key takes the desktop's Escape steps: on the level panel it asks "Quit?"; a
// second press answers no. Presses are steps one a frame, from the next frame on.
TEST_F(JniGame, TheBackKeyGoesBackOneStepAsEscapeDoes) {
  control.set_activity(true);
  for (int presses : {1, 2}) {
    SCOPED_TRACE(presses);
    std::string dump = data / ("scene" + std::to_string(presses) + ".json");
    jlong handle = start({"--headless", "--size", "1280x720", "--data-dir", data.path(), "--dump", dump});
    ASSERT_NE(handle, 0);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(frame(handle, 0.1f));  // the loading cover has gone
    for (int i = 0; i < presses; ++i) back(handle);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60)) << "no quitting without a yes";
    ASSERT_EQ(take_exception(e), "");
    stop(handle);
    started.clear();
    auto scene = nlohmann::json::parse(testing_support::read_file(dump), nullptr, false);
    auto active = [&](const std::string& path) {
      for (const auto& o : scene["objects"])
        if (o["path"] == path) return o.value("active", false);
      return false;
    };
    EXPECT_EQ(active("Canvas/QuitDialog"), presses == 1);
    EXPECT_TRUE(active("Canvas/LevelsPanel"));
  }
  EXPECT_THAT(control.calls(), Not(Contains("exitGame()")));
}

// CubepaintGame.message refuses too when the game's queue is full, and the game goes on.
TEST_F(JniGame, AFloodOfMessagesIsRefusedOnceTheQueueIsFullAndTheQueuedOnesAllArrive) {
  const std::string log_file = data.path() + "/game.log";
  jlong h = start_demo({"--log", log_file});
  ASSERT_NE(h, 0);
  ASSERT_TRUE(frame(h, 1.0f / 60));
  e->PushLocalFrame(16);
  jstring object = platform::to_jstring(e, "ADManager"), method = platform::to_jstring(e, "onVideoClose");
  std::vector<std::string> refusals;
  for (size_t i = 0; i < engine::kMaxQueuedMessages + 3; ++i) {
    e->CallStaticVoidMethod(game, message_id, h, object, method, nullptr);
    if (e->ExceptionCheck()) refusals.push_back(take_exception(e));
  }
  e->PopLocalFrame(nullptr);
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_THAT(refusals[0], HasSubstr("java.lang.IllegalStateException: cubepaint: message refused"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(frame(h, 1.0f / 60));
  stop(h);
  started.clear();
  std::string text = testing_support::read_file(log_file);
  size_t closes = 0;
  for (size_t at = text.find("==onVideoClose=="); at != std::string::npos; at = text.find("==onVideoClose==", at + 1)) ++closes;
  EXPECT_EQ(closes, engine::kMaxQueuedMessages);
  EXPECT_THAT(text, HasSubstr("3 host messages refused: the queue was full"));
}

// The log holds the engine's own lines, and the host log has one record for each crossing to Java.
// No answer is set for getGGtype, so the Java host's default of 1 is the recorded result.
TEST_F(JniGame, TheEngineLogAndTheHostLogAreWrittenAsOnTheDesktop) {
  control.set_activity(true);
  std::string log = data / "game.log", host_log = data / "host.jsonl";
  jlong handle = start({"--headless", "--data-dir", data.path(), "--log", log, "--host-log", host_log});
  ASSERT_NE(handle, 0);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));
  // The files are read only after the game has stopped and can write no more to them.
  stop(handle);
  started.clear();
  std::string logged = testing_support::read_file(log);
  EXPECT_THAT(logged, HasSubstr("\t==showBanner==\n"));
  std::string crossings = testing_support::read_file(host_log);
  EXPECT_THAT(crossings, HasSubstr(R"("kind":"query","method":"getGGtype","result":1)"));
  EXPECT_THAT(crossings, HasSubstr(R"("kind":"call","class":"com.game.common.CorvexMainActivity","method":"showBanner")"));
}

// No game comes into being, so the handle is 0 and the message names the option that was not
// understood.
TEST_F(JniGame, BadOptionsAreAnIllegalArgumentException) {
  jlong handle = start({"--no-such-option"});
  EXPECT_EQ(handle, 0);
  EXPECT_THAT(take_exception(e), ::testing::HasSubstr("IllegalArgumentException: unknown option '--no-such-option'"));
}

// These options are known to the parser but have no use where Java drives the frames and answers
// the queries. They must be refused with their name, not quietly ignored.
TEST_F(JniGame, OptionsThatMeanNothingInsideAJavaHostAreRefusedByName) {
  control.set_activity(true);
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "3"},      {"--max-fps", "30"},         {"--simulate", "1"},       {"--dt", "0.02"},
      {"--script", data / "s.txt"}, {"--autoplay"},        {"--level", "2"},          {"--dev"},
      {"--screenshot", data / "a.png"}, {"--frame-log", data / "f.txt"}, {"--ggtype", "2"}, {"--language", "1"},
      {"--no-fill"},          {"--export-texts"},          {"--help"},
  };
  for (const auto& words : cases) {
    std::vector<std::string> args{"--headless", "--data-dir", data.path()};
    // The valid words stand first, so the refusal is due to the added option alone.
    args.insert(args.end(), words.begin(), words.end());
    EXPECT_EQ(start(args), 0) << words[0];
    // Taking the exception also clears it, which the JNI calls of the next round need.
    EXPECT_THAT(take_exception(e), HasSubstr("IllegalArgumentException: " + words[0] + " is not taken inside a Java host"));
  }
  // The refusal must come before any option is carried out, so no output file may exist.
  EXPECT_FALSE(std::filesystem::exists(data / "a.png") || std::filesystem::exists(data / "f.txt"));
}

TEST_F(JniGame, TheSceneDumpIsWrittenWhenTheGameStops) {
  control.set_activity(true);
  std::string dump = data / "scene.json";
  jlong handle = start_demo({"--dump", dump});
  ASSERT_NE(handle, 0);
  ASSERT_EQ(take_exception(e), "");
  // A few frames build and lay out the panel, so that there is a scene to write.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(handle, 1.0f / 60));
  // While the game runs there is no file yet; stop() writes it.
  EXPECT_FALSE(std::filesystem::exists(dump));
  stop(handle);
  started.clear();
  // The path of one button of the panel shows that the dump holds the scene as it was, not one
  // already taken down.
  EXPECT_THAT(testing_support::read_file(dump), HasSubstr("\"Canvas/menu/showInsert\""));
}

#endif

}  // namespace
}  // namespace jnitest
