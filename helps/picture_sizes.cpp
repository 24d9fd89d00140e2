/*
 * Decides whether a picture has too long a side or too many colours to play as it is, and builds
 * the reduced versions a player can pick from.
 */
#include "helps/picture_sizes.h"

#include <algorithm>

#include "game/colors.h"
#include "game/picture_reduce.h"
#include "helps/kept_painting.h"

namespace helps {

namespace {

int long_side(const engine::Texture& t) { return std::max(t.width(), t.height()); }

}  // namespace

// A limit of 0 switches that test off.
bool needs_size_choice(const engine::Texture& picture, const PictureSizes& sizes) {
  if (sizes.playable > 0 && long_side(picture) > sizes.playable) return true;
  return sizes.max_colors && game::palette_of(picture, sizes.max_colors).size() > sizes.max_colors;
}

std::vector<SizeChoice> size_choices(const std::shared_ptr<engine::Texture>& picture, const PictureSizes& sizes,
                                     const std::function<std::string(const engine::Texture&)>& problem) {
  std::vector<SizeChoice> out;
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return out;
  const int own = long_side(*picture);
  const bool own_fits = own <= sizes.max_side;
  auto offer = [&](int side, bool is_own) {
    game::ReducedPicture r = game::reduce_picture(picture, {.max_side = side, .max_colors = sizes.max_colors});
    // A size the check rejects is left out, so the list may come back empty.
    if (problem && !problem(*r.picture).empty()) return;
    out.push_back({.side = long_side(*r.picture),
                   .own = is_own,
                   .picture = r.picture,
                   .cubes = cube_count(*r.picture),
                   .colours = game::palette_of(*r.picture).size()});
  };
  // With an own side of 100 that fits, 91 is skipped (910 > 900) and 90 is offered.
  for (int side : sizes.sides) {
    // Nearly the picture's own size: that is offered instead.
    if (side >= own || (own_fits && side * 10 > own * 9)) continue;
    offer(side, false);
  }
  // Added last, which keeps the list smallest first when sizes.sides ascends.
  if (own_fits) offer(own, true);
  return out;
}

}  // namespace helps
