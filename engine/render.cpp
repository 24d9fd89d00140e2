#include "engine/render.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

namespace {
Vec2 screen_size(World& w) {
  const Screen& s = w.screen();
  return {static_cast<float>(std::max(s.width, 1)), static_cast<float>(std::max(s.height, 1))};
}
}  // namespace

Mat4 Camera::view() const { return Mat4::view(object().position(), object().rotation()); }

Mat4 Camera::projection() const {
  Vec2 s = screen_size(world());
  return Mat4::perspective(fov_y, s.x / s.y, near_clip, far_clip);
}

Ray Camera::screen_point_to_ray(Vec2 screen) const {
  // Unproject through the same matrices the renderer draws with, so picking and drawing agree.
  Vec2 s = screen_size(world());
  float nx = 2 * screen.x / s.x - 1;
  float ny = 2 * screen.y / s.y - 1;
  Mat4 inv_proj = projection().inverse();
  Mat4 inv_view = view().inverse();
  Vec3 near_point = inv_view.transform_point(inv_proj.transform_point({nx, ny, -1}));
  Vec3 far_point = inv_view.transform_point(inv_proj.transform_point({nx, ny, 1}));
  Vec3 dir = normalized(far_point - near_point);
  if (dir == Vec3{}) dir = object().forward();
  return {near_point, dir};
}

Vec3 Camera::world_to_screen(Vec3 p) const {
  Mat4 vp = projection() * view();
  float cx = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
  float cy = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
  float cw = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
  // cw is the eye-space distance along the view axis; a point on the camera plane has no image.
  float w = cw != 0 ? cw : 1e-6f;
  Vec2 s = screen_size(world());
  return {(cx / w + 1) * 0.5f * s.x, (cy / w + 1) * 0.5f * s.y, cw};
}

}  // namespace engine
