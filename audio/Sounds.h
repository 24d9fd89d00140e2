#pragma once
// One named sound of the sound list: a row the scene fills in, and the player made for it.
#include <memory>
#include <string>

#include "engine/resources.h"
#include "engine/services.h"

namespace audio {

struct Sounds {
  std::string name;  // compared exactly, case-sensitive
  float volume = 1;
  std::shared_ptr<engine::AudioClip> clip;
  std::shared_ptr<engine::AudioPlayer> audio;  // made by the manager at creation
};

}  // namespace audio
