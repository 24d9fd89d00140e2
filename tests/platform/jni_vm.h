#pragma once
// The one Java VM of the JNI test executable (a process can create only one), created by a
// gtest environment before the first test, with the host jar on its class path; and the test
// controls of the Java host class (com.game.common.CorvexMainActivity), which live in
// com.cubepaint.host.HostRecorder.
#include <gtest/gtest.h>
#include <jni.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/jni/jni_strings.h"

namespace jnitest {

inline JavaVM* vm = nullptr;

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string class_path = std::string("-Djava.class.path=") + CUBEPAINT_HOST_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>(class_path.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = jint(std::size(options));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
  }
  // The VM stays until the process ends: a destroyed VM can't be created again.
};

inline ::testing::Environment* const jvm_environment =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

inline JNIEnv* env() {
  JNIEnv* e = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK)
    vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
  return e;
}

// Fails the test when a Java exception is pending, and clears it.
inline void expect_no_exception(JNIEnv* e) {
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
    ADD_FAILURE() << "a Java exception is pending";
  }
}

// Static controls of the Java host class. Every call runs in its own local frame.
class HostControl {
  static constexpr const char* kRecorder = "com/cubepaint/host/HostRecorder";

 public:
  HostControl() { reset(); }
  // Forgets calls, failures, replies, reentries and answers.
  void reset() { call("reset", "()V"); }

  std::vector<std::string> calls() {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jclass cls = e->FindClass(kRecorder);
    jmethodID id = e->GetStaticMethodID(cls, "callLog", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, id));
    expect_no_exception(e);
    std::string log = platform::from_jstring(e, text);
    e->PopLocalFrame(nullptr);
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void throw_for(const std::string& method) { call("throwFor", "(Ljava/lang/String;)V", {method}); }
  void reply_to(const std::string& method, const std::string& object, const std::string& reply,
                std::optional<std::string> arg) {
    call("replyTo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {method, object, reply, arg});
  }
  void answer(const std::string& method, int value) {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jclass cls = e->FindClass(kRecorder);
    jmethodID id = e->GetStaticMethodID(cls, "answer", "(Ljava/lang/String;I)V");
    e->CallStaticVoidMethod(cls, id, platform::to_jstring(e, method), jint(value));
    expect_no_exception(e);
    e->PopLocalFrame(nullptr);
  }
  void join_replies() { call("joinReplies", "()V"); }
  // From inside each call of `method`, the host stops `game`, clicks it at (x, y) or runs a frame.
  void stop_game_on(const std::string& method, jlong game) { drive("stopGameOn", "(Ljava/lang/String;J)V", method, game); }
  void click_game_on(const std::string& method, jlong game, float x, float y) {
    drive("clickGameOn", "(Ljava/lang/String;JFF)V", method, game, x, y);
  }
  void frame_game_on(const std::string& method, jlong game) { drive("frameGameOn", "(Ljava/lang/String;J)V", method, game); }

  // Sets CubepaintPlayer.currentActivity to a new host activity, or to null.
  void set_activity(bool present) {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jclass host = e->FindClass("com/game/common/CorvexMainActivity");
    jobject activity = present ? e->NewObject(host, e->GetMethodID(host, "<init>", "()V")) : nullptr;
    jclass player = e->FindClass("com/cubepaint/host/CubepaintPlayer");
    e->SetStaticObjectField(player, e->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;"),
                            activity);
    expect_no_exception(e);
    e->PopLocalFrame(nullptr);
  }

 private:
  void drive(const char* name, const char* signature, const std::string& method, jlong game, float x = 0,
             float y = 0) {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jclass cls = e->FindClass(kRecorder);
    jmethodID id = e->GetStaticMethodID(cls, name, signature);
    ASSERT_NE(id, nullptr) << name;
    jvalue values[4];
    values[0].l = platform::to_jstring(e, method);
    values[1].j = game;
    values[2].f = x;
    values[3].f = y;
    e->CallStaticVoidMethodA(cls, id, values);
    expect_no_exception(e);
    e->PopLocalFrame(nullptr);
  }
  void call(const char* name, const char* signature, std::vector<std::optional<std::string>> strings = {}) {
    JNIEnv* e = env();
    e->PushLocalFrame(16);
    jclass cls = e->FindClass(kRecorder);
    ASSERT_NE(cls, nullptr) << "host recorder missing from " << CUBEPAINT_HOST_JAR;
    jmethodID id = e->GetStaticMethodID(cls, name, signature);
    ASSERT_NE(id, nullptr) << name;
    std::vector<jvalue> values(strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
      values[i].l = strings[i] ? platform::to_jstring(e, *strings[i]) : nullptr;
    e->CallStaticVoidMethodA(cls, id, values.data());
    expect_no_exception(e);
    e->PopLocalFrame(nullptr);
  }
};

}  // namespace jnitest
