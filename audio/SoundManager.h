#pragma once
// Plays the game's short sounds by name. The first manager becomes the shared instance and is
// kept across scenes; a later one destroys its own object at creation.
#include <span>
#include <string>
#include <vector>

#include "audio/Sounds.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace audio {

class SoundManager : public engine::ComponentOf<SoundManager> {
 public:
  // The shared manager; empty until the first one is created.
  static engine::Ref<SoundManager> instance;
  std::vector<Sounds> sounds;

  // Registers or removes itself, then makes one player per entry.
  void on_create() override;
  // Plays the first entry named `name` from its beginning; an unknown name does nothing.
  void Play(const std::string& name);
  // Stops the first entry named `name`; an unknown name does nothing.
  void Stopp(const std::string& name);
  std::span<const engine::Method> methods() const override;

 private:
  Sounds* lookup(const std::string& name);
};

}  // namespace audio
