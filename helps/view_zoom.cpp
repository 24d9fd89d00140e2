#include "helps/view_zoom.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/keys.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"

namespace helps {

namespace {

constexpr float kRadians = 3.14159265f / 180;
constexpr float kTableTop = 0.5f;   // cube tops and the ground the pointer's ray lands on
constexpr float kEase = 10;         // per second: how fast the distance and a far focus follow their targets
constexpr float kFarLimit = 3000;   // beyond this a picture is not worth framing
constexpr float kLiftSeconds = 1;   // the win sequence lifts the pen over this long (default easing)

engine::Rect rect_of(const engine::ObjectRef& ref) {
  auto* o = ref.get();
  if (!o || !o->active_in_hierarchy() || !o->rect()) return {};
  return o->rect()->screen_rect();
}

}  // namespace

engine::Vec3 ViewZoom::Eye::project(engine::Vec3 p) const {
  const engine::Mat4& m = view_proj;
  float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
  float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
  float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
  float safe = w != 0 ? w : 1e-6f;
  return {(x / safe + 1) / 2 * screen_w, (y / safe + 1) / 2 * screen_h, w};
}

engine::Vec3 ViewZoom::Eye::ground_under(engine::Vec2 s) const {
  float nx = 2 * s.x / screen_w - 1, ny = 2 * s.y / screen_h - 1;
  engine::Vec3 a = inverse.transform_point({nx, ny, -1}), b = inverse.transform_point({nx, ny, 1});
  engine::Vec3 d = b - a;
  // A ray that doesn't come down to the table (never in the band) meets it far off.
  if (d.y > -1e-6f) return {a.x + d.x * 1e4f, kTableTop, a.z + d.z * 1e4f};
  float t = (kTableTop - a.y) / d.y;
  return {a.x + d.x * t, kTableTop, a.z + d.z * t};
}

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
  // The focus lands in the middle of the band, not of the window: shift the camera along z until
  // the ray through the band's middle row meets it.
  float mid = (b.bottom + b.top) / 2;
  float alpha = std::atan((mid - b.height / 2) / (b.height / 2) * std::tan(fov * kRadians / 2));
  float below = std::clamp(p - alpha, 1 * kRadians, 89 * kRadians);
  float h = d * std::sin(p);
  float shift = d * std::cos(p) - h / std::tan(below);
  return {0, kTableTop - play_height + h, -d * std::cos(p) + shift};
}

ViewZoom::Eye ViewZoom::eye(engine::Vec3 focus, float d) const {
  auto* cam = object().get<engine::Camera>();
  Eye e;
  e.position = engine::Vec3{focus.x, play_height, focus.z} + offset(d, band_);
  e.rotation = engine::Quat::axis_angle({1, 0, 0}, pitch_at(d));
  e.screen_w = band_.width;
  e.screen_h = band_.height;
  float fov = cam ? cam->fov_y : 60, n = cam ? cam->near_clip : 0.1f, f = cam ? cam->far_clip : 5000;
  e.view_proj = engine::Mat4::perspective(fov, band_.width / band_.height, n, f) * engine::Mat4::view(e.position, e.rotation);
  e.inverse = e.view_proj.inverse();
  return e;
}

bool ViewZoom::shows(float d, const Band& b, engine::Vec3 focus) const {
  auto* cam = object().get<engine::Camera>();
  if (!cam || bounds_.empty) return true;
  Eye e = eye(focus, d);
  float margin = 6 + 0.02f * std::min(b.width, b.top - b.bottom);
  for (int i = 0; i < 8; ++i) {
    engine::Vec3 s = e.project(bounds_.corner(i));
    if (s.z <= cam->near_clip) return false;
    if (s.x < margin || s.x > b.width - margin || s.y < b.bottom + margin || s.y > b.top - margin) return false;
  }
  return true;
}

engine::Rect ViewZoom::picture_on_screen() const {
  if (bounds_.empty || seen_.screen_w <= 1) return {};
  float l = 1e9f, b = 1e9f, r = -1e9f, t = -1e9f;
  for (int i = 0; i < 8; ++i) {
    engine::Vec3 s = seen_.project(bounds_.corner(i));
    if (s.z <= 0) return {0, 0, seen_.screen_w, seen_.screen_h};  // a corner behind the eye: it may reach anywhere
    l = std::min(l, s.x), r = std::max(r, s.x), b = std::min(b, s.y), t = std::max(t, s.y);
  }
  return r > l && t > b ? engine::Rect{l, b, r - l, t - b} : engine::Rect{};
}

