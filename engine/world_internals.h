#pragma once
// The world's private state. What points at objects or components lives in parts (the object
// table, the indexes, the hook queues, the schedule, the physics colliders), each letting go of
// the dying through one step the sweep calls before it frees anything. The rest (the delete
// queue, template copies, scenes, host messages) is the world's own. Only engine/*.cpp include
// this.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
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

#include "engine/error_boundary.h"
#include "engine/grid.h"
#include "engine/invariant.h"
#include "engine/object.h"
#include "engine/world.h"
#include "engine/world_parts.h"

namespace engine {

// Fills every null service with its null stand-in, which logs once to `log` when first used.
void fill_default_services(Services& services, Log& log);

struct World::Internals {
  explicit Internals(World& w) : world(w), token(std::make_shared<World*>(&w)) {}
  ~Internals() { destroy_all(); }
  Internals(const Internals&) = delete;
  Internals& operator=(const Internals&) = delete;

  World& world;
  WorldToken token;

  // Creation order of objects, which every list of objects keeps.
  static bool earlier(const SceneObject* a, const SceneObject* b) { return a->serial_ < b->serial_; }
  // `root` and its subtree, parents before children, children in order.
  static void subtree(SceneObject& root, std::vector<SceneObject*>& out);

  // --- objects and their generations: a slot table of index + generation (bumped on free).
  // Each slot index owns fixed storage in a chunk, so objects never move and creating one
  // allocates nothing once the chunk exists. Also the roots: scene and kept roots, templates.
  struct ObjectTable final : WorldPart {
    using WorldPart::WorldPart;
    ~ObjectTable() override { end_all(); }

    // Storage and id for a new object: construct it there, then call placed().
    void* claim(ObjectId& id);
    void placed(SceneObject& obj);
    // Ends a dying object (its destructor runs) and frees its slot for reuse.
    void free(SceneObject& obj);
    // Ends every object without hooks (the world is ending).
    void end_all();
    // The live object with this id, or nullptr.
    SceneObject* resolve(ObjectId id) const {
      if (id.index >= slots.size()) return nullptr;
      const Slot& slot = slots[id.index];
      return slot.generation == id.generation ? slot.obj : nullptr;
    }
    uint64_t next_serial() { return serial++; }

    void add_root(SceneObject& obj);
    void remove_root(SceneObject& obj);
    std::vector<SceneObject*> roots;      // scene and kept roots, creation order
    std::vector<SceneObject*> templates;  // template roots, creation order

    // Forgets dying roots, and dying children of live parents.
    void let_go(const Dying& dying) override;
    void each_held(const std::function<void(const SceneObject&)>& held) const override;
    const char* name() const override { return "object table"; }

   private:
    struct Slot {
      SceneObject* obj = nullptr;  // live object in this slot's storage, or null
      uint32_t generation = 1;
    };
    struct alignas(SceneObject) Storage {
      std::byte bytes[sizeof(SceneObject)];
    };
    static constexpr size_t kChunkObjects = 1024;
    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;
    std::vector<std::unique_ptr<Storage[]>> chunks;
    uint64_t serial = 1;
  };

  // --- lookup indexes of non-template objects: by name, by tag (with the cached answers of
  // find_all_with_tag), components by exact type. Every list is in creation order.
  struct Indexes final : WorldPart {
    using WorldPart::WorldPart;

    void add_object(SceneObject& obj);
    void add_name(SceneObject& obj);
    void remove_name(SceneObject& obj);
    void add_tag(SceneObject& obj);
    void remove_tag(SceneObject& obj);
    // The active set of obj's tag may have changed (activity, destruction).
    void touch_tag(const SceneObject& obj);
    void add_component(Component& c);

    // Objects named `name` in creation order, whatever their activity; null when none.
    const std::vector<SceneObject*>* named(std::string_view name) const;
    // Active objects with `tag` not marked for destruction, creation order.
    ObjectList tagged(std::string_view tag);
    const std::vector<Component*>& of_type(std::type_index type) const;

    void let_go(const Dying& dying) override;
    void each_held(const std::function<void(const SceneObject&)>& held) const override;
    const char* name() const override { return "indexes"; }

