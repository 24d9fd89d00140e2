#pragma once
// Scene objects: a named node with tag, layer, active flag, ordered children, a placement and
// components. Objects are owned by their world; hold them by ObjectRef across frames.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class World;
class RectElement;

namespace detail {
// The component type a configure function takes by reference.
template <class M>
struct ConfigureArg;
template <class C, class R, class A>
struct ConfigureArg<R (C::*)(A&) const> {
  using type = A;
};
template <class C, class R, class A>
struct ConfigureArg<R (C::*)(A&)> {
  using type = A;
};
template <class F>
using ConfigureTarget = typename ConfigureArg<decltype(&std::remove_cvref_t<F>::operator())>::type;
}  // namespace detail

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  ObjectRef ref() { return ObjectRef(this); }

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  int layer() const { return layer_; }  // 0..31
  void set_layer(int layer);

  // Show or hide. Fires on_enable / on_disable of the components whose activity changes.
  void set_active(bool active);
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Marked by World::destroy; it goes at the end of the frame.
  bool destroy_pending() const { return destroy_pending_; }
  // A template (kept outside the scene until copied) or part of one.
  bool is_template() const { return template_; }

  // Hierarchy. A null parent makes this a root of its scene.
  SceneObject* parent() const { return parent_; }
  void set_parent(SceneObject* parent, bool keep_world_placement = true);
  size_t child_count() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  size_t sibling_index() const;
  // Descendant by a path of child names, "Canvas_AD/Image"; nullptr when absent.
  SceneObject* find(std::string_view path) const;

  // Placement. Local values are relative to the parent. For an object with a RectElement the
  // position is its pivot in screen pixels (see ui.h), and the local position its offset.
  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p);
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat r);
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s);
  Vec3 position() const;
  void set_position(Vec3 p);
  Quat rotation() const;
  void set_rotation(Quat r);
  Vec3 lossy_scale() const;
  const Mat4& world_matrix() const;  // cached; rebuilt after a placement change
  // Changes whenever this object or anything under it moves, turns, scales or is re-parented.
  uint64_t placement_version() const { return placement_version_; }
  Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
  Vec3 up() const { return rotation().rotate({0, 1, 0}); }
  Vec3 right() const { return rotation().rotate({1, 0, 0}); }

  // Components. add() runs `configure` before the component's on_create, so a scene builder can
  // set authored fields first.
  template <class T>
  T& add() {
    return add<T>([](T&) {});
  }
  template <class T, class F>
  T& add(F&& configure) {
    auto owned = std::make_unique<T>();
    T& c = *owned;
    configure(c);
    attach(std::move(owned));
    return c;
  }
  // Same, with the type taken from the configure function: obj.add([](Camera& c) { ... }).
  template <class F>
    requires requires { typename detail::ConfigureTarget<F>; }
  detail::ConfigureTarget<F>& add(F&& configure) {
    return add<detail::ConfigureTarget<F>>(std::forward<F>(configure));
  }
  // First component of type T (or derived from it) on this object; nullptr when none.
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // First component of type T on this object or its descendants, depth first.
  template <class T>
  T* get_in_children() const {
    if (auto* t = get<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->get_in_children<T>()) return t;
    return nullptr;
  }
  size_t component_count() const { return components_.size(); }
  Component& component(size_t i) const { return *components_[i]; }
  RectElement* rect() const { return rect_; }

 private:
  friend class World;
  friend class Component;
  friend class RectElement;
  explicit SceneObject(World& world) : world_(&world) {}
  void attach(std::unique_ptr<Component> c);
  void placement_changed();  // invalidates cached matrices of this subtree, tells physics
  void moved();              // placement_changed, and the placement versions up to the root

  World* world_;
  ObjectId id_;
  uint64_t serial_ = 0;  // creation order, for stable lookups
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_pending_ = false;     // marked: destroyed itself, or under one that is
  bool destroy_requested_ = false;   // destroyed itself: it dies wherever it is moved
  bool destroy_hooks_done_ = false;  // the sweep ran its hooks: it can no longer be moved out
  bool template_ = false;
  bool kept_ = false;
  bool grid_member_ = false;  // holds a component the grid index placed on a cell
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectElement* rect_ = nullptr;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_{1, 1, 1};
  mutable Mat4 world_matrix_;
  mutable bool world_dirty_ = true;
  uint64_t placement_version_ = 0;
};

}  // namespace engine
