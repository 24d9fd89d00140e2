// The colouring game at its largest: a generated 128 x 128 picture of 40 colours (16,384 cubes
// with labels and colliders). Measures the grid build (one frame), the CPU time of frames while
// the autoplayer paints (rendering off; mean and 99th percentile), and peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "drive/autoplay_driver.h"
#include "drive/script_driver.h"
#include "engine/testing/memory_resources.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/recording_interstitial.h"
#include "engine/world.h"
#include "scenes/scene_options.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

std::shared_ptr<engine::Texture> big_picture() {
  constexpr int kSide = 128, kColours = 40;
  auto t = engine::Texture::solid("big", kSide, kSide, {0, 0, 0, 0});
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Blocks of 8 x 8 pixels share a base index and the last term varies it by up to 2 inside
      // the block. Pixel (10, 1) gives 1 + 0 + 10 % 3 = 2, and (17, 9) gives 2 + 7 + 0 = 9.
      int k = (x / 8 + (y / 8) * 7 + (x * y) % 3) % kColours;
      // Red alone differs for each k, so the 40 indices stay 40 distinct colours. For k = 10 the
      // colour is 0.25, 0.75, 0.75.
      t->set_pixel(x, y, {k / 40.0f, 1 - k / 40.0f, (k * 7 % 40) / 40.0f, 1});
    }
  return t;
}

struct BigLevel {
  // The process id keeps two benchmark runs at the same time out of each other's folder, which the
  // destructor deletes.
  fs::path dir = fs::temp_directory_path() / ("cp_bench_" + std::to_string(::getpid()));
  std::shared_ptr<engine::MemoryResources> resources = std::make_shared<engine::MemoryResources>();
  std::unique_ptr<engine::World> world;

  BigLevel() {
    fs::create_directories(dir / "levels");
    auto file = dir / "levels" / "big.png";
    // The file on disk holds just the PNG signature. The pixels come from the texture registered
    // below under the same path, so the two paths must stay equal. The temporary stream closes at
    // the end of this statement, before the scene is built.
    std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    resources->textures[file.string()] = big_picture();
    resources->streaming = (dir / "streaming").string();
    world = std::make_unique<engine::World>(engine::Services{
        .settings = std::make_shared<engine::MemorySettings>(),
        .audio = std::make_shared<engine::RecordingAudio>(),
        .resources = resources,
        .interstitial = std::make_shared<engine::RecordingInterstitial>()});
    scenes::SceneOptions options;
    options.levels_dir = (dir / "levels").string();
    scenes::build_game_scene(*world, options);
    for (int i = 0; i < 3; ++i) world->step(1.0f / 60);
  }
  ~BigLevel() { fs::remove_all(dir); }
};

double peak_rss_mib() {
  // Linux reports ru_maxrss in KiB, so 524,288 becomes 512 MiB. It is the peak of the whole
  // process so far, including benchmarks that ran earlier in it.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

void BM_GridBuild128(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BigLevel level;
    drive::press_level_button(*level.world, 1);
    level.world->step(1.0f / 60);  // the press frame: the builder is copied
    state.ResumeTiming();
    level.world->step(1.0f / 60);  // the builder's first frame: the whole grid
    state.PauseTiming();
    // The count is taken with the clock paused, so the tag lookup adds nothing to the build time.
    if (level.world->find_all_with_tag("box").size() != 128u * 128u) state.SkipWithError("grid incomplete");
    state.ResumeTiming();
  }
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_GridBuild128)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AutoplayFrame128(benchmark::State& state) {
  BigLevel level;
  auto& w = *level.world;
  drive::AutoplayDriver autoplay;
  drive::FrameContext frame;
  // Up to the first painted cubes: past the loading cover and the build.
  while (w.find_all_with_tag("mygem").size() < 5 && w.time().real_time < 30) {
    // The driver reads its time from the frame context, so this must be refreshed before each
    // before_frame(). The loop also stops at 30 s of world time, so an autoplayer that never
    // paints cannot hang the benchmark.
    frame.real_time = w.time().real_time;
    autoplay.before_frame(w, frame);
    w.step(1.0f / 60);
  }
  std::vector<double> ms;
  for (auto _ : state) {
    frame.real_time = w.time().real_time;
    // The sample covers the autoplayer's decision as well as the world's step. Each frame is kept
    // separately because a percentile cannot be had from the total time.
    auto t0 = std::chrono::steady_clock::now();
    autoplay.before_frame(w, frame);
    w.step(1.0f / 60);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  state.counters["mean_ms"] = ms.empty() ? 0 : sum / ms.size();
  // With 1200 sorted samples the index is 1188, which leaves 11 slower frames above it.
  state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
  state.counters["gems"] = double(w.find_all_with_tag("mygem").size());
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_AutoplayFrame128)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace
