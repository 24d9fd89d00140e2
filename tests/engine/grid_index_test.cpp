// The grid index: meshes and labels under a Grid's object by the cell they stand on, the rest
// apart; placed again after moves, let go of in the sweep, and never mistaken for another world's.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/grid.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/world.h"

namespace enginetest {
namespace {

using engine::GridCell;
using engine::Label3D;
using engine::MeshKind;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

// A grid of 3 x 2 cells 2 apart, cell (0, 0) at (1, 0, 1) of its object, which stands at (10, 0, 0).
struct Lattice {
  World w;
  SceneObject& root = w.create("grid", {.position = {10, 0, 0}});
  engine::Grid& grid = root.add<engine::Grid>([](engine::Grid& g) {
    g.origin = {1, 0, 1};
    g.pitch = {2, 2};
    g.columns = 3;
    g.rows = 2;
  });

  static Vec3 centre(int column, int row) { return {1 + 2.0f * float(column), 0, 1 + 2.0f * float(row)}; }
  MeshRenderer& mesh(SceneObject* parent, Vec3 at, MeshKind kind = MeshKind::cube) {
    auto& o = w.create("mesh", {.parent = parent, .position = at});
    return o.add<MeshRenderer>([&](MeshRenderer& m) { m.mesh = kind; });
  }
  Label3D& label(SceneObject& parent, Vec3 at) { return w.create("label", {.parent = &parent, .position = at}).add<Label3D>(); }
  const GridCell& cell(int column, int row) { return w.grid_index().grids.at(0).cells.at(size_t(row * 3 + column)); }
  const std::vector<const MeshRenderer*>& others() { return w.grid_index().other_meshes; }
};

TEST(GridIndex, EachCellHoldsTheFirstCubeGemAndLabelStandingOnItAndTheRestAreApart) {
  for (bool asked_first : {false, true}) {  // placed as each is attached, or all when first asked
    SCOPED_TRACE(asked_first);
    Lattice g;
    if (asked_first) g.w.grid_index();
    auto& outside = g.mesh(nullptr, Lattice::centre(0, 0));  // under no grid
    auto& cube = g.mesh(&g.root, Lattice::centre(1, 0));
    auto& label = g.label(cube.object(), {0, 0.52f, 0});
    auto& gem = g.mesh(&g.root, Lattice::centre(1, 0) + Vec3{0, 0.7f, 0}, MeshKind::gem);
    auto& second = g.mesh(&g.root, Lattice::centre(1, 0));      // the cell's cube is taken
    auto& ball = g.mesh(&g.root, Lattice::centre(2, 1), MeshKind::sphere);
    auto& between = g.mesh(&g.root, Lattice::centre(0, 1) + Vec3{1, 0, 0});
    auto& beyond = g.mesh(&g.root, Lattice::centre(3, 0));     // past the last column
    auto& corner = g.mesh(&g.root, Lattice::centre(2, 1) + Vec3{0.0005f, 0, -0.0005f});  // a hair off
    // Deeper down: a gem on a cube, as some scenes place them.
    auto& deep = g.mesh(&corner.object(), {0, 0.8f, 0}, MeshKind::gem);

    const auto& index = g.w.grid_index();
    ASSERT_EQ(index.grids.size(), 1u);
    EXPECT_EQ(index.grids[0].grid, &g.grid);
    EXPECT_EQ(g.cell(1, 0).cube, &cube);
    EXPECT_EQ(g.cell(1, 0).label, &label);
    EXPECT_EQ(g.cell(1, 0).gem, &gem);
    EXPECT_EQ(g.cell(2, 1).cube, &corner);
    EXPECT_EQ(g.cell(2, 1).gem, &deep);
    EXPECT_EQ(g.cell(0, 1).cube, nullptr);
    std::vector<const MeshRenderer*> apart{&outside, &second, &ball, &between, &beyond};
    EXPECT_EQ(g.others(), apart) << "in the order they were added";
    EXPECT_TRUE(index.other_labels.empty());
  }
}

TEST(GridIndex, WhatMovesUnderTheGridOrChangesParentIsPlacedWhereItNowStands) {
  Lattice g;
  auto& cube = g.mesh(&g.root, Lattice::centre(0, 0));
  auto& label = g.label(cube.object(), {0, 0.52f, 0});
  EXPECT_EQ(g.cell(0, 0).cube, &cube);
  cube.object().set_local_position(Lattice::centre(2, 1));
  EXPECT_EQ(g.cell(0, 0).cube, nullptr);
  EXPECT_EQ(g.cell(2, 1).cube, &cube);
  EXPECT_EQ(g.cell(2, 1).label, &label) << "its label went with it";
  // In a row object turned a quarter round (its +x along the grid's -z): still on a cell.
  auto& row = g.w.create("row", {.parent = &g.root, .position = Lattice::centre(1, 1),
                                 .rotation = engine::Quat::axis_angle({0, 1, 0}, 90)});
  auto& turned = g.mesh(&row, {2, 0, 0});
  EXPECT_EQ(g.cell(1, 0).cube, &turned);
  cube.object().set_parent(nullptr);
  EXPECT_EQ(g.cell(2, 1).cube, nullptr);
  EXPECT_EQ(g.others(), (std::vector<const MeshRenderer*>{&cube}));
  EXPECT_EQ(g.w.grid_index().other_labels, (std::vector<const Label3D*>{&label}));
  cube.object().set_parent(&g.root);
  EXPECT_EQ(g.cell(2, 1).cube, &cube) << "moved back in, kept where it stands";
  g.grid.origin = {3, 0, 1};  // the lattice itself changes
  EXPECT_EQ(g.cell(1, 1).cube, &cube);
  g.root.set_local_position({-4, 2, 7});  // the whole grid moves: the cells go with it
  EXPECT_EQ(g.cell(1, 1).cube, &cube);
}

TEST(GridIndex, TheDyingAreLetGoInTheSweep) {
  Lattice g;
  auto& cube = g.mesh(&g.root, Lattice::centre(0, 0));
  g.label(cube.object(), {0, 0.52f, 0});
  auto& gem = g.mesh(&g.root, Lattice::centre(1, 1), MeshKind::gem);
  auto& stray = g.mesh(nullptr, {});
  g.mesh(&g.root, Lattice::centre(2, 0));
  g.w.grid_index();
  g.w.destroy(cube.object());
  g.w.destroy(gem.object());
  g.w.destroy(stray.object());
  g.w.step(0.02f);  // the sweep checks that no part still holds the dying (test builds)
  EXPECT_EQ(g.cell(0, 0).cube, nullptr);
  EXPECT_EQ(g.cell(0, 0).label, nullptr);
  EXPECT_EQ(g.cell(1, 1).gem, nullptr);
  EXPECT_NE(g.cell(2, 0).cube, nullptr);
  EXPECT_TRUE(g.others().empty());
  g.w.destroy(g.root);
  g.w.step(0.02f);
  EXPECT_TRUE(g.w.grid_index().grids.empty());
}

TEST(GridIndex, ItsMarkChangesWithTheWorldAndNeverMatchesAnotherWorld) {
  auto build = [](World& w) {
    auto& root = w.create("grid");
    root.add<engine::Grid>([](engine::Grid& g) { g.columns = g.rows = 2; });
    return &w.create("cube", {.parent = &root}).add<MeshRenderer>();
  };
  auto first = std::make_unique<World>();
  MeshRenderer* cube = build(*first);
  const engine::GridIndexMark mark = first->grid_index().mark();
  EXPECT_TRUE(first->grid_index().is(mark));
  cube->color = {1, 0, 0, 1};  // fields are read each frame; they leave the index as it was
  EXPECT_TRUE(first->grid_index().is(mark));
  cube->object().set_active(false);
  EXPECT_FALSE(first->grid_index().is(mark));
  // Built the same way, step for step: never taken for the first, alive or gone.
  auto second = std::make_unique<World>();
  build(*second);
  const engine::GridIndexMark other = second->grid_index().mark();
  auto third = std::make_unique<World>();
  build(*third);
  EXPECT_FALSE(third->grid_index().is(other));
  second.reset();
  EXPECT_FALSE(third->grid_index().is(other));
  EXPECT_FALSE(third->grid_index().is(engine::GridIndexMark{}));
}

TEST(GridIndex, ALatticeWithNoCellsHoldsNothingAndSaysSoOnce) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto spoil : std::vector<void (*)(engine::Grid&)>{
           [](engine::Grid& g) { g.columns = 0; },
           [](engine::Grid& g) { g.rows = -3; },
           [](engine::Grid& g) { g.pitch = {0, 1}; },
           [](engine::Grid& g) { g.pitch.y = nan; },
           [](engine::Grid& g) { g.origin.x = nan; },
           [](engine::Grid& g) { g.columns = g.rows = 1 << 20; },
       }) {
    Lattice g;
    spoil(g.grid);
    auto& cube = g.mesh(&g.root, Lattice::centre(0, 0));
    EXPECT_TRUE(g.w.grid_index().grids.at(0).cells.empty());
    EXPECT_EQ(g.others(), (std::vector<const MeshRenderer*>{&cube}));
    g.mesh(&g.root, Lattice::centre(1, 0));
    g.w.grid_index();
    EXPECT_EQ(g.w.log().count(g.w.log().lines().back()), 1u);
    EXPECT_TRUE(g.w.log().contains("grid on 'grid' has no cells")) << g.w.log().lines().back();
  }
}

}  // namespace
}  // namespace enginetest
