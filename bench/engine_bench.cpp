// Engine core costs: copying a cube template into a 128 x 128 grid and sweeping it away again,
// an idle frame over 16,384 objects, and tag lookups over 16,384 active objects.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"

namespace {

constexpr int kSide = 128;

// The template is a cube with a label as its child, so one copy costs two objects: a full grid is
// 16,384 cubes with as many labels.
engine::SceneObject& cube_template(engine::World& w) {
  auto& t = w.create_template("cube");
  t.set_tag("box");
  t.add<engine::MeshRenderer>();
  t.add<engine::BoxCollider>();
  auto& label = w.create("label", {.parent = &t, .position = {0, 0.51f, 0}});
  label.add<engine::Label3D>([](engine::Label3D& l) { l.text = "1"; });
  return t;
}

// kSide x kSide copies of `cube` under `grid`.
void fill_grid(engine::World& w, const engine::SceneObject& cube, engine::SceneObject& grid) {
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      w.instantiate(cube, {.parent = &grid, .position = engine::Vec3{float(x), 0, float(z)}});
}

void BM_InstantiateCubeGrid(benchmark::State& state) {
  for (auto _ : state) {
    // Each iteration starts from a fresh world, so no grid is left from the one before; making the
    // world and the template stays out of the time.
    state.PauseTiming();
    auto w = std::make_unique<engine::World>();
    auto& t = cube_template(*w);
    auto& grid = w->create("grid");
    state.ResumeTiming();
    fill_grid(*w, t, grid);
    state.PauseTiming();
    // The world is torn down while the clock is paused, or its destruction would count as
    // instantiation.
    w.reset();
    state.ResumeTiming();
  }
  // Items are cubes, 16,384 an iteration; their labels are not counted.
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_InstantiateCubeGrid)->Unit(benchmark::kMillisecond);

// The end of a level: the whole grid destroyed and swept in one frame.
void BM_SweepCubeGrid(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<engine::World>();
    auto& t = cube_template(*w);
    auto& grid = w->create("grid");
    fill_grid(*w, t, grid);
    // The grid gets one untimed frame first, so the timed step does not include the objects' first
    // frame.
    w->step(0.016f);
    state.ResumeTiming();
    w->destroy(grid);
    w->step(0.016f);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_SweepCubeGrid)->Unit(benchmark::kMillisecond);

// The empty on_frame leaves just the engine's own cost of visiting each component.
struct Idle : engine::ComponentOf<Idle> {
  void on_frame() override {}
};

void BM_IdleFrame(benchmark::State& state) {
  engine::World w;
  for (int i = 0; i < kSide * kSide; ++i) w.create("idle").add<Idle>();
  w.step(0.016f);  // starts them
  for (auto _ : state) w.step(0.016f);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

struct TaggedScene {
  engine::World w;
  engine::SceneObject* last = nullptr;
  TaggedScene() {
    for (int i = 0; i < kSide * kSide; ++i) last = &w.create("cube", {.tag = "box"});
  }
};

void BM_TagLookupCached(benchmark::State& state) {
  TaggedScene s;
  // Nothing changes between these lookups, in contrast to the benchmark below.
  for (auto _ : state) benchmark::DoNotOptimize(s.w.find_all_with_tag("box").size());
}
BENCHMARK(BM_TagLookupCached);

void BM_TagLookupAfterChange(benchmark::State& state) {
  TaggedScene s;
  bool on = true;
  for (auto _ : state) {
    // The flag starts true, so the first pass switches the object off and the next switches it on.
    // Each lookup therefore follows a real change, not a repeated set to the same state.
    on = !on;
    s.last->set_active(on);
    benchmark::DoNotOptimize(s.w.find_all_with_tag("box").size());
  }
}
BENCHMARK(BM_TagLookupAfterChange)->Unit(benchmark::kMicrosecond);

}  // namespace
