// Button: click bindings and the visual state the renderer reads.
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

void Button::bind(Component& target, std::string method) {
  on_click.push_back({Ref<Component>(target), std::move(method), {}});
}

void Button::bind(std::function<void()> fn) { on_click.push_back({{}, {}, std::move(fn)}); }

void Button::click() {
  if (!interactable) return;
  // A binding may rebind this button: run the bindings present when the click began, each from
  // a copy of what it calls, so a list that grows under us never leaves a dangling function.
  size_t count = on_click.size();
  for (size_t i = 0; i < count && i < on_click.size(); ++i) {
    const ClickBinding& b = on_click[i];
    bool has_target = bool(b.target.object_id());
    Component* target = has_target ? b.target.get() : nullptr;
    std::string method = b.method;
    std::function<void()> fn = b.fn;
    if (has_target) {
      if (!target) continue;  // its object is gone: nothing to call
      const Method* m = target->find_method(method);
      if (!m) {
        world().log().write("button '" + object().name() + "': no method '" + method +
                            "' on its target on '" + target->object().name() + "'", Severity::warning);
        continue;
      }
      m->call(*target, std::nullopt);
    } else if (fn) {
      fn();
    }
  }
}

Button::State Button::state() const {
  if (!interactable) return State::disabled;
  if (pressed_ && hovered_) return State::pressed;
  if (hovered_ && !world().input().pointer_held()) return State::highlighted;
  return State::normal;
}

const Image* Button::shown_image() const {
  if (target_image.object_id()) return target_image.get();
  return object().get<Image>();
}

Color Button::current_tint() const {
  const Image* image = shown_image();
  Color base = image ? image->color : Color{1, 1, 1, 1};
  if (transition != Transition::color_tint) return base;
  Color c = normal_color;
  switch (state()) {
    case State::normal: c = normal_color; break;
    case State::highlighted: c = highlighted_color; break;
    case State::pressed: c = pressed_color; break;
    case State::disabled: c = disabled_color; break;
  }
  return {base.r * c.r, base.g * c.g, base.b * c.b, base.a * c.a};
}

std::shared_ptr<Sprite> Button::current_sprite() const {
  if (transition != Transition::sprite_swap) return nullptr;
  switch (state()) {
    case State::normal: return nullptr;
    case State::highlighted: return highlighted_sprite;
    case State::pressed: return pressed_sprite;
    case State::disabled: return disabled_sprite;
  }
  return nullptr;
}

}  // namespace engine
