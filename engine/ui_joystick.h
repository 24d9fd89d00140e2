#pragma once
// The on-screen joystick: a base circle and a knob that follows the pointer inside the circle
// while held and springs back to the centre on release. It reads as a horizontal and a vertical
// value in -1..1 (right and up positive, 0 when released), with a small dead zone at the centre.
// On a desktop the arrow keys and WASD drive the same two values while the pointer does not.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/resources.h"

namespace engine {

class Input;
class SceneObject;
class World;

// Lives on the base object, which needs a RectElement and a raycast target (its Image) so a press
// on it reaches the joystick. The knob is any UI object anchored at the base's centre.
class Joystick : public ComponentOf<Joystick> {
 public:
  Ref<SceneObject> knob;   // moved with the stick; may be empty
  float dead_zone = 0.1f;  // fraction of the radius that still reads as 0
  bool keys = true;        // arrow keys and WASD drive the values while the pointer is not held

  // Current values, -1..1; both 0 inside the dead zone and when released.
  float horizontal() const { return value_.x; }
  float vertical() const { return value_.y; }
  // The pointer went down on the base and has not been released yet.
  bool held() const { return held_; }

  // Releases the stick and centres the knob.
  void on_disable() override;

 private:
  friend void drive_joysticks(World& world, const Input& input, const SceneObject* under);
  void update(const Input& input, const SceneObject* under);
  void show(Vec2 stick);  // places the knob at `stick` (unit-circle units) from the centre
  bool held_ = false;
  Vec2 value_;
};

// Run by the UI dispatch every frame with the topmost pointer target: captures, follows and
// releases the pointer and reads the keys for every active joystick.
void drive_joysticks(World& world, const Input& input, const SceneObject* under);

// A white disc of `diameter` pixels with a soft edge and, when ring > 0, a darker rim that wide
// (fraction of the radius); for tinted joystick bases and knobs.
std::shared_ptr<Sprite> disc_sprite(std::string name, int diameter, float ring = 0);

namespace ui {
// A joystick under `parent`: a base disc of `diameter` canvas units anchored at `anchor` and
// offset by `offset`, with a knob child "Knob" of `knob_diameter`.
Joystick& joystick(World& w, SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, float diameter,
                   float knob_diameter, Color base_color, Color knob_color);
}  // namespace ui

}  // namespace engine
