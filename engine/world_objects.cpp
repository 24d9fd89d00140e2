// Objects: creation, template copies, deferred destruction and the end-of-frame sweep, scene
// loads and the kept set.
#include <algorithm>
#include <new>
#include <optional>

#include "engine/render.h"
#include "engine/world_internals.h"

namespace engine {

SceneObject& World::Internals::new_object(std::string name, SceneObject* parent, bool is_template) {
  uint32_t index;
  if (!free_slots.empty()) {
    index = free_slots.back();
    free_slots.pop_back();
  } else {
    index = uint32_t(slots.size());
    slots.emplace_back();
  }
  if (index / kChunkObjects >= chunks.size())
    chunks.emplace_back(new ObjectStorage[kChunkObjects]);  // storage only, left uninitialised
  Slot& slot = slots[index];
  void* storage = &chunks[index / kChunkObjects][index % kChunkObjects];
  slot.obj = new (storage) SceneObject(world);  // the constructor is private to the world
  SceneObject& obj = *slot.obj;
  obj.id_ = {index, slot.generation};
  obj.serial_ = next_serial++;
  obj.name_ = std::move(name);
  obj.template_ = is_template || (parent && parent->template_);
  obj.parent_ = parent;
  if (parent) parent->children_.push_back(&obj);
  else add_root(obj);
  if (!obj.template_) index_object(obj);
  return obj;
}

void World::Internals::free_object(SceneObject& obj) {
  Slot& slot = slots[obj.id_.index];
  if (++slot.generation == 0) slot.generation = 1;
  free_slots.push_back(obj.id_.index);
  slot.obj = nullptr;
  obj.~SceneObject();
}

void World::Internals::destroy_all() {
  routines.clear();
  for (Slot& slot : slots) {
    if (!slot.obj) continue;
    SceneObject* obj = slot.obj;
    ++slot.generation;
    slot.obj = nullptr;
    obj->~SceneObject();
  }
  slots.clear();
}

void World::Internals::add_root(SceneObject& obj) {
  auto& list = obj.template_ ? templates : roots;
  if (list.empty() || earlier(list.back(), &obj)) list.push_back(&obj);
  else list.insert(std::upper_bound(list.begin(), list.end(), &obj, earlier), &obj);
}

void World::Internals::remove_root(SceneObject& obj) {
  auto& list = obj.template_ ? templates : roots;
  auto it = std::find(list.begin(), list.end(), &obj);
  if (it != list.end()) list.erase(it);
}

SceneObject& World::create(std::string name, ObjectDesc desc) {
  auto& in = *internals_;
  SceneObject* parent = desc.parent;
  if (parent && &parent->world() != this) {
    log_.write("create '" + name + "': the parent belongs to another world; made a root", Severity::warning);
    parent = nullptr;
  }
  SceneObject& obj = in.new_object(std::move(name), parent, false);
  obj.local_position_ = desc.position;
  obj.local_rotation_ = desc.rotation;
  obj.active_self_ = desc.active;
  if (desc.layer != 0) obj.set_layer(desc.layer);
  if (!desc.tag.empty()) obj.set_tag(std::move(desc.tag));
  bool parent_active = parent ? parent->active_in_hierarchy_ : true;
  obj.active_in_hierarchy_ = desc.active && parent_active && !obj.template_;
  if (parent && parent->destroy_pending_) destroy(obj);
  return obj;
}

SceneObject& World::create_template(std::string name) {
  SceneObject& obj = internals_->new_object(std::move(name), nullptr, true);
  return obj;
}

SceneObject& World::instantiate(const SceneObject& original, CopyDesc desc) {
  auto& in = *internals_;
  SceneObject* parent = desc.parent;
  if (parent && &parent->world() != this) {
    log_.write("instantiate '" + original.name() + "': the parent belongs to another world; made a root", Severity::warning);
    parent = nullptr;
  }
  // Hooks wait until the whole copy exists; released even if a copy constructor throws.
  struct Hold {
    Internals& in;
    explicit Hold(Internals& i) : in(i) { in.hold(); }
    ~Hold() { in.release(); }
  };
  std::optional<Hold> hold(std::in_place, in);

  // The whole tree first, so every handle into it has a copy to point at.
  auto& pairs = in.copy_pairs;  // buffers kept by the world: no allocation per copy
  auto& map = in.copy_map;
  pairs.clear();
  map.clear();
  // The original's tree is listed before anything is created: a copy placed inside its own
  // original must not be copied again.
  auto collect = [&](auto& self, const SceneObject& o, int parent_index) -> void {
    int me = int(pairs.size());
    pairs.push_back({&o, nullptr, parent_index});
    for (const SceneObject* ch : o.children_) self(self, *ch, me);
  };
  collect(collect, original, -1);
  for (auto& node : pairs) {
    const SceneObject& from = *node.from;
    SceneObject* to_parent = node.parent < 0 ? parent : pairs[size_t(node.parent)].to;
    SceneObject& to = in.new_object(from.name_, to_parent, false);
    to.local_position_ = from.local_position_;
    to.local_rotation_ = from.local_rotation_;
    to.local_scale_ = from.local_scale_;
    to.layer_ = from.layer_;
    to.active_self_ = from.active_self_;
    if (!from.tag_.empty()) to.set_tag(from.tag_);
    bool parent_active = to_parent ? to_parent->active_in_hierarchy_ : true;
    to.active_in_hierarchy_ = to.active_self_ && parent_active && !to.template_;
    to.children_.reserve(from.children_.size());
    node.to = &to;
    map.emplace_back(from.id_, to.id_);
  }
  SceneObject& root = *pairs.front().to;
  if (desc.position) root.set_position(*desc.position);
  if (desc.rotation) root.set_rotation(*desc.rotation);

  // Then the components, with handles into the original remapped to the copies.
  auto& clones = in.copy_clones;
  struct CopyScope {
    CopyScope(const WorldToken& token, const std::vector<std::pair<ObjectId, ObjectId>>& map) {
      detail::begin_copy_scope(token, map);
    }
    ~CopyScope() { detail::end_copy_scope(); }
  };
  for (auto& [from, to, parent_index] : pairs) {
    clones.clear();
    {
      CopyScope scope(in.token, map);
      for (auto& c : from->components_) clones.push_back(c->clone());
    }
    to->components_.reserve(clones.size());
    for (auto& c : clones) {
      c->object_ = nullptr;
      c->created_ = c->started_ = c->enable_fired_ = false;
      to->attach(std::move(c));
    }
  }
  clones.clear();
  pairs.clear();
  map.clear();
  hold.reset();
  // A UI root is placed by its rectangle, which exists once its on_create ran.
  if (desc.position && root.rect_ && !root.destroy_pending_) root.set_position(*desc.position);
  if (parent && parent->destroy_pending_) destroy(root);
  return root;
}

void World::destroy(SceneObject& obj) {
  if (&obj.world() != this) return;
  if (obj.destroy_pending_) return;
  auto& in = *internals_;
  std::vector<SceneObject*> stack{&obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->destroy_pending_) {
      o->destroy_pending_ = true;
      in.touch_tag(*o);
    }
    for (SceneObject* ch : o->children_) stack.push_back(ch);
  }
  in.to_destroy.push_back(&obj);
}

