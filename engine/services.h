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
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"
#include "engine/routine.h"

namespace engine {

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

// What a downloader does with a URL: fetches it over http or https (any case), reads it as a file
// path (no "://" in it), or refuses it (another scheme, or empty).
enum class DownloadKind { http, file_path, refused };
DownloadKind download_kind(std::string_view url);

// Asynchronous fetch of a URL (http, https) or a file path into a texture. A backend logs each
// failure once, naming the URL and the reason, so callers need not.
class Downloader {
 public:
  virtual ~Downloader() = default;
  // Starts a fetch; `done` runs later on the main thread, from poll().
  virtual void fetch(const std::string& url, std::function<void(DownloadResult)> done) = 0;
  // A fetch for `lane`, the caller's name for the one picture it fills: a later fetch in the same
  // lane supersedes it, so a backend may drop it (its result fails as superseded) rather than
  // fetch what nobody will show. By default lanes change nothing.
  virtual void fetch_in_lane(const std::string& url, const std::string& lane,
                             std::function<void(DownloadResult)> done) {
    (void)lane;
    fetch(url, std::move(done));
  }
  // Hands finished fetches to their callbacks; the world calls it at the start of every frame.
  virtual void poll() = 0;
  // Blocks until every fetch started so far has its result ready for poll(), each within its own
  // time cap, or waits for room only poll() makes. Simulated runs call it before every frame, so
  // results land at the same simulated time on any machine.
  virtual void finish_in_flight() {}
  // Awaitable form for routines: auto r = co_await downloader.texture(url);
  Pending<DownloadResult> texture(const std::string& url, const std::string& lane = {});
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

// The painting of one picture: which of its pixels' cubes are painted, and how many hints the
// player had in it. `painted` holds one bit a pixel, rows from the bottom (y = 0) up: pixel
// (x, y) is bit (i % 8) of byte i / 8, i = y * width + x.
struct Painting {
  static constexpr int32_t kMaxSide = 4096;
  int32_t width = 0, height = 0;
  std::vector<uint8_t> painted;
  int32_t hints = 0;

  // `width` x `height` with nothing painted.
  static Painting blank(int32_t width, int32_t height);
  // Sides within 1..kMaxSide, `painted` exactly the bytes they need, no bit past the last
  // pixel, hints not negative: what a store keeps and hands back.
  bool well_formed() const;
  // Pixel (x, y) is painted; outside the picture nothing is.
  bool at(int32_t x, int32_t y) const;
  // Marks pixel (x, y) painted or not; outside the picture, or past `painted`, nothing changes.
  void set(int32_t x, int32_t y, bool on);
  size_t count() const;  // painted pixels
  friend bool operator==(const Painting&, const Painting&) = default;
};

// Kept paintings, one per picture under a key naming the picture's content. A save is durable
// when it returns; what a store finds that is not a well-formed painting it skips, with a log
// line naming it.
class PaintingStore {
 public:
  virtual ~PaintingStore() = default;
  // The painting kept under `picture`, or none.
  virtual std::optional<Painting> load(std::string_view picture) const = 0;
  // Keeps `painting` (well formed) under `picture`, replacing what was there.
  virtual void save(std::string_view picture, const Painting& painting) = 0;
  virtual void remove(std::string_view picture) = 0;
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

// Unicode character properties from a backend's character database (ICU on the desktop, the
// browser's own on the web).
class CharacterClasses {
 public:
  virtual ~CharacterClasses() = default;
  // Whether `cp` is a decimal digit of any script (Unicode general category Nd).
  virtual bool is_decimal_digit(char32_t cp) const = 0;
};

// The interstitial-ad SDK with its default placement.
class InterstitialSdk {
 public:
  virtual ~InterstitialSdk() = default;
  virtual void cache() = 0;  // load one interstitial for the default placement
  virtual void show() = 0;   // show it (or nothing, when none is loaded)
};

}  // namespace engine