   private:
    struct TagEntry {
      std::vector<SceneObject*> members;
      // The cached answer, shared with the lists handed out: rebuilt in place only while no
      // list handed out still holds it, otherwise replaced.
      std::shared_ptr<std::vector<ObjectRef>> active;
      std::vector<ObjectId> active_ids;  // the same, by id
      uint64_t version = 1;
      uint64_t cached_version = 0;
    };
    void rebuild(TagEntry& e);
    std::unordered_map<std::string, std::vector<SceneObject*>, TextHash, std::equal_to<>> by_name;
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
    const std::vector<Component*> no_components{};  // {}: clang wants a const member initialised
  };

  // --- components waiting for a hook: the per-frame lists (by the hooks a type overrides),
  // those enabled but not started yet, and activations held back while a scene or copy builds.
  struct HookQueues final : WorldPart {
    using WorldPart::WorldPart;

    void add(Component& c);  // joins the per-frame lists its type needs

    std::vector<Component*> frame_list;    // components overriding on_frame
    std::vector<Component*> physics_list;  // components overriding on_physics_step
    std::vector<Component*> to_start;      // enabled, not started yet
    std::vector<Component*> held;          // activation waiting for the end of a hold
    int hold_depth = 0;
    int hook_depth = 0;  // calls into game code in progress

    void let_go(const Dying& dying) override;
    void each_held(const std::function<void(const SceneObject&)>& held) const override;
    const char* name() const override { return "hook queues"; }
  };

  // --- scheduled work: delayed calls by method name, and running routines.
  struct Schedule final : WorldPart {
    using WorldPart::WorldPart;
    ~Schedule() override { clear(); }

    struct DelayedCall {
      Ref<Component> target;
      std::string method;
      double due = 0;
      uint64_t order = 0;
    };
    struct RunningRoutine {
      Component* owner = nullptr;  // alive while listed: the sweep takes its routines first
      Routine routine;
      double waited_at = 0;  // game time of the await
      long frame_at = 0;     // frame of the await
      bool ended = false;
    };

    void add_call(Ref<Component> target, std::string method, double due);
    void cancel_calls(const Ref<Component>& target);
    // Marks the routines of `c` ended; their frames go at the end of the routine phase (one
    // of them may be running right now).
    void end_routines_of(const Component& c);
    // Ends the routines of `c` and destroys their frames now, while `c` is still whole (their
    // locals' destructors may use it). Only the sweep calls it: no routine is running then.
    void destroy_routines_of(const Component& c);
    // Destroys every frame and call (the world is ending; the components are still whole).
    void clear();

    std::vector<DelayedCall> delayed;
    std::vector<RunningRoutine> routines;
    uint64_t next_call_order = 1;

    void let_go(const Dying& dying) override;
    void each_held(const std::function<void(const SceneObject&)>& held) const override;
    const char* name() const override { return "schedule"; }
  };

  // --- the physics index's pointers to colliders. Colliders leave it through their own
  // hooks; this part makes sure of it for every collider that dies, whatever a derived type's
  // hooks did.
  struct Colliders final : WorldPart {
    Colliders(std::vector<WorldPart*>& parts, Physics& p) : WorldPart(parts), physics(p) {}
    void let_go(const Dying& dying) override;
    // The index is the physics system's own; let_go removes every dying collider from it.
    void each_held(const std::function<void(const SceneObject&)>&) const override {}
    const char* name() const override { return "physics colliders"; }
    Physics& physics;
  };

  // --- the UI model's pointers to UI objects and their components (Ui::entries), dropped
  // whenever objects die; it is made again when next asked for.
  struct UiModel final : WorldPart {
    UiModel(std::vector<WorldPart*>& parts, const Ui& u) : WorldPart(parts), ui(u) {}
    void let_go(const Dying&) override;
    void each_held(const std::function<void(const SceneObject&)>& held) const override;
    const char* name() const override { return "UI model"; }
    const Ui& ui;
  };

  // --- the meshes and labels under each Grid's object by cell, and the others (grid.h). Each
  // is placed as it is attached; once something under a grid moves or anything is re-parented,
  // all are placed again when the index is next asked for (as they are the first time).
  struct Grids final : WorldPart {
    Grids(std::vector<WorldPart*>& parts, World& w, const WorldToken& token);

    void attached(Component& c);  // a component of a non-template object
    void changed() { stale = true; }
    // The index, brought up to date.
    const GridIndex& current(const Indexes& index);

