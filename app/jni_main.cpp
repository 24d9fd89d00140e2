// libcubepaint_jni: the entry points of com.cubepaint.host.CubepaintGame. A Java host loads the
// library, starts a game with command-line options and drives it frame by frame; the game's host
// calls go back to Java through JniHost. The game runs headless here: it draws nothing.
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/scenes.h"
#include "app/services.h"
#include "engine/world.h"
#include "platform/jni/jni_host.h"
#include "platform/jni/jni_strings.h"

namespace platform {
namespace {

struct Game {
  engine::World world;
  std::shared_ptr<JniHost> host;
  bool quit = false;
};

Game* game_of(jlong handle) { return reinterpret_cast<Game*>(handle); }

void throw_java(JNIEnv* env, const char* class_name, const std::string& message) {
  if (env->ExceptionCheck()) return;
  jclass cls = env->FindClass(class_name);
  if (cls) env->ThrowNew(cls, message.c_str());
}

jlong JNICALL start(JNIEnv* env, jclass, jobjectArray args) {
  try {
    std::vector<std::string> words;
    jsize count = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < count; ++i) {
      auto word = static_cast<jstring>(env->GetObjectArrayElement(args, i));
      words.push_back(from_jstring(env, word));
      env->DeleteLocalRef(word);
    }
    app::ParseResult parsed = app::parse_options(words);
    if (!parsed.error.empty()) {
      throw_java(env, "java/lang/IllegalArgumentException", parsed.error);
      return 0;
    }
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
      throw_java(env, "java/lang/IllegalStateException", "no Java VM");
      return 0;
    }
    auto game = std::make_unique<Game>();
    engine::World& world = game->world;
    world.set_services(app::make_services(parsed.options, world, [g = game.get()] { g->quit = true; }));
    game->host = std::make_shared<JniHost>(vm, world);
    world.set_services({.host = game->host});
    world.screen().width = parsed.options.width;
    world.screen().height = parsed.options.height;
    app::register_scenes(world, parsed.options);
    int scene = app::scene_index(parsed.options.scene);
    world.load_scene(scene < 0 ? app::kGameScene : scene);
    return reinterpret_cast<jlong>(game.release());
  } catch (const std::exception& e) {
    throw_java(env, "java/lang/IllegalStateException", std::string("cubepaint could not start: ") + e.what());
    return 0;
  }
}

jboolean JNICALL frame(JNIEnv* env, jclass, jlong handle, jfloat dt) {
  Game* game = game_of(handle);
  if (!game) {
    throw_java(env, "java/lang/IllegalArgumentException", "no game");
    return JNI_FALSE;
  }
  try {
    game->world.step(dt);
  } catch (const std::exception& e) {
    throw_java(env, "java/lang/IllegalStateException", e.what());
  }
  return game->quit ? JNI_FALSE : JNI_TRUE;
}

void JNICALL pointer(JNIEnv* env, jclass, jlong handle, jint action, jfloat x, jfloat y) {
  Game* game = game_of(handle);
  if (!game) return throw_java(env, "java/lang/IllegalArgumentException", "no game");
  engine::Input& input = game->world.input();
  switch (action) {
    case 0: input.press({x, y}); break;
    case 1: input.move({x, y}); break;
    case 2: input.move({x, y}); input.release(); break;
    default: throw_java(env, "java/lang/IllegalArgumentException", "pointer action " + std::to_string(action));
  }
}

void JNICALL message(JNIEnv* env, jclass, jlong handle, jstring object, jstring method, jstring arg) {
  Game* game = game_of(handle);
  if (!game) return throw_java(env, "java/lang/IllegalArgumentException", "no game");
  engine::MethodArg text;
  if (arg) text = from_jstring(env, arg);
  game->world.post_message(from_jstring(env, object), from_jstring(env, method), std::move(text));
}

void JNICALL stop(JNIEnv* env, jclass, jlong handle) {
  std::unique_ptr<Game> game(game_of(handle));
  if (!game) return;
  try {
    // Java threads may still post; they must not reach a world that is going away.
    game->host->stop_messages();
  } catch (const std::exception& e) {
    throw_java(env, "java/lang/IllegalStateException", e.what());
  }
}

}  // namespace
}  // namespace platform

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass cls = env->FindClass("com/cubepaint/host/CubepaintGame");
  if (!cls) return JNI_ERR;  // the NoClassDefFoundError stays pending for the loader
  auto fn = [](auto f) { return reinterpret_cast<void*>(f); };
  JNINativeMethod natives[] = {
      {const_cast<char*>("start"), const_cast<char*>("([Ljava/lang/String;)J"), fn(&platform::start)},
      {const_cast<char*>("frame"), const_cast<char*>("(JF)Z"), fn(&platform::frame)},
      {const_cast<char*>("pointer"), const_cast<char*>("(JIFF)V"), fn(&platform::pointer)},
      {const_cast<char*>("message"),
       const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"), fn(&platform::message)},
      {const_cast<char*>("stop"), const_cast<char*>("(J)V"), fn(&platform::stop)},
  };
  jint rc = env->RegisterNatives(cls, natives, jint(std::size(natives)));
  env->DeleteLocalRef(cls);
  return rc == 0 ? JNI_VERSION_1_6 : JNI_ERR;
}
