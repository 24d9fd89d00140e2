/*
 * Plays sounds through the browser's Web Audio, where clips and players are known by integer ids.
 * load_clip() checks and reads the file and starts the decoding, which goes on after it returns;
 * play() asks how that went, so a decoding failure is logged there. The device and its players
 * share one State with the id counters and the once-only flag, so a player can outlive the device.
 * Without Web Audio, load_clip() gives null and play() does nothing.
 */
#include "platform/web/web_audio.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/web/js_text.h"

extern "C" {
int cpweb_audio_available();
int cpweb_audio_gestured();
void cpweb_audio_decode(int id, const uint8_t* bytes, size_t size);
int cpweb_audio_clip_state(int id, float* length);
char* cpweb_audio_clip_error(int id);
void cpweb_audio_clip_drop(int id);
int cpweb_audio_play(int player, int clip, float volume);
void cpweb_audio_stop(int player);
void cpweb_audio_volume(int player, float volume);
int cpweb_audio_playing(int player);
void cpweb_audio_release(int player);
}

namespace platform {
namespace {

constexpr size_t kMaxSoundBytes = 32 * 1024 * 1024;

// What a clip's data holds: the browser's clip id and whether its failure was told.
struct ClipData {
  int id = 0;
  std::string path;
  bool told = false;
  // Runs when the last holder of the clip's data lets go, so a player that still has the clip
  // keeps the browser's copy alive.
  ~ClipData() { cpweb_audio_clip_drop(id); }
};

class WebPlayer : public engine::AudioPlayer {
 public:
  // The id is read through state_, not the parameter, which has been moved from by then. This
  // needs state_ declared before id_.
  explicit WebPlayer(std::shared_ptr<WebAudio::State> state) : state_(std::move(state)), id_(state_->next_player++) {}
  ~WebPlayer() override { cpweb_audio_release(id_); }

  void set_clip(std::shared_ptr<engine::AudioClip> clip) override {
    // Stopped first, because letting go of the old clip may drop it in the browser while it still
    // sounds.
    stop();
    clip_ = std::move(clip);
  }
  void set_volume(float volume) override {
    // Clamped to 0 to 1, so 1.5 becomes 1, and kept because play() passes it on again.
    volume_ = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    cpweb_audio_volume(id_, volume_);
  }
  void play() override {
    if (!clip_ || !state_->available) return;
    // The cast checks nothing: the clip must come from load_clip(), which puts a ClipData there.
    auto* data = static_cast<ClipData*>(clip_->data.get());
    if (!cpweb_audio_gestured()) {
      if (!state_->told_waiting)
        state_->log.write("sound '" + clip_->name + "' not played: the browser plays sound only after the page's "
                          "first click, touch or key");
      // The flag is in the shared State, so one line serves all players. The sound is not queued
      // for later.
      state_->told_waiting = true;
      return;
    }
    float length = 0;
    const int clip_state = cpweb_audio_clip_state(data->id, &length);
    if (clip_state < 0) {
      if (!data->told) {
        state_->log.write("sound '" + data->path + "' not loaded: " + take_js_text(cpweb_audio_clip_error(data->id)),
                          engine::Severity::warning);
      }
      // Kept with the clip's data, so players sharing a broken clip log it once between them.
      data->told = true;
      return;
    }
    // The length is filled in here because load_clip() returns before the browser has decoded
    // anything.
    clip_->length = length;
    cpweb_audio_play(id_, data->id, volume_);  // still decoding: too early for this one
  }
  void stop() override { cpweb_audio_stop(id_); }
  bool playing() const override { return cpweb_audio_playing(id_) != 0; }

 private:
  std::shared_ptr<WebAudio::State> state_;
  int id_;
  std::shared_ptr<engine::AudioClip> clip_;
  float volume_ = 1;
};

}  // namespace

WebAudio::WebAudio(engine::Log& log) : state_(std::make_shared<State>(State{log})) {
  state_->available = cpweb_audio_available() != 0;
  if (!state_->available) log.write("no Web Audio in this browser: sounds are silent", engine::Severity::warning);
}

std::unique_ptr<engine::AudioPlayer> WebAudio::create_player() { return std::make_unique<WebPlayer>(state_); }

std::shared_ptr<engine::AudioClip> WebAudio::load_clip(const std::string& path) {
  if (!state_->available) return nullptr;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::vector<uint8_t> bytes;
  // The error code is tested first: on failure file_size gives the largest possible value, and a
  // missing file would be called too large. A file of exactly 32 MiB passes.
  std::string error = ec ? "no such file" : size == 0 ? "empty file" : size > kMaxSoundBytes ? "file is larger than 32 MiB" : "";
  if (error.empty()) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (bytes.empty()) error = "unreadable file";
  }
  if (!error.empty()) {
    state_->log.write("sound '" + path + "' not loaded: " + error, engine::Severity::warning);
    return nullptr;
  }
  auto data = std::make_shared<ClipData>();
  data->id = state_->next_clip++;
  data->path = path;
  // The bytes are freed when this function returns, so the browser's side has to copy them during
  // the call.
  cpweb_audio_decode(data->id, bytes.data(), bytes.size());
  auto clip = std::make_shared<engine::AudioClip>();
  // "audio/pop.ogg" is named "pop". Without a slash, npos + 1 wraps to 0 and the whole path is
  // kept; without a dot, nothing is cut off the end.
  std::string name = path.substr(path.find_last_of('/') + 1);
  clip->name = name.substr(0, name.find_last_of('.'));
  clip->data = data;
  return clip;
}

}  // namespace platform
