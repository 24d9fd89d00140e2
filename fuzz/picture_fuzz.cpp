// A level picture file: decoded with the program's decoder and, when the game can use it,
// started from the level panel of the assembled game scene, which builds its grid and palette.
// fuzz-links: app_lib platform_picture
#include <cstddef>
#include <cstdint>

#include "app/game_parts.h"
#include "app/level_catalogue.h"
#include "app/script_driver.h"
#include "fuzz/fuzz_world.h"
#include "platform/picture/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::PictureCodec codec;
  static const auto levels = fuzzing::scratch_folder("picture") / "levels";
  static const app::LevelLimits limits{
      .max_colors = 9 + app::label_list().size(), .max_hints = app::hint_colours().size(), .max_side = 256};

  engine::PictureResult picture = codec.decode({data, size}, "level");
  if (!picture.ok() || !app::level_problem(*picture.texture, limits).empty()) return 0;

  std::filesystem::create_directories(levels);
  fuzzing::GameWorld game(levels);
  game.add_level("level.png", picture.texture);
  game.start(app::kGameScene);
  game.world->step(1.0f / 30);
  app::press_level_button(*game.world, 1);
  for (int i = 0; i < 3; ++i) game.world->step(1.0f / 30);
  return 0;
}
