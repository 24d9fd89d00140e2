#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/grid.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/colors.h"
#include "game_fixture.h"

namespace {

using namespace gametest;

TEST(Spawner, ThreeByTwoPictureGivesPaletteInOrderOfFirstAppearance) {
  Game g;
  // bottom row A A B, top row B C A
  g.build({picture({{B, C, A}, {A, A, B}})});
  g.step();
  g.start_level(1);
  auto* s = g.spawner();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Listclr.size(), 3u);
  EXPECT_EQ(s->Listclr[0], A);
  EXPECT_EQ(s->Listclr[1], B);
  EXPECT_EQ(s->Listclr[2], C);
  auto cubes = g.cubes();
  ASSERT_EQ(cubes.size(), 6u);
  // (x, z) -> label, with x = col - 1 and z = row - 1
  struct Expect {
    float x, z;
    const char* label;
  } want[] = {{-1, -1, "1"}, {0, -1, "1"}, {1, -1, "2"}, {-1, 0, "2"}, {0, 0, "3"}, {1, 0, "1"}};
  for (const auto& e : want) {
    auto it = std::find_if(cubes.begin(), cubes.end(), [&](auto* c) {
      return c->position().x == e.x && c->position().z == e.z;
    });
    ASSERT_NE(it, cubes.end()) << e.x << "," << e.z;
    EXPECT_EQ(Game::label(**it), e.label);
    EXPECT_EQ((*it)->position().y, 0);
  }
  EXPECT_TRUE(g.world.log().contains("3 // width "));
}

TEST(Spawner, HolesAndWidthsPlaceCubesAtTheirPixels) {
  struct Case {
    int width;
    std::vector<float> xs;
  } cases[] = {{4, {-2, -1, 0, 1}}, {5, {-2, -1, 0, 1, 2}}};
  for (const auto& c : cases) {
    Game g;
    std::vector<Color> row(c.width, A);
    row[1] = CLEAR;  // a hole
    g.build({picture({row})});
    g.step();
    g.start_level(1);
    std::vector<float> xs;
    for (auto* cube : g.cubes()) xs.push_back(cube->position().x);
    std::sort(xs.begin(), xs.end());
    auto want = c.xs;
    want.erase(want.begin() + 1);
    EXPECT_EQ(xs, want) << "width " << c.width;
  }
}

TEST(Spawner, ColourRuleMergesNearColoursAndSeparatesAlpha) {
  Color near_a{1, 4e-6f, 0, 1};  // squared distance 1.6e-11, under the threshold
  Color half_a{1, 0, 0, 0.5f};   // same rgb, another alpha
  Color far_a{1, 2e-5f, 0, 1};   // squared distance 4e-10, over it
  EXPECT_TRUE(game::colors_equal(A, near_a));
  EXPECT_FALSE(game::colors_equal(A, half_a));
  EXPECT_FALSE(game::colors_equal(A, far_a));
  // Pictures hold 8-bit channels, so in a picture the nearest distinct colour is 1/255 away.
  Color next_a{1, 1 / 255.0f, 0, 1};
  Game g;
  g.build({picture({{A, A, half_a, next_a}})});
  g.step();
  g.start_level(1);
  EXPECT_EQ(g.spawner()->Listclr.size(), 3u);
  std::vector<std::string> labels;
  for (auto* c : g.cubes()) labels.push_back(Game::label(*c));
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "1", "2", "3"}));
}

TEST(Spawner, ElevenColoursUseTheAlphaLabelsOnCubesAndButtons) {
  Game g;
  g.build({striped(11, 1, 11)});
  g.step();
  g.start_level(1);
  ASSERT_EQ(g.spawner()->Listclr.size(), 11u);
  ASSERT_EQ(g.palette->child_count(), 11u);
  std::vector<std::string> button_labels;
  for (size_t k = 0; k < 11; ++k) {
    auto* b = g.palette->child(k);
    button_labels.push_back(b->child(0)->get<engine::Text>()->text);
    EXPECT_EQ(b->get<engine::Image>()->color, g.spawner()->Listclr[k]);  // true colour
  }
  EXPECT_EQ(button_labels, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"}));
  int alpha_cubes = 0;
  for (auto* c : g.cubes()) alpha_cubes += Game::label(*c) == "A" || Game::label(*c) == "B";
  EXPECT_EQ(alpha_cubes, 2);
}

TEST(Labels, DigitsThenTheLabelListThenNumbersOnceItRunsOut) {
  const std::vector<std::string> alpha{"A", "B"};
  EXPECT_EQ(game::label_count(alpha), 11u);
  const std::pair<size_t, const char*> cases[] = {{0, "1"}, {8, "9"}, {9, "A"}, {10, "B"}, {11, "12"}, {12, "13"}};
  for (auto [k, label] : cases) EXPECT_EQ(game::label_of(k, alpha), label) << k;
  EXPECT_EQ(game::label_of(9, {}), "10");
}

// Past the label list, the cubes and the palette buttons still agree, and every label is another.
TEST(Spawner, WhenLabelsRunOutCubesAndButtonsAgree) {
  Game g;
  g.alpha = {"A", "B"};
  g.build({striped(13, 1, 13)});
  g.step();
  g.start_level(1);
  ASSERT_EQ(g.spawner()->Listclr.size(), 13u);
  ASSERT_EQ(g.palette->child_count(), 13u);
  std::vector<std::string> buttons, cubes(13);
  for (size_t k = 0; k < 13; ++k) buttons.push_back(g.palette->child(k)->child(0)->get<engine::Text>()->text);
  EXPECT_EQ(buttons, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "12", "13"}));
  for (auto* c : g.cubes()) {
    const std::string& label = Game::label(*c);
    auto at = std::find(buttons.begin(), buttons.end(), label);
    ASSERT_NE(at, buttons.end()) << label;
    cubes[size_t(at - buttons.begin())] = label;
  }
  EXPECT_EQ(cubes, buttons);  // every entry's label is on a cube
  EXPECT_TRUE(g.world.log().contains("palette of 13 colours has more entries than labels"));
}

