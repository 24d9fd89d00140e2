// Which cubes, gems and labels of a grid the grid surface draws, and what it hands on to
// instancing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/world.h"
#include "platform/sdl/grid_cells.h"

namespace {

using engine::Color;
using engine::Quat;
using engine::Vec3;
using platform::GridCells;

// One layer per (text, size); ink a fifth of a unit around the centre unless a text says otherwise.
struct FakeSlots : platform::LabelSlots {
  // The position in this list is the layer number. Entries are only appended, so a number handed
  // out earlier keeps its meaning.
  std::vector<std::pair<std::string, float>> layers;
  std::map<std::string, engine::Rect> inks;
  // Text and size must both match exactly for a layer to be reused. A NaN size equals nothing,
  // itself included, so it would add a new layer on each call.
  int layer_of(const std::string& text, float size) override {
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i].first == text && layers[i].second == size) return int(i);
    layers.push_back({text, size});
    return int(layers.size() - 1);
  }
  // The range check comes first, so a negative or too large layer number answers false instead of
  // reading outside the list.
  bool shows(int layer, const std::string& text, float size) const override {
    return layer >= 0 && layer < int(layers.size()) && layers[size_t(layer)] == std::make_pair(text, size);
  }
  // Looked up by text alone, so a text has the same ink at every size. The layer must be one that
  // layer_of returned, since it is not range-checked here.
  engine::Rect ink(int layer) const override {
    auto it = inks.find(layers[size_t(layer)].first);
    return it != inks.end() ? it->second : engine::Rect{-0.1f, -0.1f, 0.2f, 0.2f};
  }
};

struct GridWorld : ::testing::Test {
  engine::World world;
  FakeSlots slots;
  // The low minimum lets small lattices of 16 or more cubes form cells, while the 3 x 3 one in a
  // later test stays below it.
  GridCells cells{{.min_cubes = 16}};
  engine::SceneObject* grid = nullptr;
  // These two lists receive what gather does not put into cells. A drawable object missing from
  // both is expected in the grid.
  std::vector<const engine::MeshRenderer*> meshes;
  std::vector<const engine::Label3D*> labels;
  // The cube in column x and row z is at z * columns + x. Destroying a cube leaves its pointer
  // here, so it must not be followed afterwards.
  std::vector<engine::SceneObject*> cubes;  // row by row

  // Cubes as a level lays them out: under one object carrying their grid, `spacing` apart, scaled
  // as the game's, each with a label lying on its top face.
  void build(int columns, int rows, float spacing = 1, Vec3 at = {}, bool with_grid = true) {
    grid = &world.create("grid", {.position = at});
    if (with_grid)
      grid->add<engine::Grid>([&](engine::Grid& g) {
        g.pitch = {spacing, spacing};
        g.columns = columns;
        g.rows = rows;
      });
    cubes.clear();
    for (int z = 0; z < rows; ++z)
      for (int x = 0; x < columns; ++x) {
        auto& cube = world.create("cube", {.parent = grid, .position = {float(x) * spacing, 0, float(z) * spacing}});
        cube.set_local_scale({0.94f, 1, 0.94f});
        cube.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) { m.color = {0.1f * float(x % 10), 0.5f, 0.8f, 1}; });
        auto& label = world.create("label", {.parent = &cube, .position = {0, 0.52f, 0},
                                             .rotation = Quat::axis_angle({1, 0, 0}, 90)});
        label.add<engine::Label3D>([&](engine::Label3D& l) { l.text = std::to_string(1 + (x + z) % 9); });
        cubes.push_back(&cube);
      }
  }
  engine::SceneObject& gem_on(engine::SceneObject& cube, float dy = 0.7f, Vec3 scale = {0.82f, 0.5f, 0.82f}) {
    auto& gem = world.create("gem", {.parent = grid});
    gem.set_position(cube.position() + Vec3{0, dy, 0});
    gem.set_local_scale(scale);
    gem.add<engine::MeshRenderer>([](engine::MeshRenderer& m) {
      m.mesh = engine::MeshKind::gem;
      m.color = {1, 0.5f, 0, 1};
    });
    return gem;
  }
  // A mesh at `at` (under the grid object when `under` is, and then in its space).
  engine::MeshRenderer& mesh(engine::MeshKind kind, Vec3 at, Color color = {1, 1, 1, 1},
                             engine::SceneObject* under = nullptr) {
    auto& o = world.create("other", {.parent = under, .position = at});
    return o.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) {
      m.mesh = kind;
      m.color = color;
    });
  }
  void gather() {
    meshes.clear();
    labels.clear();
    cells.gather(world, slots, meshes, labels);
  }
  const uint32_t* cell(int column, int row) {
    return &cells.words()[size_t(row * cells.form().columns + column) * GridCells::kWordsPerCell];
  }
  uint32_t flags(int column, int row) { return cell(column, row)[0] >> 24; }
  bool left(const engine::SceneObject& o) {
    for (auto* m : meshes)
      if (&m->object() == &o) return true;
    for (auto* l : labels)
      if (&l->object() == &o) return true;
    return false;
  }
};

