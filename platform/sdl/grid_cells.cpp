#include "platform/sdl/grid_cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "engine/object.h"

namespace platform {
namespace {

using engine::Mat4;
using engine::Vec3;

// Positions may sit this share of a pitch off their lattice point and still count as on it.
constexpr float kOnLattice = 1e-3f;
// Lattices sparser than this many cells per cube (plus a margin) are not worth a texture.
constexpr long kCellsPerCube = 8;
constexpr long kSpareCells = 4096;
// Every OpenGL 3.3 driver takes cell textures this wide.
constexpr int kMaxSide = 1024;
// Gems or labels sharing a placement before it is theirs: a lone gem near the grid (the pen's
// marker) does not set the form the painted ones will have.
constexpr size_t kMinShared = 8;
// Frames before the lattice is placed again after a placement that found none or the same one,
// and after one that moved it.
constexpr int kPlacementCooldown = 60;
constexpr int kMovingCooldown = 10;

bool same(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }
bool same(Vec3 a, Vec3 b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }

// Scale and translation only, positive scales: an unrotated, unmirrored box stays a box.
bool axis_aligned(const Mat4& mat) {
  const auto& m = mat.m;
  float size = std::fabs(m[0]) + std::fabs(m[5]) + std::fabs(m[10]);
  float eps = 1e-6f * size;
  return m[0] > 0 && m[5] > 0 && m[10] > 0 && std::fabs(m[1]) <= eps && std::fabs(m[2]) <= eps &&
         std::fabs(m[4]) <= eps && std::fabs(m[6]) <= eps && std::fabs(m[8]) <= eps && std::fabs(m[9]) <= eps &&
         m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1 && std::isfinite(size) &&
         std::isfinite(m[12]) && std::isfinite(m[13]) && std::isfinite(m[14]);
}

// A label whose plane is the world's x-z plane, read with +x to the right and +z up.
bool lies_flat(const Mat4& mat) {
  const auto& m = mat.m;
  float eps = 1e-5f * (std::fabs(m[0]) + std::fabs(m[6]));
  return m[0] > 0 && m[6] > 0 && std::fabs(m[1]) <= eps && std::fabs(m[2]) <= eps && std::fabs(m[4]) <= eps &&
         std::fabs(m[5]) <= eps && std::isfinite(m[0] + m[6] + m[12] + m[13] + m[14]);
}

// Inline arithmetic rather than libm's rounding: this runs for every cube, label and gem.
uint32_t byte(float v) { return v > 0 ? v < 1 ? uint32_t(v * 255 + 0.5f) : 255u : 0u; }
uint32_t rgb(engine::Color c) { return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16; }
uint32_t rgba(engine::Color c) { return rgb(c) | byte(c.a) << 24; }

void put_cube(uint32_t* w, const engine::MeshRenderer& r) {
  w[0] |= rgb(r.color) | (kCellCube | (r.lit ? kCellCubeLit : 0u)) << 24;
  w[1] |= byte(r.highlight) << 24;
}

void put_gem(uint32_t* w, const engine::MeshRenderer& r) {
  w[0] |= (kCellGem | (r.lit ? kCellGemLit : 0u)) << 24;
  w[1] |= rgb(r.color);
  w[3] |= byte(r.highlight) << 16;
}

void put_label(uint32_t* w, const engine::Label3D& l, int layer) {
  w[0] |= kCellLabel << 24;
  w[2] = rgba(l.color);
  w[3] |= uint32_t(layer);
}

// The value most of `keys` share (exactly), and how many share it.
template <size_t N>
std::pair<std::array<float, N>, size_t> most_common(std::vector<std::array<float, N>>& keys) {
  std::sort(keys.begin(), keys.end());
  std::pair<std::array<float, N>, size_t> best{{}, 0};
  for (size_t i = 0; i < keys.size();) {
    size_t j = i;
    while (j < keys.size() && keys[j] == keys[i]) ++j;
    if (j - i > best.second) best = {keys[i], j - i};
    i = j;
  }
  return best;
}

// Lattice along one axis from the positions of the cubes: the most common step between distinct
// positions, then the longest chain of positions a whole number of steps apart, evened out
// between its ends; a few cubes off the lattice (one being dragged, a stray box) neither set the
// step nor shift the lattice. False when the positions are not on one lattice with room for a
// cube of `size` per step.
bool axis_lattice(std::vector<float>& at, float size, float& first, float& pitch, int& count) {
  std::sort(at.begin(), at.end());
  const float tolerance = kOnLattice * size;
  std::vector<float> distinct;
  for (float v : at)
    if (distinct.empty() || v - distinct.back() > tolerance) distinct.push_back(v);
  if (distinct.size() == 1) {  // one line of cubes
    first = distinct[0];
    pitch = size;
    count = 1;
    return pitch > 0;
  }
  // Steps equal but for rounding count as one.
  std::vector<std::array<float, 1>> steps;
  for (size_t i = 1; i < distinct.size(); ++i)
    steps.push_back({std::round((distinct[i] - distinct[i - 1]) / tolerance) * tolerance});
  const float step = most_common(steps).first[0];
  if (!(step >= size * (1 - 1e-5f)) || !std::isfinite(step)) return false;
  size_t best_count = 0;
  float best_first = 0, best_last = 0;
  for (size_t start = 0; start < std::min<size_t>(3, distinct.size()); ++start) {
    float last = distinct[start];
    size_t members = 1;
    for (size_t i = start + 1; i < distinct.size(); ++i) {
      float d = distinct[i] - last, m = std::round(d / step);
      if (m >= 1 && std::fabs(d - m * step) <= tolerance) last = distinct[i], ++members;
    }
    if (members > best_count) best_count = members, best_first = distinct[start], best_last = last;
  }
  float span = std::round((best_last - best_first) / step);
  if (!(span >= 0 && span < kMaxSide)) return false;
  first = best_first;
  pitch = span > 0 ? (best_last - best_first) / span : step;
  count = int(span) + 1;
  return pitch >= size * (1 - 1e-5f);
}

// Objects fetched this many places ahead of the one looked at.
constexpr size_t kAhead = 8;

void prefetch_object(const engine::SceneObject* o) {
  if (o == nullptr) return;
  const char* p = reinterpret_cast<const char*>(o);
  for (size_t line = 0; line < sizeof(engine::SceneObject); line += 64) __builtin_prefetch(p + line);
}

// The enabled components of `list` on active objects, with their objects.
void for_active(const std::vector<engine::Component*>& list,
                std::vector<std::pair<const engine::Component*, const engine::SceneObject*>>& out) {
  constexpr size_t kComponentsAhead = 16;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + kComponentsAhead < list.size()) __builtin_prefetch(list[i + kComponentsAhead]);
    if (i + kAhead < list.size()) __builtin_prefetch(&list[i + kAhead]->object());
    const engine::Component* c = list[i];
    if (c->enabled() && c->object().active_in_hierarchy()) out.push_back({c, &c->object()});
  }
}

}  // namespace

