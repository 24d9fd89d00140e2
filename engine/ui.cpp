// Ui: press / drag / click dispatch (the draw order and hit test are in ui_model.cpp).
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/error_boundary.h"
#include "engine/keys.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui_joystick.h"
#include "engine/world.h"

namespace engine {

namespace {

constexpr float kDragThreshold = 10;  // pixels from the press before a drag begins

template <class T>
T* nearest_up(SceneObject* o) {
  for (; o; o = o->parent())
    if (T* t = o->get<T>(); t && t->enabled()) return t;
  return nullptr;
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

size_t depth_of(const SceneObject& o) {
  size_t d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// The pointer must meet each listed child where this frame draws it, also in a list's first frame
// and for children a start hook just made, before the list's own frame hook ran. Outer lists first:
// they size the slots nested lists lay out in.
void Ui::lay_out_scroll_areas(World& world) {
  std::vector<ScrollContent*> lists;
  for (Component* c : world.components_of(typeid(ScrollContent)))
    if (c->active_and_enabled()) lists.push_back(static_cast<ScrollContent*>(c));
  std::stable_sort(lists.begin(), lists.end(), [](const ScrollContent* a, const ScrollContent* b) {
    return depth_of(a->object()) < depth_of(b->object());
  });
  for (ScrollContent* s : lists) s->layout_children();
}

void Ui::go_back(World& world) const {
  const std::vector<SceneObject*> order = draw_order(world);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    BackHandler* h = (*it)->get<BackHandler>();
    if (!h || !h->enabled()) continue;
    if (!h->on_back) return;
    auto back = h->on_back;  // it may remove its own object
    call_game_code(world.log(), {.object = *it, .component = h, .what = "back step"}, back);
    return;
  }
}

void Ui::process(World& world, const Input& input) {
  lay_out_scroll_areas(world);
  if (input.key_down(kKeyEscape)) go_back(world);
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
    if (b && over == b) call_game_code(world.log(), {.object = &b->object(), .component = b, .what = "click"}, [&] { b->click(); });
  }
  drive_joysticks(world, input, under);
}

}  // namespace engine
