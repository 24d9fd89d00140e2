/*
 * Moves a position toward a target with a polynomial in place of the exponential decay, while the
 * caller keeps the velocity between steps.
 */
#include "game/smoothing.h"

#include <algorithm>

namespace game {

engine::Vec3 smooth_step(engine::Vec3 c, engine::Vec3 t, engine::Vec3& v, float dt, float m) {
  using engine::Vec3;
  // The floor keeps omega finite when dt is 0: k is then 0 and e is 1, so the position and
  // velocity stay as they were.
  float T = std::max(0.0001f, dt);
  float omega = 2.0f / T;
  float k = omega * dt;
  // For dt of 0.0001 or more, k is 2 and e is 1 / 6.8, about 0.147. A step from rest, 1 unit from
  // the target and under the cap, leaves about 0.44 units to go.
  float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  Vec3 delta = c - t;
  float cap = m * T;
  float len = engine::length(delta);
  if (len > cap) delta = delta * (cap / len);
  Vec3 q = (v + omega * delta) * dt;
  v = (v - omega * q) * e;
  Vec3 r = (c - delta) + (delta + q) * e;
  // A positive dot product means r has passed t, so the step ends on t with zero velocity instead
  // of swinging back.
  if (engine::dot(t - c, r - t) > 0) {
    r = t;
    v = Vec3{};
  }
  return r;
}

}  // namespace game
