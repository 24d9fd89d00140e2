/*
 * Finds the nearest box collider a ray enters, using a sparse grid so that a cast visits only
 * cells along its path. add() and moved() just queue a slot; the next raycast() flushes the queue,
 * and update() refreshes the box's transform and cells. A FlatTable leads from a packed cell to a
 * list of slots, while boxes that are out of range or cover too many cells go in a list that every
 * cast checks. Colliders are keyed by address, so one must stay in place while registered and be
 * removed before it dies.
 */
#include "engine/physics_index.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace engine {

namespace {

// Cell coordinates are packed 21 bits per axis.
constexpr float kCellLimit = float((1 << 20) - 1);

float axis(Vec3 v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
int32_t axis(const int32_t* v, int a) { return v[a]; }

uint64_t key_of(const BoxCollider& c) { return uint64_t(reinterpret_cast<uintptr_t>(&c)); }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Needs a non-empty table with a power-of-two size, because the mask keeps the low bits; grow()
// starts at 64 and doubles.
size_t FlatTable::home(uint64_t key) const {
  // splitmix64 finaliser: packed cells and addresses both have poor low bits.
  key ^= key >> 30;
  key *= 0xbf58476d1ce4e5b9ull;
  key ^= key >> 27;
  key *= 0x94d049bb133111ebull;
  key ^= key >> 31;
  return size_t(key) & (buckets_.size() - 1);
}

uint32_t* FlatTable::find(uint64_t key) {
  if (buckets_.empty()) return nullptr;
  size_t mask = buckets_.size() - 1;
  // Linear probing ends because insert() keeps at least half the buckets empty. The returned
  // pointer holds only until the next insert or erase.
  for (size_t i = home(key);; i = (i + 1) & mask) {
    Bucket& b = buckets_[i];
    if (b.key == key) return &b.value;
    if (b.key == kEmpty) return nullptr;
  }
}

void FlatTable::insert(uint64_t key, uint32_t value) {
  // Existing keys are not looked for, so callers use find() first. 64 buckets take 32 entries; the
  // 33rd gives 66 > 64 and doubles the table.
  if ((count_ + 1) * 2 > buckets_.size()) grow();
  size_t mask = buckets_.size() - 1;
  size_t i = home(key);
  while (buckets_[i].key != kEmpty) i = (i + 1) & mask;
  buckets_[i] = {key, value};
  ++count_;
}

void FlatTable::erase(uint64_t key) {
  if (buckets_.empty()) return;
  size_t mask = buckets_.size() - 1;
  size_t i = home(key);
  while (buckets_[i].key != key) {
    if (buckets_[i].key == kEmpty) return;
    i = (i + 1) & mask;
  }
  // Backward shift: pull later members of the probe run into the hole when their home allows.
  for (size_t j = (i + 1) & mask; buckets_[j].key != kEmpty; j = (j + 1) & mask) {
    size_t k = home(buckets_[j].key);
    // find() stops at an empty bucket, so the hole must not cut an entry off from its home. An
    // entry stays if its home lies cyclically after i and up to j. With i = 5 and j = 7, home 6
    // stays and home 5 moves; with i = 62 and j = 1 of 64, homes 63, 0 and 1 stay.
    bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (stays) continue;
    buckets_[i] = buckets_[j];
    i = j;
  }
  buckets_[i] = Bucket{};
  --count_;
}

void FlatTable::grow() {
  std::vector<Bucket> old = std::move(buckets_);
  buckets_.assign(old.empty() ? 64 : old.size() * 2, Bucket{});
  // insert() counts the entries again. The old table was at most half full, so refilling the
  // doubled one cannot trigger another growth.
  count_ = 0;
  for (const Bucket& b : old)
    if (b.key != kEmpty) insert(b.key, b.value);
}

uint64_t PhysicsIndex::pack(int32_t x, int32_t y, int32_t z) {
  constexpr uint64_t kMask = (1u << 21) - 1;
  // The bias makes cells non-negative: -1 becomes 1048575 and 0 becomes 1048576. With 21 bits per
  // axis, cells within the limit never share a key.
  constexpr int32_t kBias = 1 << 20;
  return (uint64_t(x + kBias) & kMask) | ((uint64_t(y + kBias) & kMask) << 21) |
         ((uint64_t(z + kBias) & kMask) << 42);
}

void PhysicsIndex::add(BoxCollider& c) {
  if (slots_.find(key_of(c))) {
    moved(c);
    return;
  }
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  // Wipes what a reused slot held. flush() passes over entries that are not dirty, so a default
  // Entry has to start dirty.
  entries_[slot] = Entry{};
  entries_[slot].collider = &c;
  slots_.insert(key_of(c), slot);
  dirty_.push_back(slot);
}

void PhysicsIndex::remove(BoxCollider& c) {
  uint32_t* found = slots_.find(key_of(c));
  if (!found) return;
  // Copied out because erase() may shift another bucket into the place found points to.
  uint32_t slot = *found;
  slots_.erase(key_of(c));
  unlink(slot);
  // With no collider, flush() skips this slot if it is still queued.
  entries_[slot].collider = nullptr;
  entries_[slot].dirty = false;
  free_.push_back(slot);
}

void PhysicsIndex::moved(BoxCollider& c) {
  uint32_t* slot = slots_.find(key_of(c));
  if (!slot) return;
  Entry& e = entries_[*slot];
  if (e.dirty) return;
  e.dirty = true;
  dirty_.push_back(*slot);
}

void PhysicsIndex::unlink(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.in_grid) {
    // Walks the cells stored at linking time, so unlink() must run before cell_lo and cell_hi are
    // overwritten.
    for (int32_t x = e.cell_lo.x; x <= e.cell_hi.x; ++x)
      for (int32_t y = e.cell_lo.y; y <= e.cell_hi.y; ++y)
        for (int32_t z = e.cell_lo.z; z <= e.cell_hi.z; ++z) {
          uint64_t key = pack(x, y, z);
          uint32_t* list = cells_.find(key);
          if (!list) continue;
          auto& v = lists_[*list];
          auto pos = std::find(v.begin(), v.end(), slot);
          if (pos != v.end()) {
            *pos = v.back();
            v.pop_back();
          }
          if (v.empty()) {
            // The list number is read before the erase, which may overwrite the bucket it sits in.
            // The emptied vector stays in lists_ for reuse.
            free_lists_.push_back(*list);
            cells_.erase(key);
          }
        }
    e.in_grid = false;
    --grid_count_;
  }
  if (e.oversized) {
    // The last slot fills the gap, and its stored position is corrected so that its own removal
    // still finds it.
    uint32_t last = oversized_.back();
    oversized_[e.oversized_pos] = last;
    entries_[last].oversized_pos = e.oversized_pos;
    oversized_.pop_back();
    e.oversized = false;
  }
}

void PhysicsIndex::update(uint32_t slot) {
  Entry& e = entries_[slot];
  e.dirty = false;
  const BoxCollider& c = *e.collider;
  const Mat4& w = c.object().world_matrix();

  // Inverse of the affine placement: 3x3 part by cofactors, then the translation.
  float a00 = w.at(0, 0), a01 = w.at(0, 1), a02 = w.at(0, 2);
  float a10 = w.at(1, 0), a11 = w.at(1, 1), a12 = w.at(1, 2);
  float a20 = w.at(2, 0), a21 = w.at(2, 1), a22 = w.at(2, 2);
  Vec3 t{w.at(0, 3), w.at(1, 3), w.at(2, 3)};
  double c00 = double(a11) * a22 - double(a12) * a21;
  double c01 = double(a12) * a20 - double(a10) * a22;
  double c02 = double(a10) * a21 - double(a11) * a20;
  double det = a00 * c00 + a01 * c01 + a02 * c02;
  Vec3 half{std::fabs(c.size.x) * 0.5f, std::fabs(c.size.y) * 0.5f, std::fabs(c.size.z) * 0.5f};
  e.box_min = c.center - half;
  e.box_max = c.center + half;
  // A scale of 0 on one axis gives a determinant of 0 and no inverse. Such a box cannot be hit
  // until a later update finds a usable placement.
  e.hittable = std::isfinite(det) && std::fabs(det) > 1e-18 && finite(t) && finite(c.center) &&
               finite(half);
  if (!e.hittable) {
    unlink(slot);  // never hit; stays registered so remove() finds it
    return;
  }
  double inv = 1.0 / det;
  float r[3][3] = {{float(c00 * inv), float((double(a02) * a21 - double(a01) * a22) * inv),
                    float((double(a01) * a12 - double(a02) * a11) * inv)},
                   {float(c01 * inv), float((double(a00) * a22 - double(a02) * a20) * inv),
                    float((double(a02) * a10 - double(a00) * a12) * inv)},
                   {float(c02 * inv), float((double(a01) * a20 - double(a00) * a21) * inv),
                    float((double(a00) * a11 - double(a01) * a10) * inv)}};
  // Three rows of four: the inverse 3x3 part, then the offset. For an object at x = 5 without
  // rotation or scaling, row 0 is 1, 0, 0, -5, so world x 7 becomes local 2.
  for (int i = 0; i < 3; ++i) {
    e.to_local[i * 4 + 0] = r[i][0];
    e.to_local[i * 4 + 1] = r[i][1];
    e.to_local[i * 4 + 2] = r[i][2];
    e.to_local[i * 4 + 3] = -(r[i][0] * t.x + r[i][1] * t.y + r[i][2] * t.z);
  }

  // World bounds of the oriented box, then the cells they cover.
  Vec3 cw{a00 * c.center.x + a01 * c.center.y + a02 * c.center.z + t.x,
          a10 * c.center.x + a11 * c.center.y + a12 * c.center.z + t.y,
          a20 * c.center.x + a21 * c.center.y + a22 * c.center.z + t.z};
  // Absolute values give the farthest reach of the corners on each world axis: a unit box turned
  // 45 degrees about z reaches about 0.707 in x and y.
  Vec3 ew{std::fabs(a00) * half.x + std::fabs(a01) * half.y + std::fabs(a02) * half.z,
          std::fabs(a10) * half.x + std::fabs(a11) * half.y + std::fabs(a12) * half.z,
          std::fabs(a20) * half.x + std::fabs(a21) * half.y + std::fabs(a22) * half.z};
  Vec3 lo{std::floor(cell_coord(cw.x - ew.x)), std::floor(cell_coord(cw.y - ew.y)),
          std::floor(cell_coord(cw.z - ew.z))};
  Vec3 hi{std::floor(cell_coord(cw.x + ew.x)), std::floor(cell_coord(cw.y + ew.y)),
          std::floor(cell_coord(cw.z + ew.z))};
  bool in_range = finite(lo) && finite(hi);
  // Cells (0, 0, 0) to (1, 2, 0) count 2 * 3 * 1 = 6. A double keeps huge boxes from overflowing
  // the count, and the range check comes before the casts to int32_t.
  double cells = 1;
  for (int a = 0; a < 3 && in_range; ++a) {
    in_range = axis(lo, a) >= -kCellLimit && axis(hi, a) <= kCellLimit;
    cells *= double(axis(hi, a)) - double(axis(lo, a)) + 1;
  }
  if (!in_range || cells > kMaxCellsPerCollider) {
    if (e.oversized) return;
    unlink(slot);
    e.oversized = true;
    e.oversized_pos = static_cast<uint32_t>(oversized_.size());
    oversized_.push_back(slot);
    return;
  }
  CellKey new_lo{int32_t(lo.x), int32_t(lo.y), int32_t(lo.z)};
  CellKey new_hi{int32_t(hi.x), int32_t(hi.y), int32_t(hi.z)};
  // Small moves usually stay in the same cells: nothing to relink.
  if (e.in_grid && new_lo == e.cell_lo && new_hi == e.cell_hi) return;
  unlink(slot);
  e.cell_lo = new_lo;
  e.cell_hi = new_hi;
  link_cells(slot);
}

void PhysicsIndex::link_cells(uint32_t slot) {
  Entry& e = entries_[slot];
  for (int32_t x = e.cell_lo.x; x <= e.cell_hi.x; ++x)
    for (int32_t y = e.cell_lo.y; y <= e.cell_hi.y; ++y)
      for (int32_t z = e.cell_lo.z; z <= e.cell_hi.z; ++z) {
        uint64_t key = pack(x, y, z);
        uint32_t* list = cells_.find(key);
        if (!list) {
          uint32_t fresh;
          if (!free_lists_.empty()) {
            fresh = free_lists_.back();
            free_lists_.pop_back();
          } else {
            fresh = static_cast<uint32_t>(lists_.size());
            lists_.emplace_back();
          }
          cells_.insert(key, fresh);
          lists_[fresh].push_back(slot);
        } else {
          lists_[*list].push_back(slot);
        }
      }
  // Bounds only widen while the grid holds something, and start afresh once it was empty. Bounds
  // that are too wide cost extra steps; too narrow, they would end a walk before a hit.
  if (grid_count_ == 0) {
    bounds_lo_ = e.cell_lo;
    bounds_hi_ = e.cell_hi;
  } else {
    bounds_lo_ = {std::min(bounds_lo_.x, e.cell_lo.x), std::min(bounds_lo_.y, e.cell_lo.y),
                  std::min(bounds_lo_.z, e.cell_lo.z)};
    bounds_hi_ = {std::max(bounds_hi_.x, e.cell_hi.x), std::max(bounds_hi_.y, e.cell_hi.y),
                  std::max(bounds_hi_.z, e.cell_hi.z)};
  }
  e.in_grid = true;
  ++grid_count_;
}

void PhysicsIndex::flush() {
  // A slot removed and reused between casts can be queued twice; the first update clears its flag
  // and the second turn skips it.
  for (uint32_t slot : dirty_)
    if (entries_[slot].collider && entries_[slot].dirty) update(slot);
  dirty_.clear();
}

void PhysicsIndex::test(uint32_t slot, Vec3 origin, Vec3 dir, uint32_t mask, float& best,
                        std::optional<RayHit>& hit) {
  Entry& e = entries_[slot];
  if (!e.hittable) return;
  BoxCollider* c = e.collider;
  // Activity and layer are read at test time, so changing them needs no index upkeep.
  SceneObject& obj = c->object();
  // Objects marked for destruction are already gone for lookups, as in the world's own.
  if (!c->enabled() || !obj.active_in_hierarchy() || obj.destroy_pending()) return;
  int layer = obj.layer();
  if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) return;

