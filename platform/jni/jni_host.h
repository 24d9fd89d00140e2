#pragma once
// engine::HostBridge over JNI: static calls on host classes named in dotted form, int queries on
// CubepaintPlayer.currentActivity, and CubepaintPlayer.postMessage (registered here) feeding
// World::post_message from any Java thread.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/services.h"
#include "engine/world.h"

namespace platform {

// The text of the Java exception that refuses a message when the game's queue is full.
inline constexpr const char* kMessageQueueFull =
    "cubepaint: message refused: the game's message queue is full; it takes messages again after its next frame";

struct JniHostConfig {
  std::string player_class;  // dotted name; empty: "com.cubepaint.host.CubepaintPlayer"
};

class JniHost : public engine::HostBridge {
 public:
  // Binds the player class's postMessage to `world`, which must outlive the binding (see
  // stop_messages). Throws HostError when the player class or its members are missing. A message
  // the world's full queue refuses is an IllegalStateException in Java.
  JniHost(JavaVM* vm, engine::World& world, JniHostConfig config = {});
  // Stops messages and releases the cached class references; messages stop even when this
  // thread can no longer reach the VM.
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  // Static void method with a signature built from `args` (int: I, string: String, absent: null).
  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) override;
  // Int method without arguments on CubepaintPlayer.currentActivity.
  int32_t query_int(std::string_view method) override;

  // Later messages from Java are dropped; waits for one being posted right now. Call it before
  // the world goes if this host outlives the world (for instance as one of its services).
  void stop_messages();

 private:
  // This thread's JNI environment; attaches the thread (as a daemon) when it isn't yet.
  JNIEnv* env();
  // Global reference to a class by dotted name, cached.
  jclass find_class(JNIEnv* env, std::string_view dotted);
  static void JNICALL post_message(JNIEnv* env, jclass player, jstring object, jstring method, jstring arg);

  JavaVM* vm_;
  engine::World* world_;
  std::string player_name_;
  jclass player_ = nullptr;
  jfieldID activity_field_ = nullptr;
  jfieldID target_field_ = nullptr;
  jlong token_ = 0;  // what CubepaintPlayer.messageTarget holds while this host listens
  std::mutex classes_mutex_;
  std::map<std::string, jclass, std::less<>> classes_;
};

}  // namespace platform
