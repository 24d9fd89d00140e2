// RectElement layout and Canvas scaling. Nothing is cached: every rectangle is derived from the
// current screen size and the fields up the parent chain, so a resize needs no invalidation.
#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

const RectElement* rect_of(const SceneObject& o) {
  return o.rect() ? o.rect() : o.get<RectElement>();
}

Rect screen_of(World& w) {
  return {0, 0, float(std::max(w.screen().width, 0)), float(std::max(w.screen().height, 0))};
}

// A canvas with no canvas above it covers the screen; a nested one is laid out like any element.
bool is_root_canvas(const SceneObject& o) {
  if (!o.get<Canvas>()) return false;
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->get<Canvas>()) return false;
  return true;
}

float scale_above(const SceneObject& o) {
  const Canvas* top = nullptr;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (const Canvas* c = p->get<Canvas>()) top = c;
  return top ? top->scale_factor() : 1.0f;
}

Rect rect_in(const RectElement& e, float scale);

Rect parent_rect(const SceneObject& o, float scale) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (const RectElement* r = rect_of(*p)) return rect_in(*r, scale);
  return screen_of(o.world());
}

// Anchor box of `e` inside its parent, in pixels: x, y bottom-left.
Rect anchor_box(const RectElement& e, float scale) {
  Rect p = parent_rect(e.object(), scale);
  float x0 = p.x + e.anchor_min.x * p.width, x1 = p.x + e.anchor_max.x * p.width;
  float y0 = p.y + e.anchor_min.y * p.height, y1 = p.y + e.anchor_max.y * p.height;
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 pivot_in(const RectElement& e, const Rect& box, float scale) {
  Vec3 local = e.object().local_position();
  return {box.x + e.pivot.x * box.width + local.x * scale,
          box.y + e.pivot.y * box.height + local.y * scale};
}

Rect rect_in(const RectElement& e, float scale) {
  const SceneObject& o = e.object();
  if (is_root_canvas(o)) return screen_of(o.world());
  Rect box = anchor_box(e, scale);
  float w = box.width + e.size.x * scale, h = box.height + e.size.y * scale;
  Vec2 pivot = pivot_in(e, box, scale);
  return {pivot.x - e.pivot.x * w, pivot.y - e.pivot.y * h, w, h};
}

}  // namespace

void RectElement::on_create() { object().rect_ = this; }

void RectElement::on_destroy() {
  if (object().rect_ == this) object().rect_ = nullptr;
}

float RectElement::scale() const { return scale_above(object()); }

Rect RectElement::screen_rect() const { return rect_in(*this, scale()); }

std::array<Vec3, 4> RectElement::world_corners() const {
  Rect r = screen_rect();
  return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.y + r.height, 0}, Vec3{r.x + r.width, r.y + r.height, 0},
          Vec3{r.x + r.width, r.y, 0}};
}

Vec2 RectElement::rect_size() const {
  float s = scale();
  Rect r = rect_in(*this, s);
  return {r.width / s, r.height / s};
}

Vec2 RectElement::pivot_position() const {
  float s = scale();
  if (is_root_canvas(object())) {
    Rect r = screen_of(object().world());
    return {r.x + pivot.x * r.width, r.y + pivot.y * r.height};
  }
  return pivot_in(*this, anchor_box(*this, s), s);
}

void RectElement::set_pivot_position(Vec2 screen) {
  // A root canvas sits on the screen; there is nothing to move.
  if (is_root_canvas(object())) return;
  float s = scale();
  Rect box = anchor_box(*this, s);
  Vec3 local = object().local_position();
  Vec3 next{(screen.x - box.x - pivot.x * box.width) / s,
            (screen.y - box.y - pivot.y * box.height) / s, local.z};
  if (!(std::isfinite(next.x) && std::isfinite(next.y))) {
    world().log().write("RectElement on '" + object().name() + "': position not finite; not moved");
    return;
  }
  if (next != local) object().set_local_position(next);
}

float Canvas::scale_factor() const {
  float w = float(world().screen().width), h = float(world().screen().height);
  if (!(reference_resolution.x > 0 && reference_resolution.y > 0 && w > 0 && h > 0)) return 1.0f;
  float m = std::clamp(std::isfinite(match) ? match : 0.0f, 0.0f, 1.0f);
  float lw = std::log(w / reference_resolution.x), lh = std::log(h / reference_resolution.y);
  return std::exp(lw + (lh - lw) * m);
}

}  // namespace engine
