#pragma once
// Actions handed to the ad manager: a callable bound to a component and named by the routine it
// calls, so two actions that call the same routine on the same object are the same key.
#include <functional>
#include <string>
#include <utility>

#include "engine/component.h"
#include "engine/ref.h"

namespace ads {

struct Action {
  engine::Ref<engine::Component> target{};  // empty for a free function: then `routine` alone is the key
  std::string routine{};                    // identity of the routine on `target`
  std::function<void()> fn{};

  explicit operator bool() const { return static_cast<bool>(fn); }
  // The target was given and has been destroyed since.
  bool target_gone() const { return static_cast<bool>(target.object_id()) && !target; }
  // Runs the callable unless it is empty or its target is gone.
  void operator()() const {
    if (fn && !target_gone()) fn();
  }
  friend bool operator==(const Action& a, const Action& b) {
    return a.target == b.target && a.routine == b.routine;
  }
};

// An action taking an optional text (the native-image answer).
struct StringAction {
  engine::Ref<engine::Component> target{};
  std::function<void(const engine::MethodArg&)> fn{};

  explicit operator bool() const { return static_cast<bool>(fn); }
  bool target_gone() const { return static_cast<bool>(target.object_id()) && !target; }
  // Runs the callable with `text` unless it is empty or its target is gone.
  void operator()(const engine::MethodArg& text) const {
    if (fn && !target_gone()) fn(text);
  }
};

// An action calling `method` on `c` for as long as `c` lives; its routine id is `routine`.
template <class T>
Action bind_action(T& c, std::string routine, void (T::*method)()) {
  engine::Ref<T> self(&c);
  return Action{engine::Ref<engine::Component>(&c), std::move(routine), [self, method] {
                  if (T* t = self.get()) (t->*method)();
                }};
}

// An action running `fn` on behalf of `c`, named `routine`; it does nothing once `c` is gone.
inline Action bind_action(engine::Component& c, std::string routine, std::function<void()> fn) {
  return Action{engine::Ref<engine::Component>(&c), std::move(routine), std::move(fn)};
}

}  // namespace ads