GridCells::GridCells(Config config) : config_(config) {
  if (config_.min_cubes <= 0) config_.min_cubes = kDefaultMinCubes;
}

int GridCells::cell_of(float x, float z) const {
  // Shifted by half a cell, the lattice point is the integer part: no libm rounding call.
  float fx = (x - form_.origin.x) * inverse_pitch_.x + 0.5f, fz = (z - form_.origin.z) * inverse_pitch_.y + 0.5f;
  if (!(fx >= 0 && fz >= 0 && fx < float(form_.columns) && fz < float(form_.rows))) return -1;
  int ix = int(fx), iz = int(fz);
  if (!(std::fabs(fx - float(ix) - 0.5f) <= kOnLattice && std::fabs(fz - float(iz) - 0.5f) <= kOnLattice)) return -1;
  return iz * form_.columns + ix;
}

void GridCells::place_lattice(engine::World& world) {
  relocate_ = false;
  cooldown_ = 0;
  scratch_.clear();
  for (engine::Component* c : world.components_of(typeid(engine::MeshRenderer))) {
    if (!c->active_and_enabled()) continue;
    const auto& r = *static_cast<const engine::MeshRenderer*>(c);
    if (r.mesh != engine::MeshKind::cube || !(r.color.a >= 1)) continue;
    const Mat4& m = c->object().world_matrix();
    if (!axis_aligned(m)) continue;
    scratch_.push_back({{m.m[0], m.m[5], m.m[10]}, {m.m[12], m.m[13], m.m[14]}});
  }
  GridForm next;
  bool found = false;
  if (scratch_.size() >= size_t(config_.min_cubes)) {
    // The most common cube size and height is the grid's; a table or a lone box is not.
    std::vector<std::array<float, 4>> keys;
    keys.reserve(scratch_.size());
    for (const Cube& c : scratch_) keys.push_back({c.scale.x, c.scale.y, c.scale.z, c.at.y});
    auto [key, count] = most_common(keys);
    if (count >= size_t(config_.min_cubes)) {
      Vec3 scale{key[0], key[1], key[2]};
      std::vector<float> xs, zs;
      for (const Cube& c : scratch_) {
        if (!same(c.scale, scale) || !same(c.at.y, key[3])) continue;
        xs.push_back(c.at.x);
        zs.push_back(c.at.z);
      }
      next.cube_scale = scale;
      next.origin.y = key[3];
      float x0 = 0, z0 = 0;
      found = axis_lattice(xs, scale.x, x0, next.pitch.x, next.columns) &&
              axis_lattice(zs, scale.z, z0, next.pitch.y, next.rows);
      next.origin.x = x0;
      next.origin.z = z0;
      long cells = long(next.columns) * next.rows;
      found = found && next.columns <= kMaxSide && next.rows <= kMaxSide &&
              cells <= long(count) * kCellsPerCube + kSpareCells;
    }
  }
  bool unchanged = found && valid_ && same(next.origin, form_.origin) && same(next.pitch.x, form_.pitch.x) &&
                   same(next.pitch.y, form_.pitch.y) && next.columns == form_.columns && next.rows == form_.rows &&
                   same(next.cube_scale, form_.cube_scale);
  // Placing again costs a sort of every cube: not every frame for the same cubes (a grid in
  // motion, or cubes that make no lattice); a new set of cubes is looked at at once.
  placed_candidates_ = int(scratch_.size());
  cooldown_ = found && !unchanged ? kMovingCooldown : kPlacementCooldown;
  if (unchanged) return;
  valid_ = found;
  form_ = found ? next : GridForm{};
  inverse_pitch_ = {1 / form_.pitch.x, 1 / form_.pitch.y};
  ++form_version_;
  size_t words = size_t(form_.columns) * form_.rows * kWordsPerCell;
  words_.assign(words, 0);
  next_.assign(words, 0);
  owners_.assign(words / kWordsPerCell, nullptr);
  dirty_first_ = 0;
  dirty_last_ = form_.rows;
}

