// libcubepaint_jni loaded by the Java VM: a Java host starts the game and drives its frames,
// and the game's host queries and calls reach the Java host class.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/jni_vm.h"
#include "tests/platform/temp_folder.h"

namespace jnitest {
namespace {

#ifdef CUBEPAINT_JNI_LIBRARY

using ::testing::Contains;

// The pending exception's toString(), cleared; empty when none.
std::string take_exception(JNIEnv* e) {
  jthrowable thrown = e->ExceptionOccurred();
  if (!thrown) return {};
  e->ExceptionClear();
  jmethodID to_string = e->GetMethodID(e->GetObjectClass(thrown), "toString", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(e->CallObjectMethod(thrown, to_string));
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
    ASSERT_EQ(take_exception(e), "");
  }
  void TearDown() override { e->PopLocalFrame(nullptr); }

  jlong start(std::vector<std::string> words) {
    jobjectArray args = e->NewObjectArray(jsize(words.size()), e->FindClass("java/lang/String"), nullptr);
    for (size_t i = 0; i < words.size(); ++i)
      e->SetObjectArrayElement(args, jsize(i), platform::to_jstring(e, words[i]));
    return e->CallStaticLongMethod(game, start_id, args);
  }
  bool frame(jlong handle, float dt) {
    return e->CallStaticBooleanMethod(game, frame_id, handle, dt);
  }
  void stop(jlong handle) { e->CallStaticVoidMethod(game, stop_id, handle); }

  JNIEnv* e = nullptr;
  jclass game = nullptr;
  jmethodID start_id = nullptr, frame_id = nullptr, stop_id = nullptr;
  HostControl control;
  testing_support::TempFolder data;
};

TEST_F(JniGame, AJavaHostStartsAndDrivesTheGameWhoseHostCallsReachJava) {
  control.set_activity(true);
  control.answer("getGGtype", 2);
  jlong handle = start({"--headless", "--data-dir", data.path()});
  ASSERT_EQ(take_exception(e), "");
  ASSERT_NE(handle, 0);
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(frame(handle, 1.0f / 60));
    ASSERT_EQ(take_exception(e), "");
  }
  stop(handle);
  EXPECT_EQ(take_exception(e), "");
  auto calls = control.calls();
  EXPECT_THAT(calls, Contains("getGGtype()"));
  EXPECT_THAT(calls, Contains("showBanner()"));
}

TEST_F(JniGame, BadOptionsAreAnIllegalArgumentException) {
  jlong handle = start({"--no-such-option"});
  EXPECT_EQ(handle, 0);
  EXPECT_THAT(take_exception(e), ::testing::HasSubstr("IllegalArgumentException: unknown option '--no-such-option'"));
}

#endif

}  // namespace
}  // namespace jnitest
