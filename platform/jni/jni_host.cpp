#include "platform/jni/jni_host.h"

#include <algorithm>
#include <vector>

#include "engine/printable.h"
#include "platform/jni/jni_strings.h"

namespace platform {
namespace {

using engine::HostError;

constexpr const char* kDefaultPlayer = "com.cubepaint.host.CubepaintPlayer";
constexpr const char* kPostSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Detaches, when the thread ends, a thread that env() attached.
struct AttachedThread {
  // Stays null on threads that were attached before env() saw them, so those are not detached
  // here.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread attached_thread;

// Every local reference made while it lives is deleted when it ends, on every path.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    // Throwing from the constructor means the destructor doesn't run, so a failed push is not
    // followed by a pop.
    if (env_->PushLocalFrame(capacity) != 0) {
      env_->ExceptionClear();
      throw HostError("JNI: out of memory for local references");
    }
  }
  // Popping with null carries no reference out, so a result that must survive the frame has to be
  // a global reference or copied data.
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// The pending exception as "class: message", cleared; empty when none is pending. Call inside a
// LocalFrame.
std::string take_exception(JNIEnv* env) {
  jthrowable thrown = env->ExceptionOccurred();
  if (!thrown) return {};
  env->ExceptionClear();
  std::string text = "a Java exception";
  jclass cls = env->GetObjectClass(thrown);
  jmethodID to_string = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
  if (to_string) {
    auto described = static_cast<jstring>(env->CallObjectMethod(thrown, to_string));
    // The host's own text: it reaches the log.
    if (described && !env->ExceptionCheck()) text = engine::printable(from_jstring(env, described), engine::kLoggedTextBytes);
  }
  env->ExceptionClear();
  return text;
}

// Throws HostError "<what>: <exception>" when a Java exception is pending (or `failed` says the
// call failed without one).
void check(JNIEnv* env, const std::string& what, bool failed = false) {
  // Runs even when failed is false, so an exception left by a call with no usable result, such as
  // a void method, is still found.
  std::string thrown = take_exception(env);
  if (!thrown.empty()) throw HostError(what + ": " + thrown);
  if (failed) throw HostError(what);
}

// Our host names are plain ASCII Java identifiers; anything else never reaches the VM.
bool java_name(std::string_view name, bool dotted) {
  if (name.empty() || name.front() == '.' || name.back() == '.') return false;
  return std::all_of(name.begin(), name.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || (dotted && c == '.');
  });
}

// Raises a Java IllegalStateException, unless an exception is pending already.
void throw_illegal_state(JNIEnv* env, const std::string& message) {
  if (env->ExceptionCheck()) return;
  jclass cls = env->FindClass("java/lang/IllegalStateException");
  if (cls) env->ThrowNew(cls, message.c_str());
}

// The host that takes messages, by the token CubepaintPlayer.messageTarget holds. A host that
// goes on a thread that can no longer reach the VM can't clear the field; it always leaves here,
// so a token left in the field finds nobody.
std::mutex listening_mutex;
JniHost* listening = nullptr;
jlong listening_token = 0;
jlong last_token = 0;

// FindClass wants slashes: "com.a.B" becomes "com/a/B".
std::string slashed(std::string_view dotted) {
  std::string name(dotted);
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

}  // namespace

JniHost::JniHost(JavaVM* vm, engine::World& world, JniHostConfig config)
    : vm_(vm), world_(&world),
      player_name_(config.player_class.empty() ? kDefaultPlayer : config.player_class) {
  if (!vm_) throw HostError("JNI: no Java VM");
  if (!java_name(player_name_, true)) throw HostError("JNI: '" + player_name_ + "' is not a class name");
  JNIEnv* e = env();
  LocalFrame frame(e, 8);
  jclass local = e->FindClass(slashed(player_name_).c_str());
  check(e, "player class " + player_name_ + " not found", !local);
  activity_field_ = e->GetStaticFieldID(local, "currentActivity", "Ljava/lang/Object;");
  check(e, player_name_ + ".currentActivity not found", !activity_field_);
  target_field_ = e->GetStaticFieldID(local, "messageTarget", "J");
  check(e, player_name_ + ".messageTarget not found", !target_field_);
  JNINativeMethod natives[] = {
      {const_cast<char*>("postMessage"), const_cast<char*>(kPostSignature),
       reinterpret_cast<void*>(&JniHost::post_message)},
  };
  jint registered = e->RegisterNatives(local, natives, 1);
  check(e, "could not register " + player_name_ + ".postMessage", registered != 0);
  player_ = static_cast<jclass>(e->NewGlobalRef(local));
  check(e, "JNI: out of memory for a global reference", !player_);

  {
    std::lock_guard lock(listening_mutex);
    token_ = ++last_token;
    listening = this;
    listening_token = token_;
  }
  // Under the class lock, which postMessage (synchronized) holds while it runs.
  e->MonitorEnter(player_);
  e->SetStaticLongField(player_, target_field_, token_);
  e->MonitorExit(player_);
}

JniHost::~JniHost() {
  try {
    // Comes before the references are released, since it still needs player_ for the lock and the
    // field.
    stop_messages();
    JNIEnv* e = env();
    for (auto& [name, cls] : classes_) e->DeleteGlobalRef(cls);
    e->DeleteGlobalRef(player_);
  } catch (const HostError&) {
    // The thread can't reach the VM any more; the references go with the VM.
  }
}

void JniHost::stop_messages() {
  {
    // Waits for a message being posted to this host right now.
    std::lock_guard lock(listening_mutex);
    if (listening == this) {
      listening = nullptr;
      listening_token = 0;
    }
  }
  JNIEnv* e = env();
  e->MonitorEnter(player_);
  if (e->GetStaticLongField(player_, target_field_) == token_) e->SetStaticLongField(player_, target_field_, 0);
  e->MonitorExit(player_);
}

JNIEnv* JniHost::env() {
  JNIEnv* e = nullptr;
  jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  if (rc == JNI_OK) return e;
  if (rc == JNI_EDETACHED) {
    // A daemon thread doesn't hold up the VM's shutdown. Recording the VM afterwards arranges the
    // detach at thread end.
    rc = vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr);
    if (rc == JNI_OK) {
      attached_thread.vm = vm_;
      return e;
    }
  }
  throw HostError("JNI: this thread could not be attached to the Java VM (error " + std::to_string(rc) + ")");
}

