#pragma once
// Grids: an object whose cubes stand on a lattice of cells in its local x-z plane. The grid
// builder puts a Grid on the object it places its cubes under; the world then indexes the cube
// meshes, gem meshes and labels under that object by cell as each is attached, and every other
// mesh and label apart (World::grid_index), so a renderer can draw a grid as one surface without
// searching the scene for it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class MeshRenderer;
class Label3D;

// The lattice the children of this object stand on.
class Grid : public ComponentOf<Grid> {
 public:
  Vec3 origin{};              // centre of cell (0, 0) in this object's space; y: the cubes' centre height
  Vec2 pitch{1, 1};           // from one cell to the next along local x and along local z
  int columns = 0, rows = 0;  // cells along x and along z
};

// What stands on one cell: meshes and labels whose position, in the grid object's space, is the
// cell's centre seen from above. Each slot holds the first of its kind attached there; null
// when none.
struct GridCell {
  const MeshRenderer* cube = nullptr;  // a cube mesh
  const MeshRenderer* gem = nullptr;   // a gem mesh
  const Label3D* label = nullptr;
};

// One grid as indexed. Its lattice is the Grid's as it was when indexed: the index is brought
// up to date whenever those fields change.
struct IndexedGrid {
  const Grid* grid = nullptr;
  int columns = 0, rows = 0;
  std::vector<GridCell> cells;  // row by row (z), `columns` cells a row; empty for a lattice with no cells
};

// Names one state of a world's grid index: a renderer keeps it with what it worked out from
// that state (values only, never the index's pointers) and redoes the work when it differs.
class GridIndexMark {
 public:
  GridIndexMark() = default;

 private:
  friend struct GridIndex;
  std::weak_ptr<World*> world_;
  uint64_t version_ = 0;
};

// The world's meshes and labels, sorted by grid cell. Valid until the world next changes:
// read it afresh every frame (World::grid_index), and keep none of its pointers.
struct GridIndex {
  // Grids in the order their Grid was added, active or not.
  std::vector<IndexedGrid> grids;
  // Every mesh and label on no grid cell, active or not, in the order they were added.
  std::vector<const MeshRenderer*> other_meshes;
  std::vector<const Label3D*> other_labels;

  // The mark of this state. The state changes whenever an object or component is created,
  // freed, re-parented, shown, hidden, enabled or disabled anywhere in the world, or something
  // under a grid moves or a Grid's lattice changes; no state of another world is the same.
  GridIndexMark mark() const;
  // Whether `mark` was taken of this very state.
  bool is(const GridIndexMark& mark) const;

 private:
  friend class World;  // its grid index part keeps this up to date
  std::weak_ptr<World*> world_;
  uint64_t version_ = 0;
};

}  // namespace engine
