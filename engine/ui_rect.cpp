// RectElement layout and Canvas scaling. Nothing is cached: every rectangle is derived from the
// current screen size and the fields up the parent chain, so a resize needs no invalidation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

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

// The chain from an element up to its root, with what layout needs to know about each link.
// A canvas with no canvas above it covers the screen and sets the scale for everything under it;
// a nested canvas is laid out like any element.
struct Chain {
  static constexpr size_t kInline = 24;
  const SceneObject* inline_links[kInline];
  std::vector<const SceneObject*> deep;  // used only past kInline links
  const SceneObject** links = inline_links;
  size_t count = 0;
  size_t top_canvas = SIZE_MAX;  // index of the topmost canvas; SIZE_MAX when none
  float scale = 1;
  explicit Chain(const SceneObject& o) {
    // Canvases are few: scanning the world's list beats probing every ancestor's components.
    const auto& canvases = o.world().components_of(typeid(Canvas));
    auto canvas_on = [&](const SceneObject* p) -> const Canvas* {
      for (const Component* c : canvases)
        if (&c->object() == p) return static_cast<const Canvas*>(c);
      return nullptr;
    };
    const Canvas* top = nullptr;
    for (const SceneObject* p = &o; p; p = p->parent()) {
      if (const Canvas* c = canvas_on(p)) {
        top = c;
        top_canvas = count;
      }
      if (count == kInline) deep.assign(inline_links, inline_links + kInline);
      if (count >= kInline) deep.push_back(p);
      else inline_links[count] = p;
      ++count;
    }
    if (!deep.empty()) links = deep.data();
    if (top) scale = top->scale_factor();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
};

// Anchor box of `e` inside `parent`, in pixels: x, y bottom-left.
Rect anchor_box(const RectElement& e, const Rect& p) {
  float x0 = p.x + e.anchor_min.x * p.width, x1 = p.x + e.anchor_max.x * p.width;
  float y0 = p.y + e.anchor_min.y * p.height, y1 = p.y + e.anchor_max.y * p.height;
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 pivot_in(const RectElement& e, const Rect& box, float scale) {
  Vec3 local = e.object().local_position();
  return {box.x + e.pivot.x * box.width + local.x * scale,
          box.y + e.pivot.y * box.height + local.y * scale};
}

Rect child_rect(const RectElement& e, const Rect& parent, float scale) {
  Rect box = anchor_box(e, parent);
  float w = box.width + e.size.x * scale, h = box.height + e.size.y * scale;
  Vec2 pivot = pivot_in(e, box, scale);
  return {pivot.x - e.pivot.x * w, pivot.y - e.pivot.y * h, w, h};
}

// Rectangle of the nearest element strictly above link `i` of the chain (the screen if none),
// computed downward from the root: objects without an element pass their parent's through.
Rect parent_rect(const Chain& chain, size_t i) {
  Rect r = screen_of(chain.links[0]->world());
  for (size_t k = chain.count; k-- > i + 1;) {
    const SceneObject& o = *chain.links[k];
    if (k == chain.top_canvas) r = screen_of(o.world());
    else if (const RectElement* e = rect_of(o)) r = child_rect(*e, r, chain.scale);
  }
  return r;
}

}  // namespace

void RectElement::on_create() { object().rect_ = this; }

void RectElement::on_destroy() {
  if (object().rect_ == this) object().rect_ = nullptr;
}

float RectElement::scale() const { return Chain(object()).scale; }

Rect RectElement::screen_rect() const {
  Chain chain(object());
  if (chain.top_canvas == 0) return screen_of(object().world());
  return child_rect(*this, parent_rect(chain, 0), chain.scale);
}

std::array<Vec3, 4> RectElement::world_corners() const {
  Rect r = screen_rect();
  return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.y + r.height, 0}, Vec3{r.x + r.width, r.y + r.height, 0},
          Vec3{r.x + r.width, r.y, 0}};
}

Vec2 RectElement::rect_size() const {
  float s = scale();
  Rect r = screen_rect();
  return {r.width / s, r.height / s};
}

Vec2 RectElement::pivot_position() const {
  Chain chain(object());
  if (chain.top_canvas == 0) {
    Rect r = screen_of(object().world());
    return {r.x + pivot.x * r.width, r.y + pivot.y * r.height};
  }
  return pivot_in(*this, anchor_box(*this, parent_rect(chain, 0)), chain.scale);
}

void RectElement::set_pivot_position(Vec2 screen) {
  Chain chain(object());
  // A root canvas sits on the screen; there is nothing to move.
  if (chain.top_canvas == 0) return;
  float s = chain.scale;
  Rect box = anchor_box(*this, parent_rect(chain, 0));
  Vec3 local = object().local_position();
  Vec3 next{(screen.x - box.x - pivot.x * box.width) / s,
            (screen.y - box.y - pivot.y * box.height) / s, local.z};
  if (!(std::isfinite(next.x) && std::isfinite(next.y))) {
    world().log().write("RectElement on '" + object().name() + "': position not finite; not moved", Severity::warning);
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
