// Objects: creation, template copies, deferred destruction and the end-of-frame sweep, scene
// loads and the kept set.
#include <algorithm>
#include <new>
#include <optional>

#include "engine/render.h"
#include "engine/world_internals.h"

namespace engine {

// --- the object table

void* World::Internals::ObjectTable::claim(ObjectId& id) {
  uint32_t index;
  // The slot freed last is reused first; only when none is free does the table grow, by one slot.
  if (!free_slots.empty()) {
    index = free_slots.back();
    free_slots.pop_back();
  } else {
    index = uint32_t(slots.size());
    slots.emplace_back();
  }
  // Slots are added one at a time, so one new chunk is enough: index 1023 is the last place in
  // chunk 0, and index 1024 lands in chunk 1 at offset 0. After end_all() indexes restart at 0
  // while the chunks are still there, so those are filled again first.
  if (index / kChunkObjects >= chunks.size())
    chunks.emplace_back(new Storage[kChunkObjects]);  // storage only, left uninitialised
  ENGINE_INVARIANT(slots[index].obj == nullptr, "a claimed slot is free");
  id = {index, slots[index].generation};
  return &chunks[index / kChunkObjects][index % kChunkObjects];
}

// The id is read from the object itself, so obj.id_ must already hold what claim() gave out. Until
// this call the slot's pointer is null and resolve() answers nullptr for the id.
void World::Internals::ObjectTable::placed(SceneObject& obj) {
  ENGINE_INVARIANT(obj.id_.index < slots.size() && slots[obj.id_.index].generation == obj.id_.generation,
                   "an object is placed in the slot claimed for it");
  slots[obj.id_.index].obj = &obj;
}

void World::Internals::ObjectTable::free(SceneObject& obj) {
  Slot& slot = slots[obj.id_.index];
  ENGINE_INVARIANT(slot.obj == &obj, "an object is freed once, from its own slot");
  ENGINE_INVARIANT(obj.destroy_pending_, "only objects marked for destruction are freed");
  // The generation changes before the destructor runs, so handles to the object stop resolving
  // before its members are torn down. On wrap the counter skips 0: after 4294967295 comes 1, the
  // value a fresh slot starts with.
  if (++slot.generation == 0) slot.generation = 1;
  free_slots.push_back(obj.id_.index);
  slot.obj = nullptr;
  obj.~SceneObject();
}

// Objects end in slot order, not tree order, so a parent may go before or after its children.
// Clearing the slots makes a second call harmless: destroy_all() runs this first, and the table's
// destructor then finds nothing left.
void World::Internals::ObjectTable::end_all() {
  for (Slot& slot : slots) {
    if (!slot.obj) continue;
    SceneObject* obj = slot.obj;
    ++slot.generation;
    slot.obj = nullptr;
    obj->~SceneObject();
  }
  slots.clear();
  free_slots.clear();
  roots.clear();
  templates.clear();
}

// The template_ flag picks the list, so it must be set before this call. A newly created object
// has the highest serial and is appended; an older one is inserted by serial, so 7 joining 2, 5, 9
// goes before the 9.
void World::Internals::ObjectTable::add_root(SceneObject& obj) {
  auto& list = obj.template_ ? templates : roots;
  if (list.empty() || earlier(list.back(), &obj)) list.push_back(&obj);
  else list.insert(std::upper_bound(list.begin(), list.end(), &obj, earlier), &obj);
}

void World::Internals::ObjectTable::remove_root(SceneObject& obj) {
  auto& list = obj.template_ ? templates : roots;
  auto it = std::find(list.begin(), list.end(), &obj);
  if (it != list.end()) list.erase(it);
}

// Needs the dying objects still whole, since it reads their flags and parents. A dying child of a
// dying parent is skipped because that list of children goes away with the parent. The erase
// relies on each child being listed by its parent.
void World::Internals::ObjectTable::let_go(const Dying& dying) {
  auto dead = [](const SceneObject* o) { return o->destroy_pending_; };
  std::erase_if(roots, dead);
  std::erase_if(templates, dead);
  for (SceneObject* o : dying.objects) {
    if (!o->parent_ || o->parent_->destroy_pending_) continue;
    auto& siblings = o->parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), o));
  }
}

void World::Internals::ObjectTable::each_held(const std::function<void(const SceneObject&)>& held) const {
  // Walks down from the two root lists rather than over the slots, so it reports what the table's
  // lists and the children lists can still reach, in no particular order.
  std::vector<SceneObject*> stack(roots.begin(), roots.end());
  stack.insert(stack.end(), templates.begin(), templates.end());
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    held(*o);
    stack.insert(stack.end(), o->children_.begin(), o->children_.end());
  }
}

