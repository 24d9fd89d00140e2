#pragma once
// Weak generational handles to scene objects and components. A handle to something destroyed
// (after the end-of-frame sweep), or to anything of a world that no longer exists, reads as empty.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class World;
class SceneObject;
class Component;

struct ObjectId {
  uint32_t index = 0;       // slot in the world's object table
  uint32_t generation = 0;  // 0 = none
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

// Shared liveness token of a world: handles keep a weak reference to it.
using WorldToken = std::shared_ptr<World*>;

namespace detail {
inline constexpr uint32_t kNoComponent = 0xffffffffu;
SceneObject* resolve_object(const std::weak_ptr<World*>& world, ObjectId id);
Component* resolve_component(const std::weak_ptr<World*>& world, ObjectId id, uint32_t slot);
// Identity of a live object or component, for building a handle.
void identify(const SceneObject& obj, std::weak_ptr<World*>& world, ObjectId& id);
void identify(const Component& c, std::weak_ptr<World*>& world, ObjectId& id, uint32_t& slot);
// While a template is being copied, handles copied into the new tree that point into the
// template are redirected to the matching copies. Returns the replacement id, or `id`.
ObjectId remap_during_copy(const std::weak_ptr<World*>& world, ObjectId id);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit, a handle is made wherever a live pointer is at hand
    if (target == nullptr) return;
    if constexpr (std::is_base_of_v<SceneObject, T>) {
      detail::identify(*target, world_, object_);
    } else {
      detail::identify(static_cast<const Component&>(*target), world_, object_, slot_);
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : world_(other.world_), object_(other.object_), slot_(other.slot_) {}

  Ref(const Ref& o) : world_(o.world_), object_(detail::remap_during_copy(o.world_, o.object_)), slot_(o.slot_) {}
  Ref& operator=(const Ref& o) {
    world_ = o.world_;
    object_ = detail::remap_during_copy(o.world_, o.object_);
    slot_ = o.slot_;
    return *this;
  }
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref&&) noexcept = default;

  // The target, or nullptr when empty or destroyed. Valid until the end of the current call.
  T* get() const {
    if (!object_) return nullptr;
    if constexpr (std::is_base_of_v<SceneObject, T>) {
      return static_cast<T*>(detail::resolve_object(world_, object_));
    } else {
      return static_cast<T*>(detail::resolve_component(world_, object_, slot_));
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }
  ObjectId object_id() const { return object_; }
  // Same target (both may be destroyed by now).
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.object_ == b.object_ && a.slot_ == b.slot_;
  }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<World*> world_;
  ObjectId object_;
  uint32_t slot_ = detail::kNoComponent;
};

using ObjectRef = Ref<SceneObject>;

}  // namespace engine
