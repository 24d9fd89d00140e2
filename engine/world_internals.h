#pragma once
// The world's private state: the object slot table, lookup indexes, hook queues, timers and
// routines. Only engine/*.cpp include this.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/world.h"

namespace engine {

// Fills every null service with its in-memory or silent stand-in.
void fill_default_services(Services& services);

// Transparent string hashing, so lookups by string_view need no temporary string.
// FNV-1a: names and tags are short, and this beats the general string hash on them.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    return size_t(h);
  }
};

struct World::Internals {
  explicit Internals(World& w) : world(w), token(std::make_shared<World*>(&w)) {}

  World& world;
  WorldToken token;

  ~Internals() { destroy_all(); }

  // --- objects: a slot table of index + generation; generation bumps on free. Each slot
  // index owns fixed storage in a chunk, so objects never move and creating one allocates
  // nothing once the chunk exists.
  struct Slot {
    SceneObject* obj = nullptr;  // live object in this slot's storage, or null
    uint32_t generation = 1;
  };
  struct alignas(SceneObject) ObjectStorage {
    std::byte bytes[sizeof(SceneObject)];
  };
  static constexpr size_t kChunkObjects = 1024;
  std::vector<Slot> slots;
  std::vector<uint32_t> free_slots;
  std::vector<std::unique_ptr<ObjectStorage[]>> chunks;
  void destroy_all();  // ends every object without hooks (the world is ending)
  uint64_t next_serial = 1;
  std::vector<SceneObject*> roots;      // scene and kept roots, creation order
  std::vector<SceneObject*> templates;  // template roots, creation order

  // --- indexes (non-template objects only); every vector is in creation (serial) order
  std::unordered_map<std::string, std::vector<SceneObject*>, TextHash, std::equal_to<>> by_name;
  struct TagEntry {
    std::vector<SceneObject*> members;
    std::vector<ObjectRef> active;  // cached result of find_all_with_tag
    std::vector<ObjectId> active_ids;  // the same, by id
    uint64_t version = 1;
    uint64_t cached_version = 0;
  };
  std::unordered_map<std::string, TagEntry, TextHash, std::equal_to<>> by_tag;
  std::unordered_map<std::type_index, std::vector<Component*>> by_type;  // entries never erased
  // The few types copied over and over, by type_info address: no hash, no name compare.
  struct TypeCacheEntry {
    const std::type_info* type = nullptr;
    std::vector<Component*>* list = nullptr;
  };
  std::array<TypeCacheEntry, 8> type_cache{};
  size_t type_cache_next = 0;
  std::vector<ObjectRef> tag_scratch;  // rebuild buffers, kept for their capacity
  std::vector<ObjectId> tag_scratch_ids;
  const std::vector<Component*> no_components;
  const std::vector<ObjectRef> no_objects;

  // --- hooks
  std::vector<Component*> frame_list;    // components overriding on_frame
  std::vector<Component*> physics_list;  // components overriding on_physics_step
  std::vector<Component*> to_start;      // enabled, not started yet
  std::vector<Component*> held;          // activation waiting for the end of a hold
  int hold_depth = 0;
  int hook_depth = 0;  // calls into game code in progress
  std::vector<SceneObject*> to_destroy;

  // --- copying templates: original id -> copy id, active while components are cloned
  std::vector<std::pair<ObjectId, ObjectId>> copy_map;
  struct CopyNode {
    const SceneObject* from;
    SceneObject* to;
    int parent;  // index in copy_pairs, -1 for the root
  };
  std::vector<CopyNode> copy_pairs;
  std::vector<std::unique_ptr<Component>> copy_clones;

  // --- delayed calls and routines
  struct DelayedCall {
    Ref<Component> target;
    std::string method;
    double due = 0;
    uint64_t order = 0;
  };
  std::vector<DelayedCall> delayed;
  uint64_t next_call_order = 1;
  struct RunningRoutine {
    Ref<Component> owner;
    Component* owner_ptr = nullptr;  // identity only, for stop_routines
    Routine routine;
    double waited_at = 0;  // game time of the await
    long frame_at = 0;     // frame of the await
    bool ended = false;
  };
  std::vector<RunningRoutine> routines;

  // --- scenes
  struct SceneEntry {
    std::string name;
    SceneBuilder build;
  };
  std::map<int, SceneEntry> scenes;
  bool stepping = false;
  bool loading = false;
  std::optional<int> pending_scene;

  // --- host messages
  std::mutex message_mutex;
  std::vector<HostMessage> messages;
  std::function<void(const HostMessage&)> message_observer;

  double physics_accumulator = 0;

  // objects (world_objects.cpp)
  SceneObject& new_object(std::string name, SceneObject* parent, bool is_template);
  void free_object(SceneObject& obj);
  void add_root(SceneObject& obj);
  void remove_root(SceneObject& obj);
  void sweep();
  void load_scene_now(int build_index);

  // indexes (world_index.cpp)
  static bool earlier(const SceneObject* a, const SceneObject* b);  // creation order
  void index_object(SceneObject& obj);
  void index_name(SceneObject& obj);
  void unindex_name(SceneObject& obj);
  void index_tag(SceneObject& obj);
  void unindex_tag(SceneObject& obj);
  void touch_tag(const SceneObject& obj);
  void index_component(Component& c);
  void compact_indexes();  // drops every object marked destroyed (during the sweep)

  // hooks (world_hooks.cpp)
  void attached(Component& c);
  void activate(Component& c);     // on_create (once) then on_enable, when due
  void deactivate(Component& c);   // on_disable, when on_enable ran
  void set_active_in_hierarchy(SceneObject& root, bool active);
  void hold() { ++hold_depth; }
  void release();
  // Runs a call into game code; an error is logged with object, component and what was running.
  template <class F>
  bool guarded(Component& c, std::string_view what, F&& fn);
  void log_error(const SceneObject* obj, const Component* c, std::string_view what, std::string_view why);

  // frame phases (world_schedule.cpp)
  void deliver_messages();
  void run_starts(size_t due);
  void run_physics();
  void run_frame_hooks();
  void run_delayed_calls();
  void run_routines();
  void end_routines_of(const Component& c);
};

std::string type_name(const Component& c);

namespace detail {
// Handles copied while this scope is open are remapped through `map` (see remap_during_copy).
void begin_copy_scope(const WorldToken& token, const std::vector<std::pair<ObjectId, ObjectId>>& map);
void end_copy_scope();
}  // namespace detail

template <class F>
bool World::Internals::guarded(Component& c, std::string_view what, F&& fn) {
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(++x) {}
    ~Depth() { --d; }
  } depth(hook_depth);
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    log_error(c.object_, &c, what, e.what());
  } catch (...) {
    log_error(c.object_, &c, what, "unknown error");
  }
  return false;
}

}  // namespace engine