// --- creating and destroying

void World::Internals::subtree(SceneObject& root, std::vector<SceneObject*>& out) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    // Children are pushed last to first so that the first one is popped next: a root R with
    // children A and B, and C under A, comes out as R, A, C, B. Results are appended to whatever
    // `out` already holds.
    for (size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i]);
  }
}

SceneObject& World::Internals::new_object(std::string name, SceneObject* parent, bool is_template) {
  ObjectId id;
  void* storage = objects.claim(id);
  SceneObject& obj = *new (storage) SceneObject(world);  // the constructor is private to the world
  ++world.structure_version_;
  // The order matters from here: placed() reads id_, add_root() compares serials and picks its
  // list by template_, and the name index files the object under name_. Each must be set before
  // the call that reads it.
  obj.id_ = id;
  obj.serial_ = objects.next_serial();
  objects.placed(obj);
  obj.name_ = std::move(name);
  obj.template_ = is_template || (parent && parent->template_);
  obj.parent_ = parent;
  if (parent) parent->children_.push_back(&obj);
  else objects.add_root(obj);
  if (!obj.template_) index.add_object(obj);
  return obj;
}

// Destroying A with children B and C sets destroy_requested_ on A alone but destroy_pending_ on
// all three, and adds 3 to `marked`. The walk goes on below objects already marked, as an unmarked
// one may sit under them; the flag test keeps each from being counted twice.
void World::Internals::mark_for_destruction(SceneObject& root) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->destroy_pending_) {
      o->destroy_pending_ = true;
      ++marked;
      index.touch_tag(*o);
    }
    for (SceneObject* ch : o->children_) stack.push_back(ch);
  }
}

std::vector<SceneObject*> World::Internals::reparented(SceneObject& obj) {
  std::vector<SceneObject*> revived;
  // Under a dying parent the object is queued in its own right. If it was already marked, the
  // count stays as it is; if it was already queued, destroy() does nothing.
  if (obj.parent_ && obj.parent_->destroy_pending_) {
    world.destroy(obj);
    return revived;
  }
  if (!obj.destroy_pending_ || obj.destroy_requested_) return revived;
  // Out of a dying subtree: it lives, with everything under it not destroyed itself.
  std::vector<SceneObject*> stack{&obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroy_requested_) continue;  // it and its subtree still die
    ENGINE_INVARIANT(o->destroy_pending_ && !o->destroy_hooks_done_,
                     "what a moved-out object carries is marked and not swept yet");
    o->destroy_pending_ = false;
    --marked;
    // Called after the flag is cleared, so the next tag lookup rebuilds its cached answer with
    // this object in it again.
    index.touch_tag(*o);
    revived.push_back(o);
    for (SceneObject* ch : o->children_) stack.push_back(ch);
  }
  return revived;
}

void World::Internals::catch_up(const std::vector<SceneObject*>& revived) {
  for (SceneObject* o : revived) {
    // Walked by index, with the state read afresh for each component, because a hook fired here
    // may add components or change what is active. While a hold is open, due activations join the
    // held queue instead of running now.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      bool due = o->active_in_hierarchy_ && c.enabled_;
      if (c.enable_fired_ && !due) deactivate(c);
      else if (due && hooks.hold_depth > 0) hooks.held.push_back(&c);
      else if (due) activate(c);
    }
  }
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
  // A root counts as having an active parent. An object created under a template is itself a
  // template and so stays inactive, whatever desc.active says.
  bool parent_active = parent ? parent->active_in_hierarchy_ : true;
  obj.active_in_hierarchy_ = desc.active && parent_active && !obj.template_;
  // A child created under a dying parent must be marked as well: the sweep requires everything
  // below a dying object to be dying.
  if (parent && parent->destroy_pending_) destroy(obj);
  return obj;
}

