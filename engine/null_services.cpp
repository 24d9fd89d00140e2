/*
 * Fills in for services that are not set: reads give empty or fallback answers, and requests are
 * dropped, failed or refused. The first request a service cannot honour is logged, mostly through
 * a Notice, and later ones pass without a line. The factories at the end hand the objects out
 * behind their interfaces. Each object that logs holds a reference to the Log, which must
 * therefore outlive it.
 */
#include "engine/null_services.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/printable.h"

namespace engine {
namespace {

// The one log line of a missing service, written on its first use.
class Notice {
 public:
  Notice(Log& log, std::string service) : log_(log), service_(std::move(service)) {}
  // One flag serves the whole service: after a refused set(), a remove() logs nothing. It is
  // raised before the write, so an echo sink that comes back to the same service does not start a
  // second notice.
  void once(std::string_view first_use) {
    if (told_) return;
    told_ = true;
    log_.write("no " + service_ + " service is set: " + std::string(first_use) + " and everything after it does nothing");
  }

 private:
  Log& log_;
  std::string service_;
  bool told_ = false;
};

class NullSettings : public SettingsStore {
 public:
  explicit NullSettings(Log& log) : notice_(log, "settings") {}
  bool has(std::string_view) const override { return false; }
  // Reads stay silent because the caller's own fallback is a usable answer; only a value that
  // would be lost is worth a line.
  int32_t get(std::string_view, int32_t fallback) const override { return fallback; }
  void set(std::string_view key, int32_t) override { notice_.once("'" + std::string(key) + "' is not saved"); }
  void remove(std::string_view key) override { notice_.once("'" + std::string(key) + "' is not removed"); }

 private:
  Notice notice_;
};

class NullPaintings : public PaintingStore {
 public:
  explicit NullPaintings(Log& log) : notice_(log, "painting store") {}
  std::optional<Painting> load(std::string_view) const override { return std::nullopt; }
  void save(std::string_view, const Painting&) override { notice_.once("a painting is not kept"); }
  void remove(std::string_view) override { notice_.once("a painting is not removed"); }

 private:
  Notice notice_;
};

class NullHost : public HostBridge {
 public:
  explicit NullHost(Log& log) : notice_(log, "host") {}
  void call_static(std::string_view, std::string_view method, std::span<const HostArg>) override {
    notice_.once("host call " + std::string(method) + " is dropped");
  }
  // No int could stand for "no answer", so this throws on every call, not just the first, and
  // callers must be ready for HostError.
  int32_t query_int(std::string_view method) override {
    notice_.once("host query " + std::string(method) + " has no answer");
    throw HostError("host query " + std::string(method) + ": no host");
  }

 private:
  Notice notice_;
};

class NullDownloader : public Downloader {
 public:
  explicit NullDownloader(Log& log) : notice_(log, "download") {}
  void fetch(const std::string& url, std::function<void(DownloadResult)> done) override {
    notice_.once("'" + printable(url, kLoggedTextBytes) + "' is not fetched");
    // Failed on the next poll, as any download reports: never inside fetch().
    failed_.push_back({std::move(done), "no downloader: " + url});
  }
  void poll() override {
    // The list is moved out before any callback runs. A callback that calls fetch() again then
    // adds to the fresh list instead of the one being walked, and hears of that failure on the
    // following poll.
    auto ready = std::move(failed_);
    failed_.clear();
    for (auto& [done, why] : ready) done(DownloadResult{.error = why});
  }

 private:
  Notice notice_;
  std::vector<std::pair<std::function<void(DownloadResult)>, std::string>> failed_;
};

// Reports that it is not playing even right after play(), so code waiting for a sound to end goes
// on at once. It logs nothing because NullAudio gave its notice when the player was made.
class SilentPlayer : public AudioPlayer {
 public:
  void set_clip(std::shared_ptr<AudioClip>) override {}
  void set_volume(float) override {}
  void play() override {}
  void stop() override {}
  bool playing() const override { return false; }
};

class NullAudio : public AudioDevice {
 public:
  explicit NullAudio(Log& log) : notice_(log, "audio") {}
  // Callers get a real player here, so they can drive it without a null check; load_clip, in
  // contrast, returns null.
  std::unique_ptr<AudioPlayer> create_player() override {
    notice_.once("sounds are silent");
    return std::make_unique<SilentPlayer>();
  }
  std::shared_ptr<AudioClip> load_clip(const std::string& path) override {
    notice_.once("'" + path + "' is not loaded");
    return nullptr;
  }

 private:
  Notice notice_;
};

class NullResources : public Resources {
 public:
  explicit NullResources(Log& log) : notice_(log, "resources") {}
  std::shared_ptr<Texture> load_texture(const std::string& path) override {
    notice_.once("'" + path + "' is not loaded");
    return nullptr;
  }
  std::vector<std::shared_ptr<Sprite>> load_all_sprites(const std::string& folder) override {
    notice_.once("sprite folder '" + folder + "' is not loaded");
    return {};
  }
  // Neither this nor default_font logs; the caller sees only an empty path or a null font.
  std::string streaming_assets_path() const override { return {}; }
  std::shared_ptr<Font> default_font() override { return nullptr; }

 private:
  Notice notice_;
};

class NullInterstitial : public InterstitialSdk {
 public:
  explicit NullInterstitial(Log& log) : notice_(log, "interstitial-ad") {}
  void cache() override { notice_.once("no interstitial is cached"); }
  void show() override { notice_.once("no interstitial is shown"); }

 private:
  Notice notice_;
};

// Still gives right answers for ASCII, so it has a message of its own instead of a Notice.
class NullCharacters : public CharacterClasses {
 public:
  explicit NullCharacters(Log& log) : log_(log) {}
  bool is_decimal_digit(char32_t cp) const override {
    if (cp >= '0' && cp <= '9') return true;
    // Below 0x80 the answer is right without any data, so 'a' is refused in silence. The
    // Arabic-Indic five, U+0665, is a decimal digit this class cannot recognise: it is refused
    // too, and the first such character writes the line.
    if (cp >= 0x80 && !told_) {
      told_ = true;
      log_.write("no character data service is set: only 0 to 9 count as decimal digits");
    }
    return false;
  }

 private:
  Log& log_;
  // Mutable because is_decimal_digit is const yet must remember that it has logged.
  mutable bool told_ = false;
};

}  // namespace

// Each factory call makes a new object with its own flag, so two null services of one kind can
// each log their notice.
std::shared_ptr<SettingsStore> null_settings(Log& log) { return std::make_shared<NullSettings>(log); }
std::shared_ptr<PaintingStore> null_paintings(Log& log) { return std::make_shared<NullPaintings>(log); }
std::shared_ptr<HostBridge> null_host(Log& log) { return std::make_shared<NullHost>(log); }
std::shared_ptr<Downloader> null_downloader(Log& log) { return std::make_shared<NullDownloader>(log); }
std::shared_ptr<AudioDevice> null_audio(Log& log) { return std::make_shared<NullAudio>(log); }
std::shared_ptr<Resources> null_resources(Log& log) { return std::make_shared<NullResources>(log); }
std::shared_ptr<InterstitialSdk> null_interstitial(Log& log) { return std::make_shared<NullInterstitial>(log); }
std::shared_ptr<CharacterClasses> null_characters(Log& log) { return std::make_shared<NullCharacters>(log); }

}  // namespace engine
