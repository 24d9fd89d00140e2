#pragma once
// engine::AudioDevice through SDL2_mixer: one mixer channel per player, WAV and OGG clips.
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/services.h"

namespace platform {

struct MixerSession;

class MixerAudio : public engine::AudioDevice {
 public:
  // Opens the audio device; without one, falls back to SDL's dummy driver (logged once).
  explicit MixerAudio(engine::Log& log);
  ~MixerAudio() override;

  // A player on a channel of its own.
  std::unique_ptr<engine::AudioPlayer> create_player() override;
  // A WAV or OGG file as a clip; null and a log line when it can't be read.
  std::shared_ptr<engine::AudioClip> load_clip(const std::string& path) override;
  // False when no mixer could be opened at all (players then stay silent).
  bool is_open() const;
  // The audio driver in use ("dummy", "disk", "pulseaudio", ...).
  std::string driver() const;

 private:
  engine::Log& log_;
  std::shared_ptr<MixerSession> session_;
};

}  // namespace platform
