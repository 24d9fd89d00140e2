#pragma once
// Tweens: move an object over game time with the default easing (ease-out quad). The world runs
// them after routines each frame; a tween reaches its target exactly at its duration.
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

// The default easing: ease-out quad, f(t) = 1 - (1 - t)^2 for t in 0..1 (f(0.5) = 0.75).
float ease_out_quad(float t);

class Tweens {
 public:
  // Moves `obj` to world position `target` over `duration` seconds. Replaces a running move of
  // the same object.
  void move_to(SceneObject& obj, Vec3 target, float duration);
  // Moves the local y of `obj` to `y` over `duration`. Replaces a running local-y tween of it.
  void local_y_to(SceneObject& obj, float y, float duration);
  // Advances every tween by the frame's game time; drops tweens of destroyed objects.
  void advance(float dt);
  // Where the running move of `obj` puts it once advanced by `dt`; none when nothing moves it.
  // (What hangs on a moving object can be placed for the frame as it will be drawn.)
  std::optional<Vec3> position_after(const SceneObject& obj, float dt) const;
  size_t running() const { return tweens_.size(); }

 private:
  enum class Kind { position, local_y };
  struct Tween {
    ObjectRef target;
    Kind kind;
    Vec3 from, to;
    float duration, elapsed;
  };
  std::vector<Tween> tweens_;
};

}  // namespace engine