  const auto& m = e.to_local;
  Vec3 o{m[0] * origin.x + m[1] * origin.y + m[2] * origin.z + m[3],
         m[4] * origin.x + m[5] * origin.y + m[6] * origin.z + m[7],
         m[8] * origin.x + m[9] * origin.y + m[10] * origin.z + m[11]};
  Vec3 d{m[0] * dir.x + m[1] * dir.y + m[2] * dir.z, m[4] * dir.x + m[5] * dir.y + m[6] * dir.z,
         m[8] * dir.x + m[9] * dir.y + m[10] * dir.z};
  // Slab test in the box's own frame; the ray parameter is the same there as in world space.
  float t_near = -kInfinity, t_far = kInfinity;
  int near_axis = -1;
  float near_sign = 0;
  for (int a = 0; a < 3; ++a) {
    float oa = axis(o, a), da = axis(d, a), lo = axis(e.box_min, a), hi = axis(e.box_max, a);
    // A ray parallel to this pair of faces misses or is not limited by them; skipping the division
    // avoids 0 / 0 on a face.
    if (da == 0) {
      if (oa < lo || oa > hi) return;
      continue;
    }
    // With faces at -0.5 and 0.5, a ray from -3 going +1 gives 2.5 and 3.5. From 3 going -1 it
    // gives 3.5 and 2.5, so they swap and the high face is entered.
    float t1 = (lo - oa) / da, t2 = (hi - oa) / da;
    float sign = -1;  // entering through the low face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > t_near) {
      t_near = t1;
      near_axis = a;
      near_sign = sign;
    }
    t_far = std::min(t_far, t2);
    if (t_near > t_far) return;
  }
  // A ray that starts inside the box has no entering face and does not hit it.
  if (near_axis < 0 || t_near < 0) return;
  // max_distance is inclusive; on a tie the collider found first stays.
  if (hit ? t_near >= best : t_near > best) return;
  best = t_near;
  // This row of the inverse is perpendicular to the entered face in world space even under uneven
  // scale; near_sign turns it against the ray.
  Vec3 n{m[near_axis * 4 + 0], m[near_axis * 4 + 1], m[near_axis * 4 + 2]};
  RayHit h;
  h.distance = t_near;
  h.point = origin + dir * t_near;
  h.normal = normalized(n) * near_sign;
  h.object = &obj;
  h.collider = c;
  hit = h;
}