float ViewZoom::whole_distance(const Band& b) const {
  if (bounds_.empty) return close_distance;
  float lo = 0.5f, hi = kFarLimit;
  if (shows(lo, b, framed_)) return lo;
  if (!shows(hi, b, framed_)) return hi;
  for (int i = 0; i < 40; ++i) {
    float m = (lo + hi) / 2;
    (shows(m, b, framed_) ? hi : lo) = m;
  }
  return hi;
}

float ViewZoom::legible_distance(engine::Vec3 at) const {
  const auto& s = world().screen();
  float scale = std::sqrt(float(s.width) * float(s.height) / (1280.0f * 720.0f));
  Eye e = eye(at, close_distance);
  float px = std::fabs(e.project({at.x + 0.5f, kTableTop, at.z}).x - e.project({at.x - 0.5f, kTableTop, at.z}).x);
  // However small the screen, a cube this many pixels wide: its label is well past where labels fade.
  constexpr float kLeast = 30;
  return px > 0 ? close_distance * px / std::max(legible_pixels * scale, kLeast) : close_distance;
}

void ViewZoom::frame_level(bool snap) {
  // The picture's middle in the band, its near and far rows as far from the band's edges: the
  // nearer rows look larger, so the focus sits a little nearer than the middle of the picture.
  framed_ = bounds_.empty ? engine::Vec3{} : engine::Vec3{bounds_.centre().x, kTableTop, bounds_.centre().z};
  // A small picture is framed from the close-up, no nearer.
  float whole = std::max(whole_distance(band_), close_distance);
  for (int round = 0; round < 3 && !bounds_.empty; ++round) {
    Eye e = eye(framed_, whole);
    float near_row = e.project({framed_.x, kTableTop, bounds_.min.z}).y;
    float far_row = e.project({framed_.x, kTableTop, bounds_.max.z}).y;
    // The table point halfway between the picture's rows on the screen goes to the middle.
    framed_.z = e.ground_under({band_.width / 2, (near_row + far_row) / 2}).z;
    whole = std::max(whole_distance(band_), close_distance);
  }
  near_ = close_distance;
  far_ = whole;
  if (!zoomed_) {
    target_ = far_;
    focus_ = framed_;
    if (snap) distance_ = far_;
  }
  target_ = std::clamp(target_, near_, far_);
  if (distance_ <= 0) distance_ = target_;
}

bool ViewZoom::read_input(float& zoom_by, engine::Vec2& pan_by) {
  auto& in = world().input();
  float before = target_;
  if (float notches = in.scroll(); notches != 0 && !world().ui().hit(world(), in.pointer_position()))
    target_ *= std::pow(wheel_factor, notches);
  if (float f = in.pinch(); f != 1 && f > 0) target_ /= f;
  float dt = world().time().real_delta;
  if (in.key_held('+')) target_ *= std::exp(-zoom_rate * dt);
  if (in.key_held('-')) target_ *= std::exp(zoom_rate * dt);
  target_ = std::clamp(target_, near_, far_);
  zoom_by = target_ / before;
  pan_by = in.pan();
  // The arrow keys move the view the way they point.
  float step = key_pan * (band_.top - band_.bottom) * dt;
  if (in.key_held(engine::kKeyLeft)) pan_by.x += step;
  if (in.key_held(engine::kKeyRight)) pan_by.x -= step;
  if (in.key_held(engine::kKeyUp)) pan_by.y -= step;
  if (in.key_held(engine::kKeyDown)) pan_by.y += step;
  bool changed = zoom_by != 1 || pan_by.x != 0 || pan_by.y != 0;
  if (changed) {
    zoomed_ = true;
    looking_ = false;
  }
  return changed;
}

void ViewZoom::zoom_toward(engine::Vec3 anchor, float from, float to) {
  // The anchor stays where it is on the screen while the distance changes.
  engine::Vec3 s = eye(focus_, from).project(anchor);
  engine::Vec3 under = eye(focus_, to).ground_under({s.x, s.y});
  focus_.x += anchor.x - under.x;
  focus_.z += anchor.z - under.z;
}

void ViewZoom::pan(engine::Vec2 pixels) {
  // The table under the fingers goes with them.
  Eye e = eye(focus_, distance_);
  engine::Vec2 mid{band_.width / 2, (band_.bottom + band_.top) / 2};
  engine::Vec3 a = e.ground_under(mid), b = e.ground_under(mid + pixels);
  focus_.x -= b.x - a.x;
  focus_.z -= b.z - a.z;
}