SceneObject& World::create_template(std::string name) {
  // Listed among the templates and left out of the name and tag indexes. A scene load destroys it
  // unless it is kept.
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
  // Held in an optional so that the hold can be released early, once the copy is complete, while
  // the destructor still covers the other ways out.
  std::optional<Hold> hold(std::in_place, in);

  // The whole tree first, so every handle into it has a copy to point at.
  auto& pairs = in.copy_pairs;  // buffers kept by the world: no allocation per copy
  auto& map = in.copy_map;
  pairs.clear();
  map.clear();
  // The original's tree is listed before anything is created: a copy placed inside its own
  // original must not be copied again.
  auto collect = [&](auto& self, const SceneObject& o, int parent_index) -> void {
    // The index is taken before the push, so it is this node's own. For R with children A and B,
    // and C under A, the list is R, A, C, B with parent indexes -1, 0, 1, 0.
    int me = int(pairs.size());
    pairs.push_back({&o, nullptr, parent_index});
    for (const SceneObject* ch : o.children_) self(self, *ch, me);
  };
  collect(collect, original, -1);
  for (auto& node : pairs) {
    const SceneObject& from = *node.from;
    // Parents precede children in the list, so the parent's copy already exists when its index is
    // looked up here.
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
      // The scope covers the cloning only. Attaching happens after it closes, so handles copied by
      // that step are not remapped.
      CopyScope scope(in.token, map);
      for (auto& c : from->components_) clones.push_back(c->clone());
    }
    to->components_.reserve(clones.size());
    for (auto& c : clones) {
      // The clone must start out unowned and with no hook fired, whatever it took over from the
      // original; otherwise its own on_create and on_enable could be taken as already done.
      c->object_ = nullptr;
      c->created_ = c->started_ = c->enable_fired_ = false;
      to->attach(std::move(c));
    }
  }
  // The buffers are emptied before the hold is released, because the hooks that then run may call
  // instantiate() and use the same buffers.
  clones.clear();
  pairs.clear();
  map.clear();
  hold.reset();
  // A UI root is placed by its rectangle, which exists once its on_create ran.
  if (desc.position && root.rect_ && !root.destroy_pending_) root.set_position(*desc.position);
  if (parent && parent->destroy_pending_) destroy(root);
  return root;
}

// Only marks and queues: the object stays valid until the sweep frees it. An object already marked
// through its parent is still queued here, since being destroyed itself is what keeps it dying if
// it is later moved out.
void World::destroy(SceneObject& obj) {
  if (&obj.world() != this) return;
  if (obj.destroy_requested_) return;  // harmless twice
  auto& in = *internals_;
  obj.destroy_requested_ = true;
  in.mark_for_destruction(obj);
  in.to_destroy.push_back(&obj);
}

void World::destroy(const ObjectRef& obj) {
  if (SceneObject* o = obj.get()) destroy(*o);
}

void World::keep_across_scenes(SceneObject& obj) {
  // Scene loads test kept_ on roots only, so the flag would have no effect on a child.
  if (obj.parent_) {
    log_.write("keep_across_scenes: '" + obj.name() + "' is not a root; made a root first", Severity::warning);
    obj.set_parent(nullptr, true);
  }
  obj.kept_ = true;
}

void World::Internals::sweep() {
  if (to_destroy.empty()) return;
  ENGINE_INVARIANT(hooks.hook_depth == 0, "the sweep runs with no game code on the stack");
  ENGINE_INVARIANT(hooks.hold_depth == 0 && copy_pairs.empty(), "the sweep runs with no scene or copy being built");
  // Hooks first, batch by batch: on_destroy may destroy more, create children under a dying
  // object (which then die too) or move a child out (which then lives).
  std::vector<SceneObject*> dying_roots;
  std::vector<SceneObject*> order;
  while (!to_destroy.empty()) {
    std::vector<SceneObject*> batch;
    // The queue is swapped out because hooks may call destroy() and append to it while the batch
    // is walked; what they add is handled in the next pass.
    batch.swap(to_destroy);
    for (SceneObject* root : batch) {
      ENGINE_INVARIANT(root->destroy_requested_ && root->destroy_pending_, "the delete queue holds destroyed objects");
      dying_roots.push_back(root);
      order.clear();
      subtree(*root, order);
      for (SceneObject* o : order) {
        // Moved out to a live parent by an earlier hook, or taken with an earlier root.
        if (!o->destroy_pending_ || o->destroy_hooks_done_) continue;
        o->destroy_hooks_done_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
          Component& c = *o->components_[i];
          // Routine frames go before the hooks, and also for components that were never created,
          // while the component is still whole.
          if (!schedule.routines.empty()) schedule.destroy_routines_of(c);
          if (!c.created_) continue;
          if (c.enable_fired_) {
            // Both flags are cleared before their hook is called, so anything the hook sets off
            // already sees the component as disabled or no longer created.
            c.enable_fired_ = false;
            guarded(c, "on_disable", [&] { c.on_disable(); });
          }
          c.created_ = false;
          guarded(c, "on_destroy", [&] { c.on_destroy(); });
        }
      }
      // Queues any unmarked child found under a dying object, so that it gets its own hooks in a
      // later batch. Objects that a hook moved out are passed over.
      for (SceneObject* o : order) {
        if (!o->destroy_pending_) continue;
        for (SceneObject* ch : o->children_)
          if (!ch->destroy_pending_) world.destroy(*ch);
      }
    }
  }

  // No game code runs from here on: gather the dying, every part lets go, then free.
  Dying dying;
  for (SceneObject* root : dying_roots) {
    // Keeps each object listed once. If a child and then its parent were destroyed, both are in
    // dying_roots; the child is skipped here and the parent's subtree yields the two objects that
    // `marked` counted.
    if (root->parent_ && root->parent_->destroy_pending_) continue;  // goes with its parent's subtree
    size_t first = dying.objects.size();
    subtree(*root, dying.objects);
    for (size_t i = first; i < dying.objects.size(); ++i) {
      SceneObject* o = dying.objects[i];
      ENGINE_INVARIANT(o->destroy_pending_ && o->destroy_hooks_done_, "everything under a dying object dies, after its hooks");
      for (auto& c : o->components_) dying.components.push_back(c.get());
    }
  }
  ENGINE_INVARIANT(dying.objects.size() == marked, "every marked object is freed by the sweep");
  // The parts find their dying entries through the objects' flags and the components' types, so
  // all of them must let go before the first object is freed.
  for (WorldPart* part : parts) part->let_go(dying);
  check_released();
  if (!dying.objects.empty()) ++world.structure_version_;
  for (SceneObject* o : dying.objects) objects.free(*o);
  marked -= dying.objects.size();
}

