// Lookup indexes: objects by name and by tag, components by exact type. Every list is kept in
// creation order, so lookups answer in a stable order without scanning the scene.
#include <algorithm>

#include "engine/physics.h"
#include "engine/world_internals.h"

namespace engine {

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

void World::Internals::Indexes::add_object(SceneObject& obj) {
  add_name(obj);
  add_tag(obj);
}

void World::Internals::Indexes::add_name(SceneObject& obj) {
  auto it = by_name.find(std::string_view(obj.name_));
  if (it == by_name.end()) it = by_name.emplace(obj.name_, std::vector<SceneObject*>{}).first;
  insert_ordered(it->second, &obj);
}

void World::Internals::Indexes::remove_name(SceneObject& obj) {
  auto it = by_name.find(std::string_view(obj.name_));
  if (it == by_name.end()) return;
  erase_one(it->second, &obj);
  if (it->second.empty()) by_name.erase(it);
}

void World::Internals::Indexes::add_tag(SceneObject& obj) {
  if (obj.tag_.empty()) return;
  auto it = by_tag.find(std::string_view(obj.tag_));
  if (it == by_tag.end()) it = by_tag.emplace(obj.tag_, TagEntry{}).first;
  insert_ordered(it->second.members, &obj);
  ++it->second.version;
}

void World::Internals::Indexes::remove_tag(SceneObject& obj) {
  if (obj.tag_.empty()) return;
  auto it = by_tag.find(std::string_view(obj.tag_));
  if (it == by_tag.end()) return;
  erase_one(it->second.members, &obj);
  ++it->second.version;
}

void World::Internals::Indexes::touch_tag(const SceneObject& obj) {
  if (obj.tag_.empty() || obj.template_) return;
  auto it = by_tag.find(std::string_view(obj.tag_));
  if (it != by_tag.end()) ++it->second.version;
}

void World::Internals::Indexes::add_component(Component& c) {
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
}

const std::vector<SceneObject*>* World::Internals::Indexes::named(std::string_view name) const {
  auto it = by_name.find(name);
  return it == by_name.end() ? nullptr : &it->second;
}

ObjectList World::Internals::Indexes::tagged(std::string_view tag) {
  auto it = by_tag.find(tag);
  if (it == by_tag.end()) return {};
  TagEntry& e = it->second;
  if (!e.active || e.cached_version != e.version) rebuild(e);
  return ObjectList(e.active);
}

void World::Internals::Indexes::rebuild(TagEntry& e) {
  // Rebuilt in member order, reusing the handles that are still there; a single object coming
  // or going keeps the rest. A list still held by a caller is left as it is and replaced; one
  // held by nobody is rebuilt in place, moving its handles (a move costs no atomic count update).
  bool held_elsewhere = e.active && e.active.use_count() > 1;
  if (!e.active) e.active = std::make_shared<std::vector<ObjectRef>>();
  std::vector<ObjectRef>& old = *e.active;
  auto& fresh = tag_scratch;
  auto& fresh_ids = tag_scratch_ids;
  fresh.clear();
  fresh_ids.clear();
  size_t j = 0;
  for (SceneObject* o : e.members) {
    if (!o->active_in_hierarchy_ || o->destroy_pending_) continue;
    if (j + 1 < old.size() && e.active_ids[j] != o->id_ && e.active_ids[j + 1] == o->id_) ++j;
    if (j < old.size() && e.active_ids[j] == o->id_) {
      if (held_elsewhere) fresh.push_back(old[j++]);
      else fresh.push_back(std::move(old[j++]));
    } else {
      fresh.emplace_back(o);
    }
    fresh_ids.push_back(o->id_);
  }
  if (held_elsewhere) {
    e.active = std::make_shared<std::vector<ObjectRef>>(std::move(fresh));
    fresh = {};
  } else {
    old.swap(fresh);
    fresh.clear();
  }
  e.active_ids.swap(fresh_ids);
  e.cached_version = e.version;
}

const std::vector<Component*>& World::Internals::Indexes::of_type(std::type_index type) const {
  auto it = by_type.find(type);
  return it == by_type.end() ? no_components : it->second;
}

void World::Internals::Indexes::let_go(const Dying&) {
  // Every list is swept once by flag: cheaper than finding each dying entry in its lists.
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
}

void World::Internals::Indexes::each_held(const std::function<void(const SceneObject&)>& held) const {
  for (auto& [name, list] : by_name)
    for (const SceneObject* o : list) held(*o);
  for (auto& [tag, entry] : by_tag)
    for (const SceneObject* o : entry.members) held(*o);
  for (auto& [type, list] : by_type)
    for (const Component* c : list) held(*c->object_);
}

void World::Internals::Colliders::let_go(const Dying& dying) {
  // A plain BoxCollider left the index in its own hooks, which nothing overrides; a type derived
  // from it may override them, so it is removed here. A sweep frees many components of few
  // types: what a type is, is asked once.
  enum Kind { other, plain, derived };
  std::array<std::pair<const std::type_info*, Kind>, 8> known{};
  size_t next = 0;
  for (Component* c : dying.components) {
    const std::type_info* type = &typeid(*c);
    auto hit = std::find_if(known.begin(), known.end(), [&](auto& k) { return k.first == type; });
    Kind kind;
    if (hit != known.end()) {
      kind = hit->second;
    } else {
      kind = *type == typeid(BoxCollider) ? plain : dynamic_cast<BoxCollider*>(c) ? derived : other;
      known[next] = {type, kind};
      next = (next + 1) % known.size();
    }
    if (kind == derived) physics.remove(static_cast<BoxCollider&>(*c));
  }
}

// --- World lookups

SceneObject* World::find(std::string_view name) const {
  auto& in = *internals_;
  size_t slash = name.find('/');
  std::string_view first = name.substr(0, slash);
  const std::vector<SceneObject*>* named = in.index.named(first);
  if (!named) return nullptr;
  for (SceneObject* o : *named) {
    if (!o->active_in_hierarchy_ || o->destroy_pending_) continue;
    if (slash == std::string_view::npos) return o;
    SceneObject* found = o->find(name.substr(slash + 1));
    if (found && found->active_in_hierarchy_ && !found->destroy_pending_) return found;
  }
  return nullptr;
}

ObjectList World::find_all_with_tag(std::string_view tag) { return internals_->index.tagged(tag); }

SceneObject* World::find_with_tag(std::string_view tag) {
  ObjectList list = find_all_with_tag(tag);
  return list.empty() ? nullptr : list.front().get();
}

const std::vector<Component*>& World::components_of(std::type_index type) const {
  return internals_->index.of_type(type);
}

std::vector<SceneObject*> World::roots() const { return internals_->objects.roots; }

}  // namespace engine
