#pragma once
// Moves a physics body across a flat area under an on-screen joystick: the object faces where
// the stick points, moves at moveSpeed scaled by the step length, and stays inside the
// rectangle -maxX..maxX by -maxZ..maxZ around the world origin.
#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/run_static.h"
#include "engine/ui_joystick.h"

namespace player {

class PlayerController : public engine::ComponentOf<PlayerController> {
 public:
  engine::Ref<engine::RigidBody> thisRigidbody;  // the body whose velocity is driven
  engine::Ref<engine::Joystick> joystick;        // horizontal drives world x, vertical world z
  float moveSpeed = 0;
  float maxX = 0;
  float maxZ = 0;
  bool move = false;  // the stick is off centre (updated every frame)
  // While false, physics steps leave every controller's velocity alone. Set by any start; a new
  // run (world) starts with it false.
  static engine::RunStatic<bool> canMove;

  // Aims the whole app at 60 frames per second and lets controllers move.
  void on_start() override;
  // Updates `move` and turns the object toward (h, 0, v) while the stick is off centre.
  void on_frame() override;
  // Clamps the position into the bounds, then moves or stops the body (only while canMove).
  void on_physics_step() override;
  // Sets the body's velocity to (h, 0, v) * (moveSpeed * the current step's length).
  void Move();

 private:
  engine::Vec2 stick() const;  // (h, v), zero without a joystick
};

}  // namespace player