jclass JniHost::find_class(JNIEnv* e, std::string_view dotted) {
  // Held through lookup and insertion, so two threads asking for the same class can't both create
  // a global reference. A failed lookup throws before the insertion and is tried again next time.
  std::lock_guard lock(classes_mutex_);
  if (auto it = classes_.find(dotted); it != classes_.end()) return it->second;
  if (!java_name(dotted, true)) throw HostError("host class '" + std::string(dotted) + "' is not a class name");
  LocalFrame frame(e, 4);
  jclass local = e->FindClass(slashed(dotted).c_str());
  check(e, "host class " + std::string(dotted) + " not found", !local);
  auto global = static_cast<jclass>(e->NewGlobalRef(local));
  check(e, "JNI: out of memory for a global reference", !global);
  classes_.emplace(std::string(dotted), global);
  return global;
}

void JniHost::call_static(std::string_view class_name, std::string_view method,
                          std::span<const engine::HostArg> args) {
  std::string what = "host call " + std::string(class_name) + "." + std::string(method);
  if (!java_name(method, false)) throw HostError(what + ": not a method name");
  JNIEnv* e = env();
  jclass cls = find_class(e, class_name);
  // Room for one string per argument, plus spare for the references that describing an exception
  // creates.
  LocalFrame frame(e, jint(args.size()) + 8);

  // The signature and the values are built in step: the arguments 7 and "a" give
  // "(ILjava/lang/String;)V".
  std::string signature = "(";
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (auto* number = std::get_if<int32_t>(&args[i])) {
      signature += "I";
      values[i].i = *number;
    } else {
      signature += "Ljava/lang/String;";
      auto& text = std::get<std::optional<std::string>>(args[i]);
      // An absent string stays a Java null, distinct from an empty one.
      values[i].l = nullptr;
      if (text) {
        values[i].l = to_jstring(e, *text);
        check(e, what + ": argument " + std::to_string(i + 1), !values[i].l);
      }
    }
  }
  signature += ")V";

  // Matching is exact, so the argument types pick the overload, and a Java parameter declared long
  // is not found for an int.
  jmethodID id = e->GetStaticMethodID(cls, std::string(method).c_str(), signature.c_str());
  check(e, what + signature + " not found", !id);
  e->CallStaticVoidMethodA(cls, id, values.data());
  check(e, what + " failed");
}

int32_t JniHost::query_int(std::string_view method) {
  std::string what = "host query " + std::string(method);
  if (!java_name(method, false)) throw HostError(what + ": not a method name");
  JNIEnv* e = env();
  LocalFrame frame(e, 8);
  // Read anew on each query, because the current activity can change between calls.
  jobject activity = e->GetStaticObjectField(player_, activity_field_);
  check(e, what + ": " + player_name_ + ".currentActivity is null", !activity);
  // The object's own runtime class is used, so methods declared in an activity subclass are found.
  jclass cls = e->GetObjectClass(activity);
  jmethodID id = e->GetMethodID(cls, std::string(method).c_str(), "()I");
  check(e, what + "()I not found on the current activity", !id);
  jint value = e->CallIntMethod(activity, id);
  // The value means nothing if the method threw, so this check comes before returning it.
  check(e, what + " failed");
  return value;
}

void JNICALL JniHost::post_message(JNIEnv* env, jclass player, jstring object, jstring method, jstring arg) {
  // Nothing may unwind into the VM.
  try {
    jfieldID target = env->GetStaticFieldID(player, "messageTarget", "J");
    if (!target) {
      env->ExceptionClear();
      return;
    }
    const jlong token = env->GetStaticLongField(player, target);
    engine::MethodArg text;
    if (arg) text = from_jstring(env, arg);
    // Held while posting, so the host can't go away meanwhile.
    std::lock_guard lock(listening_mutex);
    if (token == 0 || token != listening_token || !listening) return;
    JniHost* host = listening;
    // A null object or method becomes "", which the world reports as an unknown target.
    if (!host->world_->post_message(from_jstring(env, object), from_jstring(env, method), std::move(text)))
      throw_illegal_state(env, kMessageQueueFull);
  } catch (const std::exception& e) {
    throw_illegal_state(env, std::string("cubepaint: message not posted: ") + e.what());
  } catch (...) {
    throw_illegal_state(env, "cubepaint: message not posted: unknown error");
  }
}

}  // namespace platform
