// Ray casts into a 128 x 128 grid of unit cubes (the size of the largest level), and the cost of
// indexing that many colliders in one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"

namespace {

using engine::BoxCollider;
using engine::Quat;
using engine::Vec3;
using engine::World;

constexpr int kSide = 128;

struct Grid {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::vector<BoxCollider*> colliders;
  Grid() {
    auto& root = world->create("grid");
    colliders.reserve(kSide * kSide);
    for (int x = 0; x < kSide; ++x)
      for (int z = 0; z < kSide; ++z)
        colliders.push_back(
            &world->create("cube", {.parent = &root, .position = {float(x), 0, float(z)}}).add<BoxCollider>());
    world->create("ground", {.position = {64, -1, 64}}).set_local_scale({1000, 0.1f, 1000});
    world->find("ground")->add<BoxCollider>();
    world->physics().raycast({0, 1, 0}, {0, -1, 0});  // settle the index
  }
};

void BM_DownwardRay(benchmark::State& state) {
  Grid g;
  int i = 0, hits = 0;
  for (auto _ : state) {
    Vec3 at{float(i % kSide) + 0.3f, 1, float((i * 7) % kSide) - 0.2f};
    auto h = g.world->physics().raycast(at, {0, -1, 0});
    hits += h.has_value();
    benchmark::DoNotOptimize(h);
    ++i;
  }
  if (hits != i) state.SkipWithError("a downward ray missed its cube");
}
BENCHMARK(BM_DownwardRay);

void BM_SlantedCameraRay(benchmark::State& state) {
  Grid g;
  auto& cam_obj = g.world->create("cam", {.position = {64, 60, -20}, .rotation = Quat::axis_angle({1, 0, 0}, 55)});
  auto& cam = cam_obj.add<engine::Camera>();
  int i = 0, hits = 0;
  for (auto _ : state) {
    engine::Vec2 screen{float(200 + (i * 37) % 880), float(100 + (i * 53) % 520)};
    auto ray = cam.screen_point_to_ray(screen);
    auto h = g.world->physics().raycast(ray.origin, ray.direction);
    hits += h.has_value();
    benchmark::DoNotOptimize(h);
    ++i;
  }
  state.counters["hit_rate"] = double(hits) / double(i);
}
BENCHMARK(BM_SlantedCameraRay);

// Index upkeep alone: every collider leaves and re-enters the index, then one ray settles it.
void BM_IndexRebuild16k(benchmark::State& state) {
  Grid g;
  auto& physics = g.world->physics();
  for (auto _ : state) {
    for (BoxCollider* c : g.colliders) physics.remove(*c);
    for (BoxCollider* c : g.colliders) physics.add(*c);
    benchmark::DoNotOptimize(physics.raycast({5, 1, 5}, {0, -1, 0}));
  }
}
BENCHMARK(BM_IndexRebuild16k)->Unit(benchmark::kMillisecond);

// The whole grid build as a level start does it: objects, colliders, then the first ray.
void BM_BuildGridAndFirstRay(benchmark::State& state) {
  for (auto _ : state) {
    Grid g;
    benchmark::DoNotOptimize(g.world->physics().raycast({5, 1, 5}, {0, -1, 0}));
  }
}
BENCHMARK(BM_BuildGridAndFirstRay)->Unit(benchmark::kMillisecond);

// Moving every cube once (a grid shifted in one frame) and the next ray.
void BM_MoveAll16k(benchmark::State& state) {
  Grid g;
  auto& root = *g.world->find("grid");
  float y = 0;
  for (auto _ : state) {
    y = y == 0 ? 0.25f : 0;
    root.set_position({0, y, 0});
    benchmark::DoNotOptimize(g.world->physics().raycast({5, 2, 5}, {0, -1, 0}));
  }
}
BENCHMARK(BM_MoveAll16k)->Unit(benchmark::kMillisecond);

}  // namespace
