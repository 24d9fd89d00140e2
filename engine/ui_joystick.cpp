/*
 * Turns a held pointer or keys into a two-axis value, and builds the sprites and objects that show
 * it. Each frame drive_joysticks hands the input and the pointer target to the enabled joysticks.
 * update then captures or releases the pointer, reduces its position or the keys to a vector no
 * longer than 1, and places the knob before the dead zone is applied. The knob therefore shows
 * small pushes that still read as 0.
 */
#include "engine/ui_joystick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/keys.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"

namespace engine {

namespace {

// Climbs the parents, so a press on a descendant of the base counts as well; a null target gives
// false.
bool within(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

// +1, -1 or 0 from a pair of directions, each held by either of two keys.
float key_axis(const Input& in, int plus, int plus_letter, int minus, int minus_letter) {
  float v = 0;
  if (in.key_held(plus) || in.key_held(plus_letter)) v += 1;
  if (in.key_held(minus) || in.key_held(minus_letter)) v -= 1;
  return v;
}

// Measured in canvas units, the same units as the knob's local position, so show needs no scale
// factor.
float half_extent(const RectElement& r) {
  Vec2 s = r.rect_size();
  return std::max(0.0f, std::min(s.x, s.y) * 0.5f);
}

}  // namespace

void Joystick::on_disable() {
  held_ = false;
  value_ = {};
  show({});
}

void Joystick::update(const Input& input, const SceneObject* under) {
  const RectElement* base = object().rect();
  if (input.pointer_down() && base && within(under, object())) held_ = true;
  // Tested after the capture, so a press already over by this frame does not stay held. While the
  // pointer is held it may leave the base without losing the stick.
  if (!input.pointer_held()) held_ = false;

  Vec2 stick;
  if (held_ && base) {
    Rect r = base->screen_rect();
    float radius = std::min(r.width, r.height) * 0.5f;
    Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // With a radius of 50 pixels, a pointer 25 pixels right of the centre gives {0.5, 0}. A base
    // with no area leaves the stick at 0 instead of dividing by zero.
    if (radius > 0) stick = (input.pointer_position() - centre) * (1 / radius);
  } else if (keys) {
    stick = {key_axis(input, kKeyRight, 'd', kKeyLeft, 'a'), key_axis(input, kKeyUp, 'w', kKeyDown, 's')};
  }
  float m = std::hypot(stick.x, stick.y);
  // A NaN would pass the length test below and end up in the knob's position and value_.
  if (!std::isfinite(m)) {
    stick = {};
    m = 0;
  }
  // Two keys at once give the same full-circle push as the pointer on the rim.
  if (m > 1) {
    // Right and up together give {1, 1} with length 1.41, cut here to about {0.71, 0.71}.
    stick = stick * (1 / m);
    m = 1;
  }
  show(stick);

  // The 0.99 limit keeps 1 - dz above zero. With dz at 0.1, a push of 0.55 reads as (0.55 - 0.1) /
  // 0.9 = 0.5. A push of 0 takes the first branch, so the division by m is never 0 / 0.
  float dz = std::isfinite(dead_zone) ? std::clamp(dead_zone, 0.0f, 0.99f) : 0.0f;
  // Radial dead zone, rescaled so the value grows from 0 at its edge to 1 at the rim.
  value_ = m <= dz ? Vec2{} : stick * ((m - dz) / (1 - dz) / m);
}

void Joystick::show(Vec2 stick) {
  SceneObject* k = knob.get();
  const RectElement* base = object().rect();
  if (!k || !base) return;
  // The knob's centre travels until half the knob passes the rim.
  float travel = half_extent(*base);
  // A base 200 wide and a knob 80 wide give 100 - 20 = 80, so at full push the knob's edge ends 20
  // beyond the rim.
  if (const RectElement* kr = k->rect()) travel = std::max(0.0f, travel - half_extent(*kr) * 0.5f);
  k->set_local_position({stick.x * travel, stick.y * travel, 0});
}

void drive_joysticks(World& world, const Input& input, const SceneObject* under) {
  for (Component* c : world.components_of(typeid(Joystick)))
    if (c->active_and_enabled()) static_cast<Joystick*>(c)->update(input, under);
}

std::shared_ptr<Sprite> disc_sprite(std::string name, int diameter, float ring) {
  const int n = std::clamp(diameter, 2, 1024);
  const float r = float(n) * 0.5f;
  std::vector<uint8_t> px(size_t(n) * size_t(n) * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Sampling at pixel centres keeps the disc symmetric for odd and even sizes.
      float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
      // A pixel and a half of soft edge keeps the disc round at any size.
      float alpha = std::clamp((r - d) / 1.5f, 0.0f, 1.0f);
      float shade = ring > 0 && d > r * (1 - ring) ? 0.72f : 1.0f;
      uint8_t* p = px.data() + (size_t(y) * size_t(n) + size_t(x)) * 4;
      p[0] = p[1] = p[2] = uint8_t(std::lround(255 * shade));
      p[3] = uint8_t(std::lround(255 * alpha));
    }
  // The texture copies the name because the sprite takes it by move on the next line.
  auto texture = std::make_shared<Texture>(name, n, n, std::move(px));
  return std::make_shared<Sprite>(Sprite{std::move(name), std::move(texture), {}});
}

namespace ui {

Joystick& joystick(World& w, SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, float diameter,
                   float knob_diameter, Color base_color, Color knob_color) {
  auto& base = box(w, parent, std::move(name), anchor, anchor, {diameter, diameter}, offset);
  image(base, base_color).sprite = disc_sprite(base.name() + "_disc", 256, 0.06f);
  auto& knob = box(w, base, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {knob_diameter, knob_diameter});
  // The knob does not take the pointer, so a press over it falls through to the base.
  image(knob, knob_color, false).sprite = disc_sprite(base.name() + "_knob", 128, 0.12f);
  return base.add<Joystick>([&](Joystick& j) { j.knob = &knob; });
}

}  // namespace ui

}  // namespace engine
