// libcubepaint_jni: the entry points of com.cubepaint.host.CubepaintGame. A Java host loads the
// library, starts a game with command-line options and drives it frame by frame; the game's host
// calls go back to Java through JniHost, logged like the desktop host's. The game runs headless
// here: it draws nothing.
//
// The options are the desktop program's, less those a game inside a Java host can't honour (the
// host runs the frames, nothing is drawn, the host answers the ad queries itself): those are an
// IllegalArgumentException that names them. --dump writes the scene when the game is stopped.
//
// A game is named by an id, never by its address: a stopped or unknown id is a Java exception.
// A stop during a frame (from a host call, say) takes effect when that frame ends. No C++
// exception reaches the VM: every entry point turns one into a Java exception.
#include <jni.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/services.h"
#include "drive/scene_dump.h"
#include "engine/keys.h"
#include "engine/services.h"
#include "engine/world.h"
#include "platform/jni/jni_host.h"
#include "platform/jni/jni_strings.h"
#include "platform/jni/pointer_actions.h"
#include "scenes/scenes.h"

namespace platform {
namespace {

constexpr const char* kIllegalArgument = "java/lang/IllegalArgumentException";
constexpr const char* kIllegalState = "java/lang/IllegalStateException";

// A failure the caller made (a bad argument): IllegalArgumentException.
struct BadArgument : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
// A call the game's state refuses (stopped, busy): IllegalStateException.
struct BadState : std::logic_error {
  using std::logic_error::logic_error;
};

// Hands calls on, and notes when the game asks to exit, so the frame loop can end.
class ExitWatch : public engine::HostBridge {
 public:
  ExitWatch(std::shared_ptr<engine::HostBridge> inner, std::function<void()> on_exit)
      : inner_(std::move(inner)), on_exit_(std::move(on_exit)) {}
  void call_static(std::string_view class_name, std::string_view method,
                   std::span<const engine::HostArg> args) override {
    // The game asked, whatever the host makes of it.
    if (method == "exitGame") on_exit_();
    inner_->call_static(class_name, method, args);
  }
  int32_t query_int(std::string_view method) override { return inner_->query_int(method); }

 private:
  std::shared_ptr<engine::HostBridge> inner_;
  std::function<void()> on_exit_;
};

constexpr const char kSeeHelp[] =
    "the options are those of the desktop program (cubepaint --help), less the ones refused here";
// Desktop options that mean nothing to a game a Java host drives, and why.
struct DesktopOnly {
  const char* option;
  const char* why;
};
constexpr DesktopOnly kDesktopOnly[] = {
    {"--frames", "the Java host runs the frames"},
    {"--max-fps", "the Java host runs the frames"},
    {"--simulate", "the Java host runs the frames"},
    {"--dt", "the Java host gives each frame its length"},
    {"--script", "scripts drive the desktop program; a Java host sends its own input and messages"},
    {"--autoplay", "the autoplayer drives the desktop program; a Java host sends its own input"},
    {"--level", "it is the autoplayer's first level"},
    {"--dev", "its keys never come from a Java host"},
    {"--screenshot", "nothing is drawn inside a Java host"},
    {"--frame-log", "nothing is drawn inside a Java host"},
    {"--ggtype", "the Java host answers getGGtype itself"},
    {"--language", "the Java host answers getLanguageType itself"},
    {"--no-fill", "the Java host's own ad SDK fills or not"},
    {"--export-texts", "it is a command of the desktop program"},
    {"--help", kSeeHelp},
    {"-h", kSeeHelp},
};

// Throws BadArgument for the first option a Java host's game can't honour.
void refuse_desktop_only(const std::vector<std::string>& given) {
  for (const std::string& option : given)
    for (const DesktopOnly& d : kDesktopOnly)
      if (option == d.option) throw BadArgument(option + " is not taken inside a Java host: " + d.why);
}

struct PointerEvent {
  platform::PointerAction action;
  float x, y;
};

struct Game {
  engine::World world;
  std::shared_ptr<JniHost> host;
  std::atomic<bool> exit_asked{false};
  std::atomic<bool> stopped{false};
  std::atomic<bool> in_frame{false};
  // Pointer input from any Java thread, handed to the world on the thread running frames.
  std::mutex pointer_mutex;
  std::vector<PointerEvent> pointer_events;

  // Presses of the phone's back key not handed to the game yet: one a frame, as Escape.
  std::atomic<int> backs{0};

  std::string dump;  // --dump: the scene as JSON, written when the game goes

