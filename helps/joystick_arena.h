#pragma once
// The parts of the joystick scene that are its own: a camera that keeps the whole arena in view
// at any window shape, and the readout line with the gem pickups that make it a small game.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace helps {

// On the camera's object: looks down at `target` at `pitch` degrees from as near as it can while
// every point of `bounds` lies inside the window less its margins (fractions of the window) and
// beside `keep_clear` (right of it in a wide window, above it in a tall one), centred there.
class ArenaCamera : public engine::ComponentOf<ArenaCamera> {
 public:
  engine::Vec3 target;
  float pitch = 60;
  std::vector<engine::Vec3> bounds;
  float margin = 0.04f;      // left, right and bottom
  float top_margin = 0.14f;  // room for the readout
  engine::Ref<engine::RectElement> keep_clear;  // e.g. the joystick; may be empty

  void on_frame() override;
  // Distance from the target the last frame chose.
  float distance() const { return distance_; }

 private:
  float distance_ = 0;
};

// Shows where the player is and how fast it goes, spins the gem, and moves it to the next of
// `spots` when the player reaches it.
class ArenaHud : public engine::ComponentOf<ArenaHud> {
 public:
  engine::ObjectRef player;
  engine::Ref<engine::RigidBody> body;
  engine::ObjectRef gem;
  engine::Ref<engine::Text> readout;
  std::vector<engine::Vec3> spots;  // where the gem goes next, in turn
  float reach = 0.75f;              // pickup distance in the ground plane
  std::string position_caption = "position", speed_caption = "speed", gems_caption = "gems";

  void on_frame() override;
  int collected() const { return collected_; }

 private:
  int collected_ = 0;
  size_t next_spot_ = 0;
};

}  // namespace helps
