#pragma once
// The colour rules of the colouring game: equality with its tolerance, the palette of a picture,
// and the label of a palette entry.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"

namespace game {

// Sum of the squares of the four component differences below this (1e-5 squared, as a float).
inline constexpr float kColorEpsilonSquared = 9.99999944e-11f;

// Equal under the game's tolerance; alpha takes part.
bool colors_equal(engine::Color a, engine::Color b);
// Palette index of `c` in `palette`, or -1.
int palette_index(const std::vector<engine::Color>& palette, engine::Color c);
// Distinct opaque colours (alpha above 0) in order of first appearance, rows from the bottom.
// Stops once the palette holds more than `limit` entries (0 = no limit).
std::vector<engine::Color> palette_of(const engine::Texture& picture, size_t limit = 0);
// Labels the game has before they run out: "1".."9" and every entry of `alpha`.
size_t label_count(const std::vector<std::string>& alpha);
// The label of palette index k: "1".."9" for 0..8, then entry k - 9 of `alpha`. Past the end of
// `alpha` (k >= label_count) it is the decimal k + 1, so labels stay distinct.
std::string label_of(size_t k, const std::vector<std::string>& alpha);

}  // namespace game
