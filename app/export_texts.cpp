#include "app/export_texts.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/services.h"
#include "engine/object.h"
#include "engine/world.h"
#include "i18n/FileManager.h"
#include "i18n/LanguageManager.h"
#include "platform/sqlite/open_settings.h"
#include "scenes/scenes.h"

namespace app {

std::string export_texts_path(const Options& options) {
  if (options.export_texts && !options.export_texts->empty()) return *options.export_texts;
#ifdef _WIN32
  return i18n::kFixedExportFile;
#else
  // No drive E: here: the file goes where the game keeps its data.
  auto folder = platform::settings_folder(options.data_dir);
  return (std::filesystem::path(folder.value_or(".")) / "languageconfig.txt").string();
#endif
}

int export_texts(const Options& options) {
  const std::string path = export_texts_path(options);
  engine::World world;
  world.log().set_echo(false);
  if (!options.log_file.empty()) world.log().mirror_to_file(options.log_file);
  world.set_services(make_services(options, world));
  scenes::SceneOptions scene = scene_options(options);
  scene.desktop = true;  // the desktop's own texts too
  scenes::register_scenes(world, scene);
  world.load_scene(scenes::kGameScene);
  world.step(float(options.dt));  // the first frame: level buttons made, panels translated

  i18n::LanguageManager* manager = i18n::LanguageManager::_instance.get();
  engine::SceneObject* canvas = world.find("Canvas");
  if (!manager || !canvas) {
    std::fprintf(stderr, "cubepaint: --export-texts: the game scene has no %s\n",
                 manager ? "object named 'Canvas'" : "language manager");
    return 1;
  }
  manager->printTextArrr = true;
  manager->export_file = path;
  try {
    i18n::FileManager::addRootText(*canvas);  // a fresh file each run
    i18n::FileManager::partText(*canvas);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cubepaint: --export-texts: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}

}  // namespace app
