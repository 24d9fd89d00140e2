#include "app/overview_driver.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/world.h"

namespace app {

void OverviewDriver::before_frame(engine::World& world, FrameContext&) {
  engine::Camera* camera = world.main_camera();
  if (camera == nullptr) return;
  const auto& cubes = world.find_all_with_tag("box");
  if (cubes.empty()) return;
  if (cubes.size() != cubes_) {  // a new picture: its centre, once
    cubes_ = cubes.size();
    engine::Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    for (const auto& ref : cubes)
      if (const engine::SceneObject* o = ref.get()) {
        engine::Vec3 p = o->position();
        lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
      }
    centre_ = (lo + hi) * 0.5f;
  }
  engine::SceneObject& eye = camera->object();
  engine::Vec3 forward = eye.forward();
  if (forward.y >= -1e-3f) return;  // not looking down: nothing to frame
  // Back along the view line through the centre until `height_` above it.
  eye.set_position(centre_ - forward * (height_ / -forward.y));
}

}  // namespace app
