#pragma once
// A world on engine doubles with the program's scenes registered, for the fuzz targets that
// run the assembled game: settings in memory, no sound card, no host, no window. The level
// pictures are held in memory; their files exist so the level catalogue lists them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/testing/memory_resources.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_audio.h"
#include "engine/testing/recording_interstitial.h"
#include "engine/world.h"
#include "scenes/scene_options.h"
#include "scenes/scenes.h"

namespace fuzzing {

// A folder of its own for this process, under /dev/shm when there is one (no disk writes);
// removed when the process exits normally.
inline std::filesystem::path scratch_folder(const std::string& tag) {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  std::error_code ec;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  static Folder folder{base / ("cubepaint_fuzz_" + tag + "_" + std::to_string(::getpid()))};
  std::filesystem::create_directories(folder.path, ec);
  return folder.path;
}

struct GameWorld {
  std::shared_ptr<engine::MemoryResources> resources = std::make_shared<engine::MemoryResources>();
  std::unique_ptr<engine::World> world;
  scenes::SceneOptions options;

  // `levels` is the folder the catalogue lists; add_level() fills it.
  explicit GameWorld(const std::filesystem::path& levels) {
    options.levels_dir = levels.string();
    resources->streaming = (levels.parent_path() / "streaming").string();
    world = std::make_unique<engine::World>(engine::Services{
        .settings = std::make_shared<engine::MemorySettings>(),
        .audio = std::make_shared<engine::RecordingAudio>(),
        .resources = resources,
        .interstitial = std::make_shared<engine::RecordingInterstitial>()});
  }

  // Registers the program's scenes with `options` as they are now and loads `scene`.
  void start(int scene) {
    scenes::register_scenes(*world, options);
    world->load_scene(scene);
  }

  void add_level(const std::string& file, std::shared_ptr<engine::Texture> picture) {
    auto path = std::filesystem::path(options.levels_dir) / file;
    if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    resources->textures[path.string()] = std::move(picture);
  }
};

}  // namespace fuzzing
