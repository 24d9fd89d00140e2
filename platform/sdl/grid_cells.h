#pragma once
// What of the world's grid (engine/grid.h) can be drawn as one surface: the opaque, unrotated
// cubes of one size standing on its cells, the gems resting on them and the labels lying on their
// top faces. Each frame it writes what those hold into cells (4 words a cell, as the grid shader
// reads them) and hands back everything else for ordinary instancing, so what is drawn stays
// exact whatever the scene holds. It keeps values only from frame to frame: which of the index's
// members fit, worked out again whenever the index changes. No GL here.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/grid.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/world.h"

namespace platform {

// Pre-rendered label images the grid shader samples, one layer per (text, size).
class LabelSlots {
 public:
  virtual ~LabelSlots() = default;
  // The layer showing `text` at `size`, made on first use; -1 when there is none to be had.
  virtual int layer_of(const std::string& text, float size) = 0;
  // Whether `layer` shows exactly `text` at `size`.
  virtual bool shows(int layer, const std::string& text, float size) const = 0;
  // Inked extent of `layer` in label units around the label's centre, x/y as in the label's
  // plane (width <= 0 when nothing is inked).
  virtual engine::Rect ink(int layer) const = 0;
};

// Where the grid's cells lie and what every cell's cube, gem and label look like.
struct GridForm {
  // Lattice: centre of cell (0, 0) at `origin` (y is the cubes' centre height), `pitch` apart.
  engine::Vec3 origin;
  engine::Vec2 pitch{1, 1};
  int columns = 0, rows = 0;  // cells along x and along z
  engine::Vec3 cube_scale{1, 1, 1};
  // Gems: centre at the cell centre + (0, gem_dy, 0), scaled by gem_scale.
  bool gems = false;
  engine::Vec3 gem_scale{1, 1, 1};
  float gem_dy = 0;
  // Labels: in the plane y = origin.y + label_dy; one label unit is label_axes.x world units
  // along +x and label_axes.y along +z (the label's up).
  bool labels = false;
  engine::Vec2 label_axes{1, 1};
  float label_dy = 0;
  bool operator==(const GridForm&) const = default;
};

// Bits of a cell's first word (its top byte).
inline constexpr uint32_t kCellCube = 1, kCellCubeLit = 2, kCellGem = 4, kCellGemLit = 8, kCellLabel = 16;

struct GridCellsConfig {
  int min_cubes = 0;  // a grid with fewer cubes that fit it is instanced; 0: the default
};

class GridCells {
 public:
  using Config = GridCellsConfig;
  // A grid of fewer cubes is instanced. The two ways cost about the same near 600 cubes
  // (BM_GridOrInstanced, frame time on software GL, instanced against grid: 16 x 16 3.6 ms
  // against 5.6, 24 x 24 5.4 against 5.5, 32 x 32 7.3 against 6.0, 48 x 48 11.5 against 6.0), so
  // this errs toward instancing.
  static constexpr int kDefaultMinCubes = 1024;
  static constexpr int kWordsPerCell = 4;

  explicit GridCells(Config config = {});

  // Writes this frame's cells from the world's grid index; every other active mesh and label
  // (those of no grid, and those on a cell that don't fit the grid this frame) is appended to
  // `meshes` and `labels`.
  void gather(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
              std::vector<const engine::Label3D*>& labels);

  // Whether a grid is drawn this frame, and its form.
  bool active() const { return valid_ && cubes_ + gems_ > 0; }
  const GridForm& form() const { return form_; }
  // The cells, row by row (z), kWordsPerCell words each:
  //   0: cube r, g, b, flags;  1: gem r, g, b, cube highlight;  2: label r, g, b, a;
  //   3: label layer (16 bits), gem highlight (8 bits).
  const std::vector<uint32_t>& words() const { return words_; }
  // Rows [first, last) that changed since the last call (all rows after the form changed).
  std::pair<int, int> take_dirty();
  // Changes whenever the form changes (the cell texture must be remade).
  uint64_t form_version() const { return form_version_; }
  // What this frame's gathering put in cells.
  int cubes() const { return cubes_; }
  int gems() const { return gems_; }
  int grid_labels() const { return labels_; }

 private:
  // Which members of a cell fit the form (as the index stood when surveyed).
  enum Fit : uint8_t { kFitCube = 1, kFitGem = 2, kFitLabel = 4 };
  // A cell of the drawn grid with a member that fits: its place in the index, in words_ and
  // which of its members fit.
  struct Claim {
    uint32_t from, to;
    uint8_t fits;
  };
  // An active member of a grid that the grid surface does not draw.
  struct Aside {
    uint32_t grid, cell;
    uint8_t slot;  // a Fit bit: which of the cell's members
  };
  // Works out which grid is drawn, its form and which members fit it, from the index as it
  // stands (a full pass over the grid's cells).
  void survey(const engine::GridIndex& index);
  // The form of `grid` (the index's grid `which`) when it can be drawn as a surface: the cells
  // with a member that fits in claims_, the active members that don't in aside_.
  bool fit(const engine::IndexedGrid& grid, uint32_t which, GridForm& form);
  // Every active member of a grid not drawn as a surface, in aside_.
  void set_aside(const engine::IndexedGrid& grid, uint32_t which);
  bool fits(const engine::Rect& ink) const;
  void mark_dirty(int row);

  Config config_;
  engine::GridIndexMark surveyed_;  // the index's state the survey was made of
  int grid_ = -1;                   // the grid drawn, by its place in the index
  std::vector<Claim> claims_;
  std::vector<Aside> aside_;
  // A survey's scratch, a cell each: where its members stand (null: not as the grid needs),
  // which show and which fit.
  struct Standing {
    const engine::Mat4 *cube = nullptr, *gem = nullptr, *label = nullptr;
    uint8_t shown = 0, fits = 0;
  };
  std::vector<Standing> standing_;
  std::vector<uint32_t> other_meshes_, other_labels_;  // the active ones, by place in the index
  bool valid_ = false;
  GridForm form_;
  uint64_t form_version_ = 0;
  std::vector<uint32_t> words_;
  std::vector<uint8_t> claimed_;  // a survey's scratch: which cells of words_ a claim names
  int dirty_first_ = 0, dirty_last_ = 0;
  int cubes_ = 0, gems_ = 0, labels_ = 0;
};

}  // namespace platform
