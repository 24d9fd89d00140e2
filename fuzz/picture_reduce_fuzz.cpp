// The picture reducer on any pixels: the first bytes choose the picture's size, the grid's side
// and the colours allowed, the rest are its RGBA pixels. Whatever they are, the result fits the
// grid with its aspect, holds no more colours than allowed, and, when it was not scaled, keeps
// every hole a hole and every cube a cube.
// fuzz-links: engine game
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/colors.h"
#include "game/picture_reduce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int w = 1 + data[0] % 96, h = 1 + data[1] % 96, side = 1 + data[2] % 64;
  const size_t colours = 1 + data[3] % 48;
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
  // The pixel bytes repeat when there are fewer than the picture needs.
  for (size_t i = 0; size > 4 && i < rgba.size(); ++i) rgba[i] = data[4 + i % (size - 4)];
  auto picture = std::make_shared<engine::Texture>("fuzz", w, h, rgba);
  game::ReducedPicture r = game::reduce_picture(picture, {.max_side = side, .max_colors = colours});
  const engine::Texture& out = *r.picture;
  if (out.width() > side || out.height() > side || out.width() < 1 || out.height() < 1) std::abort();
  if (game::palette_of(out).size() > colours) std::abort();
  if (!r.scaled) {
    if (out.width() != w || out.height() != h) std::abort();
    for (size_t i = 3; i < rgba.size(); i += 4)
      if ((rgba[i] == 0) != (out.rgba()[i] == 0)) std::abort();
  }
  return 0;
}
