#pragma once
// Spatial index of box colliders for ray casts: a uniform grid hash over world bounding boxes,
// walked cell by cell along the ray (3D DDA), plus an "oversized" list for colliders that span
// too many cells (a ground plane) or lie far outside the grid's range. Updates are lazy: add,
// remove and moved are O(1) amortised and the bounds are recomputed at the next ray cast.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/physics.h"

namespace engine {

// Open-addressing hash table from 64-bit keys to 32-bit values (linear probing, backward-shift
// erase, so no tombstones pile up under churn). ~0 is reserved as the empty key.
class FlatTable {
 public:
  // Value under `key`, or nullptr.
  uint32_t* find(uint64_t key);
  // Stores `value` under a key that is not present yet.
  void insert(uint64_t key, uint32_t value);
  // Removes `key` if present.
  void erase(uint64_t key);
  size_t size() const { return count_; }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t(0);
  struct Bucket {
    uint64_t key = kEmpty;
    uint32_t value = 0;
  };
  size_t home(uint64_t key) const;
  void grow();
  std::vector<Bucket> buckets_;
  size_t count_ = 0;
};

class PhysicsIndex {
 public:
  // Side of one grid cell, world units. Cells are centred on multiples of it, so unit cubes on
  // integer coordinates (the level grid) straddle as few cells as possible.
  static constexpr float kCellSize = 2.0f;
  // A collider covering more cells than this goes to the oversized list.
  static constexpr int kMaxCellsPerCollider = 64;

  // Registers a collider (again: same as moved).
  void add(BoxCollider& c);
  // Forgets a collider; harmless when it is not registered.
  void remove(BoxCollider& c);
  // Marks a collider's placement as changed; ignored when it is not registered.
  void moved(BoxCollider& c);
  // Nearest entering hit within max_distance along a unit direction, layers in layer_mask.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 unit_direction, float max_distance,
                                uint32_t layer_mask);

  // Registered colliders.
  size_t size() const { return slots_.size(); }
  // Registered colliders kept in the oversized list (after the last update).
  size_t oversized_count() const { return oversized_.size(); }

 private:
  struct CellKey {
    int32_t x = 0, y = 0, z = 0;
    friend bool operator==(CellKey, CellKey) = default;
  };
  struct Entry {
    BoxCollider* collider = nullptr;  // null: free slot
    // Object-local frame of the box: to_local maps world points into it.
    std::array<float, 12> to_local{};  // 3x4, row-major: rows of the inverse affine map
    Vec3 box_min, box_max;             // in the object-local frame
    bool hittable = false;             // finite, non-singular placement
    bool dirty = true;
    bool in_grid = false;
    bool oversized = false;
    uint32_t oversized_pos = 0;
    CellKey cell_lo, cell_hi;
    uint32_t stamp = 0;
  };

  void update(uint32_t slot);
  void link_cells(uint32_t slot);
  void unlink(uint32_t slot);
  void flush();
  void test(uint32_t slot, Vec3 origin, Vec3 dir, uint32_t mask, float& best,
            std::optional<RayHit>& hit);
  static uint64_t pack(int32_t x, int32_t y, int32_t z);
  // Cell coordinate (fractional) of a world coordinate.
  static float cell_coord(float world) { return world / kCellSize + 0.5f; }

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> dirty_;
  std::vector<uint32_t> oversized_;
  FlatTable slots_;  // collider address -> entry slot
  FlatTable cells_;  // packed cell -> index into lists_
  std::vector<std::vector<uint32_t>> lists_;  // entry slots per cell; freed lists keep capacity
  std::vector<uint32_t> free_lists_;
  // Cell range that holds every grid entry (grows; reset when the grid empties).
  CellKey bounds_lo_, bounds_hi_;
  size_t grid_count_ = 0;
  uint32_t stamp_ = 0;
};

}  // namespace engine