  ~Game() {
    // Java threads may still post; they must not reach a world that is going away.
    if (host) stop_messages();
    if (dump.empty()) return;
    try {
      drive::write_scene_dump(world, world.time().real_time, dump);
    } catch (const std::exception& e) {
      world.log().write(std::string("scene dump '") + dump + "' not written: " + e.what(), engine::Severity::warning);
    }
  }
  void stop_messages() {
    try {
      host->stop_messages();
    } catch (const std::exception& e) {
      world.log().write(std::string("JNI: messages could not be stopped: ") + e.what());
    }
  }
  void queue_pointer(PointerEvent e) {
    std::lock_guard lock(pointer_mutex);
    // Moves between two frames come down to the last: a host that sends many stays bounded.
    using platform::PointerAction;
    if (e.action == PointerAction::move && !pointer_events.empty() && pointer_events.back().action == PointerAction::move)
      pointer_events.back() = e;
    else pointer_events.push_back(e);
  }
  void apply_pointer_events() {
    std::vector<PointerEvent> events;
    {
      std::lock_guard lock(pointer_mutex);
      events.swap(pointer_events);
    }
    engine::Input& input = world.input();
    for (const PointerEvent& e : events) {
      if (e.action == platform::PointerAction::down) input.press({e.x, e.y});
      else input.move({e.x, e.y});
      if (e.action == platform::PointerAction::up) input.release();
    }
  }
};

// The one game of this process. A second can start only once the first has gone entirely: the
// game's shared instances (the ad manager, the game manager) are the process's own.
class Games {
 public:
  // Reserves the right to start one; throws BadState while a game runs or is starting.
  void begin_start() {
    std::lock_guard lock(mutex_);
    if (starting_ || alive_.lock())
      throw BadState("a game is running in this process; stop it before starting another");
    starting_ = true;
  }
  void end_start() {
    std::lock_guard lock(mutex_);
    starting_ = false;
  }
  jlong add(std::shared_ptr<Game> game) {
    std::lock_guard lock(mutex_);
    running_ = game;
    alive_ = game;
    running_id_ = next_id_++;
    starting_ = false;
    return running_id_;
  }
  // The running game with this id; throws for a stopped or unknown one.
  std::shared_ptr<Game> get(jlong id) {
    std::lock_guard lock(mutex_);
    if (running_ && id == running_id_) return running_;
    throw_missing(id);
  }
  // Takes the game out: later calls with its id throw. It goes when the last user lets go.
  std::shared_ptr<Game> take(jlong id) {
    std::lock_guard lock(mutex_);
    if (!running_ || id != running_id_) throw_missing(id);
    running_id_ = 0;
    return std::move(running_);
  }

 private:
  [[noreturn]] void throw_missing(jlong id) const {
    if (id > 0 && id < next_id_) throw BadState("game " + std::to_string(id) + " was stopped");
    throw BadArgument("no game " + std::to_string(id));
  }
  std::mutex mutex_;
  std::shared_ptr<Game> running_;
  std::weak_ptr<Game> alive_;  // also while a stopped game finishes its frame
  jlong running_id_ = 0;
  jlong next_id_ = 1;
  bool starting_ = false;
};

// Never destroyed: a game still running when the process ends goes with the VM.
Games& games() {
  static Games* registry = new Games;
  return *registry;
}

void throw_java(JNIEnv* env, const char* class_name, const std::string& message) {
  if (env->ExceptionCheck()) return;  // the first failure is the one the caller sees
  jclass cls = env->FindClass(class_name);
  if (cls) env->ThrowNew(cls, message.c_str());
}

// Runs an entry point's body; whatever it throws becomes a Java exception.
template <class R, class F>
R guarded(JNIEnv* env, R failed, F&& body) {
  try {
    return body();
  } catch (const BadArgument& e) {
    throw_java(env, kIllegalArgument, e.what());
  } catch (const BadState& e) {
    throw_java(env, kIllegalState, e.what());
  } catch (const std::exception& e) {
    throw_java(env, kIllegalState, std::string("cubepaint: ") + e.what());
  } catch (...) {
    throw_java(env, kIllegalState, "cubepaint: unknown error");
  }
  return failed;
}

jlong start_game(JNIEnv* env, jobjectArray args) {
  std::vector<std::string> words;
  jsize count = args ? env->GetArrayLength(args) : 0;
  for (jsize i = 0; i < count; ++i) {
    auto word = static_cast<jstring>(env->GetObjectArrayElement(args, i));
    words.push_back(from_jstring(env, word));
    env->DeleteLocalRef(word);
  }
  app::ParseResult parsed = app::parse_options(words);
  if (!parsed.error.empty()) throw BadArgument(parsed.error);
  refuse_desktop_only(parsed.given);
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK) throw BadState("no Java VM");