TEST_F(GridWorld, TheCubesOfAGridGoIntoCellsAndTheRestIsInstanced) {
  build(10, 8, 1.5f, {-3, 0, 2});
  world.destroy(*cubes[13]);  // a hole in the picture
  world.step(0.02f);
  auto& table = mesh(engine::MeshKind::cube, {0, -0.6f, 0});  // under no grid
  table.object().set_local_scale({400, 0.2f, 400});
  // Under the grid: on the hole, turned; on the hole too, see-through; a ball on a cell; a cube
  // between two cells.
  auto& turned = mesh(engine::MeshKind::cube, {1.5f * 3, 0, 1.5f * 1}, {1, 1, 1, 1}, grid);
  turned.object().set_local_rotation(Quat::axis_angle({0, 1, 0}, 30));
  auto& glass = mesh(engine::MeshKind::cube, {1.5f * 3, 0, 1.5f * 1}, {1, 1, 1, 0.5f}, grid);
  auto& ball = mesh(engine::MeshKind::sphere, {0, 0, 0}, {1, 1, 1, 1}, grid);
  auto& between = mesh(engine::MeshKind::cube, {0.75f, 0, 0}, {1, 1, 1, 1}, grid);
  between.object().set_local_scale({0.94f, 1, 0.94f});
  gather();

  ASSERT_TRUE(cells.active());
  const auto& f = cells.form();
  EXPECT_EQ(f.columns, 10);
  EXPECT_EQ(f.rows, 8);
  EXPECT_NEAR(f.pitch.x, 1.5f, 1e-5f);
  EXPECT_NEAR(f.pitch.y, 1.5f, 1e-5f);
  EXPECT_NEAR(f.origin.x, -3, 1e-5f);
  EXPECT_NEAR(f.origin.z, 2, 1e-5f);
  EXPECT_NEAR(f.cube_scale.x, 0.94f, 1e-6f);
  EXPECT_TRUE(f.labels);
  EXPECT_NEAR(f.label_dy, 0.52f, 1e-5f);
  EXPECT_EQ(cells.cubes(), 79);
  EXPECT_EQ(cells.grid_labels(), 79);
  for (auto* o : {&table.object(), &turned.object(), &glass.object(), &ball.object(), &between.object()})
    EXPECT_TRUE(left(*o)) << o->name() << " at " << o->position().x;
  EXPECT_EQ(meshes.size(), 5u);
  EXPECT_TRUE(labels.empty());

  // Cell (4, 2): its cube's colour, lit, its label's layer and colour.
  const uint32_t* w = cell(4, 2);
  EXPECT_EQ(w[0] & 0xffffffu, 102u | (128u << 8) | (204u << 16));  // 0.4, 0.5, 0.8 in bytes
  EXPECT_EQ(flags(4, 2), platform::kCellCube | platform::kCellCubeLit | platform::kCellLabel);
  EXPECT_TRUE(slots.shows(int(w[3] & 0xffff), std::to_string(1 + (4 + 2) % 9), 0.5f));
  EXPECT_EQ(w[2] >> 24, 255u);  // the label's alpha
  EXPECT_EQ(flags(3, 1), 0u) << "the hole stays empty";
}

