#pragma once
// engine::AudioDevice over Web Audio (js/audio.js): clips decoded by the browser, one source at a
// time per player. Sound starts only after the page's first user gesture (the browser's rule);
// a sound asked for before it is not played, and the log says so once.
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/services.h"

namespace platform {

class WebAudio : public engine::AudioDevice {
 public:
  explicit WebAudio(engine::Log& log);

  std::unique_ptr<engine::AudioPlayer> create_player() override;
  // Reads a sound file and starts the browser decoding it; null and a log line when the file
  // can't be read. A clip the browser then can't decode says so at its first play.
  std::shared_ptr<engine::AudioClip> load_clip(const std::string& path) override;

  // Shared with the players: the log and what was said once.
  struct State {
    engine::Log& log;
    bool available = false;
    bool told_waiting = false;
    int next_player = 1;
    int next_clip = 1;
  };

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
