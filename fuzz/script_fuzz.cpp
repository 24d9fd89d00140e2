// A scenario script: parsed as --script parses it and, when it parses, run for three simulated
// seconds through the game scene (developer keys on) and through the ad test panel, the way the
// program runs a script (screenshots are not taken, scene dumps go to a scratch folder).
// fuzz-links: app_lib
#include <cstddef>
#include <cstdint>
#include <string>

#include "drive/driver.h"
#include "drive/script_driver.h"
#include "engine/resources.h"
#include "fuzz/fuzz_world.h"

namespace {

// Two small levels, so that level presses, painting and wins have something to act on.
std::shared_ptr<engine::Texture> level(int w, int h, int colours) {
  auto t = engine::Texture::solid("level", w, h, engine::Color{0, 0, 0, 0});
  for (int i = 0; i < w * h; ++i) t->set_pixel(i % w, i / w, engine::Color{float(i % colours) / colours, 0.4f, 0.6f, 1});
  return t;
}

void run(std::vector<drive::ScriptCommand> commands, int scene) {
  static const auto levels = fuzzing::scratch_folder("script") / "levels";
  // A scene dump is written where the script says: here, only inside the scratch folder.
  for (auto& c : commands)
    if (c.verb == "dump") c.text = (levels.parent_path() / "dump.json").string();
  std::filesystem::create_directories(levels);
  fuzzing::GameWorld game(levels);
  game.options.dev = true;
  game.add_level("01.png", level(2, 1, 2));
  game.add_level("02.png", level(5, 4, 3));
  game.start(scene);
  drive::ScriptDriver driver(std::move(commands));
  drive::FrameContext frame;
  bool quit = false;
  frame.screenshot = [](const std::string&) { return false; };
  frame.quit = [&quit] { quit = true; };
  constexpr double kDt = 1.0 / 20;
  for (int f = 0; f < 60 && !quit; ++f) {
    frame.real_time = f * kDt;
    driver.before_frame(*game.world, frame);
    game.world->step(float(kDt));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  drive::ScriptParse parsed = drive::parse_script(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!parsed.error.empty()) return 0;
  run(parsed.commands, scenes::kGameScene);
  run(parsed.commands, scenes::kDemoScene);
  return 0;
}
