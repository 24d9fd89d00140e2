#include "platform/sdl/grid_cells.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/object.h"

namespace platform {
namespace {

using engine::Mat4;
using engine::Vec3;

// Positions may sit this share of a pitch off their cell's centre and still count as on it.
constexpr float kOnCell = 1e-3f;
// Grids sparser than this many cells per cube (plus a margin) are not worth a texture.
constexpr long kCellsPerCube = 8;
constexpr long kSpareCells = 4096;
// Every OpenGL 3.3 driver takes cell textures this wide.
constexpr int kMaxSide = 1024;
// Distinct sizes looked at when finding the one most members share.
constexpr size_t kMaxForms = 16;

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
// The four channels at once, each as byte() makes it (not a number reads 0).
uint32_t rgba(engine::Color c) {
  using F4 = float __attribute__((vector_size(16)));
  using I4 = int32_t __attribute__((vector_size(16)));
  F4 v{c.r, c.g, c.b, c.a};
  const F4 zero{}, one{1, 1, 1, 1};
  v = v > zero ? v : zero;
  v = v < one ? v : one;
  const I4 b = __builtin_convertvector(v * 255.0f + 0.5f, I4);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint32_t rgb(engine::Color c) { return rgba(c) & 0xffffffu; }

// A cell's words, built in registers: written to memory in pieces and read back whole they
// would wait on the stores.
struct Words {
  uint32_t w[GridCells::kWordsPerCell] = {0, 0, 0, 0};
};

void put_cube(Words& c, const engine::MeshRenderer& r) {
  c.w[0] |= rgb(r.color) | (kCellCube | (r.lit ? kCellCubeLit : 0u)) << 24;
  c.w[1] |= byte(r.highlight) << 24;
}

void put_gem(Words& c, const engine::MeshRenderer& r) {
  c.w[0] |= (kCellGem | (r.lit ? kCellGemLit : 0u)) << 24;
  c.w[1] |= rgb(r.color);
  c.w[3] |= byte(r.highlight) << 16;
}

void put_label(Words& c, const engine::Label3D& l, int layer) {
  c.w[0] |= kCellLabel << 24;
  c.w[2] = rgba(l.color);
  c.w[3] |= uint32_t(layer);
}

// The placement most members share, exactly: a lone gem of another size does not set the form
// the others are drawn in.
template <size_t N>
class Tally {
 public:
  using Key = std::array<float, N>;
  void add(const Key& key) {
    for (auto& [k, n] : seen_)
      if (k == key) {
        ++n;
        return;
      }
    if (seen_.size() < kMaxForms) seen_.push_back({key, 1});
  }
  bool empty() const { return seen_.empty(); }
  // The key most share (the first seen of equals).
  Key most() const {
    std::pair<Key, long> best{{}, 0};
    for (const auto& s : seen_)
      if (s.second > best.second) best = s;
    return best.first;
  }

 private:
  std::vector<std::pair<Key, long>> seen_;
};

// The scale of an axis-aligned world matrix.
Vec3 scale(const Mat4& m) { return {m.m[0], m.m[5], m.m[10]}; }

}  // namespace

GridCells::GridCells(Config config) : config_(config) {
  if (config_.min_cubes <= 0) config_.min_cubes = kDefaultMinCubes;
}

bool GridCells::fits(const engine::Rect& ink) const {
  if (ink.width <= 0 || ink.height <= 0) return true;  // nothing to draw
  float hx = form_.cube_scale.x * 0.5f, hz = form_.cube_scale.z * 0.5f;
  float ax = form_.label_axes.x, az = form_.label_axes.y;
  return ink.x * ax >= -hx && (ink.x + ink.width) * ax <= hx && ink.y * az >= -hz && (ink.y + ink.height) * az <= hz;
}

void GridCells::set_aside(const engine::IndexedGrid& grid, uint32_t which) {
  for (uint32_t i = 0; i < grid.cells.size(); ++i) {
    const engine::GridCell& cell = grid.cells[i];
    if (cell.cube && cell.cube->active_and_enabled()) aside_.push_back({which, i, kFitCube});
    if (cell.gem && cell.gem->active_and_enabled()) aside_.push_back({which, i, kFitGem});
    if (cell.label && cell.label->active_and_enabled()) aside_.push_back({which, i, kFitLabel});
  }
}

bool GridCells::fit(const engine::IndexedGrid& grid, uint32_t which, GridForm& form) {
  claims_.clear();
  const engine::Grid& g = *grid.grid;
  if (grid.cells.empty() || !g.active_and_enabled()) return false;
  // The grid object may be moved and scaled, not turned: its cells stay squares of the x-z plane.
  const Mat4& root = g.object().world_matrix();
  if (!axis_aligned(root)) return false;
  const Vec3 origin = root.transform_point(g.origin);
  const engine::Vec2 pitch{g.pitch.x * root.m[0], g.pitch.y * root.m[10]};
  const uint32_t columns = uint32_t(grid.columns);
  auto centre = [&](uint32_t i) {
    return Vec3{origin.x + float(i % columns) * pitch.x, origin.y, origin.z + float(i / columns) * pitch.y};
  };
  auto on_cell = [&](const Mat4& m, uint32_t i) {
    const Vec3 c = centre(i);
    return std::fabs(m.m[12] - c.x) <= kOnCell * pitch.x && std::fabs(m.m[14] - c.z) <= kOnCell * pitch.y;
  };
  const float tolerance = kOnCell * std::min(pitch.x, pitch.y);

  // Where each cell's members stand, looked up once for the passes below. A cube stands on its
  // cell unturned at the grid's height; a gem on its cell unturned, inside the cell's column (or
  // the cell walk would miss it); a label on its cube, flat, on the cube's centre.
  standing_.assign(grid.cells.size(), Standing{});
  Tally<3> sizes;
  for (uint32_t i = 0; i < grid.cells.size(); ++i) {
    const engine::GridCell& cell = grid.cells[i];
    Standing& at = standing_[i];
    if (cell.cube && cell.cube->active_and_enabled()) {
      at.shown |= kFitCube;
      const Mat4& m = cell.cube->object().world_matrix();
      if (axis_aligned(m) && on_cell(m, i) && same(m.m[13], origin.y)) {
        at.cube = &m;
        sizes.add({m.m[0], m.m[5], m.m[10]});
      }
    }
    if (cell.gem && cell.gem->active_and_enabled()) {
      at.shown |= kFitGem;
      const Mat4& m = cell.gem->object().world_matrix();
      if (axis_aligned(m) && on_cell(m, i) && m.m[0] <= pitch.x && m.m[10] <= pitch.y) at.gem = &m;
    }
    if (cell.label && cell.label->active_and_enabled()) {
      at.shown |= kFitLabel;
      const Mat4& m = cell.label->object().world_matrix();
      if (at.cube && cell.label->object().parent() == &cell.cube->object() && lies_flat(m) &&
          std::fabs(m.m[12] - at.cube->m[12]) <= tolerance && std::fabs(m.m[14] - at.cube->m[14]) <= tolerance)
        at.label = &m;
    }
  }
  // The grid's cube size is the one most of its cubes have, and neighbours must not overlap.
  if (sizes.empty()) return false;
  const auto size = sizes.most();
  form.cube_scale = {size[0], size[1], size[2]};
  if (!(pitch.x >= form.cube_scale.x * (1 - 1e-5f) && pitch.y >= form.cube_scale.z * (1 - 1e-5f))) return false;

  // Which cubes fit, their extent, and the placements of the gems and of the labels over them.
  int cubes = 0, lo_c = grid.columns, lo_r = grid.rows, hi_c = -1, hi_r = -1;
  Tally<4> gem_forms;
  Tally<3> label_forms;
  for (uint32_t i = 0; i < grid.cells.size(); ++i) {
    Standing& at = standing_[i];
    if (at.cube && same(scale(*at.cube), form.cube_scale)) {
      at.fits = kFitCube;
      ++cubes;
      const int c = int(i % columns), r = int(i / columns);
      lo_c = std::min(lo_c, c), lo_r = std::min(lo_r, r), hi_c = std::max(hi_c, c), hi_r = std::max(hi_r, r);
      if (at.label && at.label->m[13] - origin.y >= form.cube_scale.y * 0.5f * (1 - 1e-5f))
        label_forms.add({at.label->m[0], at.label->m[6], at.label->m[13] - origin.y});
    }
    if (at.gem) gem_forms.add({at.gem->m[0], at.gem->m[5], at.gem->m[10], at.gem->m[13] - origin.y});
  }
  form.columns = hi_c - lo_c + 1;
  form.rows = hi_r - lo_r + 1;
  const long cells = long(form.columns) * form.rows;
  if (cubes < config_.min_cubes || form.columns > kMaxSide || form.rows > kMaxSide ||
      cells > long(cubes) * kCellsPerCube + kSpareCells)
    return false;
  // Drawn over the cubes' extent only.
  form.origin = {origin.x + float(lo_c) * pitch.x, origin.y, origin.z + float(lo_r) * pitch.y};
  form.pitch = pitch;
  form.gems = !gem_forms.empty();
  if (form.gems) {
    const auto k = gem_forms.most();
    form.gem_scale = {k[0], k[1], k[2]};
    form.gem_dy = k[3];
  }
  form.labels = !label_forms.empty();
  if (form.labels) {
    const auto k = label_forms.most();
    form.label_axes = {k[0], k[1]};
    form.label_dy = k[2];
  }

  for (uint32_t i = 0; i < grid.cells.size(); ++i) {
    const Standing& at = standing_[i];
    const int c = int(i % columns) - lo_c, r = int(i / columns) - lo_r;
    const bool inside = c >= 0 && r >= 0 && c < form.columns && r < form.rows;
    uint8_t fits = at.fits;
    if ((fits & kFitCube) && at.label && same(at.label->m[0], form.label_axes.x) &&
        same(at.label->m[6], form.label_axes.y) && same(at.label->m[13] - origin.y, form.label_dy))
      fits |= kFitLabel;
    if (inside && at.gem && same(scale(*at.gem), form.gem_scale) && same(at.gem->m[13] - origin.y, form.gem_dy))
      fits |= kFitGem;
    if (fits) claims_.push_back({i, uint32_t(r * form.columns + c), fits});
    // What stands on the cell and shows, but does not fit, is instanced.
    for (uint8_t slot : {kFitCube, kFitGem, kFitLabel})
      if ((at.shown & slot) && !(fits & slot)) aside_.push_back({which, i, slot});
  }
  return true;
}

void GridCells::survey(const engine::GridIndex& index) {
  grid_ = -1;
  aside_.clear();
  GridForm next;
  for (uint32_t i = 0; i < index.grids.size() && grid_ < 0; ++i) {
    next = GridForm{};
    if (fit(index.grids[i], i, next)) grid_ = int(i);
  }
  if (grid_ < 0) claims_.clear();
  standing_.clear();  // pointers of this frame only
  for (uint32_t i = 0; i < index.grids.size(); ++i)
    if (int(i) != grid_) set_aside(index.grids[i], i);
  other_meshes_.clear();
  other_labels_.clear();
  for (uint32_t i = 0; i < index.other_meshes.size(); ++i)
    if (index.other_meshes[i]->active_and_enabled()) other_meshes_.push_back(i);
  for (uint32_t i = 0; i < index.other_labels.size(); ++i)
    if (index.other_labels[i]->active_and_enabled()) other_labels_.push_back(i);

  const bool valid = grid_ >= 0;
  if (valid == valid_ && (!valid || next == form_)) {
    // The same form: cells no claim names any more are emptied.
    claimed_.assign(size_t(form_.columns) * size_t(form_.rows), 0);
    for (const Claim& claim : claims_) claimed_[claim.to] = 1;
    for (size_t i = 0; i < claimed_.size(); ++i) {
      uint32_t* w = &words_[i * kWordsPerCell];
      if (claimed_[i] || (w[0] | w[1] | w[2] | w[3]) == 0) continue;
      std::fill(w, w + kWordsPerCell, 0u);
      mark_dirty(int(i / size_t(form_.columns)));
    }
    return;
  }
  valid_ = valid;
  form_ = valid ? next : GridForm{};
  ++form_version_;
  words_.assign(size_t(form_.columns) * size_t(form_.rows) * kWordsPerCell, 0);
  dirty_first_ = 0;
  dirty_last_ = form_.rows;
}

void GridCells::mark_dirty(int row) {
  if (dirty_first_ >= dirty_last_) {
    dirty_first_ = row;
    dirty_last_ = row + 1;
  } else {
    dirty_first_ = std::min(dirty_first_, row);
    dirty_last_ = std::max(dirty_last_, row + 1);
  }
}

void GridCells::gather(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
                       std::vector<const engine::Label3D*>& labels) {
  const engine::GridIndex& index = world.grid_index();
  if (!index.is(surveyed_)) {
    survey(index);
    surveyed_ = index.mark();
  }
  for (uint32_t i : other_meshes_) meshes.push_back(index.other_meshes[i]);
  for (uint32_t i : other_labels_) labels.push_back(index.other_labels[i]);
  int cubes = 0, gems = 0, grid_labels = 0;  // counted in locals: the loop's stores would reload members
  if (valid_) {
    const engine::IndexedGrid& grid = index.grids[size_t(grid_)];
    // Cells no claim names stay empty from the survey on. A claimed cell's words are made anew
    // and written over the last frame's where they differ: rows that changed are uploaded, the
    // rest stay on the GPU as they are.
    for (const Claim& claim : claims_) {
      const engine::GridCell& cell = grid.cells[claim.from];
      uint32_t* last = &words_[size_t(claim.to) * kWordsPerCell];
      Words w;
      // Fields change without the index changing: what no longer fits this frame is instanced.
      bool cube = false;
      if (claim.fits & kFitCube) {
        const engine::MeshRenderer& r = *cell.cube;
        cube = r.mesh == engine::MeshKind::cube && r.color.a >= 1;
        if (cube) {
          put_cube(w, r);
          ++cubes;
        } else {
          meshes.push_back(&r);
        }
      }
      if (claim.fits & kFitGem) {
        const engine::MeshRenderer& r = *cell.gem;
        if (r.mesh == engine::MeshKind::gem && r.color.a >= 1) {
          put_gem(w, r);
          ++gems;
        } else {
          meshes.push_back(&r);
        }
      }
      if (claim.fits & kFitLabel) [&] {
        const engine::Label3D& l = *cell.label;
        if (l.text.empty() || !(l.size > 0)) return;  // nothing to draw
        int layer = -1;
        if (cube && std::isfinite(l.size)) {
          // Most frames a cell shows the label it showed last frame: no lookup by text then.
          if ((last[0] >> 24 & kCellLabel) && slots.shows(int(last[3] & 0xffffu), l.text, l.size))
            layer = int(last[3] & 0xffffu);
          else if (int fresh = slots.layer_of(l.text, l.size); fresh >= 0 && fresh <= 0xffff && fits(slots.ink(fresh)))
            layer = fresh;
        }
        if (layer < 0) {
          labels.push_back(&l);
          return;
        }
        put_label(w, l, layer);
        ++grid_labels;
      }();
      if (w.w[0] == last[0] && w.w[1] == last[1] && w.w[2] == last[2] && w.w[3] == last[3]) continue;
      for (int i = 0; i < kWordsPerCell; ++i) last[i] = w.w[i];
      mark_dirty(int(claim.to / uint32_t(form_.columns)));
    }
  }
  cubes_ = cubes, gems_ = gems, labels_ = grid_labels;
  for (const Aside& a : aside_) {
    const engine::GridCell& cell = index.grids[a.grid].cells[a.cell];
    if (a.slot == kFitCube) meshes.push_back(cell.cube);
    else if (a.slot == kFitGem) meshes.push_back(cell.gem);
    else labels.push_back(cell.label);
  }
}

std::pair<int, int> GridCells::take_dirty() {
  auto d = std::make_pair(dirty_first_, dirty_last_);
  dirty_first_ = dirty_last_ = 0;
  return d;
}

}  // namespace platform
