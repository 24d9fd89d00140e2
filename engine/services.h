#pragma once
// Services the world reaches; each is an interface with a backend in platform/ and a test double
// in engine/testing/.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"
#include "engine/routine.h"

namespace engine {

// Primary pointer (first touch or left mouse button) and keys. Backends and tests feed it between
// frames; components read it during a frame. Screen positions are pixels, y up from the bottom.
class Input {
 public:
  bool pointer_down() const { return down_; }        // went down during this frame
  bool pointer_held() const { return held_; }        // is down in this frame
  bool pointer_released() const { return released_; }  // went up during this frame
  Vec2 pointer_position() const { return position_; }
  bool key_down(int code) const { return keys_down_.count(code) > 0; }  // went down this frame
  bool key_held(int code) const { return keys_held_.count(code) > 0; }
  // Wheel notches turned during this frame: positive away from the player (scroll up, zoom in).
  float scroll() const { return scroll_; }
  // Change of a two-finger spread during this frame, as a factor: above 1 the fingers moved apart.
  float pinch() const { return pinch_; }
  // Paths of the files dropped on the window during this frame, in the order they came.
  const std::vector<std::string>& dropped_files() const { return dropped_; }

  // Feeding (backends, scripts, tests). Key codes: lower-case ASCII for letters and digits,
  // 27 Escape, 13 Enter, 32 Space, '+' and '-' (main keyboard or keypad); the arrow keys are in
  // engine/keys.h.
  void press(Vec2 position);
  void move(Vec2 position);
  void release();
  void press_key(int code);
  void release_key(int code);
  void add_scroll(float notches);
  void add_pinch(float factor);  // factors of one frame multiply; non-positive ones are ignored
  void drop_file(std::string path);
  // Called by the world at the end of every frame: clears the went-down/went-up flags, the
  // wheel, the pinch and the dropped files.
  void end_frame();

 private:
  bool down_ = false, held_ = false, released_ = false;
  Vec2 position_;
  float scroll_ = 0, pinch_ = 1;
  std::unordered_set<int> keys_down_, keys_held_;
  std::vector<std::string> dropped_;
};

// One sound channel. Plays one clip at a time; play() restarts from the beginning.
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  virtual void set_clip(std::shared_ptr<AudioClip> clip) = 0;
  virtual void set_volume(float volume) = 0;  // 0..1
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool playing() const = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A new player; players live as long as their owner keeps them.
  virtual std::unique_ptr<AudioPlayer> create_player() = 0;
  // A WAV or OGG file as a clip; null (and a log line) when it can't be read.
  virtual std::shared_ptr<AudioClip> load_clip(const std::string& path) = 0;
};

struct DownloadResult {
  std::shared_ptr<Texture> texture{};  // set on success
  std::string error{};                 // why it failed, otherwise empty
  bool ok() const { return texture != nullptr; }
};

// Asynchronous fetch of a URL (http, https) or a file path into a texture. A backend logs each
// failure once, naming the URL and the reason, so callers need not.
class Downloader {
 public:
  virtual ~Downloader() = default;
  // Starts a fetch; `done` runs later on the main thread, from poll().
  virtual void fetch(const std::string& url, std::function<void(DownloadResult)> done) = 0;
  // Hands finished fetches to their callbacks; the world calls it at the start of every frame.
  virtual void poll() = 0;
  // Awaitable form for routines: auto r = co_await downloader.texture(url);
  Pending<DownloadResult> texture(const std::string& url);
};

// Persistent key-value settings: 32-bit ints under case-sensitive text keys. Every set and
// remove is durable when it returns.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool has(std::string_view key) const = 0;
  virtual int32_t get(std::string_view key, int32_t fallback = 0) const = 0;
  virtual void set(std::string_view key, int32_t value) = 0;
  virtual void remove(std::string_view key) = 0;
};

// A failed call or query to the host application.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Argument of a host call: an int, or a string that may be absent (null on the Java side).
using HostArg = std::variant<int32_t, std::optional<std::string>>;

// The host application's side (Java over JNI on a phone). Messages back to the game go through
// World::post_message. Both calls throw HostError on failure.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  // Static method `method` of the class named `class_name` (dotted Java name); no result.
  virtual void call_static(std::string_view class_name, std::string_view method,
                           std::span<const HostArg> args) = 0;
  // Int-returning method without arguments on the host's current activity.
  virtual int32_t query_int(std::string_view method) = 0;
};

// The size of a text as the renderer lays it out.
struct TextExtent {
  float width = 0;   // widest line, pixels
  float height = 0;  // all lines, pixels
  int lines = 0;
};

// Measures texts the way the renderer draws them: lines broken at the last space that keeps them
// within `wrap_width` pixels (or before the character that overflows, in a word without spaces).
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // `font_path` empty: the default UI font; `px`: the font's pixel size; wrap_width <= 0: no wrap.
  virtual TextExtent measure(const std::string& font_path, int px, std::string_view text, float wrap_width) = 0;
};

// The interstitial-ad SDK with its default placement.
class InterstitialSdk {
 public:
  virtual ~InterstitialSdk() = default;
  virtual void cache() = 0;  // load one interstitial for the default placement
  virtual void show() = 0;   // show it (or nothing, when none is loaded)
};

}  // namespace engine