std::optional<RayHit> PhysicsIndex::raycast(Vec3 origin, Vec3 dir, float max_distance,
                                            uint32_t layer_mask) {
  flush();
  // Each cast has its own stamp. When the counter wraps to 0 the entries are reset, or an old mark
  // could match a new stamp and hide a collider.
  if (++stamp_ == 0) {
    for (auto& e : entries_) e.stamp = 0;
    stamp_ = 1;
  }
  std::optional<RayHit> hit;
  float best = max_distance;
  for (uint32_t slot : oversized_) test(slot, origin, dir, layer_mask, best, hit);
  if (grid_count_ == 0) return hit;

  // Clip the ray to the occupied cell range, so empty space around it costs nothing.
  const int32_t lo[3] = {bounds_lo_.x, bounds_lo_.y, bounds_lo_.z};
  const int32_t hi[3] = {bounds_hi_.x, bounds_hi_.y, bounds_hi_.z};
  float t0 = 0, t1 = best;
  for (int a = 0; a < 3; ++a) {
    float oa = axis(origin, a), da = axis(dir, a);
    float bmin = (float(lo[a]) - 0.5f) * kCellSize, bmax = (float(hi[a]) + 0.5f) * kCellSize;
    if (da == 0) {
      if (oa < bmin || oa > bmax) return hit;
      continue;
    }
    float ta = (bmin - oa) / da, tb = (bmax - oa) / da;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return hit;
  }

  // 3D DDA through the cells, nearest first; stop once the best hit lies before the next cell.
  Vec3 p = origin + dir * t0;
  int32_t cell[3], step[3];
  float t_max[3], t_delta[3];
  for (int a = 0; a < 3; ++a) {
    // Rounding can put the entry point just outside the occupied range, so the cell is clamped
    // into it.
    float f = std::clamp(std::floor(cell_coord(axis(p, a))), float(lo[a]), float(hi[a]));
    cell[a] = int32_t(f);
    float da = axis(dir, a);
    step[a] = da > 0 ? 1 : da < 0 ? -1 : 0;
    if (step[a] == 0) {
      t_max[a] = kInfinity;
      t_delta[a] = kInfinity;
    } else {
      float boundary = (float(cell[a]) + (step[a] > 0 ? 0.5f : -0.5f)) * kCellSize;
      // Measured from origin, not p, to compare directly with best. With cell size s, cell 3,
      // origin 0 and direction 0.5, the boundary at 3.5s is reached at 7s, and each further cell
      // takes 2s.
      t_max[a] = (boundary - axis(origin, a)) / da;
      t_delta[a] = kCellSize / std::fabs(da);
    }
  }
  for (;;) {
    if (uint32_t* list = cells_.find(pack(cell[0], cell[1], cell[2]))) {
      for (uint32_t slot : lists_[*list]) {
        Entry& e = entries_[slot];
        // A box spanning several cells is tested once per cast.
        if (e.stamp == stamp_) continue;
        e.stamp = stamp_;
        test(slot, origin, dir, layer_mask, best, hit);
      }
    }
    // Crosses the nearest cell boundary; on a tie the later axis goes first and the other follows
    // in the next round.
    int a = t_max[0] < t_max[1] ? (t_max[0] < t_max[2] ? 0 : 2) : (t_max[1] < t_max[2] ? 1 : 2);
    float t_exit = t_max[a];
    // A box first met beyond this cell is entered at t_exit or later, so it cannot be nearer than
    // best. Until something is hit, best is max_distance and limits the walk too.
    if (best <= t_exit || t_exit > t1) break;
    cell[a] += step[a];
    if (cell[a] < axis(lo, a) || cell[a] > axis(hi, a)) break;
    t_max[a] += t_delta[a];
  }
  return hit;
}

}  // namespace engine