bool GridCells::fits(const engine::Rect& ink) const {
  if (ink.width <= 0 || ink.height <= 0) return true;  // nothing to draw
  float hx = form_.cube_scale.x * 0.5f, hz = form_.cube_scale.z * 0.5f;
  float ax = form_.label_axes.x, az = form_.label_axes.y;
  return ink.x * ax >= -hx && (ink.x + ink.width) * ax <= hx && ink.y * az >= -hz && (ink.y + ink.height) * az <= hz;
}

void GridCells::gather(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
                       std::vector<const engine::Label3D*>& labels) {
  if (cooldown_ > 0) --cooldown_;
  const size_t first_mesh = meshes.size(), first_label = labels.size();
  if (unmoved(world) && repeat(slots)) {
    meshes.insert(meshes.end(), left_meshes_.begin(), left_meshes_.end());
    labels.insert(labels.end(), left_labels_.begin(), left_labels_.end());
  } else {
    sort_all(world, slots, meshes, labels);
    left_meshes_.assign(meshes.begin() + long(first_mesh), meshes.end());
    left_labels_.assign(labels.begin() + long(first_label), labels.end());
    note_roots(world);
  }
  if (!valid_) return;
  // Rows whose words changed are uploaded; the rest stay on the GPU as they are.
  const size_t row_words = size_t(form_.columns) * kWordsPerCell;
  for (int row = 0; row < form_.rows; ++row) {
    const uint32_t* a = next_.data() + size_t(row) * row_words;
    uint32_t* b = words_.data() + size_t(row) * row_words;
    if (std::memcmp(a, b, row_words * sizeof(uint32_t)) == 0) continue;
    std::memcpy(b, a, row_words * sizeof(uint32_t));
    if (dirty_first_ >= dirty_last_) {
      dirty_first_ = row;
      dirty_last_ = row + 1;
    } else {
      dirty_first_ = std::min(dirty_first_, row);
      dirty_last_ = std::max(dirty_last_, row + 1);
    }
  }
}

