#pragma once
// The pen's smoothing step: a critically damped approach toward a target, speed-capped.
#include "engine/math.h"

namespace game {

// One step from `current` toward `target` over `dt` (also the smoothing time), at most
// `max_speed` units per second; `velocity` is carried in and out. Returns the new position.
engine::Vec3 smooth_step(engine::Vec3 current, engine::Vec3 target, engine::Vec3& velocity, float dt,
                         float max_speed);

}  // namespace game
