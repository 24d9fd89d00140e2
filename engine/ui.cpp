// Ui: draw order, the pointer hit test and press / drag / click dispatch.
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>
#include <vector>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui_joystick.h"
#include "engine/world.h"

namespace engine {

namespace {

constexpr float kDragThreshold = 10;  // pixels from the press before a drag begins

const RectElement* rect_of(const SceneObject& o) {
  return o.rect() ? o.rect() : o.get<RectElement>();
}

bool has_canvas_above(const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->get<Canvas>()) return true;
  return false;
}

// Objects whose Image, RawImage or Text takes the pointer, sorted for lookup. Gathered from the
// world's component lists: a per-object probe of three component types would cost far more.
std::vector<const SceneObject*> pointer_targets(World& world) {
  std::vector<const SceneObject*> out;
  auto gather = [&](const std::type_info& type, auto takes) {
    for (Component* c : world.components_of(type))
      if (c->active_and_enabled() && takes(c)) out.push_back(&c->object());
  };
  gather(typeid(Image), [](Component* c) { return static_cast<Image*>(c)->raycast_target; });
  gather(typeid(RawImage), [](Component* c) { return static_cast<RawImage*>(c)->raycast_target; });
  gather(typeid(Text), [](Component* c) { return static_cast<Text*>(c)->raycast_target; });
  std::sort(out.begin(), out.end());
  return out;
}

// Clipping scroll areas above `o` hide it outside their rectangles.
bool inside_clips(const SceneObject& o, Vec2 p) {
  for (const SceneObject* a = o.parent(); a; a = a->parent()) {
    const ScrollContent* s = a->get<ScrollContent>();
    if (!s || !s->enabled() || !s->clip) continue;
    const RectElement* r = rect_of(*a);
    if (r && !r->screen_rect().contains(p)) return false;
  }
  return true;
}

template <class T>
T* nearest_up(SceneObject* o) {
  for (; o; o = o->parent())
    if (T* t = o->get<T>(); t && t->enabled()) return t;
  return nullptr;
}

void walk(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (size_t i = 0; i < o.child_count(); ++i)
    if (SceneObject* ch = o.child(i); ch->active_self()) walk(*ch, out);
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::vector<SceneObject*> Ui::draw_order(World& world) const {
  std::vector<Canvas*> canvases;
  for (Component* c : world.components_of(typeid(Canvas))) {
    if (!c->active_and_enabled() || has_canvas_above(c->object())) continue;
    canvases.push_back(static_cast<Canvas*>(c));
  }
  // components_of lists in creation order, which the stable sort keeps among equal orders.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  std::vector<SceneObject*> out;
  for (Canvas* c : canvases) walk(c->object(), out);
  return out;
}

SceneObject* Ui::hit(World& world, Vec2 screen) const {
  auto targets = pointer_targets(world);
  if (targets.empty()) return nullptr;
  auto order = draw_order(world);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject& o = **it;
    if (!std::binary_search(targets.begin(), targets.end(), &o)) continue;
    const RectElement* r = rect_of(o);
    if (!r || !r->screen_rect().contains(screen)) continue;
    if (!inside_clips(o, screen)) continue;
    return &o;
  }
  return nullptr;
}

void Ui::process(World& world, const Input& input) {
  Vec2 at = input.pointer_position();
  // One hit test per frame serves hover, press and release: they all use this frame's position.
  SceneObject* under = hit(world, at);
  Button* over = nearest_up<Button>(under);
  for (Component* c : world.components_of(typeid(Button))) {
    auto* b = static_cast<Button*>(c);
    b->hovered_ = b == over;
  }

  if (float notches = input.scroll(); notches != 0)
    if (ScrollContent* s = nearest_up<ScrollContent>(under)) s->wheel_by(notches);

  if (input.pointer_down()) {
    if (Button* old = pressed_.get()) old->pressed_ = false;
    pressed_.reset();
    drag_started_ = false;
    press_position_ = at;
    if (Button* b = over; b && b->interactable) {
      b->pressed_ = true;
      pressed_ = b;
    }
    dragging_ = nearest_up<ScrollContent>(under);
  }

  if (input.pointer_held() || input.pointer_released()) {
    ScrollContent* scroll = dragging_.get();
    if (scroll && !drag_started_ && distance(at, press_position_) > kDragThreshold) {
      drag_started_ = true;
      if (Button* b = pressed_.get()) b->pressed_ = false;
      pressed_.reset();
    }
    if (scroll && drag_started_) {
      scroll->drag_by(at - press_position_);
      press_position_ = at;
    }
  }

  if (input.pointer_released()) {
    Button* b = pressed_.get();
    if (b) b->pressed_ = false;
    pressed_.reset();
    dragging_.reset();
    drag_started_ = false;
    // A press survives only without a drag, so nothing moved under the pointer this frame.
    if (b && over == b) {
      try {
        b->click();
      } catch (const std::exception& e) {
        world.log().write("button '" + b->object().name() + "': click failed: " + e.what(), Severity::error);
      } catch (...) {
        world.log().write("button '" + b->object().name() + "': click failed: unknown error", Severity::error);
      }
    }
  }
  drive_joysticks(world, input, under);
}

}  // namespace engine