  games().begin_start();
  struct EndStart {
    ~EndStart() { games().end_start(); }
  } end_start;
  auto game = std::make_shared<Game>();
  engine::World& world = game->world;
  app::RunLogs logs = app::open_logs(parsed.options, world);
  if (!logs.error.empty()) throw BadArgument(logs.error);
  game->dump = parsed.options.dump;
  Game* g = game.get();
  auto make_host = [g, vm](engine::World& w) {
    g->host = std::make_shared<JniHost>(vm, w);
    return std::make_shared<ExitWatch>(g->host, [g] { g->exit_asked = true; });
  };
  world.set_services(app::make_services(parsed.options, world, {}, make_host, logs.host_log));
  world.screen().width = parsed.options.width;
  world.screen().height = parsed.options.height;
  scenes::register_scenes(world, scene_options(parsed.options));
  int scene = scenes::scene_index(parsed.options.scene);
  world.load_scene(scene < 0 ? scenes::kGameScene : scene);
  return games().add(std::move(game));
}

jlong JNICALL start(JNIEnv* env, jclass, jobjectArray args) {
  return guarded(env, jlong(0), [&] {
    try {
      return start_game(env, args);
    } catch (const BadArgument&) {
      throw;
    } catch (const BadState&) {
      throw;
    } catch (const std::exception& e) {
      throw BadState(std::string("cubepaint could not start: ") + e.what());
    }
  });
}

jboolean JNICALL frame(JNIEnv* env, jclass, jlong handle, jfloat dt) {
  return guarded(env, jboolean(JNI_FALSE), [&] {
    std::shared_ptr<Game> game = games().get(handle);
    if (game->in_frame.exchange(true)) throw BadState("frame() called while a frame of game " + std::to_string(handle) + " runs");
    struct EndFrame {
      Game& g;
      ~EndFrame() { g.in_frame = false; }
    } end_frame{*game};
    game->apply_pointer_events();
    // The back key goes the desktop's Escape way: one step back per press.
    const bool back = game->backs.load() > 0 && game->backs.fetch_sub(1) > 0;
    if (back) game->world.input().press_key(engine::kKeyEscape);
    game->world.step(dt);
    if (back) game->world.input().release_key(engine::kKeyEscape);
    // A stop during the frame ends the game here, when `game` lets go of it.
    return game->exit_asked || game->stopped ? jboolean(JNI_FALSE) : jboolean(JNI_TRUE);
  });
}

void JNICALL pointer(JNIEnv* env, jclass, jlong handle, jint action, jfloat x, jfloat y) {
  guarded(env, 0, [&] {
    platform::PointerAction known{};
    if (!platform::pointer_action(action, known))
      throw BadArgument("pointer action " + std::to_string(action) + " is not 0, 1 or 2");
    if (!std::isfinite(x) || !std::isfinite(y))
      throw BadArgument("pointer position (" + std::to_string(x) + ", " + std::to_string(y) + ") is not finite");
    std::shared_ptr<Game> game = games().get(handle);
    game->queue_pointer({known, x, y});
    return 0;
  });
}

void JNICALL back(JNIEnv* env, jclass, jlong handle) {
  guarded(env, 0, [&] {
    std::shared_ptr<Game> game = games().get(handle);
    // A host that sends many between two frames gets a few steps, not a queue without end.
    constexpr int kMostPending = 8;
    if (game->backs.fetch_add(1) >= kMostPending) game->backs.fetch_sub(1);
    return 0;
  });
}

void JNICALL message(JNIEnv* env, jclass, jlong handle, jstring object, jstring method, jstring arg) {
  guarded(env, 0, [&] {
    std::shared_ptr<Game> game = games().get(handle);
    engine::MethodArg text;
    if (arg) text = from_jstring(env, arg);
    if (!game->world.post_message(from_jstring(env, object), from_jstring(env, method), std::move(text)))
      throw BadState(kMessageQueueFull);
    return 0;
  });
}

void JNICALL stop(JNIEnv* env, jclass, jlong handle) {
  guarded(env, 0, [&] {
    std::shared_ptr<Game> game = games().take(handle);
    game->stopped = true;
    game->stop_messages();
    return 0;  // freed here, or by the frame that runs now when it ends
  });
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
      {const_cast<char*>("back"), const_cast<char*>("(J)V"), fn(&platform::back)},
      {const_cast<char*>("message"),
       const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"), fn(&platform::message)},
      {const_cast<char*>("stop"), const_cast<char*>("(J)V"), fn(&platform::stop)},
  };
  jint rc = env->RegisterNatives(cls, natives, jint(std::size(natives)));
  env->DeleteLocalRef(cls);
  return rc == 0 ? JNI_VERSION_1_6 : JNI_ERR;
}
