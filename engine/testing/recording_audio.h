#pragma once
// Audio double: players that record what they were told, and clips made from any path.
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

namespace engine {

class RecordingAudio : public AudioDevice {
 public:
  struct Player : AudioPlayer {
    void set_clip(std::shared_ptr<AudioClip> c) override { clip = std::move(c); }
    void set_volume(float v) override { volume = v; }
    void play() override { ++plays; is_playing = clip != nullptr; }
    void stop() override { ++stops; is_playing = false; }
    bool playing() const override { return is_playing; }
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    int plays = 0, stops = 0;
    bool is_playing = false;
  };

  std::unique_ptr<AudioPlayer> create_player() override {
    auto p = std::make_unique<Player>();
    players.push_back(p.get());
    return p;
  }
  std::shared_ptr<AudioClip> load_clip(const std::string& path) override {
    auto c = std::make_shared<AudioClip>();
    c->name = path;
    c->length = 1;
    return c;
  }
  // Players in creation order; owned by whoever created them (valid while they live).
  std::vector<Player*> players;
};

}  // namespace engine
