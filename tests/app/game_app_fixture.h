#pragma once
// The assembled game scene on engine doubles, with a private folder of level pictures held in
// memory (the files exist so the catalogue lists them; the double answers their paths).
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "drive/autoplay_driver.h"
#include "drive/driver.h"
#include "drive/script_driver.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/testing/memory_paintings.h"
#include "engine/testing/memory_resources.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/recording_host.h"
#include "engine/testing/recording_interstitial.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/boxgrid.h"
#include "platform/sdl/sdl_resources.h"
#include "scenes/scene_options.h"
#include "scenes/scenes.h"

namespace apptest {

inline std::filesystem::path temp_folder(const std::string& tag) {
  static int serial = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("cp_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "levels");
  return dir;
}

struct GameScene {
  std::filesystem::path dir;
  std::shared_ptr<engine::MemorySettings> settings = std::make_shared<engine::MemorySettings>();
  std::shared_ptr<engine::MemoryPaintings> paintings = std::make_shared<engine::MemoryPaintings>();
  std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();
  std::shared_ptr<engine::RecordingInterstitial> interstitial = std::make_shared<engine::RecordingInterstitial>();
  std::shared_ptr<engine::MemoryResources> resources = std::make_shared<engine::MemoryResources>();
  std::shared_ptr<engine::RecordingHost> host = std::make_shared<engine::RecordingHost>();  // answers nothing
  std::unique_ptr<engine::World> world;
  scenes::SceneOptions options;
  bool committed_assets = false;  // decode the repo's assets/ with the platform's reader instead
  std::function<void(engine::World&)> before_build;  // e.g. services that need the world
  std::function<void(engine::World&, const scenes::SceneOptions&)> builder = scenes::build_game_scene;  // another scene

  explicit GameScene(const std::string& tag) : dir(temp_folder(tag)) {
    resources->streaming = (dir / "streaming").string();
    options.levels_dir = (dir / "levels").string();
  }
  ~GameScene() { std::filesystem::remove_all(dir); }

  // A level file whose picture the resources double answers; null `picture` = unreadable.
  void add_level(const std::string& file, std::shared_ptr<engine::Texture> picture) {
    auto path = std::filesystem::path(options.levels_dir) / file;
    std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    if (picture) resources->textures[path.string()] = picture;
  }

  engine::World& build() {
    world = std::make_unique<engine::World>(engine::Services{
        .settings = settings, .paintings = paintings, .host = host, .audio = audio, .resources = resources,
        .interstitial = interstitial});
    if (committed_assets)
      world->set_services(engine::Services{.resources = std::make_shared<platform::SdlResources>(
                                               world->log(), platform::ResourcesConfig{.assets_root = "assets", .font_path = ""})});
    if (before_build) before_build(*world);
    builder(*world, options);
    return *world;
  }

  // Builds the scene and runs until the loading cover has gone.
  engine::World& start(double settle = 2.5) {
    build();
    run(settle);
    return *world;
  }
  // Presses level `n`'s button and lets the level build; false when there is no such level.
  bool open_level(int n, double settle = 0.1) {
    bool pressed = drive::press_level_button(*world, n);
    run(settle);
    return pressed;
  }

  // Runs frames of `dt` for `seconds` of real time, drivers first, as the runner does.
  void run(double seconds, drive::Driver* driver = nullptr, float dt = 1.0f / 60) {
    drive::FrameContext frame;
    double end = world->time().real_time + seconds;
    while (world->time().real_time < end - 1e-9) {
      frame.real_time = world->time().real_time;
      if (driver) driver->before_frame(*world, frame);
      world->step(dt);
    }
  }
};

// Paints as the pen does (the cube marked, its gem placed on it; without the paint step's
// waits) up to `most` unpainted cubes labelled `label` (any label when empty; all when `most` is
// negative), `keep` left out. How many it painted.
inline int paint_cubes(engine::World& w, const std::string& label, int most = -1, const engine::SceneObject* keep = nullptr) {
  auto* pen = w.find_first<game::PenController>();
  int painted = 0;
  for (const auto& ref : w.find_all_with_tag("box")) {
    if (most >= 0 && painted >= most) break;
    auto* cube = ref.get();
    auto* box = cube ? cube->get<game::boxgrid>() : nullptr;
    if (!box || box->vide || cube == keep) continue;
    if (!label.empty() && cube->child(0)->get<engine::Label3D>()->text != label) continue;
    box->vide = true;
    w.instantiate(*pen->gem, {.parent = cube->parent(), .position = cube->position() + engine::Vec3{0, 0.7f, 0}});
    ++painted;
  }
  return painted;
}

}  // namespace apptest
