// JniHost against a real Java VM and the Java host classes in host/java.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <thread>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"
#include "platform/jni/jni_host.h"
#include "tests/platform/jni_vm.h"

namespace jnitest {
namespace {

using engine::HostArg;
using engine::HostError;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Exercises a JniHost against the live VM in both directions: static calls and integer queries go
// from C++ into the Java host class, and string messages come back from Java into a World.
// HostControl scripts the Java side with answers, exceptions and replies, and returns its call
// log, which the tests compare with expected text. A message from Java is queued first and reaches
// a Receiver in a later world.step. One VM serves the whole process, so the recorder's state
// outlives a test; constructing a HostControl resets it.
constexpr const char* kHost = "com.game.common.CorvexMainActivity";

// Records what the world delivers: every argument in order, but only the thread of the latest
// call. Nothing here is locked, so the tests read it on the thread that steps the world.
struct Receiver : engine::ComponentOf<Receiver> {
  std::vector<engine::MethodArg> got;
  std::thread::id thread;
  void onVideoComplete(const engine::MethodArg& arg) {
    got.push_back(arg);
    thread = std::this_thread::get_id();
  }
  // The table is static because the returned span doesn't own its elements; a plain local array
  // would be gone once this returns. The string must equal the method name the Java side puts in
  // its messages.
  std::span<const engine::Method> methods() const override {
    static const engine::Method table[] = {engine::host_callback("onVideoComplete", &Receiver::onVideoComplete)};
    return table;
  }
};

// Member order matters: `control` resets the recorder before the host exists, and `host`, declared
// last, is destroyed first, while the world it refers to is still alive.
class JniHostTest : public ::testing::Test {
 protected:
  engine::World world;
  HostControl control;
  platform::JniHost host{vm, world};
};

TEST_F(JniHostTest, StaticCallsReachTheHostClassWithTheirArguments) {
  using S = std::optional<std::string>;
  // The argument list alone tells a call its Java parameter types, so each row uses the exact
  // HostArg kind. An empty optional must arrive as Java null and is logged as "null", while S("")
  // must arrive as an empty string and is logged as nothing between the parentheses. The emoji
  // lies beyond U+FFFF, where JNI's modified UTF-8 differs from plain UTF-8.
  struct Case {
    const char* method;
    std::vector<HostArg> args;
    const char* recorded;
  } cases[] = {
      {"showBanner", {}, "showBanner()"},
      {"hideBanner", {}, "hideBanner()"},
      {"showInsert", {}, "showInsert()"},
      {"FullScreenVideo", {}, "FullScreenVideo()"},
      {"showVideo", {}, "showVideo()"},
      {"hideNative", {}, "hideNative()"},
      {"showNativeImage_self", {}, "showNativeImage_self()"},
      {"nativeImageBtnClicked_self", {}, "nativeImageBtnClicked_self()"},
      {"enterVivoGameCenter", {}, "enterVivoGameCenter()"},
      {"yszc", {}, "yszc()"},
      {"more", {}, "more()"},
      {"exitGame", {}, "exitGame()"},
      {"showInsertIdIndex", {INT32_MIN}, "showInsertIdIndex(-2147483648)"},
      {"showInsertId", {S("insert-2")}, "showInsertId(insert-2)"},
      {"showInsertId", {S()}, "showInsertId(null)"},
      {"showInsertSzie", {INT32_MAX}, "showInsertSzie(2147483647)"},
      {"showNative", {10, -20, 300}, "showNative(10,-20,300)"},
      {"showNativeImage_selfId", {S("id"), S(), S("按钮"), 4}, "showNativeImage_selfId(id,null,按钮,4)"},
      {"onEvent", {S("")}, "onEvent()"},
      {"androidToast", {S("奖励 🎉")}, "androidToast(奖励 🎉)"},
      {"slts", {12, S("适龄提示")}, "slts(12,适龄提示)"},
  };
  std::vector<std::string> expected;
  for (auto& c : cases) {
    EXPECT_NO_THROW(host.call_static(kHost, c.method, c.args)) << c.method;
    // Pushed even when the call threw, so a failed row also shows up as a difference in the log
    // comparison, which checks order as well as content.
    expected.push_back(c.recorded);
  }
  EXPECT_EQ(control.calls(), expected);
}

TEST_F(JniHostTest, AThrowingHostMethodIsAHostErrorWithTheJavaMessageAndTheVmGoesOn) {
  control.throw_for("showInsert");
  try {
    host.call_static(kHost, "showInsert", {});
    ADD_FAILURE() << "no HostError";
  } catch (const HostError& e) {
    EXPECT_THAT(e.what(), HasSubstr("java.lang.IllegalStateException: host method showInsert failed on request"));
  }
  // With an exception still pending, most further JNI calls are not allowed, so the host has to
  // clear it before it throws the C++ error.
  EXPECT_FALSE(env()->ExceptionCheck());
  host.call_static(kHost, "showBanner", {});
  // The failing call is in the log too: it reached the Java method, which recorded it and then
  // threw.
  EXPECT_THAT(control.calls(), ElementsAre("showInsert()", "showBanner()"));
}

// A Java exception's text is the host's: it reaches the log through the error, so it comes
// printable and cut.
TEST_F(JniHostTest, AJavaExceptionsTextIsPrintableAndCut) {
  // 214 bytes: 14 of terminal control sequences, then 200 letters. loadLibrary repeats the name in
  // its error message, which puts these bytes into a Java exception's text.
  const std::string name = "\x1b]0;pwned\x07\x1b[2J" + std::string(200, 'a');
  try {
    host.call_static("java.lang.System", "loadLibrary", std::vector<HostArg>{std::optional<std::string>(name)});
    ADD_FAILURE() << "no HostError";
  } catch (const HostError& e) {
    const std::string what = e.what();
    EXPECT_THAT(what, HasSubstr("java.lang.UnsatisfiedLinkError"));
    EXPECT_THAT(what, HasSubstr("\\x1b]0;pwned\\x07\\x1b[2Jaaa"));
    EXPECT_THAT(what, HasSubstr("more bytes)"));
    EXPECT_LT(what.size(), 600u);
    // The cast is needed where char is signed: bytes of 0x80 and above would be negative there and
    // fail the comparison.
    for (char c : what) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  }
  EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(JniHostTest, MissingClassesMethodsAndBadNamesAreHostErrors) {
  // The lookup signature comes from the arguments: {1} makes showBanner search for (I)V, and {7}
  // makes showInsertId search for an int version although it takes a string. Either way the result
  // is an error, not a conversion.
  struct Case {
    const char* class_name;
    const char* method;
    std::vector<HostArg> args;
    const char* message;
  } cases[] = {
      {"com.game.common.NoSuchActivity", "showBanner", {}, "java.lang.NoClassDefFoundError"},
      {kHost, "showBanners", {}, "java.lang.NoSuchMethodError"},
      {kHost, "showBanner", {1}, "showBanner(I)V not found"},
      {kHost, "showInsertId", {7}, "java.lang.NoSuchMethodError"},
      {kHost, "getGGtype", {}, "java.lang.NoSuchMethodError"},  // an instance method
      {kHost, "show(Banner", {}, "not a method name"},
      {kHost, "", {}, "not a method name"},
      {"com/game;common", "showBanner", {}, "not a class name"},
      {"", "showBanner", {}, "not a class name"},
  };
  for (auto& c : cases) {
    try {
      host.call_static(c.class_name, c.method, c.args);
      ADD_FAILURE() << c.class_name << "." << c.method << ": no HostError";
    } catch (const HostError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.class_name << "." << c.method;
    }
    EXPECT_FALSE(env()->ExceptionCheck());
  }
  // No row may have got as far as running a Java method; the call after it shows that the host
  // still works after all these failures.
  EXPECT_TRUE(control.calls().empty());
  host.call_static(kHost, "more", {});
  EXPECT_THAT(control.calls(), ElementsAre("more()"));
}

TEST_F(JniHostTest, QueriesAskTheCurrentActivity) {
  control.set_activity(true);
  control.answer("getGGtype", 3);
  control.answer("getLanguageType", -1);
  EXPECT_EQ(host.query_int("getGGtype"), 3);
  EXPECT_EQ(host.query_int("getLanguageType"), -1);
  // Asked a second time with a new answer, so a cached value would fail here. Like -1 above, 0 has
  // to come through as an ordinary result, not as a sign of failure.
  control.answer("getGGtype", 0);
  EXPECT_EQ(host.query_int("getGGtype"), 0);
  EXPECT_THAT(control.calls(), ElementsAre("getGGtype()", "getLanguageType()", "getGGtype()"));
}

TEST_F(JniHostTest, FailingQueriesAreHostErrors) {
  control.set_activity(true);
  control.throw_for("getGGtype");
  EXPECT_THAT([&] { host.query_int("getGGtype"); },
              ::testing::ThrowsMessage<HostError>(HasSubstr("host query getGGtype failed on request")));
  EXPECT_THAT([&] { host.query_int("getNothing"); },
              ::testing::ThrowsMessage<HostError>(HasSubstr("NoSuchMethodError")));
  // No answer was set for this method, so 2 is the Java side's own default.
  EXPECT_EQ(host.query_int("getLanguageType"), 2);  // the VM goes on
  control.set_activity(false);
  EXPECT_THAT([&] { host.query_int("getLanguageType"); },
              ::testing::ThrowsMessage<HostError>(HasSubstr("currentActivity is null")));
  EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(JniHostTest, RepliesFromAnotherJavaThreadArriveOnTheMainThreadAtTheNextStep) {
  auto& receiver = world.create("ADManager").add<Receiver>();
  control.reply_to("showVideo", "ADManager", "onVideoComplete", "reward");
  control.reply_to("FullScreenVideo", "ADManager", "onVideoComplete", std::nullopt);
  // Each reply comes from its own Java thread; waiting for the first makes the order defined.
  host.call_static(kHost, "showVideo", {});
  control.join_replies();
  host.call_static(kHost, "FullScreenVideo", {});
  control.join_replies();
  // Both Java threads have finished by now, so an empty list shows that posting only queues and
  // that delivery waits for the step.
  EXPECT_TRUE(receiver.got.empty());
  world.step(0.02f);
  // A Java null argument arrives as nullopt, distinct from an empty string.
  EXPECT_THAT(receiver.got, ElementsAre(engine::MethodArg("reward"), std::nullopt));
  EXPECT_EQ(receiver.thread, std::this_thread::get_id());
}

TEST_F(JniHostTest, CallsFromAThreadNotAttachedToTheVmAttachFirst) {
  control.set_activity(true);
  int answer = 0;
  std::thread worker([&] {
    JNIEnv* unused = nullptr;
    // Checks the precondition: a fresh std::thread has no JNIEnv, so the calls below can only
    // succeed if the host attaches it.
    EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&unused), JNI_VERSION_1_6), JNI_EDETACHED);
    host.call_static(kHost, "onEvent", std::vector<HostArg>{std::optional<std::string>("from a worker")});
    answer = host.query_int("getLanguageType");
  });
  // Joining also makes `answer` readable here without a lock.
  worker.join();
  EXPECT_EQ(answer, 2);
  EXPECT_THAT(control.calls(), ElementsAre("onEvent(from a worker)", "getLanguageType()"));
}

TEST_F(JniHostTest, MessagesGoToTheLatestHostAndStopWhenItIsGone) {
  engine::World other;
  auto& old_receiver = world.create("ADManager").add<Receiver>();
  auto& new_receiver = other.create("ADManager").add<Receiver>();
  control.reply_to("showVideo", "ADManager", "onVideoComplete", "1");
  {
    // Constructing `newer` takes the messages over from `host`. Its destruction doesn't hand them
    // back, so the second showVideo still runs in Java but its reply reaches neither world.
    platform::JniHost newer(vm, other);
    newer.call_static(kHost, "showVideo", {});
    // Has to come before the scope ends, so that the reply is queued in `other` while `newer`
    // still exists. It is delivered by the later step, after that host is gone.
    control.join_replies();
  }
  host.call_static(kHost, "showVideo", {});  // no host listens now
  control.join_replies();
  world.step(0.02f);
  other.step(0.02f);
  EXPECT_TRUE(old_receiver.got.empty());
  EXPECT_THAT(new_receiver.got, ElementsAre(engine::MethodArg("1")));
}

// A Java host that floods the game: the full queue refuses with an exception, what it queued
// arrives over the next frames, in order and complete.
TEST_F(JniHostTest, AFloodOfMessagesFromJavaIsRefusedOnceTheQueueIsFullAndNoneQueuedIsLost) {
  auto& receiver = world.create("ADManager").add<Receiver>();
  JNIEnv* e = env();
  // Room for the references made below: the class, two strings, and for each of the 5 refusals a
  // class and a message string that stay until the frame is popped, 13 in all, plus the exception
  // being handled.
  e->PushLocalFrame(16);
  jclass player = e->FindClass("com/cubepaint/host/CubepaintPlayer");
  jmethodID post = e->GetStaticMethodID(player, "postMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  jstring object = platform::to_jstring(e, "ADManager"), method = platform::to_jstring(e, "onVideoComplete");
  size_t refused = 0;
  std::string why;
  // No step runs inside the loop, so nothing drains the queue: the first kMaxQueuedMessages posts
  // fit and exactly the last 5 are refused.
  for (size_t i = 0; i < engine::kMaxQueuedMessages + 5; ++i) {
    e->CallStaticVoidMethod(player, post, object, method, nullptr);
    if (jthrowable thrown = e->ExceptionOccurred()) {
      // Must come before the toString lookup, since those JNI calls may not be made with an
      // exception pending. `thrown` stays valid as a local reference.
      e->ExceptionClear();
      ++refused;
      jmethodID to_string = e->GetMethodID(e->GetObjectClass(thrown), "toString", "()Ljava/lang/String;");
      why = platform::from_jstring(e, static_cast<jstring>(e->CallObjectMethod(thrown, to_string)));
      e->DeleteLocalRef(thrown);
    }
  }
  e->PopLocalFrame(nullptr);
  EXPECT_EQ(refused, 5u);
  EXPECT_EQ(why, std::string("java.lang.IllegalStateException: ") + platform::kMessageQueueFull);
  world.step(0.02f);
  EXPECT_EQ(receiver.got.size(), engine::kMessagesPerFrame);
  // Together with the step above this makes 21 frames, enough as long as kMaxQueuedMessages is at
  // most 21 times kMessagesPerFrame.
  for (int i = 0; i < 20; ++i) world.step(0.02f);
  EXPECT_EQ(receiver.got.size(), engine::kMaxQueuedMessages);
}

// The test's VM as seen from a thread that can no longer reach it (as while the VM shuts down):
// no environment, and attaching fails. Otherwise it is the real VM.
class UnreachableVm {
 public:
  // A JavaVM in C++ is a struct that calls through its `functions` pointer, so a copied table with
  // two entries replaced is enough to intercept them. `view_` points into this same object, which
  // therefore must not be copied or moved.
  UnreachableVm() {
    table_ = *vm->functions;
    table_.GetEnv = &get_env;
    table_.AttachCurrentThreadAsDaemon = &attach;
    view_.functions = &table_;
  }
  JavaVM* get() { return &view_; }
  // Static because the table holds plain function pointers, which can't carry an instance. All
  // instances share it, so a test has to set it back to false.
  static inline std::atomic<bool> unreachable{false};

 private:
  static jint JNICALL get_env(JavaVM*, void** e, jint version) {
    if (unreachable) {
      *e = nullptr;
      return JNI_EDETACHED;
    }
    return vm->GetEnv(e, version);
  }
  static jint JNICALL attach(JavaVM*, void** e, void* args) {
    return unreachable ? JNI_ERR : vm->AttachCurrentThreadAsDaemon(e, args);
  }
  JNIInvokeInterface_ table_;
  JavaVM view_;
};

TEST(JniHostTeardown, AHostDestroyedWhereTheVmCantBeReachedGetsNoMoreMessages) {
  HostControl control;
  UnreachableVm unreachable_vm;
  engine::World world;
  auto& receiver = world.create("ADManager").add<Receiver>();
  // Held by pointer so that the destructor runs exactly while the VM is unreachable; construction
  // before that still needs the real VM.
  auto host = std::make_unique<platform::JniHost>(unreachable_vm.get(), world);
  UnreachableVm::unreachable = true;
  host.reset();  // can't clear CubepaintPlayer.messageTarget from here
  UnreachableVm::unreachable = false;
  // A message from Java now finds no host instead of the freed one.
  JNIEnv* e = env();
  e->PushLocalFrame(8);
  jclass player = e->FindClass("com/cubepaint/host/CubepaintPlayer");
  jmethodID post = e->GetStaticMethodID(player, "postMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  e->CallStaticVoidMethod(player, post, platform::to_jstring(e, "ADManager"), platform::to_jstring(e, "onVideoComplete"),
                          nullptr);
  // A message that finds no host is dropped quietly: Java gets no exception, unlike with a full
  // queue.
  expect_no_exception(e);
  e->PopLocalFrame(nullptr);
  world.step(0.02f);
  EXPECT_TRUE(receiver.got.empty());
}

// The player class is looked up in the constructor, so a wrong name fails there and not at the
// first message. The failed lookup must not leave its Java exception pending.
TEST(JniHostSetup, AMissingPlayerClassIsAHostError) {
  HostControl control;
  engine::World world;
  EXPECT_THAT([&] { platform::JniHost host(vm, world, {.player_class = "com.cubepaint.host.NoPlayer"}); },
              ::testing::ThrowsMessage<HostError>(HasSubstr("player class com.cubepaint.host.NoPlayer not found")));
  EXPECT_FALSE(env()->ExceptionCheck());
}

}  // namespace
}  // namespace jnitest