TEST_F(GridWorld, GemsRestingOnTheirCubesJoinTheCellsInThePlacementMostShare) {
  build(8, 8);
  std::vector<engine::SceneObject*> gems{&gem_on(*cubes[0])};
  gather();
  EXPECT_TRUE(cells.form().gems);
  EXPECT_EQ(cells.gems(), 1) << "the first gem is drawn in its cell";
  for (int i = 1; i < 7; ++i) gems.push_back(&gem_on(*cubes[size_t(i * 9)]));
  auto& marker = gem_on(*cubes[20], 1.3f, {0.7f, 0.45f, 0.7f});  // hovering higher, smaller
  auto& wide = gem_on(*cubes[21], 0.7f, {1.2f, 0.5f, 1.2f});     // wider than its cell
  gather();
  EXPECT_NEAR(cells.form().gem_dy, 0.7f, 1e-5f);
  EXPECT_EQ(cells.gems(), 7);
  for (auto* g : gems) EXPECT_FALSE(left(*g));
  EXPECT_TRUE(left(marker));
  EXPECT_TRUE(left(wide));
  EXPECT_EQ(flags(0, 0) & (platform::kCellGem | platform::kCellGemLit), platform::kCellGem | platform::kCellGemLit);
  EXPECT_EQ(cell(0, 0)[1] & 0xffffffu, 255u | (128u << 8));  // the gem's colour
  EXPECT_EQ(flags(4, 2) & platform::kCellGem, 0u) << "the marker's cell shows no gem";
}

TEST_F(GridWorld, LabelsOffTheTopFaceOrTooWideForItAreInstanced) {
  build(5, 4);
  // Registered under the text, so the label that is given this text below reports an ink 1.2 wide.
  slots.inks["wide"] = {-0.6f, -0.1f, 1.2f, 0.2f};  // wider than the 0.94 top face
  auto label = [&](int i) { return cubes[size_t(i)]->child(0); };
  label(1)->get<engine::Label3D>()->text = "wide";
  // The right-hand turn lays the label flat and the left-hand one then twists it by 45 degrees on
  // the face. It still rests on top but no longer lines up with the cell.
  label(2)->set_local_rotation(Quat::axis_angle({0, 1, 0}, 45) * Quat::axis_angle({1, 0, 0}, 90));
  label(3)->set_local_position({0, 0, -0.52f});  // on the side facing -z
  label(3)->set_local_rotation({});
  label(4)->set_local_position({0.2f, 0.52f, 0});  // off centre
  label(5)->get<engine::Label3D>()->text.clear();  // nothing to draw either way
  gather();
  // Five of the twenty labels were changed: four go to instancing, and the empty one goes nowhere.
  EXPECT_EQ(cells.grid_labels(), 20 - 5);
  for (int i : {1, 2, 3, 4}) EXPECT_TRUE(left(*label(i))) << i;
  EXPECT_FALSE(left(*label(5)));
  EXPECT_EQ(flags(1, 0) & platform::kCellLabel, 0u);
  // With five columns, cube 5 is cell (0, 1), the one whose text was cleared.
  EXPECT_EQ(flags(0, 1) & platform::kCellLabel, 0u);
  EXPECT_NE(flags(0, 0) & platform::kCellLabel, 0u);
}

// A world of its own, for tests that make several.
struct Fresh : GridWorld {
  void TestBody() override {}
};

