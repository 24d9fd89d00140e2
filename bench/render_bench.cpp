// Offscreen frames on Mesa at 1280 x 720: an N x N grid of labelled cubes with gems and a UI on
// top. Reports frame time and draw calls per frame; the draw calls must not grow with N.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/grid.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/testing/memory_resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "bench/offscreen.h"
#include "platform/sdl/asset_paths.h"
#include "platform/sdl/grid_cells.h"

namespace {

std::unique_ptr<engine::World> make_world() {
  auto resources = std::make_shared<engine::MemoryResources>();
  resources->font = std::make_shared<engine::Font>(engine::Font{"cjk", platform::find_cjk_font()});
  engine::Services services;
  services.resources = resources;
  auto world = std::make_unique<engine::World>(services);
  world->screen().width = 1280;
  world->screen().height = 720;
  return world;
}

void build_grid(engine::World& world, int n) {
  const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "关卡"};
  float half = float(n) * 0.5f;
  auto& cam = world.create("camera", {.position = {0, half * 1.6f, -half * 1.1f}, .rotation = engine::Quat::euler({55, 0, 0})});
  cam.add<engine::Camera>();
  // As a level builds it: the cubes under one object carrying their grid.
  auto& grid = world.create("grid");
  grid.add<engine::Grid>([&](engine::Grid& g) {
    g.origin = {-half, 0, -half};
    g.columns = g.rows = n;
  });
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      auto& cube = world.create("cube", {.parent = &grid, .position = {float(x) - half, 0, float(z) - half}});
      cube.add<engine::MeshRenderer>([&](engine::MeshRenderer& m) { m.color = {0.5f + 0.5f * float(x % 2), 0.7f, 0.8f, 1}; });
      auto& label = world.create("label", {.parent = &cube, .position = {0, 0.502f, 0}, .rotation = engine::Quat::euler({90, 0, 0})});
      label.add<engine::Label3D>([&](engine::Label3D& l) { l.text = labels[(x + z) % 10]; });
      if ((x + z) % 3 == 0) {
        auto& gem = world.create("gem", {.parent = &cube, .position = {0, 0.8f, 0}});
        gem.add<engine::MeshRenderer>([](engine::MeshRenderer& m) { m.mesh = engine::MeshKind::gem; });
      }
    }
  auto& canvas = world.create("canvas");
  canvas.add<engine::RectElement>([](engine::RectElement& r) {
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.size = {0, 0};
  });
  canvas.add<engine::Canvas>();
  for (int i = 0; i < 12; ++i) {
    auto& b = world.create("button", {.parent = &canvas, .position = {float(i) * 100 - 550, -300, 0}});
    b.add<engine::RectElement>([](engine::RectElement& r) { r.size = {90, 90}; });
    b.add<engine::Image>([&](engine::Image& img) { img.color = {0.3f, 0.5f + 0.04f * float(i), 0.7f, 1}; });
    b.add<engine::Button>();
    auto& t = world.create("text", {.parent = &b});
    t.add<engine::RectElement>([](engine::RectElement& r) {
      r.anchor_min = {0, 0};
      r.anchor_max = {1, 1};
      r.size = {0, 0};
    });
    t.add<engine::Text>([&](engine::Text& tx) { tx.text = std::to_string(i + 1); });
  }
}

void render_grid(benchmark::State& state, platform::RendererOptions options, const char* shot_name) {
  benchtools::Offscreen offscreen(options);
  if (!offscreen.ready(state)) return;
  auto& renderer = offscreen.renderer;
  auto world = make_world();
  build_grid(*world, int(state.range(0)));
  world->step(1.0f / 60);
  renderer->draw(*world);  // glyphs and shaders warm
  renderer->finish();
  // CUBEPAINT_BENCH_SHOT=folder keeps a picture of each grid size, to look at what was timed.
  if (const char* shots = std::getenv("CUBEPAINT_BENCH_SHOT"))
    renderer->save_png(std::string(shots) + "/" + shot_name + "_" + std::to_string(state.range(0)) + ".png");
  for (auto _ : state) {
    world->step(1.0f / 60);
    renderer->draw(*world);
    renderer->finish();
  }
  state.counters["cubes"] = double(state.range(0) * state.range(0));
  state.counters["draw_calls"] = renderer->draw_calls();
  state.counters["triangles"] = renderer->stats().scene.triangles;
}

void BM_RenderLabelledGrid(benchmark::State& state) { render_grid(state, {}, "grid"); }
BENCHMARK(BM_RenderLabelledGrid)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same frame with every cube, gem and label instanced: what the grid surface saves.
void BM_RenderLabelledGridInstanced(benchmark::State& state) { render_grid(state, {.grid = false}, "instanced"); }
BENCHMARK(BM_RenderLabelledGridInstanced)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Where drawing the cubes as a grid starts to pay (GridCells::kDefaultMinCubes): the frame at a
// few sizes around it, as a grid whatever its size (second argument 1) and instanced (0).
void BM_GridOrInstanced(benchmark::State& state) {
  const bool grid = state.range(1) != 0;
  render_grid(state, grid ? platform::RendererOptions{.grid_min_cubes = 1} : platform::RendererOptions{.grid = false},
              grid ? "forced_grid" : "forced_instanced");
}
BENCHMARK(BM_GridOrInstanced)
    ->ArgsProduct({{12, 16, 24, 32, 48}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The grid's share of a frame's CPU time: writing 16,384 cells from their cubes, labels and gems.
class FixedSlots : public platform::LabelSlots {
 public:
  int layer_of(const std::string& text, float) override { return int(std::hash<std::string>()(text) % 16); }
  bool shows(int layer, const std::string& text, float size) const override {
    return layer == const_cast<FixedSlots*>(this)->layer_of(text, size);
  }
  engine::Rect ink(int) const override { return {-0.1f, -0.1f, 0.2f, 0.2f}; }
};

// Gathers the cells of an N x N grid frame after frame; with `change`, something in the world is
// shown or hidden before each (a gem placed, a panel opened): what the grid worked out from the
// scene is worked out again.
void gather_grid(benchmark::State& state, bool change) {
  auto world = make_world();
  build_grid(*world, int(state.range(0)));
  auto& toggled = world->create("toggled");
  world->step(1.0f / 60);
  platform::GridCells cells;
  FixedSlots slots;
  std::vector<const engine::MeshRenderer*> meshes;
  std::vector<const engine::Label3D*> labels;
  for (auto _ : state) {
    if (change) toggled.set_active(!toggled.active_self());
    meshes.clear();
    labels.clear();
    cells.gather(*world, slots, meshes, labels);
    cells.take_dirty();
  }
  state.counters["grid_cubes"] = cells.cubes();
  state.counters["left"] = double(meshes.size() + labels.size());
}

void BM_GatherGridCells(benchmark::State& state) { gather_grid(state, false); }
BENCHMARK(BM_GatherGridCells)->Arg(128)->Unit(benchmark::kMillisecond);
void BM_GatherGridCellsAfterAChange(benchmark::State& state) { gather_grid(state, true); }
BENCHMARK(BM_GatherGridCellsAfterAChange)->Arg(128)->Unit(benchmark::kMillisecond);

// From nothing to the first finished frame: window, GL context, renderer, scene, first draw.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    benchtools::Offscreen offscreen;
    if (!offscreen.ready(state)) return;
    auto& renderer = offscreen.renderer;
    auto world = make_world();
    build_grid(*world, 32);
    world->step(1.0f / 60);
    renderer->draw(*world);
    renderer->finish();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
