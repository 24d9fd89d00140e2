// Hook dispatch: creation, enabling and disabling of components, activity propagation.
#include "engine/world_internals.h"

namespace engine {

// Registers the component even when its object is inactive, then activates it at once or, during a
// hold, leaves it in held for release. Components on templates return before any registration.
void World::Internals::attached(Component& c) {
  ++world.structure_version_;
  SceneObject& o = *c.object_;
  ENGINE_INVARIANT(c.slot_ < o.components_.size() && o.components_[c.slot_].get() == &c,
                   "a component knows its place on its object");
  if (o.template_) return;
  index.add_component(c);
  hooks.add(c);
  grids.attached(c);
  if (o.destroy_pending_ || !o.active_in_hierarchy_) return;
  if (hooks.hold_depth > 0) hooks.held.push_back(&c);
  else activate(c);
}

// Runs on_create once and on_enable for each change to enabled. created_ and enable_fired_ are set
// before their hooks, so a repeated or nested call, or a component listed twice in held, does not
// run them again.
void World::Internals::activate(Component& c) {
  SceneObject& o = *c.object_;
  if (o.destroy_pending_ || !o.active_in_hierarchy_ || o.template_) return;
  if (!c.created_) {
    c.created_ = true;
    guarded(c, "on_create", [&] { c.on_create(); });
    // on_create may have destroyed or deactivated its own object, in which case on_enable must not
    // follow.
    if (o.destroy_pending_ || !o.active_in_hierarchy_) return;
  }
  if (c.enabled_ && !c.enable_fired_) {
    c.enable_fired_ = true;
    if (!c.started_) hooks.to_start.push_back(&c);
    guarded(c, "on_enable", [&] { c.on_enable(); });
  }
}

void World::Internals::deactivate(Component& c) {
  // An object marked for destruction gets its on_disable from the sweep.
  if (!c.enable_fired_ || c.object_->destroy_pending_) return;
  c.enable_fired_ = false;
  guarded(c, "on_disable", [&] { c.on_disable(); });
}

void World::Internals::set_active_in_hierarchy(SceneObject& root, bool active) {
  ++world.structure_version_;
  // Flags of the whole subtree first, so hooks see a consistent hierarchy; hooks after.
  std::vector<SceneObject*> changed;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // An object already in the wanted state is skipped with everything below it.
    if (o->active_in_hierarchy_ == active) continue;
    o->active_in_hierarchy_ = active;
    index.touch_tag(*o);
    changed.push_back(o);
    // Children are pushed last to first, so the stack pops them in list order and a parent always
    // precedes its children in changed.
    for (size_t i = o->children_.size(); i-- > 0;) {
      SceneObject* ch = o->children_[i];
      if (ch->active_self_) stack.push_back(ch);
    }
  }
  for (SceneObject* o : changed) {
    // Indexed, with the size read again each turn, because a hook may add components and so
    // invalidate iterators.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (active) {
        if (hooks.hold_depth > 0) hooks.held.push_back(&c);
        else activate(c);
      } else {
        if (!schedule.routines.empty()) schedule.end_routines_of(c);
        deactivate(c);
      }
    }
  }
}

void World::Internals::release() {
  ENGINE_INVARIANT(hooks.hold_depth > 0, "every release ends a hold");
  // Holds nest: only the release that brings the depth to 0 activates what was held.
  if (--hooks.hold_depth > 0) return;
  while (!hooks.held.empty()) {
    std::vector<Component*> batch;
    // Hooks run by activate may start holds of their own and append to held; swapping keeps this
    // iteration off a vector that can grow, and the outer loop picks up what remains.
    batch.swap(hooks.held);
    for (Component* c : batch) activate(*c);
  }
}

// --- hook queues

void World::Internals::HookQueues::add(Component& c) {
  // The flags are read once, on attachment, so a later change in what frame_hooks returns does not
  // move the component between lists.
  uint32_t flags = c.frame_hooks();
  if (flags & Component::kFrameHook) frame_list.push_back(&c);
  if (flags & Component::kPhysicsHook) physics_list.push_back(&c);
}

// The test reads each component's object, so this has to run while the marked objects still exist.
void World::Internals::HookQueues::let_go(const Dying&) {
  auto dead = [](const Component* c) { return c->object_->destroy_pending_; };
  std::erase_if(frame_list, dead);
  std::erase_if(physics_list, dead);
  std::erase_if(to_start, dead);
  std::erase_if(held, dead);
}

void World::Internals::HookQueues::each_held(const std::function<void(const SceneObject&)>& fn) const {
  for (const auto* list : {&frame_list, &physics_list, &to_start, &held})
    for (const Component* c : *list) fn(*c->object_);
}

}  // namespace engine
