/*
 * Decides when two colours count as the same, collects a picture's distinct colours and names
 * palette entries. palette_of relies on palette_index and that on colors_equal, so the tolerance
 * decides which pixels share an entry.
 */
#include "game/colors.h"

namespace game {

bool colors_equal(engine::Color a, engine::Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < kColorEpsilonSquared;
}

int palette_index(const std::vector<engine::Color>& palette, engine::Color c) {
  for (size_t k = 0; k < palette.size(); ++k)
    if (colors_equal(palette[k], c)) return static_cast<int>(k);
  return -1;
}

std::vector<engine::Color> palette_of(const engine::Texture& picture, size_t limit) {
  std::vector<engine::Color> palette;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      engine::Color p = picture.pixel(x, y);
      if (p.a == 0) continue;
      if (palette_index(palette, p) < 0) {
        palette.push_back(p);
        // With a limit of 20 this returns at the 21st colour, enough to show that there are too
        // many.
        if (limit && palette.size() > limit) return palette;
      }
    }
  }
  return palette;
}

size_t label_count(const std::vector<std::string>& alpha) { return 9 + alpha.size(); }

std::string label_of(size_t k, const std::vector<std::string>& alpha) {
  // With two entries in alpha, k = 9 gives alpha[0] and k = 11 gives "12".
  if (k >= 9 && k < label_count(alpha)) return alpha[k - 9];
  return std::to_string(k + 1);
}

}  // namespace game
