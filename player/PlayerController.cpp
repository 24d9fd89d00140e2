#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"

namespace player {

engine::RunStatic<bool> PlayerController::canMove{false};

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// The bounds are half-widths of a rectangle around the origin; a negative one reads as its size.
float clamp_to(float value, float bound) {
  float b = std::fabs(bound);
  return std::clamp(value, -b, b);
}

}  // namespace

engine::Vec2 PlayerController::stick() const {
  const engine::Joystick* j = joystick.get();
  return j ? engine::Vec2{j->horizontal(), j->vertical()} : engine::Vec2{};
}

void PlayerController::on_start() {
  world().time().target_frame_rate = 60;
  canMove.set(world(), true);
}

void PlayerController::on_frame() {
  engine::Vec2 s = stick();
  if (s.x != 0 || s.y != 0) {
    move = true;
    // Forward is local +z; a turn of atan2(h, v) about world up points it along (h, 0, v).
    object().set_rotation(engine::Quat::axis_angle({0, 1, 0}, std::atan2(s.x, s.y) * kRadToDeg));
  } else {
    move = false;
  }
}

void PlayerController::on_physics_step() {
  engine::SceneObject& o = object();
  engine::Vec3 p = o.position();
  o.set_position({clamp_to(p.x, maxX), p.y, clamp_to(p.z, maxZ)});
  if (!canMove.get(world())) return;
  if (move) {
    Move();
  } else if (engine::RigidBody* body = thisRigidbody.get()) {
    body->velocity = {};
  }
}

void PlayerController::Move() {
  engine::RigidBody* body = thisRigidbody.get();
  if (!body) return;
  engine::Vec2 s = stick();
  // Inside a physics step the frame delta is the step length.
  body->velocity = engine::Vec3{s.x, 0, s.y} * (moveSpeed * world().time().delta);
}

}  // namespace player
