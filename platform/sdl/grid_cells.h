#pragma once
// Finds the part of a scene that can be drawn as one grid surface: opaque, unrotated cubes of one
// size on a lattice in the x-z plane, the gems resting on them and the labels lying on their top
// faces. Each frame it sorts the world's meshes and labels into lattice cells (4 words a cell,
// as the grid shader reads them) and hands back everything else for ordinary instancing, so
// what is drawn stays exact whatever the scene holds. No GL here.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
};

// Bits of a cell's first word (its top byte).
inline constexpr uint32_t kCellCube = 1, kCellCubeLit = 2, kCellGem = 4, kCellGemLit = 8, kCellLabel = 16;

struct GridCellsConfig {
  int min_cubes = 0;  // fewer cubes on a lattice than this are instanced; 0: the default
};

class GridCells {
 public:
  using Config = GridCellsConfig;
  // Below about this many cubes instancing them costs less than the grid's per-pixel walk
  // (BM_RenderLabelledGrid against BM_RenderLabelledGridInstanced: 12 x 12 3.0 ms against 7.4,
  // 32 x 32 even, 64 x 64 8 ms against 22, 128 x 128 9.5 against 53).
  static constexpr int kDefaultMinCubes = 1024;
  static constexpr int kWordsPerCell = 4;

  explicit GridCells(Config config = {});

  // Sorts the active meshes and labels of `world`: what the grid draws goes into cells, the rest
  // is appended to `meshes` and `labels`, in the world's order.
  void gather(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
              std::vector<const engine::Label3D*>& labels);

  // Whether a grid is drawn this frame, and its form.
  bool active() const { return valid_ && claimed_cubes_ + claimed_gems_ > 0; }
  const GridForm& form() const { return form_; }
  // The cells, row by row (z), kWordsPerCell words each:
  //   0: cube r, g, b, flags;  1: gem r, g, b, cube highlight;  2: label r, g, b, a;
  //   3: label layer (16 bits), gem highlight (8 bits).
  const std::vector<uint32_t>& words() const { return words_; }
  // Rows [first, last) that changed since the last call (all rows after the form changed).
  std::pair<int, int> take_dirty();
  // Changes whenever the lattice is placed anew (the cell texture must be remade).
  uint64_t form_version() const { return form_version_; }
  // What this frame's gathering put in cells.
  int cubes() const { return claimed_cubes_; }
  int gems() const { return claimed_gems_; }
  int grid_labels() const { return claimed_labels_; }

 private:
  struct Cube {
    engine::Vec3 scale, at;
  };
  int cell_of(float x, float z) const;
  struct Claim {
    enum Kind : uint8_t { kCube, kGem, kLabel };
    const engine::Component* component;
    uint32_t cell;
    Kind kind;
  };
  // Whether nothing was created, freed, shown, hidden or moved under the grid since the last
  // full sort: then only the components' own fields can have changed.
  bool unmoved(const engine::World& world) const;
  void note_roots(const engine::World& world);
  // Writes the cells again from last frame's claims; false when one no longer fits its cell.
  bool repeat(LabelSlots& slots);
  // Sorts every mesh and label of the world, placing the lattice first when due.
  void sort_all(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
                std::vector<const engine::Label3D*>& labels);
  // One sorting pass; true when it found the lattice or a form to take up, so a second pays.
  bool sort(engine::World& world, LabelSlots& slots, std::vector<const engine::MeshRenderer*>& meshes,
            std::vector<const engine::Label3D*>& labels);
  void place_lattice(engine::World& world);
  bool fits(const engine::Rect& ink) const;

  Config config_;
  bool valid_ = false;
  GridForm form_;
  engine::Vec2 inverse_pitch_{1, 1};
  uint64_t form_version_ = 0;
  bool relocate_ = true;   // place the lattice again at the next gathering
  bool urgent_ = false;    // ... without waiting for the cooldown
  int cooldown_ = 0;       // gatherings before the lattice may be placed again
  int placed_candidates_ = -1;  // cubes looked at by the last placement
  std::vector<uint32_t> words_, next_;
  std::vector<const engine::SceneObject*> owners_;  // this frame's cube of each cell
  int dirty_first_ = 0, dirty_last_ = 0;
  int claimed_cubes_ = 0, claimed_gems_ = 0, claimed_labels_ = 0;
  std::pair<int, int> used_lo_, used_hi_;  // columns and rows of this frame's cubes
  std::vector<Cube> scratch_;
  // What the last full sort found: claimed components, the rest, and the roots of the claimed
  // objects with their placement versions.
  std::vector<Claim> claims_;
  std::vector<const engine::MeshRenderer*> left_meshes_;
  std::vector<const engine::Label3D*> left_labels_;
  std::vector<std::pair<const engine::SceneObject*, uint64_t>> roots_;
  uint64_t structure_version_ = 0;
  std::vector<std::pair<const engine::Component*, const engine::SceneObject*>> active_;
};

}  // namespace platform
