/*
 * Runs position and local-y tweens from one list that holds at most one of each kind per object,
 * as starting one first erases its predecessor. Each frame's value is computed afresh from the
 * stored start and elapsed time, so rounding does not build up. The look-ahead query repeats that
 * formula without changing anything, so the two must stay in step.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

float ease_out_quad(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1 - (1 - t) * (1 - t);
}

void Tweens::move_to(SceneObject& obj, Vec3 target, float duration) {
  ObjectRef ref(obj);
  std::erase_if(tweens_, [&](const Tween& t) { return t.kind == Kind::position && t.target == ref; });
  tweens_.push_back({ref, Kind::position, obj.position(), target, duration, 0});
}

void Tweens::local_y_to(SceneObject& obj, float y, float duration) {
  ObjectRef ref(obj);
  std::erase_if(tweens_, [&](const Tween& t) { return t.kind == Kind::local_y && t.target == ref; });
  Vec3 from = obj.local_position();
  tweens_.push_back({ref, Kind::local_y, from, {from.x, y, from.z}, duration, 0});
}

std::optional<Vec3> Tweens::position_after(const SceneObject& obj, float dt) const {
  for (const Tween& t : tweens_) {
    if (t.kind != Kind::position || t.target.get() != &obj) continue;
    float elapsed = t.elapsed + dt;
    if (!(t.duration > 0) || elapsed >= t.duration) return t.to;
    return t.from + (t.to - t.from) * ease_out_quad(elapsed / t.duration);
  }
  return std::nullopt;
}

void Tweens::advance(float dt) {
  for (Tween& t : tweens_) {
    SceneObject* obj = t.target.get();
    if (!obj) {
      t.duration = -1;  // dropped below
      continue;
    }
    if (obj->destroy_pending()) continue;  // still, unless moved out of the dying subtree
    t.elapsed += dt;
    // The negated test also ends a zero, negative or NaN duration on its first advance.
    bool done = !(t.duration > 0) || t.elapsed >= t.duration;
    // Going from 0 to 10 over 2 seconds, 1 second in gives f = 0.75 and a value of 7.5.
    float f = done ? 1.0f : ease_out_quad(t.elapsed / t.duration);
    if (t.kind == Kind::position) {
      obj->set_position(done ? t.to : t.from + (t.to - t.from) * f);
    } else {
      // Read afresh so that x and z changes made elsewhere survive.
      Vec3 p = obj->local_position();
      p.y = done ? t.to.y : t.from.y + (t.to.y - t.from.y) * f;
      obj->set_local_position(p);
    }
    if (done) t.duration = -1;
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.duration < 0; });
}

}  // namespace engine
