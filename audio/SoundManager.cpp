/*
 * Plays sounds by name through one manager that outlives its scene. Creation claims the shared
 * instance and gives each entry a player; Play and Stopp look the entry up and pass the call to
 * that player.
 */
#include "audio/SoundManager.h"

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"

namespace audio {

engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::on_create() {
  // A duplicate leaves here before any player is made, and the first manager stays the instance.
  if (auto* first = instance.get(); first && first != this) {
    world().destroy(object());
    return;
  }
  instance = this;
  // A nested manager is lifted to a root (the engine logs it) so that it still outlives the scene.
  world().keep_across_scenes(object());
  for (auto& s : sounds) {
    s.audio = world().audio().create_player();
    s.audio->set_clip(s.clip);
    s.audio->set_volume(s.volume);
  }
}

Sounds* SoundManager::lookup(const std::string& name) {
  // With duplicate names the earlier entry wins.
  for (auto& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

void SoundManager::Play(const std::string& name) {
  if (auto* s = lookup(name); s && s->audio) s->audio->play();
}

void SoundManager::Stopp(const std::string& name) {
  if (auto* s = lookup(name); s && s->audio) s->audio->stop();
}

std::span<const engine::Method> SoundManager::methods() const {
  static const engine::Method table[] = {
      {"Play", &SoundManager::Play},
      {"Stopp", &SoundManager::Stopp},
  };
  return table;
}

}  // namespace audio
