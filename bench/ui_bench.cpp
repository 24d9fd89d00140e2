// The UI at rest: the game's level panel with its 17 cards, nothing moving. Measures the CPU time
// of a frame of the UI model (the world's step, whose pointer dispatch hit-tests the model, and
// the model the UI pass draws from) and of a whole drawn frame offscreen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/offscreen.h"
#include "engine/testing/memory_resources.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/recording_interstitial.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/sdl/asset_paths.h"
#include "scenes/scene_options.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

struct LevelPanel {
  fs::path dir = fs::temp_directory_path() / ("cp_ui_bench_" + std::to_string(::getpid()));
  std::shared_ptr<engine::MemoryResources> resources = std::make_shared<engine::MemoryResources>();
  std::unique_ptr<engine::World> world;

  LevelPanel() {
    fs::create_directories(dir / "levels");
    for (int i = 1; i <= 17; ++i) {
      auto file = dir / "levels" / ("level" + std::to_string(100 + i) + ".png");
      std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n";
      auto t = engine::Texture::solid("level", 24, 24, {0, 0, 0, 0});
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
          if ((x - 12) * (x - 12) + (y - 12) * (y - 12) < 100) t->set_pixel(x, y, {(i % 5) / 4.0f, 0.5f, 0.3f, 1});
      resources->textures[file.string()] = t;
    }
    resources->streaming = (dir / "streaming").string();
    resources->font = std::make_shared<engine::Font>(engine::Font{"cjk", platform::find_cjk_font()});
    world = std::make_unique<engine::World>(engine::Services{
        .settings = std::make_shared<engine::MemorySettings>(),
        .audio = std::make_shared<engine::RecordingAudio>(),
        .resources = resources,
        .interstitial = std::make_shared<engine::RecordingInterstitial>()});
    world->screen().width = 1280;
    world->screen().height = 720;
    scenes::SceneOptions options;
    options.levels_dir = (dir / "levels").string();
    scenes::build_game_scene(*world, options);
    // Past the logo cover and the first layout.
    for (int i = 0; i < 240; ++i) world->step(1.0f / 60);
    world->input().move({640, 300});  // the pointer rests over the panel
  }
  ~LevelPanel() { fs::remove_all(dir); }
};

void BM_StillLevelPanelModel(benchmark::State& state) {
  LevelPanel panel;
  auto& w = *panel.world;
  size_t entries = 0;
  for (auto _ : state) {
    w.step(1.0f / 60);
    entries = w.ui().entries(w).size();
  }
  state.counters["ui_objects"] = double(entries);
  state.counters["rebuilds"] = double(w.ui().rebuilds());
}
BENCHMARK(BM_StillLevelPanelModel)->Unit(benchmark::kMicrosecond);

void BM_StillLevelPanelFrame(benchmark::State& state) {
  benchtools::Offscreen offscreen;
  if (!offscreen.ready(state)) return;
  auto& renderer = offscreen.renderer;
  LevelPanel panel;
  auto& w = *panel.world;
  renderer->draw(w);
  renderer->finish();
  for (auto _ : state) {
    w.step(1.0f / 60);
    renderer->draw(w);
    renderer->finish();
  }
  state.counters["draw_calls"] = renderer->draw_calls();
}
BENCHMARK(BM_StillLevelPanelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