    void let_go(const Dying& dying) override;
    void each_held(const std::function<void(const SceneObject&)>& held) const override;
    const char* name() const override { return "grid index"; }

   private:
    // A Grid's lattice as indexed, compared bit for bit (a lattice of not-a-number values stays
    // the same lattice).
    struct Lattice {
      Vec3 origin;
      Vec2 pitch;
      int columns = 0, rows = 0;
      bool operator==(const Lattice& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
    };
    static_assert(sizeof(Lattice) == 7 * 4, "no padding: lattices compare bit for bit");
    static Lattice lattice_of(const Grid& g) { return {g.origin, g.pitch, g.columns, g.rows}; }
    // Into the slot of its cell, when it stands on one of a grid's cells and the slot is free.
    bool place(const Component& c);
    void rebuild(const Indexes& index);

    World& world;
    GridIndex index_;
    std::vector<std::optional<Lattice>> lattices;  // index_.grids' lattices, in the same order
    bool stale = true;              // nothing is placed until the index is first asked for
    uint64_t structure = 0;         // the world's structure version the index was last asked at
  };

  std::vector<WorldPart*> parts;  // every part below enlists here, in this order
  ObjectTable objects{parts};
  Indexes index{parts};
  HookQueues hooks{parts};
  Schedule schedule{parts};
  Colliders colliders{parts, world.physics()};
  UiModel ui_model{parts, world.ui()};
  Grids grids{parts, world, token};

  // --- destruction: objects destroy() was called on, for the next sweep; objects marked
  // (destroyed themselves or under one that is) and not freed yet.
  std::vector<SceneObject*> to_destroy;
  size_t marked = 0;

  // --- copying templates: original id -> copy id, active while components are cloned
  std::vector<std::pair<ObjectId, ObjectId>> copy_map;
  struct CopyNode {
    const SceneObject* from;
    SceneObject* to;
    int parent;  // index in copy_pairs, -1 for the root
  };
  std::vector<CopyNode> copy_pairs;
  std::vector<std::unique_ptr<Component>> copy_clones;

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
  std::deque<HostMessage> messages;
  static size_t text_bytes(const HostMessage& m) { return m.object.size() + m.method.size() + (m.arg ? m.arg->size() : 0); }
  size_t message_bytes = 0;     // text of the queued messages
  size_t refused_messages = 0;  // since the last frame
  std::function<void(const HostMessage&)> message_observer;

  double physics_accumulator = 0;

  // objects (world_objects.cpp)
  SceneObject& new_object(std::string name, SceneObject* parent, bool is_template);
  void mark_for_destruction(SceneObject& root);  // marks the subtree
  // After `obj` changed parent: under a dying parent it dies too; moved out of a dying subtree
  // it lives on, with what under it is not destroyed itself. Returns those that live on again.
  std::vector<SceneObject*> reparented(SceneObject& obj);
  // Hooks that waited for the sweep while `revived` were marked, fired now as their state says.
  void catch_up(const std::vector<SceneObject*>& revived);
  void sweep();
  void check_released() const;  // every part let go of the dying (debug and test builds)
  void destroy_all();           // ends every object without hooks (the world is ending)
  void load_scene_now(int build_index);

  // hooks (world_hooks.cpp)
  void attached(Component& c);
  void activate(Component& c);     // on_create (once) then on_enable, when due
  void deactivate(Component& c);   // on_disable, when on_enable ran
  void set_active_in_hierarchy(SceneObject& root, bool active);
  void hold() { ++hooks.hold_depth; }
  void release();
  // Runs a hook, delayed call, routine or message of `c` through the error boundary, counted as
  // a hook (so a step from inside it is refused).
  template <class F>
  bool guarded(Component& c, std::string_view what, F&& fn);
  // Runs a call into game code that belongs to no component through the error boundary.
  template <class F>
  bool guarded(std::string_view what, F&& fn) {
    return call_game_code(world.log(), {.what = what}, std::forward<F>(fn));
  }

  // frame phases (world_schedule.cpp)
  void deliver_messages();
  void run_starts(size_t due);
  void run_physics();
  void run_frame_hooks();
  void run_delayed_calls();
  void run_routines();
};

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
  } depth(hooks.hook_depth);
  return call_game_code(world.log(), {.object = c.object_, .component = &c, .what = what}, std::forward<F>(fn));
}

}  // namespace engine
