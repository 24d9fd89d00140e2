/*
 * Builds handles from live objects and turns them back into pointers. identify() stores the
 * world's weak token beside an id, and the resolve functions lock that token before each lookup,
 * so a handle left from a dead world gives null. Between begin_copy_scope() and end_copy_scope(),
 * remap_during_copy() also swaps ids on that thread.
 */
#include "engine/ref.h"

#include "engine/object.h"
#include "engine/world.h"
#include "engine/world_internals.h"

namespace engine::detail {

namespace {
// The copy in progress on this thread: its world's token and the original -> copy map.
struct CopyScope {
  const WorldToken* token = nullptr;
  const std::vector<std::pair<ObjectId, ObjectId>>* map = nullptr;
};
thread_local CopyScope tl_copy;
}  // namespace

// Keeps pointers to both arguments, so they must outlive the scope; a second call replaces the
// first.
void begin_copy_scope(const WorldToken& token, const std::vector<std::pair<ObjectId, ObjectId>>& map) {
  tl_copy = {&token, &map};
}
void end_copy_scope() { tl_copy = {}; }

SceneObject* resolve_object(const std::weak_ptr<World*>& world, ObjectId id) {
  auto w = world.lock();
  if (!w || !*w) return nullptr;
  return (*w)->internals().objects.resolve(id);
}

Component* resolve_component(const std::weak_ptr<World*>& world, ObjectId id, uint32_t slot) {
  SceneObject* obj = resolve_object(world, id);
  if (!obj || slot >= obj->component_count()) return nullptr;
  return &obj->component(slot);
}

void identify(const SceneObject& obj, std::weak_ptr<World*>& world, ObjectId& id) {
  world = obj.world().internals().token;
  id = obj.id();
}

void identify(const Component& c, std::weak_ptr<World*>& world, ObjectId& id, uint32_t& slot) {
  if (!c.object_) return;  // not attached yet: an empty handle
  world = c.world().internals().token;
  id = c.object_->id();
  slot = c.slot_;
}

ObjectId remap_during_copy(const std::weak_ptr<World*>& world, ObjectId id) {
  if (!tl_copy.map || !id) return id;
  const WorldToken& token = *tl_copy.token;
  // Ids mean something only within one world, so a handle with another owner, or none, keeps its
  // id.
  if (world.owner_before(token) || token.owner_before(world)) return id;
  for (auto& [from, to] : *tl_copy.map)
    if (from == id) return to;
  return id;
}

}  // namespace engine::detail