void ViewZoom::keep_on_picture() {
  if (bounds_.empty) return;
  // Along each axis: where the picture fits the band it stays framed; where it is larger the
  // view may go as far as its edge and a cube beyond.
  Eye e = eye(focus_, distance_);
  const float mid_row = (band_.bottom + band_.top) / 2, pad = 1;
  engine::Vec3 low = e.ground_under({band_.width / 2, band_.bottom}), high = e.ground_under({band_.width / 2, band_.top});
  float below = focus_.z - low.z, above = high.z - focus_.z;
  float z_lo = bounds_.min.z - pad + below, z_hi = bounds_.max.z + pad - above;
  focus_.z = z_lo > z_hi ? framed_.z : std::clamp(focus_.z, z_lo, z_hi);
  e = eye(focus_, distance_);
  engine::Vec3 left = e.ground_under({0, mid_row}), right = e.ground_under({band_.width, mid_row});
  float half = (right.x - left.x) / 2;
  float x_lo = bounds_.min.x - pad + half, x_hi = bounds_.max.x + pad - half;
  focus_.x = x_lo > x_hi ? framed_.x : std::clamp(focus_.x, x_lo, x_hi);
}

engine::Vec3 ViewZoom::into_zone(engine::Vec3 g, float margin) const {
  const Band& b = band_;
  const float my = std::max(24.0f, margin * (b.top - b.bottom)), mx = std::max(24.0f, margin * b.width);
  engine::Vec3 f = focus_;
  Eye e = eye(f, distance_);
  engine::Vec3 s = e.project(g);
  // Rows: the inner band, and all of the picture's rows while they are all in the band.
  float lo = b.bottom + my, hi = b.top - my;
  if (!bounds_.empty) {
    float near_row = e.project({g.x, kTableTop, bounds_.min.z}).y, far_row = e.project({g.x, kTableTop, bounds_.max.z}).y;
    if (near_row >= b.bottom - 0.5f && far_row <= b.top + 0.5f) {
      lo = std::max(b.bottom, std::min(lo, near_row));
      hi = std::min(b.top, std::max(hi, far_row));
    }
  }
  if (s.y < lo || s.y > hi) {
    engine::Vec3 at_edge = e.ground_under({s.x, s.y < lo ? lo : hi});
    f.z += g.z - at_edge.z;
    e = eye(f, distance_);
    s = e.project(g);
  }
  // Columns, at the row the point is on.
  float left = mx, right = b.width - mx;
  if (!bounds_.empty) {
    float l = e.project({bounds_.min.x, kTableTop, g.z}).x, r = e.project({bounds_.max.x, kTableTop, g.z}).x;
    if (l >= -0.5f && r <= b.width + 0.5f) {
      left = std::max(0.0f, std::min(left, l));
      right = std::min(b.width, std::max(right, r));
    }
  }
  if (s.x < left || s.x > right) {
    engine::Vec3 at_edge = e.ground_under({s.x < left ? left : right, s.y});
    f.x += g.x - at_edge.x;
  }
  return f - focus_;
}

void ViewZoom::bring_into_view(engine::Vec3 ground) {
  look_at_ = {ground.x, kTableTop, ground.z};
  looking_ = true;
  float legible = std::clamp(legible_distance(look_at_), near_, far_);
  if (target_ > legible) target_ = legible;
}

void ViewZoom::apply(const Eye& seen) {
  auto* cam = object().get<engine::Camera>();
  auto* pen_object = object().parent();
  if (!cam || !pen_object) return;
  Eye now = eye(focus_, distance_);
  // Where the pen will be when the frame is drawn: a tween (the win lift, a hint's glide) moves
  // it after this, and the camera, hanging on it, must not move with it.
  auto* controller = pen_object->get<game::PenController>();
  engine::Vec3 pen = world().tweens().position_after(*pen_object, world().time().delta).value_or(pen_object->position());
  engine::Vec3 local = now.position - pen;
  // The pen follows the change of the ground point under the finger: a view change would read
  // as a drag. Shift its tracked point with the ground, so only the finger's own motion counts;
  // the ground is found as the pen finds it, through the camera, before and after.
  auto& in = world().input();
  const bool rebase = controller && in.pointer_held() && !(seen.position == now.position && seen.rotation == now.rotation);
  auto ground = [&]() -> std::optional<engine::Vec3> {
    engine::Ray ray = cam->screen_point_to_ray(in.pointer_position());
    auto hit = world().physics().raycast(ray.origin, ray.direction, engine::kInfinity, engine::kDefaultRaycastLayers);
    if (!hit) return std::nullopt;
    return hit->point;
  };
  std::optional<engine::Vec3> before;
  if (rebase) {
    object().set_position(seen.position);
    object().set_rotation(seen.rotation);
    before = ground();
  }
  if (object().local_position() != local) object().set_local_position(local);
  if (object().local_rotation() != now.rotation) object().set_local_rotation(now.rotation);
  if (before) {
    if (auto after = ground()) {
      controller->x += after->x - before->x;
      controller->z += after->z - before->z;
    }
  }
  seen_ = now;
}

