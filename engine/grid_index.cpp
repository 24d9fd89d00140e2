// The grid index: meshes and labels under each Grid's object by cell, the others apart.
#include <cmath>
#include <typeinfo>

#include "engine/render.h"
#include "engine/world_internals.h"

namespace engine {

namespace {

// A position may sit this share of a pitch off its cell's centre and still stand on it.
constexpr float kOnCell = 1e-3f;
// Cells a grid may have: a lattice of authored nonsense must not take the memory.
constexpr long kMaxCells = 1L << 22;

// The pitch must be finite and above zero because cell_at divides by it, and a NaN pitch fails the
// comparison with zero. origin.y goes unchecked since cells are found from x and z alone. The
// limit is 4,194,304 cells: 2048 x 2048 just passes, 2049 x 2048 does not.
bool has_cells(const Grid& g) {
  return g.columns > 0 && g.rows > 0 && long(g.columns) * long(g.rows) <= kMaxCells && g.pitch.x > 0 &&
         g.pitch.y > 0 && std::isfinite(g.pitch.x) && std::isfinite(g.pitch.y) && std::isfinite(g.origin.x) &&
         std::isfinite(g.origin.z);
}

// The cell of `grid`, laid out from `origin` `pitch` apart, whose centre `at` lies on (seen from
// above, in the grid object's space), or -1.
int cell_at(const IndexedGrid& grid, Vec3 origin, Vec2 pitch, Vec3 at) {
  if (grid.cells.empty()) return -1;
  // With origin 0 and pitch 2, an x of 4.001 gives fx 2.0005, nearest centre 2, off by 0.0005:
  // column 2. An x of 4.01 gives 2.005, off by 0.005, which is more than kOnCell: no cell.
  const float fx = (at.x - origin.x) / pitch.x, fz = (at.z - origin.z) / pitch.y;
  const float cx = std::floor(fx + 0.5f), cz = std::floor(fz + 0.5f);
  // Asked as "not within" rather than "beyond", so a NaN position, which fails every comparison,
  // also ends in -1.
  if (!(std::fabs(fx - cx) <= kOnCell && std::fabs(fz - cz) <= kOnCell)) return -1;
  // The range is checked while still in floats: converting a float too large for int would be
  // undefined.
  if (!(cx >= 0 && cz >= 0 && cx < float(grid.columns) && cz < float(grid.rows))) return -1;
  // With 5 columns, column 3 of row 2 is cell 2 * 5 + 3 = 13.
  return int(cz) * grid.columns + int(cx);
}

}  // namespace

GridIndexMark GridIndex::mark() const {
  GridIndexMark m;
  m.world_ = world_;
  m.version_ = version_;
  return m;
}

// Two weak pointers of which neither orders before the other share one control block, so worlds
// are told apart by that and not by an address that may be used again. A default-made mark counts
// as expired and matches nothing, even at version 0.
bool GridIndex::is(const GridIndexMark& m) const {
  return m.version_ == version_ && !m.world_.expired() && !m.world_.owner_before(world_) &&
         !world_.owner_before(m.world_);
}

const GridIndex& World::grid_index() { return internals_->grids.current(internals_->index); }

World::Internals::Grids::Grids(std::vector<WorldPart*>& parts, World& w, const WorldToken& token)
    : WorldPart(parts), world(w) {
  index_.world_ = token;
}

// Types are compared exactly, so a class derived from one of these is not indexed. A lone mesh or
// label is placed at once; a new Grid leaves the work to the next rebuild.
void World::Internals::Grids::attached(Component& c) {
  const std::type_info& type = typeid(c);
  if (type == typeid(Grid)) {
    index_.grids.push_back({.grid = static_cast<const Grid*>(&c), .columns = 0, .rows = 0, .cells = {}});
    // grids and lattices run in parallel: entry i of one belongs to entry i of the other, so they
    // must grow and shrink together. The empty entry makes place() refuse the grid until rebuild()
    // has read its lattice.
    lattices.emplace_back();
    stale = true;  // what already stands under it is placed on its cells
    return;
  }
  if (stale) return;  // placed with everything else when next asked for
  if (type == typeid(MeshRenderer)) {
    if (!place(c)) index_.other_meshes.push_back(static_cast<const MeshRenderer*>(&c));
  } else if (type == typeid(Label3D)) {
    if (!place(c)) index_.other_labels.push_back(static_cast<const Label3D*>(&c));
  }
}

// Gives the component a cell slot and returns true, or returns false, upon which the caller lists
// it among the others. The walk starts at the parent, so a Grid on the component's own object does
// not count.
bool World::Internals::Grids::place(const Component& c) {
  SceneObject& o = *c.object_;
  // Up from the object to the nearest grid object, its position carried into each parent's space.
  Vec3 at = o.local_position_;
  for (const SceneObject* p = o.parent_; p; p = p->parent_) {
    for (size_t i = 0; i < index_.grids.size(); ++i) {
      IndexedGrid& grid = index_.grids[i];
      if (grid.grid->object_ != p) continue;
      const int cell = lattices[i] ? cell_at(grid, lattices[i]->origin, lattices[i]->pitch, at) : -1;
      // The nearest grid above decides: a mesh that misses its cells is not tried on a grid
      // further up.
      if (cell < 0) return false;
      GridCell& slot = grid.cells[size_t(cell)];
      // The first to come keeps the slot. A second cube on the same cell gets false and lands in
      // other_meshes, so it is still drawn.
      auto take = [&](auto*& into, const auto* what) {
        if (into) return false;
        into = what;
        o.grid_member_ = true;
        return true;
      };
      if (typeid(c) == typeid(Label3D)) return take(slot.label, static_cast<const Label3D*>(&c));
      const auto* mesh = static_cast<const MeshRenderer*>(&c);
      if (mesh->mesh == MeshKind::cube) return take(slot.cube, mesh);
      if (mesh->mesh == MeshKind::gem) return take(slot.gem, mesh);
      return false;
    }
    // Scale, then rotation, then translation: with scale 2, no rotation and p at x 3, a child at x
    // 1 comes to 1 * 2 + 3 = 5. It runs only after p proved to hold no grid, so the position
    // compared with a lattice is in that grid object's own space.
    at = p->local_rotation_.rotate(at * p->local_scale_) + p->local_position_;
  }
  return false;
}

// Places everything anew. The membership flags go first, while the old cells still tell which
// objects carry them; the assign below wipes that record.
void World::Internals::Grids::rebuild(const Indexes& index) {
  for (IndexedGrid& grid : index_.grids)
    for (const GridCell& cell : grid.cells)
      for (const Component* c : {static_cast<const Component*>(cell.cube), static_cast<const Component*>(cell.gem),
                                 static_cast<const Component*>(cell.label)})
        if (c) c->object_->grid_member_ = false;
  for (size_t i = 0; i < index_.grids.size(); ++i) {
    IndexedGrid& grid = index_.grids[i];
    const Grid& g = *grid.grid;
    const Lattice now = lattice_of(g);
    const bool cells = has_cells(g);
    // Compared before lattices[i] takes the new value, so a rebuild for some other reason does not
    // repeat the warning for a lattice equal to the last one.
    if (!cells && lattices[i] != now)
      world.log().write("grid on '" + g.object().name() + "' has no cells (" + std::to_string(g.columns) + " x " +
                            std::to_string(g.rows) + ", pitch " + std::to_string(g.pitch.x) + " x " +
                            std::to_string(g.pitch.y) + "): what stands under it is drawn piece by piece",
                        Severity::warning);
    lattices[i] = now;
    grid.columns = cells ? g.columns : 0;
    grid.rows = cells ? g.rows : 0;
    // A refused lattice has 0 x 0 cells, and cell_at answers -1 for an empty vector.
    grid.cells.assign(size_t(grid.columns) * size_t(grid.rows), GridCell{});
  }
  index_.other_meshes.clear();
  index_.other_labels.clear();
  // Placing starts only once every grid is laid out, since place() reads the lattices and cells of
  // whichever grid it meets.
  for (const Component* c : index.of_type(typeid(MeshRenderer)))
    if (!place(*c)) index_.other_meshes.push_back(static_cast<const MeshRenderer*>(c));
  for (const Component* c : index.of_type(typeid(Label3D)))
    if (!place(*c)) index_.other_labels.push_back(static_cast<const Label3D*>(c));
  stale = false;
}

const GridIndex& World::Internals::Grids::current(const Indexes& index) {
  for (size_t i = 0; i < index_.grids.size() && !stale; ++i)
    if (!(lattice_of(*index_.grids[i].grid) == lattices[i])) stale = true;
  // A structure change alone, such as hiding an object, raises the version without a rebuild:
  // attached() and let_go() have kept the pointers current. With neither change the version stays,
  // and marks taken earlier still match.
  if (stale || structure != world.structure_version_) {
    if (stale) rebuild(index);
    structure = world.structure_version_;
    ++index_.version_;
  }
  return index_;
}

// Drops the pointers to dying objects without a rebuild. It reads the components and their
// objects, so it must run before they are freed.
void World::Internals::Grids::let_go(const Dying& dying) {
  bool members = false;
  for (const Component* c : dying.components) {
    const std::type_info& type = typeid(*c);
    members = members || type == typeid(MeshRenderer) || type == typeid(Label3D) || type == typeid(Grid);
  }
  if (!members) return;
  // Backwards, so an erase does not shift the entries still to be visited.
  for (size_t i = index_.grids.size(); i-- > 0;) {
    if (!index_.grids[i].grid->object_->destroy_pending_) continue;
    index_.grids.erase(index_.grids.begin() + long(i));
    lattices.erase(lattices.begin() + long(i));
  }
  auto dead = [](const Component* c) { return c && c->object_->destroy_pending_; };
  for (IndexedGrid& grid : index_.grids)
    for (GridCell& cell : grid.cells) {
      if (dead(cell.cube)) cell.cube = nullptr;
      if (dead(cell.gem)) cell.gem = nullptr;
      if (dead(cell.label)) cell.label = nullptr;
    }
  std::erase_if(index_.other_meshes, dead);
  std::erase_if(index_.other_labels, dead);
}

// Reports one object per pointer held, so an object with both a mesh and a label is passed twice.
void World::Internals::Grids::each_held(const std::function<void(const SceneObject&)>& held) const {
  for (const IndexedGrid& grid : index_.grids) {
    held(*grid.grid->object_);
    for (const GridCell& cell : grid.cells) {
      if (cell.cube) held(*cell.cube->object_);
      if (cell.gem) held(*cell.gem->object_);
      if (cell.label) held(*cell.label->object_);
    }
  }
  for (const MeshRenderer* m : index_.other_meshes) held(*m->object_);
  for (const Label3D* l : index_.other_labels) held(*l->object_);
}

}  // namespace engine