TEST(Spawner, CubesShowHintColoursAndTheFirstColourIsActive) {
  Game g;
  g.build({picture({{C, A, B}, {A, B, C}})});
  g.step();
  g.pen->activeNumber = "7";
  g.pen->activeColor = C;
  g.start_level(1);
  auto* s = g.spawner();
  ASSERT_EQ(g.cubes().size(), 6u);
  // Each cube shows the hint colour of its own palette entry (label k + 1 is entry k).
  for (auto* c : g.cubes()) {
    size_t k = size_t(std::stoi(Game::label(*c)) - 1);
    EXPECT_EQ(c->get<engine::MeshRenderer>()->color, s->mycolorlist[k]) << Game::label(*c);
  }
  EXPECT_EQ(g.pen->activeNumber, "1");
  EXPECT_EQ(g.pen->activeColor, A);
  EXPECT_EQ(g.world.find_with_tag("pengem")->get<engine::MeshRenderer>()->color, A);
  EXPECT_EQ(g.gm->showActiveColor->color, A);
  EXPECT_EQ(g.gm->showActiveNumber->text, "1");
  EXPECT_FALSE(g.pen->winlvl);
}

TEST(Spawner, HintColourEqualToALaterEntryIsReplacedAgain) {
  Game g;
  g.build({picture({{A, B}})});
  g.step();
  // Hint of entry 0 equals entry 1 (B): an A cube turns B, then B's hint.
  auto* tmpl = g.gm->spaawner->get<game::Spawner>();
  tmpl->mycolorlist = {B, C};
  g.start_level(1);
  for (auto* c : g.cubes()) EXPECT_EQ(c->get<engine::MeshRenderer>()->color, C);
}

// The builder says where its cubes stand: a Grid on its own object, a cell per pixel, so the
// world indexes each cube (and its label, and the gem painted on it) by its pixel.
TEST(Spawner, TheBuilderSaysItsGridAndEachCubeStandsOnItsPixelsCell) {
  Game g;
  g.build({picture({{A, CLEAR, B, A}, {B, A, A, C}, {C, C, CLEAR, A}})});  // 4 x 3, top row first, two holes
  g.step();
  auto& tmpl = *g.gm->spaawner;
  tmpl.set_position({3, 0, -2});  // the builder stands off the origin; its cubes' places do not move
  tmpl.get<game::Spawner>()->spacing = 1.5f;
  tmpl.get<game::Spawner>()->zPos = 4;
  g.start_level(1);
  auto* s = g.spawner();
  ASSERT_NE(s, nullptr);
  auto* grid = s->object().get<engine::Grid>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->columns, 4);
  EXPECT_EQ(grid->rows, 3);
  EXPECT_FLOAT_EQ(grid->pitch.x, 1.5f);
  EXPECT_FLOAT_EQ(grid->pitch.y, 1.5f);
  const auto& index = g.world.grid_index();
  ASSERT_EQ(index.grids.size(), 1u);
  EXPECT_EQ(index.grids[0].grid, grid);
  int cubes = 0;
  for (auto* cube : g.cubes()) {
    // Pixel (x, y) stands at (x - 2, 0, y - 1) * 1.5 + (0, 0, 4) in the world.
    const int x = int(std::lround(cube->position().x / 1.5f)) + 2, y = int(std::lround((cube->position().z - 4) / 1.5f)) + 1;
    const engine::GridCell& cell = index.grids[0].cells.at(size_t(y * 4 + x));
    EXPECT_EQ(cell.cube, cube->get<engine::MeshRenderer>()) << x << "," << y;
    EXPECT_EQ(cell.label, cube->child(0)->get<engine::Label3D>());
    ++cubes;
  }
  EXPECT_EQ(cubes, 10);
  for (int hole : {0 * 4 + 2, 2 * 4 + 1}) EXPECT_EQ(index.grids[0].cells[size_t(hole)].cube, nullptr) << "a hole holds nothing";
  EXPECT_TRUE(index.other_meshes.size() + index.other_labels.size() > 0) << "the pen and the rest stand apart";
  // A painted cube's gem lands on the cube's cell.
  g.pen->gem->get<engine::MeshRenderer>()->mesh = engine::MeshKind::gem;
  g.paint_at(*g.cubes().front());
  ASSERT_EQ(g.world.find_all_with_tag("mygem").size(), 1u);
  auto* gem = g.world.find_with_tag("mygem")->get<engine::MeshRenderer>();
  const auto& cells = g.world.grid_index().grids[0].cells;
  EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const engine::GridCell& c) {
    return c.gem == gem && c.cube == g.cubes().front()->get<engine::MeshRenderer>();
  }));
}

}  // namespace
