#include "helps/view_zoom.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"

namespace helps {

namespace {

constexpr float kRadians = 3.14159265f / 180;
constexpr float kTableTop = 0.5f;   // cube tops and the ground the pointer's ray lands on
constexpr float kEase = 10;         // per second: how fast the distance follows its target
constexpr float kFarLimit = 3000;   // beyond this a picture is not worth framing

engine::Rect rect_of(const engine::ObjectRef& ref) {
  auto* o = ref.get();
  if (!o || !o->active_in_hierarchy() || !o->rect()) return {};
  return o->rect()->screen_rect();
}

}  // namespace

ViewZoom::Band ViewZoom::band() const {
  const auto& s = world().screen();
  Band b{0, float(s.height), float(std::max(s.width, 1)), float(std::max(s.height, 1))};
  if (engine::Rect r = rect_of(top_bar); r.height > 0) b.top = r.y;
  if (engine::Rect r = rect_of(bottom_bar); r.height > 0) b.bottom = r.y + r.height;
  if (b.top - b.bottom < 16) b = {0, b.height, b.width, b.height};  // no band left: use the window
  return b;
}

float ViewZoom::pitch_at(float d) const {
  float t = std::clamp((d - close_distance) / std::max(far_pitch_distance - close_distance, 1.0f), 0.0f, 1.0f);
  return pitch + (far_pitch - pitch) * t * t * (3 - 2 * t);
}

engine::Vec3 ViewZoom::offset(float d, const Band& b) const {
  auto* cam = object().get<engine::Camera>();
  float fov = cam ? cam->fov_y : 60;
  float p = pitch_at(d) * kRadians;
  // The point under the pen lands in the middle of the band, not of the window: shift the camera
  // along z until the ray through the band's middle row meets it.
  float mid = (b.bottom + b.top) / 2;
  float alpha = std::atan((mid - b.height / 2) / (b.height / 2) * std::tan(fov * kRadians / 2));
  float below = std::clamp(p - alpha, 1 * kRadians, 89 * kRadians);
  float h = d * std::sin(p);
  float shift = d * std::cos(p) - h / std::tan(below);
  return {0, kTableTop - play_height + h, -d * std::cos(p) + shift};
}

bool ViewZoom::shows(float d, const Band& b, engine::Vec3 pen_ground) const {
  auto* cam = object().get<engine::Camera>();
  if (!cam || bounds_.empty) return true;
  engine::Vec3 eye = pen_ground + engine::Vec3{0, play_height, 0} + offset(d, b);
  engine::Mat4 vp = engine::Mat4::perspective(cam->fov_y, b.width / b.height, cam->near_clip, cam->far_clip) *
                    engine::Mat4::view(eye, engine::Quat::axis_angle({1, 0, 0}, pitch_at(d)));
  float margin = 6 + 0.02f * std::min(b.width, b.top - b.bottom);
  for (int i = 0; i < 8; ++i) {
    engine::Vec3 c{i & 1 ? bounds_.max.x : bounds_.min.x, i & 2 ? bounds_.max.y : bounds_.min.y,
                   i & 4 ? bounds_.max.z : bounds_.min.z};
    float x = vp.at(0, 0) * c.x + vp.at(0, 1) * c.y + vp.at(0, 2) * c.z + vp.at(0, 3);
    float y = vp.at(1, 0) * c.x + vp.at(1, 1) * c.y + vp.at(1, 2) * c.z + vp.at(1, 3);
    float w = vp.at(3, 0) * c.x + vp.at(3, 1) * c.y + vp.at(3, 2) * c.z + vp.at(3, 3);
    if (w <= cam->near_clip) return false;
    float sx = (x / w + 1) / 2 * b.width, sy = (y / w + 1) / 2 * b.height;
    if (sx < margin || sx > b.width - margin || sy < b.bottom + margin || sy > b.top - margin) return false;
  }
  return true;
}

float ViewZoom::whole_distance(const Band& b, engine::Vec3 pen_ground) const {
  if (bounds_.empty) return close_distance;
  float lo = 0.5f, hi = kFarLimit;
  if (shows(lo, b, pen_ground)) return lo;
  if (!shows(hi, b, pen_ground)) return hi;
  for (int i = 0; i < 40; ++i) {
    float m = (lo + hi) / 2;
    (shows(m, b, pen_ground) ? hi : lo) = m;
  }
  return hi;
}

float ViewZoom::cube_pixels(float d, const Band& b, engine::Vec3 g) const {
  auto* cam = object().get<engine::Camera>();
  if (!cam) return 0;
  engine::Vec3 eye = g + engine::Vec3{0, play_height, 0} + offset(d, b);
  engine::Mat4 vp = engine::Mat4::perspective(cam->fov_y, b.width / b.height, cam->near_clip, cam->far_clip) *
                    engine::Mat4::view(eye, engine::Quat::axis_angle({1, 0, 0}, pitch_at(d)));
  engine::Vec3 l = vp.transform_point({g.x - 0.5f, kTableTop, g.z}), r = vp.transform_point({g.x + 0.5f, kTableTop, g.z});
  return std::fabs(r.x - l.x) / 2 * b.width;
}

void ViewZoom::frame_level(const Band& b, bool snap) {
  auto* pen = object().parent();
  engine::Vec3 g = pen ? pen->position() : engine::Vec3{};
  g.y = 0;
  float whole = whole_distance(b, g);
  float start = whole;
  engine::Vec3 size = bounds_.max - bounds_.min;
  if (!bounds_.empty && std::max(size.x, size.z) > float(whole_up_to) + 1.5f) {
    // Too big to read whole: start where a cube is still `legible_pixels` wide (at scale 1).
    const auto& s = world().screen();
    float scale = std::sqrt(float(s.width) * float(s.height) / (1280.0f * 720.0f));
    float px = cube_pixels(close_distance, b, g);
    float legible = px > 0 ? close_distance * px / (legible_pixels * scale) : whole;
    start = std::min(whole, std::max(close_distance, legible));
  }
  near_ = std::min(close_distance, start);
  far_ = std::max(whole, near_);
  start_ = start;
  if (!zoomed_) {
    target_ = start_;
    if (snap) distance_ = start_;
  }
  target_ = std::clamp(target_, near_, far_);
}

void ViewZoom::read_input() {
  auto& in = world().input();
  float before = target_;
  if (float notches = in.scroll(); notches != 0 && !world().ui().hit(world(), in.pointer_position()))
    target_ *= std::pow(wheel_factor, notches);
  if (float f = in.pinch(); f != 1 && f > 0) target_ /= f;
  float dt = world().time().real_delta;
  if (in.key_held('+')) target_ *= std::exp(-zoom_rate * dt);
  if (in.key_held('-')) target_ *= std::exp(zoom_rate * dt);
  target_ = std::clamp(target_, near_, far_);
  if (target_ != before) zoomed_ = true;
}

void ViewZoom::apply() {
  auto* cam = object().get<engine::Camera>();
  auto* pen_object = object().parent();
  if (!cam || !pen_object) return;
  engine::Vec3 want = offset(distance_, band_);
  engine::Quat turn = engine::Quat::axis_angle({1, 0, 0}, pitch_at(distance_));
  if (object().local_position() == want && object().local_rotation() == turn) return;
  auto& in = world().input();
  auto ground = [&]() -> std::optional<engine::Vec3> {
    engine::Ray ray = cam->screen_point_to_ray(in.pointer_position());
    auto hit = world().physics().raycast(ray.origin, ray.direction, engine::kInfinity, engine::kDefaultRaycastLayers);
    if (!hit) return std::nullopt;
    return hit->point;
  };
  // The pen follows the change of the ground point under the finger: a camera move would read as
  // a drag. Shift its tracked point with the ground, so only the finger's own motion counts.
  auto* pen = pen_object->get<game::PenController>();
  std::optional<engine::Vec3> before = pen && in.pointer_held() ? ground() : std::nullopt;
  object().set_local_position(want);
  if (object().local_rotation() != turn) object().set_local_rotation(turn);
  if (before) {
    if (auto after = ground()) {
      pen->x += after->x - before->x;
      pen->z += after->z - before->z;
    }
  }
}

void ViewZoom::on_frame() {
  Band b = band();
  bool level_changed = false;
  auto* spawn = world().find_with_tag("spawn");
  const auto& cubes = world().find_all_with_tag("box");
  engine::ObjectId id = spawn ? spawn->id() : engine::ObjectId{};
  if (id != builder_ || cubes.size() != cubes_) {
    if (id != builder_) {
      zoomed_ = false;
      won_ = false;
    }
    builder_ = id;
    cubes_ = cubes.size();
    bounds_ = {};
    for (const auto& ref : cubes) {
      auto* c = ref.get();
      if (!c) continue;
      engine::Vec3 p = c->position();
      if (bounds_.empty) bounds_ = {p, p, false};
      bounds_.min = {std::min(bounds_.min.x, p.x), 0, std::min(bounds_.min.z, p.z)};
      bounds_.max = {std::max(bounds_.max.x, p.x), 0, std::max(bounds_.max.z, p.z)};
    }
    if (!bounds_.empty) {
      bounds_.min = bounds_.min - engine::Vec3{0.5f, 0.5f, 0.5f};
      bounds_.max = bounds_.max + engine::Vec3{0.5f, 1.0f, 0.5f};
    }
    level_changed = true;
  }
  if (level_changed || !(b == band_) || distance_ <= 0) {
    band_ = b;
    frame_level(b, true);
  }
  if (auto* pen = object().parent() ? object().parent()->get<game::PenController>() : nullptr) {
    if (pen->winlvl && !won_) target_ = far_;  // the finished picture, whole
    won_ = pen->winlvl;
  }
  read_input();
  float k = 1 - std::exp(-kEase * world().time().real_delta);
  distance_ += (target_ - distance_) * k;
  if (std::fabs(target_ - distance_) < 1e-3f * target_) distance_ = target_;
  apply();
}

}  // namespace helps
