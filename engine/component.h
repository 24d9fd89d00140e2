#pragma once
// Components: behaviour attached to one scene object, driven by the world through hooks.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class SceneObject;
class World;

// Argument of a host message or delayed call: one optional string.
using MethodArg = std::optional<std::string>;

// One entry of a component's table of methods callable by name (delayed calls, button
// bindings, host messages). Only entries marked `host_callback` may be reached by a host message.
struct Method {
  std::string_view name;
  std::function<void(Component&, const MethodArg&)> call;
  bool host_callback = false;

  template <class T>
  Method(std::string_view n, void (T::*fn)(), bool host = false)
      : name(n), call([fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }),
        host_callback(host) {}
  template <class T>
  Method(std::string_view n, void (T::*fn)(const MethodArg&), bool host = false)
      : name(n), call([fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a); }),
        host_callback(host) {}
  template <class T>
  Method(std::string_view n, void (T::*fn)(const std::string&), bool host = false)
      : name(n),
        call([fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.value_or(std::string())); }),
        host_callback(host) {}
};

// A table entry that host messages may reach.
template <class F>
Method host_callback(std::string_view name, F fn) {
  return Method(name, fn, true);
}

class Component {
 public:
  Component() = default;
  Component(const Component&) = default;  // copies fields; the owner is set by the world
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Owner object and its world; valid once attached (always, for a component you can reach).
  SceneObject& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  // Enable or disable this component; fires on_enable / on_disable when its object is active.
  void set_enabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool active_and_enabled() const;

  // Hooks, all optional. on_create runs once, when the object is first active in the hierarchy
  // (at once for a component added to an active object). on_start runs once, before the
  // component's first on_frame (the next frame for one added during a frame).
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  virtual void on_frame() {}
  virtual void on_physics_step() {}
  virtual void on_destroy() {}

  // Methods callable by name; override to list them.
  virtual std::span<const Method> methods() const { return {}; }
  // Looks up a method of this component by name; nullptr when not listed.
  const Method* find_method(std::string_view name) const;

  // Runs `method` after `delay` seconds of game time. An unlisted name is logged, not scheduled.
  void invoke(std::string_view method, float delay);
  // Cancels every pending delayed call of this component.
  void cancel_invokes();

  // Starts a routine owned by this component: it runs at once up to its first wait, and ends,
  // without running further, when this object is deactivated or destroyed.
  void start(Routine routine);
  // Ends every routine of this component.
  void stop_routines();

  // Copy of this component with its fields, unattached. Use ComponentOf<T> to get it.
  virtual std::unique_ptr<Component> clone() const = 0;

  // Per-frame hooks this type overrides (kFrameHook, kPhysicsHook); the world skips the others.
  static constexpr uint32_t kFrameHook = 1, kPhysicsHook = 2;
  virtual uint32_t frame_hooks() const { return kFrameHook | kPhysicsHook; }

 private:
  friend class SceneObject;
  friend class World;
  friend void detail::identify(const Component&, std::weak_ptr<World*>&, ObjectId&, uint32_t&);
  SceneObject* object_ = nullptr;
  uint32_t slot_ = 0;  // index among the owner's components
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enable_fired_ = false;  // on_enable ran and on_disable did not since
};

// Base for concrete components: supplies clone() from the copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  // A hook still named as Component's own is not overridden; an unreadable one counts as overridden.
  uint32_t frame_hooks() const override {
    constexpr bool frame_default =
        requires { requires std::is_same_v<decltype(&Derived::on_frame), void (Component::*)()>; };
    constexpr bool physics_default =
        requires { requires std::is_same_v<decltype(&Derived::on_physics_step), void (Component::*)()>; };
    return (frame_default ? 0u : Component::kFrameHook) | (physics_default ? 0u : Component::kPhysicsHook);
  }
};

}  // namespace engine