// Frame after frame the cells follow every change to the cubes, gems and labels they hold, and
// only the rows that changed are uploaded again.
TEST_F(GridWorld, CellsFollowEachChangeTheFrameAfterAndMarkOnlyItsRow) {
  struct Case {
    const char* name;
    std::function<void(GridWorld&)> change;
    std::function<void(GridWorld&)> check;  // cube 12 is cell (2, 2)
  };
  const std::vector<Case> cases = {
      {"painted", [](GridWorld& g) { g.cubes[12]->get<engine::MeshRenderer>()->color = {1, 0, 0, 1}; },
       [](GridWorld& g) { EXPECT_EQ(g.cell(2, 2)[0] & 0xffffffu, 255u); }},
      {"highlighted", [](GridWorld& g) { g.cubes[12]->get<engine::MeshRenderer>()->highlight = 1; },
       [](GridWorld& g) { EXPECT_EQ(g.cell(2, 2)[1] >> 24, 255u); }},
      {"flat", [](GridWorld& g) { g.cubes[12]->get<engine::MeshRenderer>()->lit = false; },
       [](GridWorld& g) { EXPECT_EQ(g.flags(2, 2) & platform::kCellCubeLit, 0u); }},
      {"relabelled", [](GridWorld& g) { g.cubes[12]->child(0)->get<engine::Label3D>()->text = "关卡"; },
       [](GridWorld& g) { EXPECT_TRUE(g.slots.shows(int(g.cell(2, 2)[3] & 0xffff), "关卡", 0.5f)); }},
      {"label recoloured", [](GridWorld& g) { g.cubes[12]->child(0)->get<engine::Label3D>()->color = {0, 0, 0, 0.5f}; },
       [](GridWorld& g) { EXPECT_EQ(g.cell(2, 2)[2] >> 24, 128u); }},
      {"made see-through",
       [](GridWorld& g) { g.cubes[12]->get<engine::MeshRenderer>()->color.a = 0.5f; },
       [](GridWorld& g) {
         EXPECT_EQ(g.flags(2, 2), 0u);
         EXPECT_TRUE(g.left(*g.cubes[12]));
         EXPECT_TRUE(g.left(*g.cubes[12]->child(0))) << "its label with it";
       }},
      {"turned into a sphere",
       [](GridWorld& g) { g.cubes[12]->get<engine::MeshRenderer>()->mesh = engine::MeshKind::sphere; },
       [](GridWorld& g) { EXPECT_TRUE(g.left(*g.cubes[12])); }},
      {"hidden", [](GridWorld& g) { g.cubes[12]->set_active(false); },
       [](GridWorld& g) {
         EXPECT_EQ(g.flags(2, 2), 0u);
         EXPECT_FALSE(g.left(*g.cubes[12]));
       }},
      {"renderer disabled", [](GridWorld& g) { g.cubes[12]->get<engine::MeshRenderer>()->set_enabled(false); },
       [](GridWorld& g) {
         EXPECT_EQ(g.flags(2, 2), 0u);
         EXPECT_FALSE(g.left(*g.cubes[12]));
         EXPECT_TRUE(g.left(*g.cubes[12]->child(0))) << "its label, still shown, is instanced";
       }},
      {"destroyed",
       [](GridWorld& g) {
         g.world.destroy(*g.cubes[12]);
         g.world.step(0.02f);
       },
       [](GridWorld& g) { EXPECT_EQ(g.flags(2, 2), 0u); }},
      {"lifted off the grid", [](GridWorld& g) { g.cubes[12]->set_local_position({2, 0.5f, 2}); },
       [](GridWorld& g) {
         EXPECT_EQ(g.flags(2, 2), 0u);
         EXPECT_TRUE(g.left(*g.cubes[12]));
         EXPECT_TRUE(g.left(*g.cubes[12]->child(0)));
       }},
      {"label moved off its face", [](GridWorld& g) { g.cubes[12]->child(0)->set_local_position({0, 0.9f, 0.3f}); },
       [](GridWorld& g) {
         EXPECT_EQ(g.flags(2, 2) & platform::kCellLabel, 0u);
         EXPECT_TRUE(g.left(*g.cubes[12]->child(0)));
       }},
      {"gem placed on it", [](GridWorld& g) { g.gem_on(*g.cubes[12]); },
       [](GridWorld& g) { EXPECT_NE(g.flags(2, 2) & platform::kCellGem, 0u); }},
      {"moved to the hole in the next row", [](GridWorld& g) { g.cubes[12]->set_local_position({2, 0, 3}); },
       [](GridWorld& g) {
         EXPECT_EQ(g.flags(2, 2), 0u);
         EXPECT_EQ(g.flags(2, 3), platform::kCellCube | platform::kCellCubeLit | platform::kCellLabel);
         EXPECT_FALSE(g.left(*g.cubes[12]));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh g;
    g.build(5, 5);
    g.world.destroy(*g.cubes[17]);  // cell (2, 3)
    g.world.step(0.02f);
    g.gem_on(*g.cubes[0]);  // the gems' form is the grid's from the first
    g.gather();
    g.gather();  // a still frame
    g.cells.take_dirty();
    const uint64_t form = g.cells.form_version();
    c.change(g);
    g.gather();
    c.check(g);
    EXPECT_EQ(g.cells.form_version(), form) << "the grid keeps its form";
    auto [first, last] = g.cells.take_dirty();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, std::string(c.name).starts_with("moved") ? 4 : 3);
    g.gather();
    EXPECT_EQ(g.cells.take_dirty().first, 0) << "a still frame uploads nothing";
  }
}

TEST_F(GridWorld, TheNextLevelIsPlacedInItsFirstFrame) {
  build(10, 10);
  gather();
  EXPECT_EQ(cells.form().columns, 10);
  // The cubes and labels are children of the grid object, so the old level goes as a whole.
  world.destroy(*grid);
  world.step(0.02f);
  build(7, 3, 1.25f, {4, 0, -9});
  // A single gather has to be enough. Size, spacing and origin all differ from the last level, so
  // a form left over from it would fail the checks.
  gather();
  ASSERT_TRUE(cells.active());
  EXPECT_EQ(cells.form().columns, 7);
  EXPECT_EQ(cells.form().rows, 3);
  EXPECT_NEAR(cells.form().pitch.x, 1.25f, 1e-5f);
  EXPECT_EQ(cells.cubes(), 21);
  EXPECT_EQ(cells.grid_labels(), 21);
  // Empty lists mean that no part of the new level had to be instanced while the cells caught up.
  EXPECT_TRUE(meshes.empty());
  EXPECT_TRUE(labels.empty());
}

// The same cells, drawn where the grid object is: moved or scaled, the surface follows; turned,
// its cubes are no longer squares of the x-z plane and are instanced.
TEST_F(GridWorld, TheGridFollowsItsObject) {
  build(6, 6, 1, {1, 0, 1});
  gather();
  const uint64_t form = cells.form_version();
  grid->set_local_position({-5, 0, 3});
  gather();
  ASSERT_TRUE(cells.active());
  EXPECT_NE(cells.form_version(), form);
  EXPECT_NEAR(cells.form().origin.x, -5, 1e-5f);
  EXPECT_NEAR(cells.form().origin.z, 3, 1e-5f);
  grid->set_local_scale({2, 1, 2});
  gather();
  ASSERT_TRUE(cells.active());
  EXPECT_NEAR(cells.form().pitch.x, 2, 1e-5f);
  EXPECT_NEAR(cells.form().cube_scale.x, 1.88f, 1e-5f);
  EXPECT_EQ(cells.cubes(), 36);
  grid->set_local_rotation(Quat::axis_angle({0, 1, 0}, 20));
  gather();
  EXPECT_FALSE(cells.active());
  EXPECT_EQ(meshes.size(), 36u);
  EXPECT_EQ(labels.size(), 36u);
}

// Only what stands on a grid's cells is drawn as a grid: cubes under an object with no grid,
// too few cubes, cubes scattered off the cells, and a second grid are instanced.
TEST_F(GridWorld, CubesOfNoGridOrTooFewAreAllInstanced) {
  build(3, 3);  // nine: fewer than the sixteen this grid asks for
  gather();
  EXPECT_FALSE(cells.active());
  EXPECT_EQ(meshes.size(), 9u);
  EXPECT_EQ(labels.size(), 9u);
  for (int i = 0; i < 30; ++i)  // scattered, overlapping
    mesh(engine::MeshKind::cube, {float(i) * 0.37f + 0.1f, 0, float(i * i % 7) * 0.41f + 0.1f}, {1, 1, 1, 1}, grid);
  gather();
  EXPECT_FALSE(cells.active());
  EXPECT_EQ(meshes.size(), 39u);

  world.destroy(*grid);
  world.step(0.02f);
  build(5, 5, 1, {}, false);  // a picture's cubes, but nothing says they are a grid
  gather();
  EXPECT_FALSE(cells.active());
  EXPECT_EQ(meshes.size(), 25u);

  world.destroy(*grid);
  world.step(0.02f);
  build(5, 5);
  auto* first = grid;
  build(4, 4, 1, {10, 0, 0});
  gather();
  ASSERT_TRUE(cells.active());
  EXPECT_EQ(cells.cubes(), 25) << "the first grid is the surface";
  EXPECT_EQ(meshes.size(), 16u) << "the second is instanced";
  world.destroy(*first);
  world.step(0.02f);
  gather();
  EXPECT_EQ(cells.cubes(), 16) << "until the first goes";
}

TEST_F(GridWorld, AGridNamedAfterItsCubesOrChangedLaterIndexesThemAgain) {
  build(5, 5, 1, {}, false);
  gather();
  EXPECT_FALSE(cells.active());
  auto& g = grid->add<engine::Grid>([](engine::Grid& l) {
    l.columns = 5;
    l.rows = 5;
  });
  gather();
  ASSERT_TRUE(cells.active());
  EXPECT_EQ(cells.cubes(), 25);
  g.origin = {1, 0, 0};  // the first column now stands off the grid
  g.columns = 4;
  gather();
  ASSERT_TRUE(cells.active());
  EXPECT_EQ(cells.cubes(), 20);
  EXPECT_EQ(meshes.size(), 5u);
  g.pitch = {0, 1};  // no cells at all
  gather();
  EXPECT_FALSE(cells.active());
  EXPECT_EQ(meshes.size(), 25u);
}

// One GridCells, worlds in turn (each freed before the next is made), built alike or not: each
// frame reads the world at hand, never what the last one freed or how it was laid out.
TEST(GridCellsWorlds, OneGridCellsDrawsWorldsInTurn) {
  struct Turn {
    int side;
    Color colour;
    uint32_t bytes;
  };
  GridCells shared{{.min_cubes = 16}};
  for (const Turn& t : {Turn{5, {1, 0, 0, 1}, 255u}, Turn{5, {0, 1, 0, 1}, 255u << 8}, Turn{4, {0, 0, 1, 1}, 255u << 16},
                        Turn{6, {1, 1, 0, 1}, 255u | 255u << 8}}) {
    SCOPED_TRACE(t.side);
    Fresh g;
    g.build(t.side, t.side);
    g.cubes[size_t(t.side + 2)]->get<engine::MeshRenderer>()->color = t.colour;  // cell (2, 1)
    g.cells = std::move(shared);
    g.gather();
    g.gather();
    ASSERT_TRUE(g.cells.active());
    EXPECT_EQ(g.cells.cubes(), t.side * t.side);
    EXPECT_EQ(g.cells.form().columns, t.side);
    EXPECT_EQ(g.cell(2, 1)[0] & 0xffffffu, t.bytes);
    shared = std::move(g.cells);
  }
}

TEST_F(GridWorld, NonFiniteValuesNeitherCrashNorJoinTheGrid) {
  build(5, 5);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // A cube with an unusable position or scale can't be matched to a cell, so this one and the next
  // are expected in the instanced list.
  cubes[3]->set_local_position({nan, 0, 0});
  cubes[4]->set_local_scale({inf, 1, 1});
  // The place of this cube is sound, so it stays in its cell, and only the colour has to be
  // replaced by something drawable.
  cubes[5]->get<engine::MeshRenderer>()->color = {nan, nan, nan, 1};
  cubes[5]->get<engine::MeshRenderer>()->highlight = nan;
  cubes[6]->child(0)->get<engine::Label3D>()->size = inf;
  cubes[7]->child(0)->get<engine::Label3D>()->size = nan;
  gem_on(*cubes[8]).set_local_scale({nan, 0.5f, 0.82f});
  gather();
  // The second gather meets the same values with the form already in place, a different state from
  // the first frame.
  gather();
  ASSERT_TRUE(cells.active());
  EXPECT_TRUE(left(*cubes[3]));
  EXPECT_TRUE(left(*cubes[4]));
  EXPECT_FALSE(left(*cubes[5])) << "a colour it can't read is drawn black, in its cell";
  // Cube 5 in rows of five is cell (0, 1); its three NaN channels come out as zero bytes.
  EXPECT_EQ(cell(0, 1)[0] & 0xffffffu, 0u);
  EXPECT_TRUE(left(*cubes[6]->child(0))) << "no layer for a label of no size";
  // 25 less the cubes with the NaN position and the infinite scale.
  EXPECT_EQ(cells.cubes(), 23);
}

}  // namespace