void World::destroy(const ObjectRef& obj) {
  if (SceneObject* o = obj.get()) destroy(*o);
}

void World::keep_across_scenes(SceneObject& obj) {
  if (obj.parent_) {
    log_.write("keep_across_scenes: '" + obj.name() + "' is not a root; made a root first", Severity::warning);
    obj.set_parent(nullptr, true);
  }
  obj.kept_ = true;
}

void World::Internals::sweep() {
  if (to_destroy.empty()) return;
  // Hooks first, batch by batch: on_destroy may destroy more, or create children under a
  // dying object, which then die too.
  std::vector<SceneObject*> dying_roots;
  while (!to_destroy.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(to_destroy);
    for (SceneObject* root : batch) {
      dying_roots.push_back(root);
      std::vector<SceneObject*> order;
      std::vector<SceneObject*> stack{root};
      while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i]);
      }
      for (SceneObject* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          if (!routines.empty()) end_routines_of(c);
          if (!c.created_) continue;
          if (c.enable_fired_) {
            c.enable_fired_ = false;
            guarded(c, "on_disable", [&] { c.on_disable(); });
          }
          c.created_ = false;
          guarded(c, "on_destroy", [&] { c.on_destroy(); });
        }
      }
      for (SceneObject* o : order) {
        for (SceneObject* ch : o->children_)
          if (!ch->destroy_pending_) world.destroy(*ch);
      }
    }
  }

  compact_indexes();
  std::vector<SceneObject*> doomed;
  for (SceneObject* root : dying_roots) {
    if (root->parent_) {
      // Under a dying parent it is freed with that parent's subtree.
      if (root->parent_->destroy_pending_) continue;
      auto& siblings = root->parent_->children_;
      siblings.erase(std::find(siblings.begin(), siblings.end(), root));
    }
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      doomed.push_back(o);
      for (SceneObject* ch : o->children_) stack.push_back(ch);
    }
  }
  for (SceneObject* o : doomed) free_object(*o);
}

void World::Internals::load_scene_now(int build_index) {
  auto it = scenes.find(build_index);
  if (it == scenes.end()) return;
  loading = true;
  for (SceneObject* r : std::vector<SceneObject*>(roots))
    if (!r->kept_) world.destroy(*r);
  for (SceneObject* t : std::vector<SceneObject*>(templates))
    if (!t->kept_) world.destroy(*t);
  sweep();
  world.active_scene_ = build_index;
  hold();
  try {
    it->second.build(world);
  } catch (const std::exception& e) {
    log_error(nullptr, nullptr, "scene '" + it->second.name + "' builder", e.what());
  } catch (...) {
    log_error(nullptr, nullptr, "scene '" + it->second.name + "' builder", "unknown error");
  }
  release();
  loading = false;
}

void World::register_scene(int build_index, std::string name, SceneBuilder build) {
  internals_->scenes[build_index] = {std::move(name), std::move(build)};
}

void World::load_scene(int build_index) {
  auto& in = *internals_;
  if (!in.scenes.count(build_index)) {
    log_.write("load_scene: no scene registered at build index " + std::to_string(build_index), Severity::warning);
    return;
  }
  // Between frames and outside any hook it happens at once; otherwise after this frame's sweep.
  if (in.stepping || in.loading || in.hold_depth > 0 || in.hook_depth > 0) in.pending_scene = build_index;
  else in.load_scene_now(build_index);
}

Camera* World::main_camera() {
  for (Component* c : components_of(typeid(Camera))) {
    auto* cam = static_cast<Camera*>(c);
    if (cam->main && cam->active_and_enabled() && !cam->object().destroy_pending()) return cam;
  }
  return nullptr;
}

}  // namespace engine
