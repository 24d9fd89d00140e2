#pragma once
// The player's pen: follows the drag smoothed, paints the cube below it when its label is the
// active one, and runs the win sequence once every cube carries a gem.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace game {

// Pixels at the bottom of the screen where touches never steer the pen (the palette bar fills them).
inline constexpr float kBottomBand = 200;

class Spawner;

class PenController : public engine::ComponentOf<PenController> {
 public:
  uint32_t layerMask = 0;  // layers the paint ray hits (the cubes')
  float x = 0;             // last tracked ground point of the drag
  float z = 0;
  engine::Vec3 a;             // target of the current smoothing step
  engine::Vec3 currentspeed;  // velocity carried between the steps of one frame
  float speed = 0;            // maximum pen speed, units per second
  engine::ObjectRef gem;      // gem template
  std::string activeNumber;
  engine::Color activeColor;
  engine::ObjectRef penanim;  // the part that dips while painting
  bool stopmove = false;
  bool winlvl = false;
  engine::Ref<Spawner> spawnerobj;

  // Caches an interstitial.
  void on_start() override;
  // Completion test, drag, paint.
  void on_frame() override;

  // The paint step for one hit cube.
  engine::Routine drawanim(engine::ObjectRef hit);
  // Puts a gem on `cube` where the paint step puts one, of colour `c` (else the template's); null
  // without a gem template.
  engine::SceneObject* place_gem(engine::SceneObject& cube, std::optional<engine::Color> c);
  // The win sequence.
  engine::Routine mywinlvl();

 private:
  std::optional<engine::Vec3> ground_point();
  void step_toward(engine::Vec3 target);
};

// Where the win sequence moves the pen for a picture `width` pixels wide; none = stays.
std::optional<engine::Vec3> win_lift_target(int width);

}  // namespace game
