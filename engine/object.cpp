/*
 * Keeps a scene object's place in the hierarchy and its placement, and passes changes on to the
 * world's indexes and to physics. Local position, rotation and scale are the stored values; world
 * values are worked out through the parent chain, and the matrix is cached until a change marks it
 * stale. Placement setters store a local value and then call moved(), which marks the whole
 * subtree. Objects with a rect differ: their position is read and written through the RectElement.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "engine/world_internals.h"

namespace engine {

namespace {
// A world point in the frame of `parent`; a parent that only translates (the usual grid or
// container) needs no matrix inverse.
Vec3 to_local(const SceneObject& parent, Vec3 p) {
  const Mat4& m = parent.world_matrix();
  const auto& a = m.m;
  // The test is exact, so a parent with even a slightly rounded rotation takes the inverse below.
  // With a parent at (3, 0, 5), the point (4, 0, 5) becomes (1, 0, 0).
  bool translation_only = a[0] == 1 && a[1] == 0 && a[2] == 0 && a[4] == 0 && a[5] == 1 && a[6] == 0 &&
                          a[8] == 0 && a[9] == 0 && a[10] == 1 && a[3] == 0 && a[7] == 0 && a[11] == 0 &&
                          a[15] == 1;
  if (translation_only) return {p.x - a[12], p.y - a[13], p.z - a[14]};
  return m.inverse().transform_point(p);
}
}  // namespace

SceneObject::~SceneObject() = default;

void SceneObject::set_name(std::string name) {
  if (name == name_) return;
  auto& in = world_->internals();
  // remove_name gets only the object, so it runs while name_ still holds the old text. Templates
  // stay out of the index.
  if (!template_) in.index.remove_name(*this);
  name_ = std::move(name);
  if (!template_) in.index.add_name(*this);
}

void SceneObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  auto& in = world_->internals();
  if (!template_) in.index.remove_tag(*this);
  tag_ = std::move(tag);
  if (!template_) in.index.add_tag(*this);
}

void SceneObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    world_->log().write("layer " + std::to_string(layer) + " of '" + name_ + "' out of range 0..31; clamped", Severity::warning);
    layer = std::clamp(layer, 0, 31);
  }
  layer_ = layer;
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A parentless object counts as having an active parent unless it is a template. Under an
  // inactive parent `now` is false, so only active_self_ changes.
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : !template_;
  bool now = active && parent_active && !template_;
  if (now != active_in_hierarchy_) world_->internals().set_active_in_hierarchy(*this, now);
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_placement) {
  if (parent == parent_) return;
  if (destroy_hooks_done_) {
    world_->log().write("set_parent: '" + name_ + "' is being destroyed; not moved");
    return;
  }
  // Starting at the new parent itself also catches parent == this. A cycle would make the loops up
  // to the root endless.
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      world_->log().write("set_parent: '" + parent->name_ + "' lies under '" + name_ + "'; not moved", Severity::warning);
      return;
    }
  }
  if (parent && &parent->world() != world_) {
    world_->log().write("set_parent: '" + parent->name_ + "' belongs to another world; not moved", Severity::warning);
    return;
  }
  auto& in = world_->internals();
  // Taken before parent_ changes, since world values depend on the old parent chain.
  Vec3 world_pos = position();
  Quat world_rot = rotation();
  Vec3 world_scale = lossy_scale();

  // A child follows the kept_ flag of its root, so detaching copies the old root's flag and
  // attaching clears the object's own.
  bool was_kept = false;
  if (parent_) {
    const SceneObject* root = parent_;
    while (root->parent_) root = root->parent_;
    was_kept = root->kept_;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    was_kept = kept_;
    in.objects.remove_root(*this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    kept_ = false;
  } else {
    kept_ = was_kept;
    in.objects.add_root(*this);
  }

  if (keep_world_placement) {
    Vec3 parent_scale = parent_ ? parent_->lossy_scale() : Vec3{1, 1, 1};
    // A zero parent scale cannot be divided out, so the world scale is stored as it is: world 6
    // under parent 2 gives 3, under parent 0 gives 6.
    auto safe_div = [](float a, float b) { return b != 0 ? a / b : a; };
    local_scale_ = {safe_div(world_scale.x, parent_scale.x), safe_div(world_scale.y, parent_scale.y),
                    safe_div(world_scale.z, parent_scale.z)};
    local_rotation_ = parent_ ? parent_->rotation().inverse() * world_rot : world_rot;
    world_dirty_ = true;
    if (rect_ == nullptr) {
      local_position_ = parent_ ? to_local(*parent_, world_pos) : world_pos;
    }
  }
  ++world_->structure_version_;
  in.grids.changed();
  moved();
  // The rect case skipped above: the pivot is put back only once the object sits under its new
  // parent.
  if (rect_ != nullptr && keep_world_placement) set_position(world_pos);

  // Dies with a dying parent; lives when moved out of a dying subtree, before its activity
  // changes, so the hooks of that change fire as for any live object.
  std::vector<SceneObject*> revived = in.reparented(*this);
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
  bool now = active_self_ && parent_active && !template_;
  if (now != active_in_hierarchy_) in.set_active_in_hierarchy(*this, now);
  in.catch_up(revived);
}

size_t SceneObject::sibling_index() const {
  if (parent_) {
    auto& s = parent_->children_;
    return size_t(std::find(s.begin(), s.end(), this) - s.begin());
  }
  auto& in = world_->internals();
  auto& list = template_ ? in.objects.templates : in.objects.roots;
  return size_t(std::find(list.begin(), list.end(), this) - list.begin());
}

// Takes the first child with a matching name at each step and does not go back: if two children
// are called A and only the second has a B, "A/B" gives nullptr. A trailing slash changes nothing;
// a leading one looks for a child with an empty name.
SceneObject* SceneObject::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const SceneObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (const SceneObject* ch : at->children_) {
      if (ch->name_ == part) {
        next = ch;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

void SceneObject::set_local_position(Vec3 p) {
  local_position_ = p;
  moved();
}

void SceneObject::set_local_rotation(Quat r) {
  local_rotation_ = r;
  moved();
}

void SceneObject::set_local_scale(Vec3 s) {
  local_scale_ = s;
  moved();
}

Vec3 SceneObject::position() const {
  if (rect_) {
    Vec2 p = rect_->pivot_position();
    return {p.x, p.y, 0};
  }
  const Mat4& m = world_matrix();
  return {m.m[12], m.m[13], m.m[14]};
}

void SceneObject::set_position(Vec3 p) {
  if (rect_) {
    rect_->set_pivot_position({p.x, p.y});
    return;
  }
  local_position_ = parent_ ? to_local(*parent_, p) : p;
  moved();
}

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void SceneObject::set_rotation(Quat r) {
  local_rotation_ = parent_ ? parent_->rotation().inverse() * r : r;
  moved();
}

Vec3 SceneObject::lossy_scale() const {
  return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

// Recurses up to the nearest ancestor with a clean matrix. A clean flag can be relied on because
// placement_changed() marks the descendants too.
const Mat4& SceneObject::world_matrix() const {
  if (world_dirty_) {
    Mat4 local = Mat4::trs(local_position_, local_rotation_, local_scale_);
    world_matrix_ = parent_ ? parent_->world_matrix() * local : local;
    world_dirty_ = false;
  }
  return world_matrix_;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  // The size before push_back is the index the component will get.
  ref.slot_ = uint32_t(components_.size());
  components_.push_back(std::move(c));
  world_->internals().attached(ref);
}

// Raises the version of this object and its ancestors; descendants are marked stale but keep their
// own version.
void SceneObject::moved() {
  for (SceneObject* o = this; o; o = o->parent_) ++o->placement_version_;
  placement_changed();
}

void SceneObject::placement_changed() {
  world_dirty_ = true;
  if (grid_member_) world_->internals().grids.changed();
  for (auto& c : components_) {
    // Colliders that are not enabled are skipped; their box is read on enabling.
    if (!c->enable_fired_) continue;
    if (auto* box = dynamic_cast<BoxCollider*>(c.get())) world_->physics().moved(*box);
  }
  for (SceneObject* ch : children_) ch->placement_changed();
}

}  // namespace engine
