/*
 * Keeps a sound switch and a volume in step between the stored settings, the sound manager's
 * sources and the dialog. Each change updates the members first, then runs apply for the ear and
 * show for the eye. During a drag, on_frame feeds set_volume every frame, and the release writes
 * the result.
 */
#include "helps/sound_settings.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/object.h"
#include "engine/world.h"

namespace helps {

void SoundSettings::on_start() {
  auto& s = world().settings();
  on_ = s.get(kOnKey, 1) != 0;
  volume_ = std::clamp(int(s.get(kVolumeKey, 100)), 0, 100);
  stored_volume_ = volume_;
  apply();
  show();
}

// Leaves volume_ alone, so switching back on restores the earlier level.
void SoundSettings::toggle() {
  on_ = !on_;
  world().settings().set(kOnKey, on_ ? 1 : 0);
  apply();
  show();
}

void SoundSettings::set_volume(int percent) {
  volume_ = std::clamp(percent, 0, 100);
  // A drag stores where it ends, not every step on the way.
  if (!dragging_ && volume_ != stored_volume_) {
    world().settings().set(kVolumeKey, volume_);
    stored_volume_ = volume_;
  }
  apply();
  show();
}

// Scales from the authored volume, so repeated calls don't compound: at 50 the gain is 0.25, and a
// sound authored at 0.8 gets 0.2.
void SoundSettings::apply() {
  auto* manager = audio::SoundManager::instance.get();
  if (!manager) return;
  // Squared, so the bar's middle sounds about half as loud (-12 dB), not nearly as loud.
  const float share = float(volume_) / 100, gain = on_ ? share * share : 0;
  for (auto& sound : manager->sounds)
    if (sound.audio) sound.audio->set_volume(sound.volume * gain);
}

void SoundSettings::on_frame() {
  auto* d = dialog.get();
  auto* bar = track.get();
  if (!d || !d->active_in_hierarchy() || !bar || !bar->rect()) {
    dragging_ = false;
    return;
  }
  auto& input = world().input();
  if (input.pointer_down()) {
    engine::SceneObject* hit = world().ui().hit(world(), input.pointer_position());
    // The hit may be a child of the bar, so its parents are checked too.
    for (engine::SceneObject* o = hit; o; o = o->parent())
      if (o == bar) dragging_ = true;
  }
  if (!dragging_) return;
  // The bar's corners: bottom-left first, in screen pixels.
  auto corners = bar->rect()->world_corners();
  const float left = corners[0].x, right = corners[2].x;
  // A bar without width would divide by zero.
  if (right > left) {
    const float share = std::clamp((input.pointer_position().x - left) / (right - left), 0.0f, 1.0f);
    set_volume(int(std::lround(share * 100)));
  }
  if (!input.pointer_held()) {
    // Cleared first, so that the repeated set_volume gets past its drag check and stores the final
    // value.
    dragging_ = false;
    set_volume(volume_);
  }
}

void SoundSettings::show() {
  if (auto* t = switch_label.get()) t->text = in_language(on_ ? on_text : off_text);
  if (auto* i = switch_face.get()) i->color = on_ ? on_colour : off_colour;
  if (auto* t = percent.get()) t->text = std::to_string(volume_) + "%";
  if (auto* f = fill.get())
    if (auto* r = f->rect()) {
      r->anchor_max.x = float(volume_) / 100;
      r->size.x = 0;
    }
}

}  // namespace helps