void ViewZoom::on_frame() {
  Band b = band();
  const bool band_changed = !(b == band_);
  band_ = b;
  bool level_changed = false;
  auto* spawn = world().find_with_tag("spawn");
  const auto& cubes = world().find_all_with_tag("box");
  engine::ObjectId id = spawn ? spawn->id() : engine::ObjectId{};
  auto* pen_object = object().parent();
  auto* pen = pen_object ? pen_object->get<game::PenController>() : nullptr;
  if (id != builder_ || cubes.size() != cubes_) {
    if (id != builder_) {
      zoomed_ = false;
      looking_ = following_ = false;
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
    // A picture finished in an earlier run opens won: there is no lift to hold the view through.
    won_ = pen && pen->winlvl;
    won_at_ = -1e9;
    if (pen_object) pen_seen_ = pen_object->position();
    level_changed = true;
  }
  if (level_changed || band_changed || distance_ <= 0) frame_level(level_changed || distance_ <= 0);
  if (pen && pen->winlvl && !won_) {
    // The finished picture, whole, held still while the pen lifts.
    won_ = true;
    looking_ = following_ = false;
    won_at_ = world().time().game_time;
    target_ = far_;
  }
  won_ = won_ && pen && pen->winlvl;

  float zoom_by = 1;
  engine::Vec2 pan_by;
  bool asked = read_input(zoom_by, pan_by);
  if (asked) following_ = false;
  float k = 1 - std::exp(-kEase * world().time().real_delta);
  float before = distance_;
  distance_ += (target_ - distance_) * k;
  if (std::fabs(target_ - distance_) < 1e-3f * target_) distance_ = target_;
  if (distance_ != before) {
    // The player zooms toward the pen while it is in view; anything else about the focus.
    engine::Vec3 anchor = focus_;
    if (pen_object && !won_ && !looking_) {
      engine::Vec3 p{pen_object->position().x, kTableTop, pen_object->position().z};
      engine::Vec3 s = eye(focus_, before).project(p);
      if (s.z > 0 && s.x >= 0 && s.x <= b.width && s.y >= b.bottom && s.y <= b.top) anchor = p;
    }
    zoom_toward(anchor, before, distance_);
  }
  if (pan_by.x != 0 || pan_by.y != 0) pan(pan_by);
  if (asked || distance_ != before) keep_on_picture();
  const bool pen_moved = pen_object && engine::length(pen_object->position() - pen_seen_) > 1e-5f;
  if (won_) {
    // While the pen lifts (and a moment after), the whole picture; then the player's again.
    if (world().time().game_time - won_at_ < kLiftSeconds + 0.5) focus_ = focus_ + (framed_ - focus_) * k;
  } else if (looking_) {
    engine::Vec3 shift = into_zone(look_at_, dead_zone + 0.1f);
    focus_ = focus_ + shift * k;
    if (engine::length(shift) < 1e-3f && distance_ == target_) looking_ = false;
  } else {
    if (pen_moved) following_ = true;
    if (following_ && pen_object) {
      // The view follows where the pen nears the band's edge: at once while the pen is in view,
      // easing when the view has a long way to go (the pen out of view after a pan).
      engine::Vec3 p{pen_object->position().x, kTableTop, pen_object->position().z};
      engine::Vec3 shift = into_zone(p, dead_zone);
      engine::Vec3 s = eye(focus_, distance_).project(p);
      bool far_off = s.y < b.bottom || s.y > b.top || s.x < 0 || s.x > b.width;
      focus_ = focus_ + (far_off ? shift * k : shift);
      if (!far_off || engine::length(shift) < 1e-3f) following_ = false;
    }
  }
  if (pen_object) pen_seen_ = pen_object->position();
  apply(seen_.screen_w > 1 ? seen_ : eye(focus_, distance_));
}

}  // namespace helps
