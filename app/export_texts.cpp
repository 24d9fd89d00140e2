#include "app/export_texts.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/services.h"
#include "drive/output_file.h"
#include "engine/object.h"
#include "engine/printable.h"
#include "engine/world.h"
#include "i18n/FileManager.h"
#include "i18n/LanguageManager.h"
#include "platform/sqlite/open_settings.h"
#include "scenes/scenes.h"

namespace app {

std::string export_texts_path(const Options& options) {
  // The option given without a FILE holds an empty string and falls through to the default place.
  if (options.export_texts && !options.export_texts->empty()) return *options.export_texts;
#ifdef _WIN32
  return i18n::kFixedExportFile;
#else
  // No drive E: here: the file goes where the game keeps its data.
  auto folder = platform::settings_folder(options.data_dir);
  // With no settings folder to be had, the file goes to the current directory.
  return (std::filesystem::path(folder.value_or(".")) / "languageconfig.txt").string();
#endif
}

int export_texts(const Options& options) {
  const std::string path = export_texts_path(options);
  auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "cubepaint: --export-texts: '%s' %s\n", engine::printable(path).c_str(), why.c_str());
    return 1;
  };
  // Whatever stands at the path and is not a file stays as it is.
  if (std::string why = drive::output_refusal(path); !why.empty()) return refuse(why + ": nothing written");
  engine::World world;
  RunLogs logs = open_logs(options, world);
  if (!logs.error.empty()) {
    std::fprintf(stderr, "cubepaint: %s\n", logs.error.c_str());
    return 1;
  }
  // The terminal hears of trouble only: the command's output is the file's path.
  world.log().set_echo_threshold(engine::Severity::warning);
  world.set_services(make_services(options, world, {}, {}, logs.host_log));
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
  // A fresh file each run, which replaces the old one only once it is whole: the rows go to a
  // new, empty file beside it, renamed over it at the end.
  drive::ReplacedFile file(path);
  if (!file.ok()) return refuse("not written: it " + file.error());
  manager->printTextArrr = true;
  manager->export_file = file.temp_path();
  try {
    i18n::FileManager::partText(*canvas);
  } catch (const std::exception& e) {
    file.fail(e.what());
  }
  if (!file.commit()) return refuse("not written: " + file.error() + " (an old file there is kept)");
  std::printf("%s\n", path.c_str());
  return logs.failed(world) ? 1 : 0;
}

}  // namespace app