bool GridCells::unmoved(const engine::World& world) const {
  if (!valid_ || relocate_ || world.structure_version() != structure_version_) return false;
  for (const auto& [root, version] : roots_)
    if (root->placement_version() != version) return false;
  return true;
}

void GridCells::note_roots(const engine::World& world) {
  structure_version_ = world.structure_version();
  roots_.clear();
  const engine::SceneObject* last = nullptr;
  std::vector<const engine::SceneObject*> roots;
  for (const Claim& claim : claims_) {
    const engine::SceneObject* root = &claim.component->object();
    while (root->parent()) root = root->parent();
    if (root != last) roots.push_back(root);
    last = root;
  }
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  for (const engine::SceneObject* root : roots) roots_.push_back({root, root->placement_version()});
}

bool GridCells::repeat(LabelSlots& slots) {
  std::fill(next_.begin(), next_.end(), 0u);
  for (Claim& claim : claims_) {
    uint32_t* w = &next_[size_t(claim.cell) * kWordsPerCell];
    if (claim.kind == Claim::kLabel) {
      const auto& l = *static_cast<const engine::Label3D*>(claim.component);
      if (l.text.empty() || !(l.size > 0) || !std::isfinite(l.size)) return false;
      int layer = int(words_[size_t(claim.cell) * kWordsPerCell + 3] & 0xffffu);
      if (!slots.shows(layer, l.text, l.size)) {
        layer = slots.layer_of(l.text, l.size);
        if (layer < 0 || layer > 0xffff || !fits(slots.ink(layer))) return false;
      }
      put_label(w, l, layer);
      continue;
    }
    const auto& r = *static_cast<const engine::MeshRenderer*>(claim.component);
    const auto kind = claim.kind == Claim::kCube ? engine::MeshKind::cube : engine::MeshKind::gem;
    if (r.mesh != kind || !(r.color.a >= 1)) return false;
    if (kind == engine::MeshKind::cube) put_cube(w, r);
    else put_gem(w, r);
  }
  return true;
}

void GridCells::sort_all(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
                         std::vector<const engine::Label3D*>& labels) {
  const size_t first_mesh = meshes.size(), first_label = labels.size();
  // A grid that appears (a level starts) is drawn as a grid in its first frame: a pass finds the
  // lattice is to be placed, the next places it and takes up the gems' and labels' forms, the
  // last sorts with them.
  for (int pass = 0; pass < 3; ++pass) {
    if (relocate_ && (cooldown_ == 0 || urgent_)) place_lattice(world);
    urgent_ = false;
    meshes.resize(first_mesh);
    labels.resize(first_label);
    if (!sort(world, slots, meshes, labels)) break;
  }
}