void World::Internals::check_released() const {
#ifndef NDEBUG
  // Runs between letting go and freeing, when a leftover pointer can still be followed and its
  // flag read. With NDEBUG defined the body is empty.
  for (const WorldPart* part : parts) {
    part->each_held([&](const SceneObject& o) {
      if (o.destroy_pending_)
        detail::invariant_failed(std::string(part->name()) + " still points at the dying object '" + o.name_ + "'",
                                 __FILE__, __LINE__);
    });
  }
#endif
}

void World::Internals::destroy_all() {
  // Routine frames first: their locals may still use their components.
  schedule.clear();
  objects.end_all();
  // The queue still points at objects that have just ended, so it is dropped without being swept.
  to_destroy.clear();
  marked = 0;
}

void World::Internals::load_scene_now(int build_index) {
  auto it = scenes.find(build_index);
  if (it == scenes.end()) return;
  // Set until the held hooks have run, so a load_scene() call from an on_destroy, the builder or
  // an on_create is put off instead of nesting.
  loading = true;
  for (SceneObject* r : std::vector<SceneObject*>(objects.roots))
    if (!r->kept_) world.destroy(*r);
  for (SceneObject* t : std::vector<SceneObject*>(objects.templates))
    if (!t->kept_) world.destroy(*t);
  // The old scene's hooks run and its objects are freed before the builder creates anything.
  sweep();
  world.active_scene_ = build_index;
  // Activations wait until the builder is done, so on_create and on_enable run with the scene's
  // objects in place.
  hold();
  guarded("scene '" + it->second.name + "' builder", [&] { it->second.build(world); });
  release();
  loading = false;
}

void World::register_scene(int build_index, std::string name, SceneBuilder build) {
  // Registering an index again replaces its name and builder.
  internals_->scenes[build_index] = {std::move(name), std::move(build)};
}

// An unknown index is refused at once and leaves a pending load untouched. When put off, a later
// call overwrites an earlier one, so the last scene asked for wins. The load sweeps, and the sweep
// requires that no hook or hold is in progress.
void World::load_scene(int build_index) {
  auto& in = *internals_;
  if (!in.scenes.count(build_index)) {
    log_.write("load_scene: no scene registered at build index " + std::to_string(build_index), Severity::warning);
    return;
  }
  // Between frames and outside any hook it happens at once; otherwise after this frame's sweep.
  if (in.stepping || in.loading || in.hooks.hold_depth > 0 || in.hooks.hook_depth > 0) in.pending_scene = build_index;
  else in.load_scene_now(build_index);
}

Camera* World::main_camera() {
  // The index is by exact type, so a class derived from Camera is not considered. The first match
  // in the list wins; with none the answer is nullptr.
  for (Component* c : components_of(typeid(Camera))) {
    auto* cam = static_cast<Camera*>(c);
    if (cam->main && cam->active_and_enabled() && !cam->object().destroy_pending()) return cam;
  }
  return nullptr;
}

}  // namespace engine
