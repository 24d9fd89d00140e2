// A level picture file: decoded with the program's decoder, made playable (scaled to the grid,
// colours reduced) and, when the game can use it as a level, started in a small game scene (the
// game tests' one), whose grid builder builds its cubes, labels, hint colours and palette. The
// assembled game scene is the script target's.
// fuzz-links: engine game audio app_lib platform_picture
#include <cstddef>
#include <cstdint>

#include "game/picture_reduce.h"
#include "game/colors.h"
#include "platform/picture/picture_codec.h"
#include "scenes/level_catalogue.h"
#include "tests/game/game_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::PictureCodec codec;
  // The scene's labels and hint colours bound the palette, as the game's catalogue does.
  static const scenes::LevelLimits limits{
      .max_colors = game::label_count(gametest::Game().alpha), .max_hints = 20, .max_side = 256};
  engine::PictureResult picture = codec.decode({data, size}, "level");
  if (!picture.ok()) return 0;
  auto level = game::reduce_picture(picture.texture, {.max_side = limits.max_side, .max_colors = limits.max_hints});
  if (!scenes::level_problem(*level.picture, limits).empty()) return 0;
  gametest::Game game;
  game.build({level.picture});
  game.step();
  game.start_level(1);
  game.step();
  return 0;
}