bool GridCells::sort(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
                     std::vector<const engine::Label3D*>& labels) {
  claimed_cubes_ = claimed_gems_ = claimed_labels_ = 0;
  claims_.clear();
  used_lo_ = {form_.columns, form_.rows};
  used_hi_ = {-1, -1};
  if (valid_) {
    std::fill(next_.begin(), next_.end(), 0u);
    std::fill(owners_.begin(), owners_.end(), nullptr);
  }

  // Meshes: cubes and gems on the lattice go into cells.
  int candidates = 0, misses = 0, gem_misses = 0;
  std::vector<std::array<float, 4>> gem_keys;
  // In two tight loops, the first over the components, the second over their objects: the scan
  // waits on memory, and a short loop body keeps many of its reads in flight.
  active_.clear();
  for_active(world.components_of(typeid(engine::MeshRenderer)), active_);
  for (size_t i = 0; i < active_.size(); ++i) {
    if (i + kAhead < active_.size()) prefetch_object(active_[i + kAhead].second);
    const auto* r = static_cast<const engine::MeshRenderer*>(active_[i].first);
    const engine::Component* c = r;
    const bool cube = r->mesh == engine::MeshKind::cube, gem = r->mesh == engine::MeshKind::gem;
    if ((!cube && !gem) || !(r->color.a >= 1)) {
      meshes.push_back(r);
      continue;
    }
    const Mat4& m = c->object().world_matrix();
    if (!axis_aligned(m)) {
      meshes.push_back(r);
      continue;
    }
    if (cube) ++candidates;
    if (!valid_) {
      meshes.push_back(r);
      continue;
    }
    Vec3 scale{m.m[0], m.m[5], m.m[10]};
    int cell = cell_of(m.m[12], m.m[14]);
    uint32_t* w = cell >= 0 ? &next_[size_t(cell) * kWordsPerCell] : nullptr;
    if (cube && same(scale, form_.cube_scale) && same(m.m[13], form_.origin.y)) {
      if (w && !(w[0] >> 24 & kCellCube)) {
        put_cube(w, *r);
        claims_.push_back({c, uint32_t(cell), Claim::kCube});
        owners_[size_t(cell)] = &c->object();
        ++claimed_cubes_;
        int col = cell % form_.columns, row = cell / form_.columns;
        used_lo_ = {std::min(used_lo_.first, col), std::min(used_lo_.second, row)};
        used_hi_ = {std::max(used_hi_.first, col), std::max(used_hi_.second, row)};
        continue;
      }
      ++misses;  // off the lattice, or a second cube in one cell
    } else if (gem && w) {
      // A gem must stay inside its cell's column, or the cell walk would miss it.
      bool inside = scale.x <= form_.pitch.x && scale.z <= form_.pitch.y;
      float dy = m.m[13] - form_.origin.y;
      if (form_.gems && same(scale, form_.gem_scale) && same(dy, form_.gem_dy) && !(w[0] >> 24 & kCellGem)) {
        put_gem(w, *r);
        claims_.push_back({c, uint32_t(cell), Claim::kGem});
        ++claimed_gems_;
        continue;
      }
      if (inside) {
        ++gem_misses;
        if (!form_.gems) gem_keys.push_back({scale.x, scale.y, scale.z, dy});
      }
    }
    meshes.push_back(r);
  }

  // Labels lying on the top face of a grid cube, small enough to stay on it.
  int label_misses = 0;
  std::vector<std::array<float, 3>> label_keys;
  active_.clear();
  for_active(world.components_of(typeid(engine::Label3D)), active_);
  for (size_t i = 0; i < active_.size(); ++i) {
    if (i + kAhead < active_.size()) {
      prefetch_object(active_[i + kAhead].second);
      if (valid_) prefetch_object(active_[i + kAhead].second->parent());
    }
    const auto* l = static_cast<const engine::Label3D*>(active_[i].first);
    const engine::Component* c = l;
    if (l->text.empty() || !(l->size > 0)) continue;  // nothing to draw
    if (!std::isfinite(l->size)) {
      labels.push_back(l);
      continue;
    }
    const engine::SceneObject* cube = valid_ ? c->object().parent() : nullptr;
    int cell = -1;
    if (cube) {
      const Mat4& pm = cube->world_matrix();
      cell = cell_of(pm.m[12], pm.m[14]);
      if (cell >= 0 && owners_[size_t(cell)] != cube) cell = -1;
    }
    const Mat4& m = c->object().world_matrix();
    if (cell < 0 || !lies_flat(m)) {
      labels.push_back(l);
      continue;
    }
    const Mat4& pm = cube->world_matrix();
    float tolerance = kOnLattice * std::min(form_.pitch.x, form_.pitch.y);
    bool centred = std::fabs(m.m[12] - pm.m[12]) <= tolerance && std::fabs(m.m[14] - pm.m[14]) <= tolerance;
    float dy = m.m[13] - form_.origin.y;
    bool above = dy >= form_.cube_scale.y * 0.5f * (1 - 1e-5f);
    if (!centred || !above) {
      labels.push_back(l);
      continue;
    }
    if (!form_.labels || !same(m.m[0], form_.label_axes.x) || !same(m.m[6], form_.label_axes.y) ||
        !same(dy, form_.label_dy)) {
      ++label_misses;
      if (!form_.labels) label_keys.push_back({m.m[0], m.m[6], dy});
      labels.push_back(l);
      continue;
    }
    uint32_t* w = &next_[size_t(cell) * kWordsPerCell];
    // Most frames a cell shows the label it showed last frame: no lookup by text then.
    int layer = -1;
    if (words_[size_t(cell) * kWordsPerCell] >> 24 & kCellLabel) {
      int last = int(words_[size_t(cell) * kWordsPerCell + 3] & 0xffffu);
      if (slots.shows(last, l->text, l->size)) layer = last;
    }
    if (layer < 0) layer = slots.layer_of(l->text, l->size);
    if (layer < 0 || layer > 0xffff || !fits(slots.ink(layer))) {
      labels.push_back(l);
      continue;
    }
    put_label(w, *l, layer);
    claims_.push_back({c, uint32_t(cell), Claim::kLabel});
    ++claimed_labels_;
  }

  // Forms seen for the first time (or no longer shared by most) are taken up at once.
  bool taken_up = false;
  if (gem_keys.size() >= kMinShared) {
    auto [key, count] = most_common(gem_keys);
    form_.gems = taken_up = count >= kMinShared;
    form_.gem_scale = {key[0], key[1], key[2]};
    form_.gem_dy = key[3];
  } else if (form_.gems && gem_misses > claimed_gems_) {
    form_.gems = false;
  }
  if (label_keys.size() >= kMinShared) {
    auto [key, count] = most_common(label_keys);
    form_.labels = count >= kMinShared;
    taken_up = taken_up || form_.labels;
    form_.label_axes = {key[0], key[1]};
    form_.label_dy = key[2];
  } else if (form_.labels && label_misses > claimed_labels_) {
    form_.labels = false;
  }
  // The grid went, or other cubes came: placed again at once.
  if ((valid_ && claimed_cubes_ == 0) || (candidates >= config_.min_cubes && candidates != placed_candidates_))
    relocate_ = urgent_ = true;
  // Cubes off the lattice, or a grid that lost its outer cubes and would be drawn over a smaller
  // area: placed again once the cooldown allows.
  if (valid_ && misses > claimed_cubes_ / 4) relocate_ = true;
  if (valid_ && claimed_cubes_ > 0 &&
      (used_lo_ != std::make_pair(0, 0) || used_hi_ != std::make_pair(form_.columns - 1, form_.rows - 1)))
    relocate_ = true;
  if (!valid_ && candidates >= config_.min_cubes) relocate_ = true;
  return taken_up || (relocate_ && (cooldown_ == 0 || urgent_));
}

std::pair<int, int> GridCells::take_dirty() {
  auto d = std::make_pair(dirty_first_, dirty_last_);
  dirty_first_ = dirty_last_ = 0;
  return d;
}

}  // namespace platform
