// Lookup indexes: objects by name and by tag, components by exact type. Every list is kept in
// creation order, so lookups answer in a stable order without scanning the scene.
#include <algorithm>

#include "engine/world_internals.h"

namespace engine {

bool World::Internals::earlier(const SceneObject* a, const SceneObject* b) { return a->serial_ < b->serial_; }

namespace {
using Earlier = bool (*)(const SceneObject*, const SceneObject*);
constexpr Earlier earlier = &World::Internals::earlier;

void insert_ordered(std::vector<SceneObject*>& list, SceneObject* obj) {
  if (list.empty() || earlier(list.back(), obj)) {
    list.push_back(obj);
    return;
  }
  list.insert(std::upper_bound(list.begin(), list.end(), obj, earlier), obj);
}

void erase_one(std::vector<SceneObject*>& list, SceneObject* obj) {
  auto it = std::lower_bound(list.begin(), list.end(), obj, earlier);
  if (it != list.end() && *it == obj) list.erase(it);
}
}  // namespace

void World::Internals::index_object(SceneObject& obj) {
  index_name(obj);
  index_tag(obj);
}

void World::Internals::index_name(SceneObject& obj) {
  auto it = by_name.find(std::string_view(obj.name_));
  if (it == by_name.end()) it = by_name.emplace(obj.name_, std::vector<SceneObject*>{}).first;
  insert_ordered(it->second, &obj);
}

void World::Internals::unindex_name(SceneObject& obj) {
  auto it = by_name.find(std::string_view(obj.name_));
  if (it == by_name.end()) return;
  erase_one(it->second, &obj);
  if (it->second.empty()) by_name.erase(it);
}

void World::Internals::index_tag(SceneObject& obj) {
  if (obj.tag_.empty()) return;
  auto it = by_tag.find(std::string_view(obj.tag_));
  if (it == by_tag.end()) it = by_tag.emplace(obj.tag_, TagEntry{}).first;
  insert_ordered(it->second.members, &obj);
  ++it->second.version;
}

void World::Internals::unindex_tag(SceneObject& obj) {
  if (obj.tag_.empty()) return;
  auto it = by_tag.find(std::string_view(obj.tag_));
  if (it == by_tag.end()) return;
  erase_one(it->second.members, &obj);
  ++it->second.version;
}

void World::Internals::touch_tag(const SceneObject& obj) {
  if (obj.tag_.empty() || obj.template_) return;
  auto it = by_tag.find(std::string_view(obj.tag_));
  if (it != by_tag.end()) ++it->second.version;
}

void World::Internals::index_component(Component& c) {
  // Copies of one template add the same few types over and over: skip the hash when repeated.
  const std::type_info* type = &typeid(c);
  std::vector<Component*>* list = nullptr;
  for (auto& e : type_cache) {
    if (e.type == type) {
      list = e.list;
      break;
    }
  }
  if (!list) {
    list = &by_type[std::type_index(*type)];
    type_cache[type_cache_next] = {type, list};
    type_cache_next = (type_cache_next + 1) % type_cache.size();
  }
  list->push_back(&c);
  uint32_t hooks = c.frame_hooks();
  if (hooks & Component::kFrameHook) frame_list.push_back(&c);
  if (hooks & Component::kPhysicsHook) physics_list.push_back(&c);
}

void World::Internals::compact_indexes() {
  auto dead_obj = [](const SceneObject* o) { return o->destroy_pending_; };
  auto dead_comp = [](const Component* c) { return c->object_->destroy_pending_; };
  for (auto it = by_name.begin(); it != by_name.end();) {
    std::erase_if(it->second, dead_obj);
    it = it->second.empty() ? by_name.erase(it) : std::next(it);
  }
  for (auto& [tag, entry] : by_tag) {
    if (std::erase_if(entry.members, dead_obj) > 0) ++entry.version;
  }
  for (auto& [type, list] : by_type) std::erase_if(list, dead_comp);
  std::erase_if(frame_list, dead_comp);
  std::erase_if(physics_list, dead_comp);
  std::erase_if(to_start, dead_comp);
  std::erase_if(roots, dead_obj);
  std::erase_if(templates, dead_obj);
}

// --- World lookups

SceneObject* World::find(std::string_view name) const {
  auto& in = *internals_;
  size_t slash = name.find('/');
  std::string_view first = name.substr(0, slash);
  auto it = in.by_name.find(first);
  if (it == in.by_name.end()) return nullptr;
  for (SceneObject* o : it->second) {
    if (!o->active_in_hierarchy_ || o->destroy_pending_) continue;
    if (slash == std::string_view::npos) return o;
    SceneObject* found = o->find(name.substr(slash + 1));
    if (found && found->active_in_hierarchy_ && !found->destroy_pending_) return found;
  }
  return nullptr;
}

const std::vector<ObjectRef>& World::find_all_with_tag(std::string_view tag) {
  auto& in = *internals_;
  auto it = in.by_tag.find(tag);
  if (it == in.by_tag.end()) return in.no_objects;
  auto& e = it->second;
  if (e.cached_version != e.version) {
    // Rebuilt in member order, moving the handles that are still there (a move costs no atomic
    // count update); a single object coming or going keeps the rest.
    auto& fresh = in.tag_scratch;
    auto& fresh_ids = in.tag_scratch_ids;
    fresh.clear();
    fresh_ids.clear();
    size_t j = 0;
    for (SceneObject* o : e.members) {
      if (!o->active_in_hierarchy_ || o->destroy_pending_) continue;
      if (j + 1 < e.active.size() && e.active_ids[j] != o->id_ && e.active_ids[j + 1] == o->id_) ++j;
      if (j < e.active.size() && e.active_ids[j] == o->id_) fresh.push_back(std::move(e.active[j++]));
      else fresh.emplace_back(o);
      fresh_ids.push_back(o->id_);
    }
    e.active.swap(fresh);
    e.active_ids.swap(fresh_ids);
    fresh.clear();
    e.cached_version = e.version;
  }
  return e.active;
}

SceneObject* World::find_with_tag(std::string_view tag) {
  auto& list = find_all_with_tag(tag);
  return list.empty() ? nullptr : list.front().get();
}

const std::vector<Component*>& World::components_of(std::type_index type) const {
  auto it = internals_->by_type.find(type);
  return it == internals_->by_type.end() ? internals_->no_components : it->second;
}

std::vector<SceneObject*> World::roots() const { return internals_->roots; }

}  // namespace engine
