#pragma once
// The player's sound settings: on or off and a volume, kept in the settings ("sound_on",
// "sound_volume" 0..100) and applied to every sound of the sound manager over the volume its
// entry was authored with. Shows them on the settings dialog's controls, whose buttons call it;
// a press and drag on the volume track sets the volume where the pointer is.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "helps/in_language.h"

namespace helps {

class SoundSettings : public engine::ComponentOf<SoundSettings> {
 public:
  // --- the dialog's controls (any may be unset)
  engine::ObjectRef dialog;               // the controls are read only while it shows
  engine::Ref<engine::Text> switch_label; // "On" / "Off"
  engine::Ref<engine::Image> switch_face; // on_colour / off_colour
  engine::ObjectRef track;                // the volume bar: pressing it sets the volume
  engine::ObjectRef fill;                 // its filled part, from the left
  engine::Ref<engine::Text> percent;      // "70%"
  Words on_text{"On", "开"}, off_text{"Off", "关"};
  engine::Color on_colour{0, 0.6f, 0.5f, 1}, off_colour{0.5f, 0.5f, 0.5f, 1};
  int step = 10;  // a press of - or +, in percent

  static constexpr const char* kOnKey = "sound_on";
  static constexpr const char* kVolumeKey = "sound_volume";

  void on_start() override;
  void on_frame() override;

  bool sound_on() const { return on_; }
  int volume() const { return volume_; }  // 0..100
  // Each change is stored at once and heard at once.
  void toggle();
  void louder() { set_volume(volume_ + step); }
  void quieter() { set_volume(volume_ - step); }
  void set_volume(int percent);
  // Gives every sound of the sound manager its authored volume times the player's.
  void apply();

 private:
  void show();
  bool on_ = true;
  int volume_ = 100;
  bool dragging_ = false;
  int stored_volume_ = 100;  // what the settings hold while a drag runs
};

}  // namespace helps
