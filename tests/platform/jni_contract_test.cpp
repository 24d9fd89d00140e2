// The Java side against the game's copies of what crosses to it, by reflection: the host class's
// public methods are the host contract's calls and queries, and CubepaintGame's pointer constants
// are the pointer actions the native side takes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/host_contract.h"
#include "platform/jni/jni_strings.h"
#include "platform/jni/pointer_actions.h"
#include "tests/platform/jni_vm.h"

namespace jnitest {
namespace {

constexpr int kPublic = 0x1, kStatic = 0x8, kFinal = 0x10;  // java.lang.reflect.Modifier

// `object.method()` for a no-argument method returning an object or an int.
jobject call_object(JNIEnv* e, jobject object, const char* method, const char* signature) {
  jmethodID id = e->GetMethodID(e->GetObjectClass(object), method, signature);
  return e->CallObjectMethod(object, id);
}
jint call_int(JNIEnv* e, jobject object, const char* method) {
  return e->CallIntMethod(object, e->GetMethodID(e->GetObjectClass(object), method, "()I"));
}
std::string class_name(JNIEnv* e, jobject cls) {
  return platform::from_jstring(e, static_cast<jstring>(call_object(e, cls, "getName", "()Ljava/lang/String;")));
}

// The public methods the class itself declares, as "name(is)" with 'i' an int and 's' a String
// parameter (anything else spelled out), each with "static void" or "int" for how it is called
// and what it returns.
std::set<std::string> public_methods(JNIEnv* e, const char* slashed) {
  std::set<std::string> out;
  e->PushLocalFrame(256);
  jclass cls = e->FindClass(slashed);
  auto methods = static_cast<jobjectArray>(call_object(e, cls, "getDeclaredMethods", "()[Ljava/lang/reflect/Method;"));
  for (jsize i = 0; i < e->GetArrayLength(methods); ++i) {
    jobject m = e->GetObjectArrayElement(methods, i);
    const jint modifiers = call_int(e, m, "getModifiers");
    if (!(modifiers & kPublic)) continue;
    std::string name = platform::from_jstring(e, static_cast<jstring>(call_object(e, m, "getName", "()Ljava/lang/String;")));
    std::string params;
    auto types = static_cast<jobjectArray>(call_object(e, m, "getParameterTypes", "()[Ljava/lang/Class;"));
    for (jsize k = 0; k < e->GetArrayLength(types); ++k) {
      std::string type = class_name(e, e->GetObjectArrayElement(types, k));
      params += type == "int" ? "i" : type == "java.lang.String" ? "s" : "<" + type + ">";
    }
    std::string returns = class_name(e, call_object(e, m, "getReturnType", "()Ljava/lang/Class;"));
    out.insert(std::string(modifiers & kStatic ? "static " : "") + returns + " " + name + "(" + params + ")");
  }
  expect_no_exception(e);
  e->PopLocalFrame(nullptr);
  return out;
}

TEST(JniContract, TheHostClassOffersExactlyTheContractsCallsAndQueries) {
  std::set<std::string> contract;
  for (const engine::HostMethod& m : engine::host_contract()) {
    if (m.kind == engine::HostKind::call) contract.insert("static void " + std::string(m.name) + "(" + std::string(m.args) + ")");
    if (m.kind == engine::HostKind::query) contract.insert("int " + std::string(m.name) + "()");
  }
  EXPECT_EQ(public_methods(env(), "com/game/common/CorvexMainActivity"), contract);
}

TEST(JniContract, PointerActionsHaveTheJavaConstantsNamesAndValues) {
  JNIEnv* e = env();
  e->PushLocalFrame(64);
  jclass cls = e->FindClass("com/cubepaint/host/CubepaintGame");
  auto fields = static_cast<jobjectArray>(call_object(e, cls, "getDeclaredFields", "()[Ljava/lang/reflect/Field;"));
  std::map<std::string, int> java;
  for (jsize i = 0; i < e->GetArrayLength(fields); ++i) {
    jobject f = e->GetObjectArrayElement(fields, i);
    std::string name = platform::from_jstring(e, static_cast<jstring>(call_object(e, f, "getName", "()Ljava/lang/String;")));
    if (!name.starts_with("POINTER_")) continue;
    EXPECT_EQ(call_int(e, f, "getModifiers") & (kPublic | kStatic | kFinal), kPublic | kStatic | kFinal) << name;
    ASSERT_EQ(class_name(e, call_object(e, f, "getType", "()Ljava/lang/Class;")), "int") << name;
    java[name] = e->GetStaticIntField(cls, e->GetStaticFieldID(cls, name.c_str(), "I"));
  }
  expect_no_exception(e);
  e->PopLocalFrame(nullptr);

  std::map<std::string, int> native;
  for (const platform::PointerActionName& a : platform::kPointerActions) native[std::string(a.java_name)] = int(a.action);
  EXPECT_EQ(java, native);
}

}  // namespace
}  // namespace jnitest
